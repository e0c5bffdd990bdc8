// SPDX-License-Identifier: MIT
// The wind-dependent heat transfer dialog (coefficient or resistance form) and the explicit radiation
// balance dialog. The surface-transfer page binds their edits to its record before showing them.
#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;
class QWidget;
class tedit_typ;

class TForm_HeatTransfer : public QDialog {
    Q_OBJECT

public:
    explicit TForm_HeatTransfer(QWidget* parent = nullptr); // owned by the parent (or the caller)

    static constexpr int HelpContext = 202;

    // Lays the dialog out as the coefficient form (true) or the resistance form (false), in the current
    // unit system.
    void SetForm(bool isCoefficient);
    bool IsCoefficient() const { return m_coefficient; }

    // The surface record's texts of the convective part, the radiant part and the windward and leeward
    // factors, in this order. The record keeps the two parts in the current unit system and the factors in
    // W/(m²K) per m/s; the dialog shows all four in SI under SI units, so that the formula, with the factor
    // of the IP form in front of it, gives the value the calculation uses. Call after SetForm.
    void ShowParts(const std::array<QString, 4>& stored);
    // The texts to store: a part left as shown keeps its stored text, a changed part goes back to the
    // current unit system.
    std::array<QString, 4> PartsToStore() const;

    tedit_typ* edit_b; // convective part; children of the form
    tedit_typ* edit_b1; // radiant part
    tedit_typ* edit_a_Luv; // windward factor
    tedit_typ* edit_a_Lee; // leeward factor

    QLabel* LeftPart() const { return m_panel2; } // "Panel2"
    QLabel* Numerator() const { return m_panel5; } // "Panel5"
    QLabel* ResultUnit() const { return m_label19; } // "Label19"
    QLabel* PartUnit(int i) const { return m_partUnit[std::size_t(i)]; }
    QLabel* FactorUnit() const { return m_factorUnit; }
    QLabel* NoteText() const { return m_note; }
    QWidget* Bracket(int i) const { return m_bracket[std::size_t(i)]; }
    QWidget* FormulaPanel() const { return m_formula; }
    QWidget* Frame() const { return m_frame; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutFormula();

    std::array<QString, 4> m_stored; // as handed to ShowParts
    std::array<QString, 4> m_shown; // the texts the edits showed then
    bool m_coefficient = true;
    QWidget* m_frame; // children of the form
    QLabel* m_panel5;
    QWidget* m_formula;
    QLabel* m_panel2;
    std::array<QWidget*, 2> m_bracket {};
    std::array<QLabel*, 2> m_symbol {}; // "a conv", "a rad"
    std::array<QLabel*, 2> m_partUnit {};
    std::array<QLabel*, 2> m_plus {};
    std::array<QLabel*, 2> m_factorSymbol {}; // "f windward", "f leeward"
    QLabel* m_factorUnit;
    QLabel* m_times;
    QLabel* m_vwind;
    QLabel* m_label19;
    QLabel* m_noteCaption;
    QLabel* m_note;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_help;
};

// "Explicit Radiation Balance": three edits from 0 to 1, bound by the caller.
class TForm_Radiation : public QDialog {
    Q_OBJECT

public:
    explicit TForm_Radiation(QWidget* parent = nullptr); // owned by the parent (or the caller)

    static constexpr int HelpContext = 202;

    tedit_typ* Edit(int i) const { return m_edits[std::size_t(i)]; } // emissivity, reflectivity, cloud index
    QLabel* Label(int i) const { return m_labels[std::size_t(i)]; }

private:
    std::array<tedit_typ*, 3> m_edits {}; // children of the form
    std::array<QLabel*, 3> m_labels {};
};

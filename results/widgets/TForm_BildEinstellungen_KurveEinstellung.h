// SPDX-License-Identifier: MIT
// The dialog "Res: .... : Image Options": line style, width, dashes, colour and legend of one curve of a
// result graph.
#pragma once

#include <QColor>
#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class TKurveBild_TypLS;
class TRadioG;
class tedit_typ;

// Edits a copy of one curve picture; OK writes the copy back when its numbers parse, any other close of a
// changed copy asks first. The curve picture is not owned and must outlive the dialog.
class TForm_BildEinstellungen_KurveEinstellung : public QDialog {
    Q_OBJECT

public:
    explicit TForm_BildEinstellungen_KurveEinstellung(QWidget* parent = nullptr);
    ~TForm_BildEinstellungen_KurveEinstellung() override;

    void SetUp(TKurveBild_TypLS& curvePicture);

    // Chooses a colour for the "Color" button; QColorDialog unless a test puts its own here.
    std::function<QColor(const QColor& current, QWidget* owner)> chooseColor;

    const TKurveBild_TypLS& Copy() const { return *m_copy; }
    TRadioG* LineProperties() const { return m_lineProperties; }
    tedit_typ* LineWidthEdit() const { return m_width; }
    tedit_typ* DashEdit() const { return m_dash; }
    tedit_typ* GapEdit() const { return m_gap; }
    tedit_typ* LegendEdit() const { return m_legend; }
    QPushButton* ColorButton() const { return m_colorButton; }

    // Validates the copy's numbers: valid, it is written back and the dialog closes; otherwise the
    // warning names the first bad number and the dialog stays open.
    void accept() override;
    // Esc, Cancel and the window's close: a changed copy asks before it is dropped.
    void reject() override;

private:
    void EnableDashes();
    void PickColor();

    TKurveBild_TypLS* m_picture = nullptr; // not owned
    std::unique_ptr<TKurveBild_TypLS> m_copy;
    QLabel* m_header; // children of the dialog
    TRadioG* m_lineProperties;
    tedit_typ* m_width;
    tedit_typ* m_dash;
    tedit_typ* m_gap;
    tedit_typ* m_legend;
    QPushButton* m_colorButton;
};

// Shows the curve line style dialog modally for a curve picture; true when closed with OK.
bool ShowCurveStyle(TKurveBild_TypLS& curvePicture, QWidget* parent = nullptr);

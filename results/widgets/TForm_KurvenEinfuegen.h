// SPDX-License-Identifier: MIT
// The dialog "Insert Curves": the computed and measured curves a result graph does not show yet.
#pragma once

#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class TBildBlatt_TypLS;
class TGrafika_TypLS;
class TKurve_TypLS;
class TMessDaten_TypLS;

// Offers the curves of one quantity kind that the graph's picture does not hold yet and appends the
// chosen ones on OK. The graph, the graph definitions and the measured data are not owned and must
// outlive the dialog; the measured data may be null.
class TForm_KurvenEinfuegen : public QDialog {
    Q_OBJECT

public:
    explicit TForm_KurvenEinfuegen(QWidget* parent = nullptr);

    void SetUp(TBildBlatt_TypLS& graph, const TGrafika_TypLS& definitions, const TMessDaten_TypLS* measured);

    int Kind() const { return m_kind; }
    QComboBox* TypeBox() const { return m_typeBox; }
    QLabel* TypeLabel() const { return m_typeLabel; }
    QLabel* ListLabel() const { return m_listLabel; }
    QListWidget* CurveList() const { return m_list; }

    // Appends a curve picture of the default style for every selected curve, then fits the y axis and
    // validates the graph.
    void accept() override;

private:
    void Fill();

    TBildBlatt_TypLS* m_graph = nullptr; // not owned
    const TGrafika_TypLS* m_definitions = nullptr; // not owned
    const TMessDaten_TypLS* m_measured = nullptr; // not owned, may be null
    int m_kind = 0; // curve unit kind offered (1..13)
    bool m_course = true;
    std::vector<const TKurve_TypLS*> m_offered; // the list's rows; not owned
    QComboBox* m_typeBox; // children of the dialog
    QLabel* m_typeLabel;
    QLabel* m_listLabel;
    QListWidget* m_list;
};

// Shows "Insert Curves" modally for a graph; true when closed with OK.
bool ShowInsertCurves(TBildBlatt_TypLS& graph, const TGrafika_TypLS& definitions,
    const TMessDaten_TypLS* measured, QWidget* parent = nullptr);

// SPDX-License-Identifier: MIT
// The source dialogs of a layer: the list "Hygrothermal Sources" and the editor of one heat, moisture or
// air-change source. The editor changes its source in place; the list works on the caller's copy.
#pragma once

#include <QDialog>
#include <QList>
#include <QPointF>
#include <QString>
#include <array>
#include <functional>

class QCategoryAxis;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineSeries;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class TEditTableBase;
class QValueAxis;
class TRadioG;
class TSchicht;
class TSource;
class Tlista_TSources;
class tedit_typ;

// "Heat Source" (kind 0) or "Moisture Source" (other kinds), a blank and the unit of the source strength
// in brackets in the file's unit system.
QString SourceChartTitle(int kind, bool fileInIP);

// The value labels of a source chart's left axis: moisture in the form 1.25 x10E-07, heat and air change
// as "#0.##" (decimal separator of the user interface).
QString SourceAxisLabel(int kind, double value);
// A right-axis label of a moisture source with an SI file: the value per second as per hour, per
// millimetre of wetted thickness (× 3 600 000), general with 6 significant digits.
QString SourceRightAxisLabel(double value);

// The Q50 value of an air tightness class (1 A, 2 B, 3 C) in the current unit system; 0 for "User Defined".
double AirTightnessClassQ50(int classIndex);

// Shows the editor for one source of the layer; true when closed with OK.
bool EditSource(TSource& source, TSchicht& layer);
// Shows the list for the given sources (the caller's copy) and layer; true when closed with OK.
bool EditSourceList(Tlista_TSources& sources, TSchicht& layer);

// The editor of one source ("Heat Source", "Moisture Source", "Air Change Source"). The source and the
// layer are not owned and must outlive the form.
class TForm_Source : public QDialog {
    Q_OBJECT

public:
    TForm_Source(TSource& source, TSchicht& layer, QWidget* parent = nullptr);

    static constexpr int HelpContext = 6001;

    // Reads the source's file into the chart; with `showError` a failure is shown as a warning.
    void ReadFileIntoChart(bool showError);
    // Spread button n (0 one element, 1 several elements, 2 whole layer).
    void SetSpread(int n);
    // A change of the Q50 class (by the user: "User Defined" empties the edit).
    void ApplyAirChangeClass(int index, bool byUser);
    // A change of the extra-moisture-load list.
    void ApplyDryingBuffer(int index);
    // The months text from the twelve boxes, "T" for checked.
    QString MonthsText() const;

    void accept() override; // the source check; stays open with its error

    // Controls, for the component editor's tests and the screenshots.
    tedit_typ* NameEdit() const { return m_name; }
    std::array<QRadioButton*, 3> SpreadButtons() const { return m_spread; }
    tedit_typ* DepthEdit(int i) const { return m_depth[std::size_t(i)]; }
    QLabel* DepthLabel(int i) const { return m_depthLabel[std::size_t(i)]; }
    TRadioG* TypeGroup() const { return m_type; }
    TRadioG* TransientGroup() const { return m_transient; }
    QStackedWidget* Pages() const { return m_pages; }
    QComboBox* ClassList() const { return m_class; }
    tedit_typ* Q50Edit() const { return m_q50; }
    tedit_typ* StackHeightEdit() const { return m_height; }
    tedit_typ* ClipValueEdit() const { return m_clipValue; }
    QComboBox* DryingBufferList() const { return m_dryingList; }
    tedit_typ* DryingBufferEdit() const { return m_dryingEdit; }
    QCheckBox* MonthBox(int month) const { return m_months[std::size_t(month)]; }
    tedit_typ* FileEdit() const { return m_file; }
    TRadioG* UnitsGroup() const { return m_units; }
    QLineSeries* Series() const { return m_series; }
    QCategoryAxis* LeftAxis() const { return m_axisLeft; }
    QCategoryAxis* RightAxis() const { return m_axisRight; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QWidget* ClippingGroup() const { return m_clipGroup; }
    QWidget* AirChangePanel() const { return m_airPanel; }
    QWidget* TypePanel() const { return m_typePanel; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void ShowTypePage(int typeId);
    void UpdateAxes();
    // The chart view's least height at which its plot is as tall as the longest shown vertical axis title:
    // the chart shortens a title longer than its axis with an ellipsis.
    int ChartHeightForTitles() const;
    void PlaceButtons();
    // The size that shows every field of the tallest page and the buttons.
    QSize FittingSize() const;

    TSource& m_source;
    TSchicht& m_layer;
    int m_kind;
    QList<QPointF> m_points;

    // Children of the form.
    QScrollArea* m_scroll = nullptr;
    tedit_typ* m_name = nullptr;
    std::array<QRadioButton*, 3> m_spread {};
    std::array<tedit_typ*, 2> m_depth {};
    std::array<QLabel*, 2> m_depthLabel {};
    QWidget* m_typePanel = nullptr;
    TRadioG* m_type = nullptr;
    QWidget* m_clipGroup = nullptr;
    TRadioG* m_clip = nullptr;
    tedit_typ* m_clipValue = nullptr;
    QWidget* m_airPanel = nullptr;
    TRadioG* m_origin = nullptr;
    TRadioG* m_transient = nullptr;
    QStackedWidget* m_pages = nullptr;
    tedit_typ* m_file = nullptr;
    TRadioG* m_units = nullptr;
    QChartView* m_chartView = nullptr;
    QLineSeries* m_series = nullptr;
    QValueAxis* m_axisHour = nullptr;
    QCategoryAxis* m_axisLeft = nullptr;
    QCategoryAxis* m_axisRight = nullptr;
    tedit_typ* m_fraction = nullptr;
    QLabel* m_rateLabel = nullptr;
    tedit_typ* m_rate = nullptr;
    QComboBox* m_class = nullptr;
    tedit_typ* m_q50 = nullptr;
    tedit_typ* m_height = nullptr;
    tedit_typ* m_overpressure = nullptr;
    QComboBox* m_dryingList = nullptr;
    tedit_typ* m_dryingEdit = nullptr;
    std::array<QCheckBox*, 12> m_months {};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
};

// The source list of one layer. The list and the layer are not owned and must outlive the form.
class TForm_SourceList : public QDialog {
    Q_OBJECT

public:
    TForm_SourceList(Tlista_TSources& sources, TSchicht& layer, QWidget* parent = nullptr);

    static constexpr int HelpContext = 6000;

    // Edits one source; EditSource unless replaced (tests replace it).
    std::function<bool(TSource&, TSchicht&)> SourceEditor = EditSource;

    void NewSource(int kind);
    void EditCurrent();
    void DeleteCurrent();

    static constexpr int VisibleRows = 8;

    TEditTableBase* Table() const { return m_table; }
    // The source of the table's current row (from 0); -1 with an empty list.
    int CurrentSourceIndex() const;
    // Makes the source the current row, scrolling the table where needed.
    void SelectSource(int index);
    QPushButton* EditButton() const { return m_edit; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* NewButton(int kind) const { return m_new[std::size_t(kind)]; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillTable();
    void UpdateButtons();

    Tlista_TSources& m_sources;
    TSchicht& m_layer;
    TEditTableBase* m_table; // children of the form
    std::array<QPushButton*, 3> m_new {};
    QPushButton* m_edit;
    QPushButton* m_delete;
};

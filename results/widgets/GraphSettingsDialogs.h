// SPDX-License-Identifier: MIT
// The settings dialogs of a course graph and of a profile graph: place, size, legend, axes and the
// apply-to-all switches, on a copy of the graph.
#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QTimeEdit;
class TypedDateEdit;
class QVBoxLayout;
class TBildBlatt_TypLS;
class TGrafika_TypLS;
class TcheckB;
class tedit_typ;

// What the course and profile dialogs share: the bound edits of the copy, the y hints and the volume
// percent switch, the checks on OK and the question on any other close. The graph and the working graph
// definitions are not owned and must outlive the dialog.
class GraphSettingsDialog : public QDialog {
    Q_OBJECT

public:
    ~GraphSettingsDialog() override;

    const TBildBlatt_TypLS& Copy() const { return *m_copy; }
    int QuantityKind() const { return m_kind; }

    tedit_typ* NameEdit() const { return m_name; }
    tedit_typ* XMinEdit() const { return m_xMin; }
    tedit_typ* XMaxEdit() const { return m_xMax; }
    tedit_typ* StepXEdit() const { return m_stepX; }
    tedit_typ* YMinEdit() const { return m_yMin; }
    tedit_typ* YMaxEdit() const { return m_yMax; }
    tedit_typ* StepYEdit() const { return m_stepY; }
    tedit_typ* YUnitEdit() const { return m_yUnit; }
    QLabel* XMinHint() const { return m_xMinHint; }
    QLabel* XMaxHint() const { return m_xMaxHint; }
    QLabel* StepXHint() const { return m_stepXHint; }
    QLabel* YMinHint() const { return m_yMinHint; }
    QLabel* YMaxHint() const { return m_yMaxHint; }
    QLabel* StepYHint() const { return m_stepYHint; }
    TcheckB* XAllBox() const { return m_xAll; }
    QCheckBox* YAllBox() const { return m_yAll; }
    QCheckBox* VolumePercentBox() const { return m_volumePercent; }

    // Validates the copy: a bad value shows its message and keeps the dialog open; otherwise the copy is
    // written back, handed on to the other graphs the "All" boxes name, and every graph touched validated.
    void accept() override;
    // Esc, Cancel and the window's close: a changed copy asks before it is dropped.
    void reject() override;

protected:
    explicit GraphSettingsDialog(bool course, QWidget* parent);
    // Copies the graph, binds the common edits and shows the y hints.
    void SetUpCommon(TBildBlatt_TypLS& graph, TGrafika_TypLS& definitions);
    // The y hints from the curves' range, then the volume percent state of the copy.
    void ShowYHints();
    virtual void BeforeClose() { }
    // OK reads the dates typed into the dialog's date fields; false when one is refused (and told).
    virtual bool TakeTypedDates() { return true; }
    // Hands this graph's x or y settings to another graph of the same sort.
    virtual void CopyXSettings(TBildBlatt_TypLS& other) const = 0;
    virtual void CopyYSettings(TBildBlatt_TypLS& other) const = 0;

    TBildBlatt_TypLS* m_graph = nullptr; // not owned
    TGrafika_TypLS* m_definitions = nullptr; // not owned
    std::unique_ptr<TBildBlatt_TypLS> m_copy;
    bool m_course;
    bool m_initialising = false;
    bool m_volumePercentOn = false;
    int m_kind = 0; // curve unit kind of the picture
    bool m_fixedYHints = false; // profile hints: 2 fixed decimals

    // children of the dialog
    tedit_typ* m_name;
    tedit_typ *m_top, *m_left, *m_height, *m_width, *m_legendX, *m_legendY;
    tedit_typ *m_xMin, *m_xMax, *m_stepX, *m_xTitle, *m_xUnit;
    tedit_typ *m_yMin, *m_yMax, *m_stepY, *m_yTitle, *m_yUnit;
    QLabel *m_xMinHint, *m_xMaxHint, *m_stepXHint, *m_yMinHint, *m_yMaxHint, *m_stepYHint;
    TcheckB *m_xAll, *m_xDisplay, *m_yDisplay;
    QCheckBox* m_yAll;
    QCheckBox* m_volumePercent;
    QGridLayout* m_xGrid;
    QVBoxLayout* m_extra; // the course dialog's period and averaging groups
};

// "Results : ... : Image Settings, Courses".
class TForm_BildEinstellungenVerlaufe : public GraphSettingsDialog {
    Q_OBJECT

public:
    explicit TForm_BildEinstellungenVerlaufe(QWidget* parent = nullptr);

    // Also writes the recomputed "XMin" and "XMax" into the graph itself.
    void SetUp(TBildBlatt_TypLS& graph, TGrafika_TypLS& definitions);

    TypedDateEdit* StartDate() const { return m_startDate; }
    QTimeEdit* StartTime() const { return m_startTime; }
    TypedDateEdit* EndDate() const { return m_endDate; }
    QTimeEdit* EndTime() const { return m_endTime; }
    QComboBox* UnitBox() const { return m_unit; }
    TcheckB* StartNullBox() const { return m_startNull; }
    QLabel* CalcStartLabel() const { return m_calcStart; }
    QLabel* CalcEndLabel() const { return m_calcEnd; }

    // A change of the time unit (0 hours, 1 days, 2 years), as the unit box makes it.
    void ChangeUnit(int unit);
    // The x range from the pickers (after every picker change and "Start = 0").
    void UpdateXRange();

protected:
    void BeforeClose() override { UpdateXRange(); }
    bool TakeTypedDates() override;
    void CopyXSettings(TBildBlatt_TypLS& other) const override;
    void CopyYSettings(TBildBlatt_TypLS& other) const override;

private:
    double m_periodHours = 0; // the calculation period [h]
    int m_unitShown = 0;
    TypedDateEdit *m_startDate, *m_endDate; // the shared date field
    QTimeEdit *m_startTime, *m_endTime; // the shared time field (ClickTypedTimeEdit)
    QComboBox* m_unit;
    TcheckB* m_startNull;
    tedit_typ* m_average;
    QLabel *m_calcStart, *m_calcEnd;
};

// "Results : ... : Image Settings, Profiles".
class TForm_BildEinstellungenProfile : public GraphSettingsDialog {
    Q_OBJECT

public:
    explicit TForm_BildEinstellungenProfile(QWidget* parent = nullptr);

    void SetUp(TBildBlatt_TypLS& graph, TGrafika_TypLS& definitions);

protected:
    void CopyXSettings(TBildBlatt_TypLS& other) const override;
    void CopyYSettings(TBildBlatt_TypLS& other) const override;
};

// Shows the course or the profile dialog, as the graph's picture is one or the other; true after OK.
bool ShowGraphSettings(TBildBlatt_TypLS& graph, TGrafika_TypLS& definitions, QWidget* parent = nullptr);

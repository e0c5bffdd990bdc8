// SPDX-License-Identifier: MIT
// The dialog "File : Initial Profile": chooses the point file of an initial moisture or temperature
// profile, previews it as a chart and takes whether the file is in SI or IP units.
#pragma once

#include <QDialog>
#include <QString>

class QChartView;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QLineSeries;
class QListView;
class QPushButton;
class QValueAxis;
class TLS_Typ;
class TRadioG;

// A typed name as the dialog reads it: an absolute path is the full name (on Linux an absolute path takes
// the place of a name beginning with a drive letter and a colon); any other text is joined to the folder
// with "/".
QString ResolveProfileName(const QString& folder, const QString& text);

class TForm_IniFiles : public QDialog {
    Q_OBJECT

public:
    explicit TForm_IniFiles(QWidget* parent = nullptr); // owned by the parent (or the caller)

    // kind 0 moisture, 1 temperature; the record's 16-bit units field (0 SI, 1 IP; not owned, must
    // outlive the dialog); the current file name.
    void Setup(int kind, TLS_Typ* record, int unitsIndex, const QString& currentName);

    // The chosen name ("?" when the typed name names no file).
    QString ShownName() const;
    bool ChoiceValid() const { return m_valid; }
    int HelpContext() const { return m_helpContext; }
    QString CurrentFolder() const { return m_folder; }
    void SetFolder(const QString& folder);

    QLineEdit* FileNameEdit() const { return m_edit; }
    TRadioG* UnitsGroup() const { return m_units; }
    QLineSeries* Series() const { return m_series; }
    QValueAxis* BottomAxis() const { return m_axisX; }
    QValueAxis* LeftAxis() const { return m_axisY; }
    QChartView* ChartView() const { return m_chartView; }
    QPushButton* OkButton() const { return m_ok; }
    QComboBox* DriveList() const { return m_drives; }

    // The edit's text changed: resolve, preview.
    void Edit1Change();
    // The units choice changed: axis titles and preview again.
    void RadioGroup1Click();
    // Preview of the shown file in the chosen unit system; the choice is valid when it read.
    void PreviewProfile();

    void accept() override; // OK: only with a valid file; writes the units into the record
    void reject() override; // other closes: unchanged, or ConfirmDiscardChanges

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SetAxisTitles();
    // Makes the chart large enough for its axis titles to show whole.
    void FitAxisTitles();
    bool MayDiscard();

    int m_kind = 0;
    TLS_Typ* m_record = nullptr; // not owned
    int m_unitsIndex = -1;
    QString m_initialName;
    int m_initialUnits = 0;
    QString m_folder;
    QString m_shownName;
    bool m_valid = false;
    int m_helpContext = 1005;
    bool m_closing = false;

    QLabel* m_nameLabel; // children of the dialog
    QLineEdit* m_edit;
    QListView* m_dirList;
    QListView* m_fileList;
    QComboBox* m_drives;
    QFileSystemModel* m_dirModel;
    QFileSystemModel* m_fileModel;
    TRadioG* m_units;
    QChartView* m_chartView;
    QLineSeries* m_series;
    QValueAxis* m_axisX;
    QValueAxis* m_axisY;
    QPushButton* m_ok;
    QPushButton* m_help;
};

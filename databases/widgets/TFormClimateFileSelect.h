// SPDX-License-Identifier: MIT
// "Select Climate File": a climate file of the catalogue picked on a map, or a user's file from disk
// with the site values its kind lacks, kept in the ".agd" sidecar.
#pragma once

#include "ClimateFileSelection.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TClimateDataConnector;
class TClimateImpl;
class TPictureEdit;
class TVELMEdit;
struct TDBClimateLoc;

// Shows the file selection for a side; True on OK, and the side's settings then hold the choice.
bool SelectClimateFile(TClimateImpl& climate, QWidget* parent = nullptr);

// The form exists only while shown; while it exists it is the process-wide one (Current) and tells the
// connector whether its user-file page is chosen. The side and the connector are not owned.
class TFormClimateFileSelect : public QDialog {
    Q_OBJECT
public:
    TFormClimateFileSelect(TClimateImpl& climate, TClimateDataConnector& connector,
        QWidget* parent = nullptr); // owned by the caller
    ~TFormClimateFileSelect() override;

    // The help context of the user-file page, also behind the Help button of its error boxes.
    static constexpr int UserFileHelpContext = 5011;

    // The open form; null when none.
    static TFormClimateFileSelect* Current();

    // The open dialog of "Browse..." (start path, filter); empty when cancelled. Tests answer it.
    std::function<QString(const QString& start, const QString& filter)> askOpenFileName;

    // 0 map page, 1 user-file page (with its choice button).
    void SetPage(int page);
    int Page() const;
    // The map of a list index: loads its picture, locations and hot areas; nothing selected.
    void SelectMap(int index);
    // Selects a location of the current map by its index (list or map); -1 none.
    void SelectLocation(int index);
    void SelectFile(int index);
    // Takes a user file: as the choice button and Enter do (quiet), or as "Browse..." does (messages).
    // False when the library refused the file.
    bool ReadUserFile(const QString& path, bool fromBrowse);
    // After a refused file: the user file chosen before (read again quietly), the map page when that was
    // the catalogue file of the case's map choice, or none.
    void TakeBackUserFile(const QString& previous);
    void BrowseClick();
    // The close query of OK: False keeps the form open.
    bool CloseQuery();
    // Writes the choice into the side (after OK).
    void StoreChoice();
    void HelpClick();

    QString UserFilePath() const { return m_userPath; }
    // The elided path for the edit's width (leading folders replaced by "...").
    QString ShortenedPath(const QString& path) const;

    QComboBox* MapList() const { return m_coxMap; }
    TPictureEdit* Map() const { return m_map; }
    QListWidget* Locations() const { return m_lbxLocations; }
    QListWidget* Files() const { return m_lbxFiles; }
    QPlainTextEdit* Remarks() const { return m_memRemarks; }
    QLabel* LocationValue(int index) const { return m_locationValues[size_t(index)]; }
    QLineEdit* PathEdit() const { return m_edtFileName; }
    TVELMEdit* SiteEditControl(SiteValue value) const { return m_siteEdits[size_t(value)]; }
    QLabel* SiteValueLabel(SiteValue value) const { return m_siteLabels[size_t(value)]; }
    QRadioButton* MapChoice() const { return m_rbtMap; }
    QRadioButton* UserChoice() const { return m_rbtUser; }
    QPushButton* OkButton() const { return m_btnOk; }

    void accept() override;
    // Stores the map shown as the default map, then closes.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void PaintMarkers(QImage& display);
    void ShowSiteValues(const ClimateFileFacts& facts);
    const TDBClimateLoc* SelectedLocation() const;
    SiteEdits CurrentSiteEdits() const;

    TClimateImpl& m_climate; // not owned
    TClimateDataConnector& m_connector; // not owned
    int m_mapIndex = -1;
    QString m_userPath;
    // The path the choice holds: the side's when the form opened, then the last one the library read. A
    // path typed over it is read on OK, and a refused one gives way to it.
    QString m_takenPath;
    QString m_storedUserPath; // the side's user file name when the form opened
    QString m_catalogPath; // the catalogue file's place when the side held a map choice; else empty
    QRadioButton* m_rbtMap = nullptr;
    QRadioButton* m_rbtUser = nullptr;
    QStackedWidget* m_pages = nullptr;
    QComboBox* m_coxMap = nullptr;
    TPictureEdit* m_map = nullptr;
    QListWidget* m_lbxLocations = nullptr;
    QListWidget* m_lbxFiles = nullptr;
    QPlainTextEdit* m_memRemarks = nullptr;
    std::array<QLabel*, 4> m_locationCaptions {};
    std::array<QLabel*, 4> m_locationValues {};
    QLineEdit* m_edtFileName = nullptr;
    QPushButton* m_btnBrowse = nullptr;
    std::array<QLabel*, 4> m_siteCaptions {};
    std::array<TVELMEdit*, 4> m_siteEdits {};
    std::array<QLabel*, 4> m_siteLabels {};
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnHelp = nullptr;
};

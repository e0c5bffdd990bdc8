// SPDX-License-Identifier: MIT
// The climate dialog: one side's climate by file or indoor model, its hourly curves with averages, the
// settings of each kind and the climate analysis; a dialog module embedded in the climate page of a case.
#pragma once

#include "ClimateDialogRules.h"
#include "TVELMDialog.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ClimateAnalysisPage;
class IClimate;
class QAbstractButton;
class QButtonGroup;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QGraphicsSimpleTextItem;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QValueAxis;
class TClimateAnalysisSide;
class TClimateDataConnector;
class TClimateImpl;
class TVELMEdit;

// The module registered as "TClimateDialog". Its form starts the climate module once when it is made.
class TClimateDialog : public TVELMDialog {
public:
    // The viewer's variant: no temperature-shift warning, the EN 13788 temperature stored as typed, no
    // popup menu on the analysis page, and the page kept when the analysis tab hides. Set before the form
    // is made.
    void SetViewerVariant(bool on) { m_viewerVariant = on; }
    bool ViewerVariant() const { return m_viewerVariant; }

protected:
    std::unique_ptr<TVELMDialogForm> CreateForm() override;

private:
    bool m_viewerVariant = false;
};

// The note of a linked interior side whose left side uses a kind other than a file: that kind and the
// left side's file the interior still takes; empty otherwise.
QString LinkedFileNote(TClimateImpl& side);

// Registers TClimateDialog with the module factory in use under "TClimateDialog".
void RegisterClimateDialog();

// One chart of hourly values with their averaged curve and the five dates under a year's axis.
struct ClimateCurveChart {
    QChart* chart = nullptr;
    QChartView* view = nullptr;
    QLineSeries* hourly = nullptr;
    QLineSeries* averaged = nullptr;
    QValueAxis* axisX = nullptr;
    QValueAxis* axisY = nullptr;
    std::array<QGraphicsSimpleTextItem*, 5> dates {};
};

// The form. The side (IClimate of the module's data) is kept by the base; the connector is the climate
// module's.
class TFormClimate : public TVELMDialogForm {
    Q_OBJECT
public:
    explicit TFormClimate(TVELMDialog* dialog, bool viewerVariant = false); // owned by the dialog
    ~TFormClimate() override;

    void SetData(const ModuleData& data) override;
    void AfterTranslate() override;

    // The file choice ("Browse..."); True on OK. Tests answer it.
    std::function<bool(TClimateImpl&)> selectFile;
    // The details ("Details..."); True when the climate must be read again. Tests answer it.
    std::function<bool(int fileType, TClimateImpl&)> showDetails;

    // Kind button `tag` pressed (-1: none, the button of the side's kind is pressed down).
    void spbClimateTypeClick(int tag);
    void RefreshClimate();
    void LoadCurves();
    void ShowTemperatureSettings();
    void ShowHumiditySettings();
    void btnClimateFileSelectClick();
    void btnDetailsClick();
    void chxClimateLinkedClick();
    void wedCENTempChange();
    void wedCENTempExit();
    void coxASHACHChange();
    // The moisture-load table's row actions on the side's function: 0 appends an empty point, 1 inserts
    // one before the current row, 2 deletes the current row and reads the curves again.
    void FunctionRowAction(int action);

    TClimateImpl* Climate() const { return m_climate; }
    const ClimateCurves& Curves() const { return m_curves; }
    bool CurvesLoaded() const { return m_curvesLoaded; }
    bool Averaging() const { return m_averaging; }
    bool HoursMode() const { return m_curves.hoursMode; }

    QAbstractButton* KindButton(int tag) const;
    QStackedWidget* TopPages() const { return m_nbTop; }
    QLineEdit* ClimateEdit() const { return m_edtClimate; }
    QPushButton* BrowseButton() const { return m_btnClimateFileSelect; }
    QPushButton* DetailsButton() const { return m_btnDetails; }
    QCheckBox* LinkedBox() const { return m_chxClimateLinked; }
    QLabel* LinkNote() const { return m_lblLinkNote; }
    QComboBox* WTAMoistureLoad() const { return m_coxWTAMoistureLoad; }
    QTabWidget* PageControl() const { return m_pageControl; }
    bool AnalysisTabShown() const;
    QGroupBox* TemperatureGroup() const { return m_grxTemp; }
    QGroupBox* HumidityGroup() const { return m_grxRF; }
    const ClimateCurveChart& TemperatureChart() const { return m_crtTemp; }
    const ClimateCurveChart& HumidityChart() const { return m_crtRF; }
    QStackedWidget* TemperaturePages() const { return m_nbTemp; }
    QStackedWidget* HumidityPages() const { return m_nbRF; }
    QTableWidget* WTATemperatureTable() const { return m_etbWTATemp; }
    QTableWidget* WTAHumidityTable() const { return m_etbWTARH; }
    TVELMEdit* EN13788Temperature() const { return m_wedCENTemp; }
    QComboBox* EN13788MoistureLoad() const { return m_coxCENMoistureLoad; }
    QTableWidget* EN13788Table() const { return m_etbCEN; }
    QTabWidget* EN13788Tabs() const { return m_cenTabs; }
    QComboBox* EN15026MoistureLoad() const { return m_coxTC89MoistureLoad; }
    QComboBox* ASHRAESystem() const { return m_coxASHACSystem; }
    QComboBox* ASHRAEConstruction() const { return m_coxASHACH; }
    TVELMEdit* ASHRAEAirChange() const { return m_wedASHACH; }
    TVELMEdit* ASHRAEVolume() const { return m_wedASHVolume; }
    TVELMEdit* ASHRAEMoistureRate() const { return m_wedASHMRate; }
    ClimateAnalysisPage* AnalysisPage() const { return m_analysisPage; }

private:
    void BuildControls();
    QWidget* BuildTemperaturePages();
    QWidget* BuildHumidityPages();
    ClimateCurveChart MakeCurveChart(const QString& name);
    void FillCurveChart(ClimateCurveChart& chart, const std::vector<double>& values);
    void SetTimeAxisMode(ClimateCurveChart& chart);
    void PlaceDateLabels(ClimateCurveChart& chart);
    void FillWTATable(bool temperature);
    void StoreWTACell(bool temperature, int row, const QString& text);
    // The EN 15026 function `type` (0 temperature, 1 and 2 humidity) in the current unit system.
    std::vector<std::pair<double, double>> EN15026Points(int type);
    void FillFunctionChart(
        QChart* chart, const std::vector<std::pair<double, double>>& points, const QColor& colour);
    void ShowClimateEdit();
    int SideFileType() const;
    void UpdateAnalysisTab();
    void ShowWarning(const QString& text);
    // Stores a control's value when it differs, then reloads and redraws (both settings or humidity only).
    void AshraeChanged(bool both);
    // Why the ASHRAE 160 model cannot take the text of one of its number edits, or an empty text when it
    // can. A text it cannot take yet (an input only begun, "1e", "-", or a volume of 0 on the way to 0.5)
    // is left standing while it is typed and judged when the edit is left.
    QString AshraeRefusal(const TVELMEdit* edit, const QString& text) const;
    // An ASHRAE 160 number edit left, or its entry taken with Enter: a text the model cannot take is refused
    // and told, and the text from before the entry comes back into the edit and the record.
    void AshraeEntryLeft(TVELMEdit* edit);

    bool m_viewerVariant;
    std::shared_ptr<IClimate> m_side;
    TClimateImpl* m_climate = nullptr; // the side's settings (not owned)
    TClimateDataConnector* m_connector = nullptr; // not owned
    std::unique_ptr<TClimateDataConnector> m_ownConnector; // without a running climate module
    std::unique_ptr<TClimateAnalysisSide> m_analysisSide;
    ClimateCurves m_curves;
    bool m_loaded = false;
    bool m_curvesLoaded = false;
    bool m_averaging = false;
    bool m_filling = false; // controls are being filled: their change handlers store nothing

    QButtonGroup* m_kinds = nullptr;
    QStackedWidget* m_nbTop = nullptr;
    QLabel* m_lblSource = nullptr;
    QLineEdit* m_edtClimate = nullptr;
    QPushButton* m_btnClimateFileSelect = nullptr;
    QPushButton* m_btnDetails = nullptr;
    QCheckBox* m_chxClimateLinked = nullptr;
    QLabel* m_lblLinkNote = nullptr; // a linked interior whose left side uses no file
    QComboBox* m_coxWTAMoistureLoad = nullptr;
    QTabWidget* m_pageControl = nullptr;
    QWidget* m_curvesPage = nullptr;
    ClimateAnalysisPage* m_analysisPage = nullptr;
    QGroupBox* m_grxTemp = nullptr;
    QGroupBox* m_grxRF = nullptr;
    ClimateCurveChart m_crtTemp;
    ClimateCurveChart m_crtRF;
    QStackedWidget* m_nbTemp = nullptr;
    QStackedWidget* m_nbRF = nullptr;
    // Temperature pages.
    QTableWidget* m_etbWTATemp = nullptr;
    QCheckBox* m_chxWTATConstant = nullptr;
    QLabel* m_lblCENTemp = nullptr;
    TVELMEdit* m_wedCENTemp = nullptr;
    QChart* m_crtTTC89 = nullptr;
    QComboBox* m_coxASHACSystem = nullptr;
    std::array<QLabel*, 4> m_ashLabels {};
    std::array<TVELMEdit*, 4> m_ashEdits {}; // float shift, heating, cooling, dehumidification
    // Humidity pages.
    QTableWidget* m_etbWTARH = nullptr;
    QCheckBox* m_chxWTARHConstant = nullptr;
    QComboBox* m_coxCENMoistureLoad = nullptr;
    QTabWidget* m_cenTabs = nullptr;
    QChart* m_crtCEN = nullptr;
    QTableWidget* m_etbCEN = nullptr;
    std::array<QPushButton*, 3> m_cenRowActions {};
    QComboBox* m_coxTC89MoistureLoad = nullptr;
    QChart* m_crtTC89 = nullptr;
    // The EN 15026 functions as the climate database holds them (°C, relative humidity in %), read once:
    // the indoor temperature, the indoor humidity of a normal and of a high moisture load.
    std::array<std::vector<std::pair<double, double>>, 3> m_en15026SI;
    bool m_en15026Read = false;
    QLabel* m_lblASHVolume = nullptr;
    TVELMEdit* m_wedASHVolume = nullptr;
    QLabel* m_lblASHBedrooms = nullptr;
    QSpinBox* m_seASHBedrooms = nullptr;
    QCheckBox* m_chxASHWhirlpool = nullptr;
    QCheckBox* m_chxASHUserDefMRate = nullptr;
    QLabel* m_lblASHMRate = nullptr;
    TVELMEdit* m_wedASHMRate = nullptr;
    QComboBox* m_coxASHACH = nullptr;
    QLabel* m_lblASHACH = nullptr;
    TVELMEdit* m_wedASHACH = nullptr;
};

// SPDX-License-Identifier: MIT
// The film properties dialog: title, scales, unit system, layout and window size, and the curves of the
// heat and moisture graphs of one canvas.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TFilmCanvas;

// The film-help handler of the program (Plintor's, or VELM's film window); none: "Help" does nothing.
using FilmHelpHandler = std::function<void(QWidget* from)>;
FilmHelpHandler& FilmHelp();

// Edits the options of one canvas (not owned; it outlives the dialog). Apply writes the controls into the
// canvas and gives the canvas the typed size (telling the user where it cannot); OK checks first and keeps
// the dialog open with a message when an entry is invalid.
class TFormFilmProperties : public QDialog {
public:
    // The form is the window whose client size "Width" and "Height" set (by default the canvas's window; a
    // film child window in the viewer).
    explicit TFormFilmProperties(TFilmCanvas& canvas, QWidget* form = nullptr);

    // The checks in order; false after the first failing one has been reported (message centred on the
    // dialog).
    bool CheckInput();
    void Apply();
    // Called at the end of every Apply (also OK's), after the canvas was laid out anew.
    std::function<void()> applied;
    // OK: the checks, then Apply, then close with acceptance.
    void OkClicked();

    // One scale group: its automatic box and its three edits.
    struct Scale {
        QGroupBox* group = nullptr;
        QCheckBox* automatic = nullptr;
        QLineEdit* min = nullptr;
        QLineEdit* max = nullptr;
        QLineEdit* step = nullptr;
    };
    // A curve's visibility and its two colour panels.
    struct CurveControls {
        QCheckBox* visible = nullptr;
        QToolButton* colour = nullptr;
        QToolButton* trailColour = nullptr;
    };
    // A flux row's options.
    struct FluxControls {
        QCheckBox* visible = nullptr;
        QCheckBox* logarithmic = nullptr;
        QRadioButton* stepMaximum = nullptr;
        QRadioButton* globalMaximum = nullptr;
    };

    QTabWidget* tabs = nullptr;
    QLineEdit* edtTitle = nullptr;
    Scale xScale, temperatureScale, waterScale, humidityScale;
    QRadioButton* rbSI = nullptr;
    QRadioButton* rbIP = nullptr;
    QCheckBox* chkPicture = nullptr;
    QSlider* trbLightness = nullptr;
    QCheckBox* chkCalendar = nullptr;
    QCheckBox* chkAbsoluteYears = nullptr;
    QCheckBox* chkBars = nullptr;
    QCheckBox* chkLayerNames = nullptr;
    QCheckBox* chkThickness = nullptr;
    QCheckBox* chkIncrementGrid = nullptr;
    QCheckBox* chkElementGrid = nullptr;
    QSpinBox* spnFontSize = nullptr;
    QSpinBox* spnWidth = nullptr;
    QSpinBox* spnHeight = nullptr;
    QCheckBox* chkTrails0 = nullptr;
    CurveControls temperature, dewPoint, waterContent, humidity;
    FluxControls heatFlux, moistureFlux;
    QCheckBox* chkTrails1 = nullptr;
    QRadioButton* rbKgM3 = nullptr;
    QRadioButton* rbMassPercent = nullptr;
    QRadioButton* rbRelHumidity = nullptr;
    QRadioButton* rbVapourPressure = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

private:
    QWidget* MakeGeneralTab();
    QWidget* MakeHeatTab();
    QWidget* MakeMoistureTab();
    Scale MakeScale(const QString& caption, int scaleKind);
    CurveControls MakeCurve(const QString& caption);
    FluxControls MakeFlux(const QString& caption);
    void LoadFromCanvas();
    void UpdateEnabling();
    // Fills the edits of an automatic scale with the source's default axis in the chosen units.
    void FillAutomatic(Scale& scale, int scaleKind);
    void UpdateCaptions();
    bool SI() const;

    TFilmCanvas& m_canvas;
    QWidget* m_form;
    bool m_loading = false;
};

// The modal dialog over a canvas (owner: the canvas's window).
void ShowFilmProperties(TFilmCanvas& canvas);

// SPDX-License-Identifier: MIT
// The film properties dialog: title, scales, unit system, layout and window size, and the curves of the
// heat and moisture graphs of one canvas.
#include "TFormFilmProperties.h"

#include "FieldKind.h"
#include "FilmCanvasProperties.h"
#include "FilmValues.h"
#include "MessageHost.h"
#include "TFilmCanvas.h"
#include "TFilmMaster.h"
#include "TextTools.h"
#include "TextTranslation.h"
#include "TypedSpinBox.h"
#include "ValidatingEdits.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The values index the arrays of scale pointers in MakeScale and LoadFromCanvas, so their order
// must stay depth, temperature, water, humidity there and here.
enum ScaleKind { skDepth = 0, skTemperature = 1, skWater = 2, skHumidity = 3 };

// The colour is kept as a property of the button and read back by PanelColour; the style sheet
// merely paints it. Change both together, or Apply stores a colour other than the one shown.
void SetPanelColour(QToolButton* panel, const QColor& colour)
{
    panel->setProperty("colour", colour);
    panel->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;").arg(colour.name()));
}

// Gives an invalid colour for a panel that was not set yet; LoadFromCanvas sets the panels before
// the dialog can be used.
QColor PanelColour(const QToolButton* panel)
{
    return panel->property("colour").value<QColor>();
}

// A colour panel: a click chooses its colour.
QToolButton* MakeColourPanel(QWidget* parent, const QString& hint)
{
    auto* panel = new QToolButton(parent);
    panel->setFixedSize(40, 20);
    panel->setToolTip(hint);
    QObject::connect(panel, &QToolButton::clicked, panel, [panel] {
        const QColor chosen = QColorDialog::getColor(PanelColour(panel), panel->window());
        // A cancelled colour dialog returns an invalid colour, and the panel then keeps the one it
        // has.
        if (chosen.isValid())
            SetPanelColour(panel, chosen);
    });
    return panel;
}

// Ticking the box can fire its toggled handler, which would overwrite the texts just set. The
// caller therefore holds m_loading true around this call.
void SetScaleTexts(TFormFilmProperties::Scale& scale, const TAxis& axis)
{
    scale.min->setText(axis.MinText);
    scale.max->setText(axis.MaxText);
    scale.step->setText(axis.StepText);
    scale.automatic->setChecked(axis.AutoScale);
}

// The axis texts and automatic flag of a scale group, refused as SetRangeText refuses them.
bool TakeScale(const TFormFilmProperties::Scale& scale, TAxis& axis)
{
    // The flag is stored even when the texts are refused on the next line. Callers check the input
    // first, so that flag and texts change together.
    axis.AutoScale = scale.automatic->isChecked();
    return axis.SetRangeText(scale.min->text(), scale.max->text(), scale.step->text());
}

} // namespace

// The handler is created empty on the first call and returned by reference, so a window can
// replace it and later put the old one back. Test it before calling, as an empty std::function
// throws.
FilmHelpHandler& FilmHelp()
{
    static FilmHelpHandler handler;
    return handler;
}

// Builds the tabs and buttons and then fills them from the canvas. Input stays in the controls
// until Apply writes it to the canvas. Without a form, the window that holds the canvas is the one
// resized by Apply.
TFormFilmProperties::TFormFilmProperties(TFilmCanvas& canvas, QWidget* form)
    : QDialog(canvas.window())
    , m_canvas(canvas)
    , m_form(form ? form : canvas.window())
{
    setObjectName(QStringLiteral("FormFilmProperties"));
    const TFilmDataSource& source = canvas.Frame().Source();
    // Lower case makes the test below accept a file name ending in FEX as well as fex.
    const QString suffix = QFileInfo(source.FileName).suffix().toLower();
    // Film files are named by their file; any other film (the live film) is "Film".
    const bool fileFilm = suffix == QLatin1String("fex") || suffix == QLatin1String("fid");
    setWindowTitle(TranslateText("Properties of") + QStringLiteral(" ")
        + (fileFilm ? QFileInfo(source.FileName).fileName() : TranslateText("Film")));

    tabs = new QTabWidget(this);
    tabs->addTab(MakeGeneralTab(), TranslateText("General"));
    tabs->addTab(MakeHeatTab(), TranslateText("Heat"));
    tabs->addTab(MakeMoistureTab(), TranslateText("Moisture"));

    btnApply = new QPushButton(TranslateText("Apply"), this);
    btnOk = new QPushButton(TranslateText("OK"), this);
    btnCancel = new QPushButton(TranslateText("Cancel"), this);
    btnHelp = new QPushButton(TranslateText("Help"), this);
    btnOk->setDefault(true);
    connect(btnApply, &QPushButton::clicked, this, [this] {
        if (CheckInput())
            Apply();
    });
    connect(btnOk, &QPushButton::clicked, this, [this] { OkClicked(); });
    // Cancel drops what was typed since the last Apply; changes already applied stay in the
    // canvas.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        // The handler is looked up at the click, not when the dialog is built, so the one
        // installed at that moment answers.
        if (FilmHelp())
            FilmHelp()(this);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : { btnApply, btnOk, btnCancel, btnHelp })
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    // Must come last: setting the controls fires handlers that reach into all three tabs, for
    // example UpdateEnabling, which reads the flux boxes and the unit buttons.
    LoadFromCanvas();
}

// Builds the controls of one axis and returns the pointers to them by value; the caller stores
// them in the member that belongs to scaleKind.
TFormFilmProperties::Scale TFormFilmProperties::MakeScale(const QString& caption, int scaleKind)
{
    Scale s;
    s.group = new QGroupBox(caption);
    // UpdateCaptions rewrites the title with the unit behind it, so the bare caption is kept here
    // to start from each time.
    s.group->setProperty("caption", caption);
    s.automatic = new QCheckBox(TranslateText("automatic"), s.group);
    // A scale's ends and step are numbers (a temperature's below zero), checked as every number field is.
    const auto number = [&s] {
        auto* edit = new TVELMEdit(s.group);
        edit->SetEditType(TVELMEdit::etFloat);
        edit->SetAllowNegativ(true);
        return edit;
    };
    s.min = number();
    s.max = number();
    s.step = number();
    auto* grid = new QGridLayout(s.group);
    grid->addWidget(s.automatic, 0, 0, 1, 2);
    grid->addWidget(new QLabel(TranslateText("Min")), 1, 0);
    grid->addWidget(s.min, 1, 1);
    grid->addWidget(new QLabel(TranslateText("Max")), 2, 0);
    grid->addWidget(s.max, 2, 1);
    grid->addWidget(new QLabel(TranslateText("Step")), 3, 0);
    grid->addWidget(s.step, 3, 1);
    connect(s.automatic, &QCheckBox::toggled, this, [this, scaleKind] {
        if (m_loading)
            return;
        // The local s is gone by the time the box is clicked, so the handler captures the kind and
        // finds the member through it. Kind 2, for instance, picks waterScale.
        Scale* scales[] = { &xScale, &temperatureScale, &waterScale, &humidityScale };
        // Ticking the box replaces the typed texts by those of the film. Unticking leaves the
        // automatic texts in place as a start for editing.
        if (scales[scaleKind]->automatic->isChecked())
            FillAutomatic(*scales[scaleKind], scaleKind);
        UpdateEnabling();
    });
    return s;
}

// Makes the controls of one curve but does not lay them out; the tab that asked for them puts them
// into its own grid.
TFormFilmProperties::CurveControls TFormFilmProperties::MakeCurve(const QString& caption)
{
    CurveControls c;
    c.visible = new QCheckBox(caption);
    c.colour = MakeColourPanel(this, TranslateText("Colour"));
    c.trailColour = MakeColourPanel(this, TranslateText("Trace Colour"));
    connect(c.visible, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    return c;
}

TFormFilmProperties::FluxControls TFormFilmProperties::MakeFlux(const QString& caption)
{
    FluxControls f;
    f.visible = new QCheckBox(caption);
    f.logarithmic = new QCheckBox(TranslateText("logarithmic"));
    f.stepMaximum = new QRadioButton(TranslateText("Time Step Maximum"));
    f.globalMaximum = new QRadioButton(TranslateText("Global Maximum"));
    // Radio buttons with the same parent exclude one another by default. On the moisture tab these
    // two share a box with the kg/m³ and M.-% buttons, and without a group of their own a click on
    // one pair would clear the other.
    auto* group = new QButtonGroup(this);
    group->addButton(f.stepMaximum);
    group->addButton(f.globalMaximum);
    connect(f.visible, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    return f;
}

// The page has no parent yet; addTab in the constructor gives it to the tab widget, which then
// owns it and its controls.
QWidget* TFormFilmProperties::MakeGeneralTab()
{
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    edtTitle = new QLineEdit;
    MarkFieldKind(edtTitle, PlainFieldKind::FreeText);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(TranslateText("Title")));
    titleRow->addWidget(edtTitle);
    layout->addLayout(titleRow, 0, 0, 1, 2);

    xScale = MakeScale(TranslateText("X-Scale"), skDepth);
    layout->addWidget(xScale.group, 1, 0);

    auto* units = new QGroupBox(TranslateText("Unit System"));
    rbSI = new QRadioButton(QStringLiteral("SI"), units);
    rbIP = new QRadioButton(QStringLiteral("IP"), units);
    auto* unitsLayout = new QVBoxLayout(units);
    unitsLayout->addWidget(rbSI);
    unitsLayout->addWidget(rbIP);
    // Switching the unit system makes every scale automatic, in the new units.
    connect(rbSI, &QRadioButton::toggled, this, [this] {
        if (m_loading)
            return;
        // The flag keeps the boxes' own handlers quiet while they are ticked. The scales are then
        // filled by hand, because a box that was already ticked sends no signal and its texts
        // would stay in the old units.
        m_loading = true;
        for (Scale* s : { &xScale, &temperatureScale, &waterScale, &humidityScale })
            s->automatic->setChecked(true);
        m_loading = false;
        FillAutomatic(xScale, skDepth);
        FillAutomatic(temperatureScale, skTemperature);
        FillAutomatic(waterScale, skWater);
        FillAutomatic(humidityScale, skHumidity);
        UpdateEnabling();
    });
    layout->addWidget(units, 1, 1);

    auto* look = new QGroupBox(TranslateText("Layout"));
    auto* lookLayout = new QGridLayout(look);
    chkPicture = new QCheckBox(TranslateText("Picture of component"));
    trbLightness = new QSlider(Qt::Horizontal);
    trbLightness->setRange(0, 10);
    chkCalendar = new QCheckBox(TranslateText("Calendar"));
    chkAbsoluteYears = new QCheckBox(TranslateText("Years absolute"));
    chkBars = new QCheckBox(TranslateText("Radiation/Rain Bars"));
    chkLayerNames = new QCheckBox(TranslateText("Layer Descriptions"));
    chkThickness = new QCheckBox(TranslateText("Show Layer Thickness"));
    chkIncrementGrid = new QCheckBox(TranslateText("Increment Grid"));
    chkElementGrid = new QCheckBox(TranslateText("Element Grid"));
    spnFontSize = new TypedSpinBox;
    spnFontSize->setRange(1, 100);
    int row = 0;
    lookLayout->addWidget(chkPicture, row, 0);
    // The slider stands beside the picture box, so the row moves on after this second widget; the
    // boxes below take a row each.
    lookLayout->addWidget(trbLightness, row++, 1);
    for (QCheckBox* c : { chkCalendar, chkAbsoluteYears, chkBars, chkLayerNames, chkThickness,
             chkIncrementGrid, chkElementGrid })
        lookLayout->addWidget(c, row++, 0, 1, 2);
    lookLayout->addWidget(new QLabel(TranslateText("Font Size")), row, 0);
    lookLayout->addWidget(spnFontSize, row, 1);
    connect(chkPicture, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    connect(chkThickness, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    layout->addWidget(look, 2, 0);

    auto* window = new QGroupBox(TranslateText("Window"));
    auto* windowLayout = new QFormLayout(window);
    spnWidth = new TypedSpinBox;
    spnHeight = new TypedSpinBox;
    // A spin box moves a value outside its range to the nearest end. A canvas 80 pixels wide would
    // load as 100, and Apply would then ask for 100.
    spnWidth->setRange(100, 16384);
    spnHeight->setRange(100, 16384);
    windowLayout->addRow(TranslateText("Width"), spnWidth);
    windowLayout->addRow(TranslateText("Height"), spnHeight);
    layout->addWidget(window, 2, 1);
    return page;
}

// Puts the scale over rows 0 to 2 of the left column with the traces box under it, and the two
// curves and the flux box in the right column.
QWidget* TFormFilmProperties::MakeHeatTab()
{
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    temperatureScale = MakeScale(TranslateText("Scale Temperature"), skTemperature);
    layout->addWidget(temperatureScale.group, 0, 0, 3, 1);
    chkTrails0 = new QCheckBox(TranslateText("Traces"));
    layout->addWidget(chkTrails0, 3, 0);

    temperature = MakeCurve(TranslateText("Temperature"));
    dewPoint = MakeCurve(TranslateText("Dewpoint"));
    int row = 0;
    for (CurveControls* c : { &temperature, &dewPoint }) {
        auto* line = new QHBoxLayout;
        line->addWidget(c->visible);
        line->addWidget(c->colour);
        line->addWidget(c->trailColour);
        layout->addLayout(line, row++, 1);
    }
    heatFlux = MakeFlux(TranslateText("Heat Flux"));
    auto* flux = new QGroupBox(TranslateText("Heat Flux"));
    auto* fluxLayout = new QVBoxLayout(flux);
    for (QWidget* w : std::initializer_list<QWidget*> {
             heatFlux.visible, heatFlux.logarithmic, heatFlux.stepMaximum, heatFlux.globalMaximum })
        fluxLayout->addWidget(w);
    // After the two curve lines row is 2, so the flux box covers rows 2 and 3, beside the end of
    // the scale and the traces box.
    layout->addWidget(flux, row, 1, 2, 1);
    return page;
}

QWidget* TFormFilmProperties::MakeMoistureTab()
{
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    waterScale = MakeScale(TranslateText("Scale Water Content"), skWater);
    layout->addWidget(waterScale.group, 0, 0);
    chkTrails1 = new QCheckBox(TranslateText("Traces"));
    layout->addWidget(chkTrails1, 1, 0);

    auto* water = new QGroupBox(TranslateText("Water Content"));
    auto* waterLayout = new QGridLayout(water);
    waterContent = MakeCurve(TranslateText("Visible"));
    waterLayout->addWidget(waterContent.visible, 0, 0);
    waterLayout->addWidget(waterContent.colour, 0, 1);
    waterLayout->addWidget(waterContent.trailColour, 0, 2);
    moistureFlux = MakeFlux(TranslateText("Moisture Flux"));
    waterLayout->addWidget(moistureFlux.visible, 1, 0);
    waterLayout->addWidget(moistureFlux.logarithmic, 1, 1, 1, 2);
    waterLayout->addWidget(moistureFlux.stepMaximum, 2, 0);
    waterLayout->addWidget(moistureFlux.globalMaximum, 2, 1, 1, 2);
    rbKgM3 = new QRadioButton(QStringLiteral("kg/m³"));
    rbMassPercent = new QRadioButton(QStringLiteral("M.-%"));
    // A separate group, so that choosing the water unit leaves the flux maximum chosen in the same
    // box as it is.
    auto* waterUnits = new QButtonGroup(this);
    waterUnits->addButton(rbKgM3);
    waterUnits->addButton(rbMassPercent);
    waterLayout->addWidget(rbKgM3, 3, 0);
    waterLayout->addWidget(rbMassPercent, 3, 1, 1, 2);
    layout->addWidget(water, 0, 1);

    auto* hum = new QGroupBox(TranslateText("Humidity"));
    auto* humLayout = new QGridLayout(hum);
    humidity = MakeCurve(TranslateText("Visible"));
    humLayout->addWidget(humidity.visible, 0, 0);
    humLayout->addWidget(humidity.colour, 0, 1);
    humLayout->addWidget(humidity.trailColour, 0, 2);
    rbRelHumidity = new QRadioButton(TranslateText("Rel. Humidity"));
    rbVapourPressure = new QRadioButton(TranslateText("Vapor Pressure"));
    auto* humUnits = new QButtonGroup(this);
    humUnits->addButton(rbRelHumidity);
    humUnits->addButton(rbVapourPressure);
    humLayout->addWidget(rbRelHumidity, 1, 0);
    humLayout->addWidget(rbVapourPressure, 1, 1, 1, 2);
    humidityScale = MakeScale(TranslateText("Scale Humidity"), skHumidity);
    humLayout->addWidget(humidityScale.group, 2, 0, 1, 3);
    layout->addWidget(hum, 1, 1, 2, 1);

    // A new display unit makes its axis automatic.
    const auto unitChanged = [this](Scale& scale, int kind) {
        // LoadFromCanvas sets the unit buttons too. Without this test a manual scale just loaded
        // would turn automatic every time the dialog opens.
        if (m_loading)
            return;
        m_loading = true;
        scale.automatic->setChecked(true);
        m_loading = false;
        FillAutomatic(scale, kind);
        UpdateEnabling();
    };
    // One button of the pair is enough, since its toggled signal comes both when it is chosen and
    // when the other one takes its place. The lambda is captured by value because the local
    // variable ends with this method.
    connect(rbKgM3, &QRadioButton::toggled, this, [this, unitChanged] { unitChanged(waterScale, skWater); });
    connect(rbRelHumidity, &QRadioButton::toggled, this,
        [this, unitChanged] { unitChanged(humidityScale, skHumidity); });
    return page;
}

// The unit system chosen in the dialog. It can differ from the canvas options until Apply stores
// it, so code that fills or checks the fields must ask here.
bool TFormFilmProperties::SI() const
{
    return rbSI->isChecked();
}

// Copies the canvas state into the controls while m_loading holds back the handlers that would
// make scales automatic. The automatic scales are filled afterwards, when the unit buttons they
// depend on are set.
void TFormFilmProperties::LoadFromCanvas()
{
    m_loading = true;
    const FilmFrame& f = m_canvas.Frame();
    const FilmDisplayOptions& o = f.Options;
    edtTitle->setText(f.Title);
    SetScaleTexts(xScale, f.XAxis);
    SetScaleTexts(temperatureScale, f.Graph0.LeftAxis);
    SetScaleTexts(waterScale, f.Graph1.LeftAxis);
    SetScaleTexts(humidityScale, f.Graph1.RightAxis);
    rbSI->setChecked(o.UnitsSI);
    // Both buttons of a pair are set, because clearing one that is already clear selects nothing.
    // The unit pairs further down are handled the same way.
    rbIP->setChecked(!o.UnitsSI);
    // GridFlags packs three boxes: bit 1 is the increment grid, bit 2 the picture, bit 4 the
    // element grid. A value of 5 ticks both grids and leaves the picture off. Apply packs them
    // with the same bits.
    chkIncrementGrid->setChecked(o.GridFlags & 1);
    chkElementGrid->setChecked(o.GridFlags & 4);
    chkPicture->setChecked(o.GridFlags & 2);
    trbLightness->setValue(o.ColourLightening);
    chkCalendar->setChecked(f.Calendar.Visible);
    chkAbsoluteYears->setChecked(o.AbsoluteYears);
    chkBars->setChecked(o.ShowBars);
    chkLayerNames->setChecked(o.ShowLayerNames);
    chkThickness->setChecked(o.ShowThickness);
    spnFontSize->setValue(o.FontFactor);
    spnWidth->setValue(m_canvas.width());
    spnHeight->setValue(m_canvas.height());

    const auto curve = [](CurveControls& c, const TFilmKurve& k) {
        c.visible->setChecked(k.Visible);
        SetPanelColour(c.colour, k.Colour);
        SetPanelColour(c.trailColour, k.TrailColour);
    };
    const auto flux = [](FluxControls& c, const TFilmKurve& k) {
        // A curve may have no flux. Its controls then show not visible, not logarithmic and the
        // time step maximum.
        const TFilmFlux* fl = k.Flux.get();
        c.visible->setChecked(fl && fl->Visible);
        c.logarithmic->setChecked(fl && fl->LogScale);
        c.globalMaximum->setChecked(fl && fl->FixedScale);
        c.stepMaximum->setChecked(!(fl && fl->FixedScale));
    };
    curve(temperature, f.Graph0.Curve1);
    curve(dewPoint, f.Graph0.Curve2);
    curve(waterContent, f.Graph1.Curve1);
    curve(humidity, f.Graph1.Curve2);
    flux(heatFlux, f.Graph0.Curve1);
    flux(moistureFlux, f.Graph1.Curve1);
    chkTrails0->setChecked(f.Graph0.Trails);
    chkTrails1->setChecked(f.Graph1.Trails);
    rbMassPercent->setChecked(f.Graph1.Curve1.AltUnit);
    rbKgM3->setChecked(!f.Graph1.Curve1.AltUnit);
    // Mass percent needs the layers' densities.
    rbMassPercent->setEnabled(f.Source().HasLayerInfo);
    rbVapourPressure->setChecked(f.Graph1.Curve2.AltUnit);
    rbRelHumidity->setChecked(!f.Graph1.Curve2.AltUnit);
    m_loading = false;
    for (int kind = skDepth; kind <= skHumidity; ++kind) {
        Scale* scales[] = { &xScale, &temperatureScale, &waterScale, &humidityScale };
        // An automatic scale shows the film's own range in the chosen units, replacing the axis
        // texts set above. Manual scales keep their texts.
        if (scales[kind]->automatic->isChecked())
            FillAutomatic(*scales[kind], kind);
    }
    UpdateEnabling();
}

// Writes the automatic minimum, maximum and step of one scale into its fields, formatted for the
// units now chosen in the dialog. It reads the axes of the data source rather than those of the
// frame, which may hold a manual range. The starting values are those of the depth axis.
void TFormFilmProperties::FillAutomatic(Scale& scale, int scaleKind)
{
    const TFilmDataSource& source = m_canvas.Frame().Source();
    const bool si = SI();
    int kind = 4;
    int digits = 3;
    bool variant = false;
    const TAxis* axis = &source.Axes[TFilmDataSource::DepthAxis];
    // Declared outside the switch because axis may point to it and is still read after the switch
    // has ended.
    TAxis massPercent;
    switch (scaleKind) {
    case skDepth:
        digits = 5;
        break;
    case skTemperature:
        // The ends are formatted as kind 0, the step further down as kind 5. The two convert
        // differently: 10 °C is 50 °F as a temperature, but a step of 10 °C is a step of 18 °F.
        kind = 0;
        axis = &source.Axes[TFilmDataSource::TemperatureAxis];
        break;
    case skWater:
        kind = 2;
        // The unit comes from the radio button, not from the curve's AltUnit, so the fields follow
        // a click before it is applied.
        variant = rbMassPercent->isChecked();
        massPercent = FilmMassPercentAxis(source);
        axis = variant ? &massPercent : &source.Axes[TFilmDataSource::WaterContentAxis];
        break;
    default:
        kind = 3;
        variant = rbVapourPressure->isChecked();
        axis = &source.Axes[variant ? TFilmDataSource::VapourPressureAxis : TFilmDataSource::HumidityAxis];
        break;
    }
    scale.min->setText(FormatFilmValue(kind, axis->MinText, si, digits, variant));
    scale.max->setText(FormatFilmValue(kind, axis->MaxText, si, digits, variant));
    // The temperature step is a difference of temperatures.
    scale.step->setText(FormatFilmValue(kind == 0 ? 5 : kind, axis->StepText, si, digits, variant));
}

// Rebuilds the titles from the stored captions, so units do not pile up when it runs again. It
// runs at the end of UpdateEnabling and reads the unit buttons, so a handler must have settled
// those first.
void TFormFilmProperties::UpdateCaptions()
{
    const bool si = SI();
    temperatureScale.group->setTitle(temperatureScale.group->property("caption").toString()
        + QStringLiteral(" ") + FilmUnitText(0, false, si, true));
    waterScale.group->setTitle(waterScale.group->property("caption").toString() + QStringLiteral(" ")
        + FilmUnitText(2, rbMassPercent->isChecked(), si, true));
    humidityScale.group->setTitle(humidityScale.group->property("caption").toString() + QStringLiteral(" ")
        + FilmUnitText(3, rbVapourPressure->isChecked(), si, true));
    xScale.group->setTitle(xScale.group->property("caption").toString() + QStringLiteral(" [")
        + (si ? QStringLiteral("cm") : QStringLiteral("in")) + QStringLiteral("]"));
}

// Brings the dependent controls in line with the boxes they hang on. It can be called at any time
// after the tabs exist, also during loading, as it does not look at m_loading.
void TFormFilmProperties::UpdateEnabling()
{
    for (Scale* s : { &xScale, &temperatureScale, &waterScale, &humidityScale }) {
        const bool manual = !s->automatic->isChecked();
        s->min->setEnabled(manual);
        s->max->setEnabled(manual);
        s->step->setEnabled(manual);
    }
    // The cross-section labels take the place of the increment grid's tick labels.
    if (chkThickness->isChecked())
        chkIncrementGrid->setChecked(false);
    // Unticking the thickness box frees the increment grid again but does not tick it; the user
    // has to do that.
    chkIncrementGrid->setEnabled(!chkThickness->isChecked());
    trbLightness->setEnabled(chkPicture->isChecked());
    for (FluxControls* f : { &heatFlux, &moistureFlux }) {
        // Disabled flux options keep their state, and Apply still stores them, so they are there
        // again when the flux is switched on later.
        const bool on = f->visible->isChecked();
        f->logarithmic->setEnabled(on);
        f->stepMaximum->setEnabled(on);
        f->globalMaximum->setEnabled(on);
    }
    UpdateCaptions();
}

// Checks the fields without changing the canvas and stops at the first fault, which it reports.
// Both the Apply button and OkClicked call it before Apply, which relies on that. Scales set to
// automatic are checked too, by the texts filled in for them.
bool TFormFilmProperties::CheckInput()
{
    const auto fail = [this](const QString& text) {
        tabs->setCurrentIndex(tabs->currentIndex());
        ShowMessageBox(this, text, windowTitle(), MessageStyle::Ok | MessageStyle::IconWarning);
        return false;
    };
    const auto invalidAt = [&](const char* where) {
        return fail(TranslateText("Invalid input at") + QStringLiteral(" ") + TranslateText(where));
    };
    // A visible flux does not count here: at least one of the four curves themselves must be on.
    if (!temperature.visible->isChecked() && !dewPoint.visible->isChecked()
        && !waterContent.visible->isChecked() && !humidity.visible->isChecked())
        return fail(TranslateText("At least one Curve must be Visible"));

    // A throwaway axis takes the texts, so a refused range does not reach the axes being drawn.
    TAxis probe;
    double step = 0;
    double maximum = 0;
    // Read as the axis reads its texts ("," taken as "."), so that the depth checked is the one drawn.
    const bool stepOk = ParseFloatDef(xScale.step->text(), step) && step > 0;
    const bool rangeOk = probe.SetRangeText(xScale.min->text(), xScale.max->text(), xScale.step->text());
    ParseFloatDef(xScale.max->text(), maximum);
    // The film's depth is compared in centimetres, so inches are converted first. The 0.1 cm
    // leaves room for rounding: with a depth of 25 cm, 9.88 in is 25.095 cm and passes, while 9.9
    // in is 25.146 cm and is refused.
    const double maxCm = SI() ? maximum : maximum * 2.54;
    const double depth = m_canvas.Frame().Source().Axes[TFilmDataSource::DepthAxis].Max;
    if (!stepOk || !rangeOk || maxCm > depth + 0.1)
        return invalidAt("X-Scale");
    if (!probe.SetRangeText(
            temperatureScale.min->text(), temperatureScale.max->text(), temperatureScale.step->text()))
        return invalidAt("Scale Temperature");
    if (!probe.SetRangeText(waterScale.min->text(), waterScale.max->text(), waterScale.step->text()))
        return invalidAt("Scale Water Content");
    if (!probe.SetRangeText(humidityScale.min->text(), humidityScale.max->text(), humidityScale.step->text()))
        return invalidAt("Scale Humidity");
    return true;
}

// Writes the controls to the frame, resizes the window to the typed canvas size, redraws, and
// shows the size really reached. The input must have passed CheckInput.
void TFormFilmProperties::Apply()
{
    FilmFrame& f = m_canvas.Frame();
    FilmDisplayOptions& o = f.Options;
    f.Title = edtTitle->text();
    // Title and absolute years are held both by the frame and by its source; set both, or the two
    // disagree.
    f.Source().CanvasTitle = f.Title;
    o.FontFactor = spnFontSize->value();
    // The results are not looked at, because CheckInput has already tried the same texts. They are
    // in the dialog's units, so UnitsSI has to be stored as well before CanvasResize runs.
    TakeScale(xScale, f.XAxis);
    TakeScale(temperatureScale, f.Graph0.LeftAxis);
    TakeScale(waterScale, f.Graph1.LeftAxis);
    TakeScale(humidityScale, f.Graph1.RightAxis);
    o.UnitsSI = SI();
    o.ShowThickness = chkThickness->isChecked();
    o.ShowLayerNames = chkLayerNames->isChecked();
    o.AbsoluteYears = chkAbsoluteYears->isChecked();
    f.Source().AbsoluteYears = o.AbsoluteYears;
    o.ShowBars = chkBars->isChecked();
    f.Calendar.Visible = chkCalendar->isChecked();
    // The reverse of the tests in LoadFromCanvas: both grids on and the picture off give 1 + 0 + 4
    // = 5.
    o.GridFlags = static_cast<uint8_t>((chkIncrementGrid->isChecked() ? 1 : 0)
        + (chkPicture->isChecked() ? 2 : 0) + (chkElementGrid->isChecked() ? 4 : 0));
    o.ColourLightening = trbLightness->value();

    const auto curve = [](const CurveControls& c, TFilmKurve& k) {
        k.Visible = c.visible->isChecked();
        k.Colour = PanelColour(c.colour);
        k.TrailColour = PanelColour(c.trailColour);
    };
    const auto flux = [](const FluxControls& c, TFilmKurve& k) {
        // Without a flux object there is nowhere to store the settings, and none is created.
        if (!k.Flux)
            return;
        k.Flux->Visible = c.visible->isChecked();
        k.Flux->LogScale = c.logarithmic->isChecked();
        k.Flux->FixedScale = c.globalMaximum->isChecked();
    };
    curve(temperature, f.Graph0.Curve1);
    curve(dewPoint, f.Graph0.Curve2);
    curve(waterContent, f.Graph1.Curve1);
    curve(humidity, f.Graph1.Curve2);
    flux(heatFlux, f.Graph0.Curve1);
    flux(moistureFlux, f.Graph1.Curve1);
    // The mass percent button can be checked while disabled, when the canvas came with that unit
    // but the source has no layer data. The second condition then falls back to kg/m³.
    f.Graph1.Curve1.AltUnit = rbMassPercent->isChecked() && f.Source().HasLayerInfo;
    f.Graph1.Curve2.AltUnit = rbVapourPressure->isChecked();
    f.Graph0.Trails = chkTrails0->isChecked();
    f.Graph1.Trails = chkTrails1->isChecked();

    // The window grows or shrinks so that the canvas gets the typed size. A maximised window is restored
    // first when another size is typed: that size is what was asked for.
    const QSize wanted(spnWidth->value(), spnHeight->value());
    // A canvas that is itself the window has no frame around it to fit and is resized directly in
    // the other branch.
    if (m_form && m_form != &m_canvas) {
        // With an unchanged size a maximised window stays maximised.
        if (wanted != m_canvas.size()) {
            if (m_form->isMaximized()) {
                m_form->showNormal();
                // Restoring the window leaves its layout requests in the queue. They are delivered
                // now, so that the canvas has its restored size before the fitting below works
                // from it.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            }
            FitFormToCanvasSize(*m_form, m_canvas, wanted);
            // A canvas without a parent is not moved by the layout of the form, so it gets the
            // size directly.
            if (m_canvas.size() != wanted && m_canvas.parentWidget() == nullptr)
                m_canvas.resize(wanted);
        }
    } else {
        m_canvas.resize(wanted);
    }
    m_canvas.CanvasResize();
    // Where the film cannot take the typed size (below the least size its labels need, or more than the
    // window gives), the fields show the size it got and the user is told why.
    spnWidth->setValue(m_canvas.width());
    spnHeight->setValue(m_canvas.height());
    // wanted still holds the typed size, although the fields have just been overwritten with the
    // real one.
    if (m_canvas.size() != wanted) {
        const QSize least = m_canvas.minimumSize();
        const auto size = [](const QSize& s) {
            return QString::number(s.width()) + QStringLiteral(" x ") + QString::number(s.height());
        };
        // One side below the minimum is enough for the first text: with a least size of 300 x 200,
        // a wish for 250 x 400 gets it. If both sides are large enough, the window was the limit
        // and the second text is shown.
        const QString text = wanted.width() < least.width() || wanted.height() < least.height()
            ? TranslateText("The film is shown at %1 pixels: it needs at least %2 pixels for its labels.")
                  .arg(size(m_canvas.size()), size(least))
            : TranslateText("The film is shown at %1 pixels: its window cannot take %2 pixels.")
                  .arg(size(m_canvas.size()), size(wanted));
        ShowMessageBox(this, text, windowTitle(), MessageStyle::Ok | MessageStyle::IconInformation);
    }
    // Called last, so the receiver finds the canvas with its new settings and its final size. It
    // may be left empty.
    if (applied)
        applied();
}

// Refused input keeps the dialog open with the typed values, so the user can correct them.
void TFormFilmProperties::OkClicked()
{
    if (!CheckInput())
        return;
    Apply();
    accept();
}

// Runs the dialog modally for the window that holds the canvas and returns when it is closed. The
// canvas must outlive the call, as the dialog keeps a reference to it.
void ShowFilmProperties(TFilmCanvas& canvas)
{
    TFormFilmProperties dialog(canvas);
    dialog.exec();
}

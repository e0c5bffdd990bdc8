// SPDX-License-Identifier: MIT
// The course and profile graph settings dialogs of the result graphs.
#include "GraphSettingsDialogs.h"

#include "BoundEdits.h"
#include "ClickTypedTimeEdit.h"
#include "DayNumbers.h"
#include "GraphPages.h"
#include "MaterialDescriptors.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "TGrafika_TypLS.h"
#include "TInfo.h"
#include "TextTranslation.h"
#include "TypedDateEdit.h"
#include "UnitSystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

using B = TBildBlatt_TypLS;
using P = TBild_TypLS;

constexpr int kKindWaterContent = 3;

// One row of an axis group: caption, edit and hint.
struct AxisRow {
    const char* caption;
    tedit_typ* edit;
    QLabel* hint;
};
constexpr double kHoursPerDay = 24;
constexpr double kHoursPerYear = 8760; // the climate year of 365 days

// Hours per step of a time unit: 0 hours, 1 days, any other years.
double HoursPerUnit(int unit)
{
    return unit == 0 ? 1 : unit == 1 ? kHoursPerDay : kHoursPerYear;
}

QString Duration(int unit, double hours)
{
    return QString::fromStdString(FormatDuration(unit, hours));
}

// Date-times are days since 30 December 1899, the fraction the time of day.
QDateTime ToQDateTime(double dateTime)
{
    const double day = std::floor(dateTime);
    const QDate date = QDate(1899, 12, 30).addDays(qint64(day));
    const QTime time = QTime(0, 0).addMSecs(int(std::lround((dateTime - day) * 86400000.0)) % 86400000);
    return QDateTime(date, time);
}

double FromQDate(const QDate& date, const QTime& time)
{
    return double(QDate(1899, 12, 30).daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
}

QString DateTimeText(double dateTime)
{
    return QLocale::c().toString(ToQDateTime(dateTime), QStringLiteral("dd.MM.yyyy HH:mm"));
}

// The name of a quantity kind in the caption of the y "All" box; empty for kinds the box does not serve.
QString KindName(int kind)
{
    static const char* const names[]
        = { "Temperature", "RH", "Water Content", "Heat Flux", "Rain", "Radiation" };
    return kind >= 1 && kind <= 6 ? TranslateText(names[kind - 1]) : QString();
}

// Hours of a date-time from the calculation start, by 365-day day numbers.
double HoursFrom(double start, double dateTime)
{
    return double(DateTimeToJulianValue(dateTime) - DateTimeToJulianValue(start)) * kHoursPerDay;
}

} // namespace

// ---- common part ----

GraphSettingsDialog::GraphSettingsDialog(bool course, QWidget* parent)
    : QDialog(parent)
    , m_copy(std::make_unique<TBildBlatt_TypLS>())
    , m_course(course)
{
    auto* layout = new QVBoxLayout(this);
    const auto edit = [this](const char* name) {
        auto* e = new tedit_typ(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    const auto hint = [this] { return new QLabel(this); };

    auto* nameRow = new QHBoxLayout;
    m_name = edit("Edit_Name");
    nameRow->addWidget(new QLabel(TranslateText("Name"), this));
    nameRow->addWidget(m_name, 1);
    layout->addLayout(nameRow);

    auto* top = new QHBoxLayout;
    auto* position = new QGroupBox(TranslateText("Position"), this);
    auto* positionForm = new QFormLayout(position);
    m_top = edit("Edit_Top");
    m_left = edit("Edit_Left");
    m_height = edit("Edit_Height");
    m_width = edit("Edit_Width");
    positionForm->addRow(TranslateText("Top Margin [cm]"), m_top);
    positionForm->addRow(TranslateText("Left Margin [cm]"), m_left);
    positionForm->addRow(TranslateText("Height [cm]"), m_height);
    positionForm->addRow(TranslateText("Width [cm]"), m_width);
    top->addWidget(position);
    auto* legend = new QGroupBox(TranslateText("Legend"), this);
    auto* legendForm = new QFormLayout(legend);
    m_legendX = edit("Edit_LegendX");
    m_legendY = edit("Edit_LegendY");
    legendForm->addRow(TranslateText("X [cm]"), m_legendX);
    legendForm->addRow(TranslateText("Y [cm]"), m_legendY);
    top->addWidget(legend);
    layout->addLayout(top);

    auto* axes = new QHBoxLayout;
    auto* xAxis = new QGroupBox(TranslateText("X-Axis"), this);
    m_xGrid = new QGridLayout(xAxis);
    m_xMin = edit("Edit_XMin");
    m_xMax = edit("Edit_XMax");
    m_stepX = edit("Edit_StepX");
    m_xTitle = edit("Edit_XDescription");
    m_xUnit = edit("Edit_XUnit");
    m_xMinHint = hint();
    m_xMaxHint = hint();
    m_stepXHint = hint();
    m_xDisplay = new TcheckB(this);
    m_xDisplay->setText(TranslateText("Display"));
    m_xAll = new TcheckB(this);
    m_xAll->setObjectName(QStringLiteral("CheckBox_XAll"));
    m_xAll->setText(course ? TranslateText("All Courses") : TranslateText("All Profiles"));
    int row = 0;
    const AxisRow xRows[]
        = { { "Min.", m_xMin, m_xMinHint }, { "Max.", m_xMax, m_xMaxHint }, { "dX", m_stepX, m_stepXHint } };
    for (const auto& [caption, e, h] : xRows) {
        m_xGrid->addWidget(new QLabel(TranslateText(caption), this), row, 0);
        m_xGrid->addWidget(e, row, 1);
        m_xGrid->addWidget(h, row++, 2);
    }
    m_xGrid->addWidget(new QLabel(TranslateText("Description"), this), row, 0);
    m_xGrid->addWidget(m_xTitle, row++, 1, 1, 2);
    m_xGrid->addWidget(new QLabel(TranslateText("Unit"), this), row, 0);
    m_xGrid->addWidget(m_xUnit, row++, 1, 1, 2);
    m_xGrid->addWidget(m_xDisplay, row, 0);
    m_xGrid->addWidget(m_xAll, row++, 1, 1, 2);
    axes->addWidget(xAxis);

    auto* yAxis = new QGroupBox(TranslateText("Y-Axis"), this);
    auto* yGrid = new QGridLayout(yAxis);
    m_yMin = edit("Edit_YMin");
    m_yMax = edit("Edit_YMax");
    m_stepY = edit("Edit_StepY");
    m_yTitle = edit("Edit_YDescription");
    m_yUnit = edit("Edit_YUnit");
    m_yMinHint = hint();
    m_yMaxHint = hint();
    m_stepYHint = hint();
    m_yDisplay = new TcheckB(this);
    m_yDisplay->setText(TranslateText("Display"));
    m_yAll = new QCheckBox(this);
    m_yAll->setObjectName(QStringLiteral("CheckBox_YAll"));
    m_volumePercent = new QCheckBox(TranslateText("Vol-%"), this);
    m_volumePercent->setObjectName(QStringLiteral("CheckBox_VolumePercent"));
    row = 0;
    const AxisRow yRows[]
        = { { "Min.", m_yMin, m_yMinHint }, { "Max.", m_yMax, m_yMaxHint }, { "dY", m_stepY, m_stepYHint } };
    for (const auto& [caption, e, h] : yRows) {
        yGrid->addWidget(new QLabel(TranslateText(caption), this), row, 0);
        yGrid->addWidget(e, row, 1);
        yGrid->addWidget(h, row++, 2);
    }
    yGrid->addWidget(new QLabel(TranslateText("Description"), this), row, 0);
    yGrid->addWidget(m_yTitle, row++, 1, 1, 2);
    yGrid->addWidget(new QLabel(TranslateText("Unit"), this), row, 0);
    yGrid->addWidget(m_yUnit, row, 1);
    yGrid->addWidget(m_volumePercent, row++, 2);
    yGrid->addWidget(m_yDisplay, row, 0);
    yGrid->addWidget(m_yAll, row++, 1, 1, 2);
    axes->addWidget(yAxis);
    layout->addLayout(axes);

    m_extra = new QVBoxLayout;
    layout->addLayout(m_extra);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_yAll, &QCheckBox::clicked, this, [this](bool on) {
        if (m_copy)
            m_copy->SetBoolean(B::fIsYAllPictures, on);
    });
    connect(m_volumePercent, &QCheckBox::clicked, this, [this](bool on) {
        // A change of the switch converts the y limits at once.
        if (m_initialising || on == m_volumePercentOn)
            return;
        m_volumePercentOn = on;
        ShowYHints();
    });
}

GraphSettingsDialog::~GraphSettingsDialog()
{
    // The edits let go of the copy before it is freed.
    for (tedit_typ* e : findChildren<tedit_typ*>())
        e->AttachData(nullptr);
    for (TcheckB* box : findChildren<TcheckB*>())
        box->AttachData(nullptr);
}

void GraphSettingsDialog::SetUpCommon(TBildBlatt_TypLS& graph, TGrafika_TypLS& definitions)
{
    m_initialising = true;
    m_graph = &graph;
    m_definitions = &definitions;
    graph.KopiujNaP(*m_copy);
    P& picture = m_copy->Picture();
    picture.UpdateRange();
    m_kind = picture.CurveUnitKind();
    m_volumePercentOn = m_copy->GetBoolean(B::fIsVolumePercent);
    m_volumePercent->setChecked(m_volumePercentOn);
    m_volumePercent->setVisible(m_kind == kKindWaterContent);

    const auto bind = [](tedit_typ* e, TLS_Typ* record, int field, double minimum, double maximum) {
        if (maximum > minimum)
            e->SetRange(ckFloat, minimum, maximum);
        e->AttachData(record, field);
    };
    bind(m_name, &picture, P::fName, 0, 0);
    bind(m_top, m_copy.get(), B::fDistanceTop, 0, 30);
    bind(m_left, m_copy.get(), B::fDistanceLeft, 0, 30);
    bind(m_height, m_copy.get(), B::fNum3, 0.1, 30);
    bind(m_width, m_copy.get(), B::fNum2, 0.1, 30);
    bind(m_legendX, m_copy.get(), B::fLegendBoxXValue, 0, 30);
    bind(m_legendY, m_copy.get(), B::fLegendBoxYValue, 0, 30);
    bind(m_xUnit, &picture, P::fTitleUnitXAxis, 0, 0);
    bind(m_yUnit, &picture, P::fTitleUnitYAxis, 0, 0);
    bind(m_stepX, &picture, P::fStepX, 0.1, 1e10);
    bind(m_xTitle, &picture, P::fTitleNameXAxis, 0, 0);
    bind(m_yMin, &picture, P::fYMin, -1e300, 1e300);
    bind(m_yMax, &picture, P::fYMax, -1e300, 1e300);
    bind(m_stepY, &picture, P::fStepY, 1e-30, 1e300);
    bind(m_yTitle, &picture, P::fTitleNameYAxis, 0, 0);
    m_xAll->AttachData(m_copy.get(), B::fIsXAllPictures);
    m_xDisplay->AttachData(m_copy.get(), B::fIsTitleXAxis);
    m_yDisplay->AttachData(m_copy.get(), B::fIsTitleYAxis);
    m_yAll->setChecked(m_copy->GetBoolean(B::fIsYAllPictures));

    const QString kindName = KindName(m_kind);
    m_yAll->setEnabled(!kindName.isEmpty());
    m_yAll->setText(TranslateFormat(
        m_course ? QStringLiteral("All %s-Courses") : QStringLiteral(" All %s-Profiles"), kindName));
}

void GraphSettingsDialog::ShowYHints()
{
    const P& picture = m_copy->Picture();
    double low = picture.RangeMin;
    double high = picture.RangeMax;
    if (m_volumePercent->isVisibleTo(this) && m_volumePercentOn) {
        // kg/m³ of water are a tenth of a volume percent.
        low *= 0.1;
        high *= 0.1;
    } else if (IsIPUnits()) {
        const int quantity = ResultQuantityUnit(m_kind).Quantity;
        low = ConvertUnits(quantity, false, low);
        high = ConvertUnits(quantity, false, high);
    }
    const auto format = [](const char* pattern, double v) {
        return QStringLiteral("(") + QString::asprintf(pattern, v) + QStringLiteral(")");
    };
    if (m_fixedYHints) {
        m_yMinHint->setText(format("%.2f", low));
        m_yMaxHint->setText(format("%.2f", high));
        m_stepYHint->setText(format("%.2f", (high - low) / 4));
    } else {
        m_yMinHint->setText(format("%.2g", low));
        m_yMaxHint->setText(format("%.2g", high));
        m_stepYHint->setText(format("%.3g", (high - low) / 4));
    }
    m_copy->SetVolumePercent(m_volumePercentOn);
    for (tedit_typ* e : { m_yMin, m_yMax, m_stepY, m_yUnit })
        e->ShowBuffer();
}

void GraphSettingsDialog::accept()
{
    if (!TakeTypedDates())
        return;
    BeforeClose();
    if (m_graph && !m_copy->IsEqual(*m_graph)) {
        // The project counts as changed once a graph's settings were edited.
        CurrentProgramContext().forcedModified = true;
        TInfo& info = MessageInfo();
        info.Reset(this);
        if (!Validate(*m_copy, false)) {
            info.Show();
            return;
        }
        m_copy->KopiujNaP(*m_graph);
        const bool xAll = m_copy->GetBoolean(B::fIsXAllPictures);
        const bool yAll = m_copy->GetBoolean(B::fIsYAllPictures);
        if (m_definitions && m_kind > 0 && (xAll || yAll)) {
            TkolBlatter_typLS& pages = m_definitions->Pages();
            for (int p = 0; p < pages.Count(); ++p) {
                TkolBildBlatt_typLS& graphs = pages.At(p)->Graphs();
                for (int g = 0; g < graphs.Count(); ++g) {
                    TBildBlatt_TypLS& other = *graphs.At(g);
                    if (&other == m_graph || other.Picture().GetBoolean(P::fIsCourse) != m_course)
                        continue;
                    if (xAll) {
                        CopyXSettings(other);
                        other.SetBoolean(B::fIsXAllPictures, true);
                    }
                    if (yAll && other.Picture().CurveUnitKind() == m_kind) {
                        CopyYSettings(other);
                        other.SetBoolean(B::fIsYAllPictures, true);
                    }
                    info.Reset(this);
                    Validate(other, false);
                }
            }
        }
        info.Reset(this);
        Validate(*m_graph, false);
        info.Reset(nullptr);
    }
    QDialog::accept();
}

void GraphSettingsDialog::reject()
{
    BeforeClose();
    if (m_graph && !m_copy->IsEqual(*m_graph) && !ConfirmDiscardChanges(this))
        return;
    QDialog::reject();
}

// ---- course graphs ----

TForm_BildEinstellungenVerlaufe::TForm_BildEinstellungenVerlaufe(QWidget* parent)
    : GraphSettingsDialog(true, parent)
    , m_startDate(new TypedDateEdit(this))
    , m_endDate(new TypedDateEdit(this))
    , m_startTime(new ClickTypedTimeEdit(this))
    , m_endTime(new ClickTypedTimeEdit(this))
    , m_unit(new QComboBox(this))
    , m_startNull(new TcheckB(this))
    , m_average(new tedit_typ(this))
    , m_calcStart(new QLabel(this))
    , m_calcEnd(new QLabel(this))
{
    setObjectName(QStringLiteral("Form_BildEinstellungenVerlaufe"));
    setWindowTitle(TranslateText("Results : ... : Image Settings, Courses"));
    m_xMin->setReadOnly(true);
    m_xMax->setReadOnly(true);
    m_unit->setObjectName(QStringLiteral("ComboBox_Unit"));
    m_unit->addItems({ TranslateText("Hour"), TranslateText("Day"), TranslateText("Year") });
    m_startNull->setObjectName(QStringLiteral("CheckBox_StartNull"));
    m_startNull->setText(TranslateText("Start = 0"));
    m_average->setObjectName(QStringLiteral("Edit_Average"));
    m_startDate->setObjectName(QStringLiteral("dtpStartDate"));
    m_endDate->setObjectName(QStringLiteral("dtpEndDate"));
    m_startTime->setObjectName(QStringLiteral("dtpStartTime"));
    m_endTime->setObjectName(QStringLiteral("dtpEndTime"));
    m_startDate->SetFieldName(TranslateText("Start"));
    m_endDate->SetFieldName(TranslateText("End"));
    for (TypedDateEdit* d : { m_startDate, m_endDate }) {
        d->SetDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // The graph's times are times of the run, whose calendar has no 29 February.
        d->SetRunCalendar(true);
    }
    for (QTimeEdit* t : { m_startTime, m_endTime })
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    static_cast<ClickTypedTimeEdit*>(m_startTime)->SetFieldName(TranslateText("Start"));
    static_cast<ClickTypedTimeEdit*>(m_endTime)->SetFieldName(TranslateText("End"));

    const int row = m_xGrid->rowCount();
    m_xGrid->addWidget(m_startNull, row, 0);
    m_xGrid->addWidget(new QLabel(TranslateText("Unit"), this), row + 1, 0);
    m_xGrid->addWidget(m_unit, row + 1, 1);

    auto* period = new QGroupBox(TranslateText("Period"), this);
    auto* grid = new QGridLayout(period);
    grid->addWidget(new QLabel(TranslateText("Start"), this), 0, 0);
    grid->addWidget(m_calcStart, 0, 1, 1, 2);
    grid->addWidget(m_startDate, 1, 1);
    grid->addWidget(m_startTime, 1, 2);
    grid->addWidget(new QLabel(TranslateText("End"), this), 2, 0);
    grid->addWidget(m_calcEnd, 2, 1, 1, 2);
    grid->addWidget(m_endDate, 3, 1);
    grid->addWidget(m_endTime, 3, 2);
    m_extra->addWidget(period);
    auto* averaging = new QGroupBox(TranslateText("Averaging"), this);
    auto* averageForm = new QFormLayout(averaging);
    averageForm->addRow(TranslateText("Average over [h]"), m_average);
    m_extra->addWidget(averaging);

    for (TypedDateEdit* d : { m_startDate, m_endDate })
        connect(d, &TypedDateEdit::DateTaken, this, [this] {
            if (!m_initialising)
                UpdateXRange();
        });
    for (QTimeEdit* t : { m_startTime, m_endTime })
        connect(t, &QTimeEdit::timeChanged, this, [this] {
            if (!m_initialising)
                UpdateXRange();
        });
    connect(m_startNull, &TcheckB::clicked, this, [this] { UpdateXRange(); });
    connect(m_unit, &QComboBox::activated, this, [this](int index) { ChangeUnit(index); });
}

void TForm_BildEinstellungenVerlaufe::SetUp(TBildBlatt_TypLS& graph, TGrafika_TypLS& definitions)
{
    SetUpCommon(graph, definitions);
    P& picture = m_copy->Picture();
    m_average->SetRange(ckFloat, 1, 10000);
    m_average->AttachData(m_copy.get(), B::fAverageHoursCount);
    m_startNull->AttachData(&picture, P::fIsXStartNull);

    const double calcStart = definitions.GetDouble(TGrafika_TypLS::fStartDateCalc);
    const double calcEnd = definitions.GetDouble(TGrafika_TypLS::fEndDateCalc);
    m_calcStart->setText(DateTimeText(calcStart));
    m_calcEnd->setText(DateTimeText(calcEnd));
    const QDateTime first = ToQDateTime(calcStart);
    const QDateTime last = ToQDateTime(calcEnd);
    const QDateTime start = ToQDateTime(picture.GetDouble(P::fStartDateDisplay));
    const QDateTime end = ToQDateTime(picture.GetDouble(P::fEndDateDisplay));
    for (TypedDateEdit* d : { m_startDate, m_endDate })
        d->SetDateRange(first.date(), last.date());
    m_startDate->SetDate(start.date());
    m_startTime->setTime(start.time());
    m_endDate->SetDate(end.date());
    m_endTime->setTime(end.time());

    m_unitShown = std::clamp(int(picture.GetSmallInt(P::fUnitID)), 0, 2);
    m_unit->setCurrentIndex(m_unitShown);
    m_xMinHint->setText(QStringLiteral("(0.00)"));
    m_periodHours = HoursFrom(calcStart, calcEnd);
    UpdateXRange();
    ShowYHints();
    // The recomputed x range goes into the edited graph as well.
    graph.Picture().SetString(P::fXMin, picture.GetString(P::fXMin));
    graph.Picture().SetString(P::fXMax, picture.GetString(P::fXMax));
    m_initialising = false;
}

bool TForm_BildEinstellungenVerlaufe::TakeTypedDates()
{
    // A typed date or time is read now; a refused one is told, and the dialog stays open for it to be
    // mended (a time refused when it was left, by the click on OK, is told now as well).
    for (QTimeEdit* t : { m_startTime, m_endTime })
        if (!static_cast<ClickTypedTimeEdit*>(t)->TakeEntry())
            return false;
    for (TypedDateEdit* d : { m_startDate, m_endDate })
        if (d->Commit() != TypedDateEdit::TextCheck::Taken)
            return false;
    return true;
}

void TForm_BildEinstellungenVerlaufe::UpdateXRange()
{
    if (!m_definitions)
        return;
    P& picture = m_copy->Picture();
    const double start = FromQDate(m_startDate->Date(), m_startTime->time());
    const double end = FromQDate(m_endDate->Date(), m_endTime->time());
    picture.SetDouble(P::fStartDateDisplay, start);
    picture.SetDouble(P::fEndDateDisplay, end);
    const double calcStart = m_definitions->GetDouble(TGrafika_TypLS::fStartDateCalc);
    double hs = HoursFrom(calcStart, start);
    const double he = HoursFrom(calcStart, end);
    const int unit = m_unitShown;
    const bool startNull = picture.GetBoolean(P::fIsXStartNull);
    if (hs < 0) {
        picture.SetString(P::fXMin, QString());
        hs = 0;
    } else {
        picture.SetString(P::fXMin, Duration(unit, hs));
    }
    const QString xMin = picture.GetString(P::fXMin);
    m_xMin->setText(startNull && !xMin.isEmpty() ? QStringLiteral("0") : xMin);
    picture.SetString(P::fXMax, he > 0 ? Duration(unit, he) : QString());
    m_xMax->setText(he > 0 ? Duration(unit, startNull ? he - hs : he) : QString());
    m_xMaxHint->setText(QStringLiteral("(") + Duration(unit, m_periodHours) + QStringLiteral(")"));
    m_stepXHint->setText(QStringLiteral("(") + Duration(unit, m_periodHours / 8) + QStringLiteral(")"));
}

void TForm_BildEinstellungenVerlaufe::ChangeUnit(int unit)
{
    unit = std::clamp(unit, 0, 2);
    if (unit == m_unitShown)
        return;
    P& picture = m_copy->Picture();
    double step = 0;
    double hours = -1; // an unreadable step
    if (qstr::ParseFloatRange(picture.GetString(P::fStepX), step, 0, 1e28))
        hours = step * HoursPerUnit(m_unitShown);
    m_unitShown = unit;
    m_unit->setCurrentIndex(unit);
    picture.SetSmallInt(P::fUnitID, int16_t(unit));
    UpdateXRange();
    if (hours > 0) {
        const double value = hours / HoursPerUnit(unit);
        picture.SetString(P::fStepX, qstr::FloatToTrimmedText(value, 9, value >= 1 ? 2 : 5, false, false));
    } else {
        picture.SetString(P::fStepX, QString());
    }
    static const char* const titles[] = { "hours", "days", "years" };
    picture.SetString(P::fTitleUnitXAxis, TranslateText(titles[unit]));
    m_stepX->ShowBuffer();
    m_xUnit->ShowBuffer();
}

void TForm_BildEinstellungenVerlaufe::CopyXSettings(TBildBlatt_TypLS& other) const
{
    const P& from = m_copy->Picture();
    P& to = other.Picture();
    for (int field : { P::fXMin, P::fXMax, P::fStepX, P::fTitleNameXAxis, P::fTitleUnitXAxis })
        to.SetString(field, from.GetString(field));
    to.SetDouble(P::fStartDateDisplay, from.GetDouble(P::fStartDateDisplay));
    to.SetDouble(P::fEndDateDisplay, from.GetDouble(P::fEndDateDisplay));
    to.SetBoolean(P::fIsXStartNull, from.GetBoolean(P::fIsXStartNull));
    to.SetSmallInt(P::fUnitID, from.GetSmallInt(P::fUnitID));
}

void TForm_BildEinstellungenVerlaufe::CopyYSettings(TBildBlatt_TypLS& other) const
{
    const P& from = m_copy->Picture();
    P& to = other.Picture();
    for (int field : { P::fYMin, P::fYMax, P::fStepY, P::fTitleNameYAxis, P::fTitleUnitYAxis })
        to.SetString(field, from.GetString(field));
    other.SetBoolean(B::fIsVolumePercent, m_copy->GetBoolean(B::fIsVolumePercent));
}

// ---- profile graphs ----

TForm_BildEinstellungenProfile::TForm_BildEinstellungenProfile(QWidget* parent)
    : GraphSettingsDialog(false, parent)
{
    setObjectName(QStringLiteral("Form_BildEinstellungenProfile"));
    setWindowTitle(TranslateText("Results : ... : Image Settings, Profiles"));
    m_fixedYHints = true;
}

void TForm_BildEinstellungenProfile::SetUp(TBildBlatt_TypLS& graph, TGrafika_TypLS& definitions)
{
    SetUpCommon(graph, definitions);
    P& picture = m_copy->Picture();
    // The depths of a profile in cm, checked and told in the unit the picture shows.
    constexpr int32_t kQuantityProfileDepth = 16;
    m_xMin->SetRange(ckFloat, 0, 1e10, kQuantityProfileDepth);
    m_xMin->AttachData(&picture, P::fXMin);
    m_xMax->SetRange(ckFloat, 0.1, 1e10, kQuantityProfileDepth);
    m_xMax->AttachData(&picture, P::fXMax);
    m_xMinHint->setText(QStringLiteral("(0.00)"));
    m_xMaxHint->setText(
        QStringLiteral("(") + definitions.GetString(TGrafika_TypLS::fXMaxProfiles) + QStringLiteral(")"));
    m_stepXHint->setText(
        QStringLiteral("(") + definitions.GetString(TGrafika_TypLS::fXStepProfiles) + QStringLiteral(")"));
    ShowYHints();
    m_initialising = false;
}

void TForm_BildEinstellungenProfile::CopyXSettings(TBildBlatt_TypLS& other) const
{
    const P& from = m_copy->Picture();
    P& to = other.Picture();
    for (int field :
        { P::fXMin, P::fXMax, P::fStepX, P::fAnfDarstVerl, P::fEndeDarstVerl, P::fTitleNameXAxis })
        to.SetString(field, from.GetString(field));
    to.SetBoolean(P::fIsXStartNull, from.GetBoolean(P::fIsXStartNull));
    to.SetSmallInt(P::fUnitID, from.GetSmallInt(P::fUnitID));
}

void TForm_BildEinstellungenProfile::CopyYSettings(TBildBlatt_TypLS& other) const
{
    const P& from = m_copy->Picture();
    P& to = other.Picture();
    for (int field : { P::fYMin, P::fYMax, P::fStepY, P::fTitleNameYAxis })
        to.SetString(field, from.GetString(field));
    other.SetBoolean(B::fIsVolumePercent, m_copy->GetBoolean(B::fIsVolumePercent));
}

bool ShowGraphSettings(TBildBlatt_TypLS& graph, TGrafika_TypLS& definitions, QWidget* parent)
{
    if (graph.Picture().GetBoolean(P::fIsCourse)) {
        TForm_BildEinstellungenVerlaufe dialog(parent);
        dialog.SetUp(graph, definitions);
        return dialog.exec() == QDialog::Accepted;
    }
    TForm_BildEinstellungenProfile dialog(parent);
    dialog.SetUp(graph, definitions);
    return dialog.exec() == QDialog::Accepted;
}

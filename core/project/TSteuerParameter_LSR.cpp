// SPDX-License-Identifier: MIT
// Control parameters of a case: time profiles, numerical settings, output switches.
#include "TSteuerParameter_LSR.h"

#include "DayNumbers.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "TInfo.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kErrorKind = 31; // MessageInfo: error with OK button
constexpr int32_t kQuantityThickness = 0;
constexpr int32_t kR0ScalarId = 12;
constexpr double kMinTimeStep = 1e-6; // [h]
constexpr double kMaxTimeStep = 24; // [h]
constexpr double kMinR0 = 0.001; // [m]: a smaller radius makes the radial grid degenerate

void ReportError(const QString& text)
{
    MessageInfo().SetMessage(kErrorKind, text, true);
}

// The R0 message is translated once, by the first numerical settings of the process, and kept.
const QString& R0Message()
{
    static const QString text = TranslateText(QStringLiteral("Invalid input for numerics (R0)"));
    return text;
}

int16_t ClampTo16(int value)
{
    return int16_t(std::clamp(
        value, int(std::numeric_limits<int16_t>::min()), int(std::numeric_limits<int16_t>::max())));
}

} // namespace

// -------------------------------------------------------------------------------------------------------
// TZeitProfil_LSR

TZeitProfil_LSR::TZeitProfil_LSR()
    : TLS_Typ(QString())
{
    AddTypedField(lkText, 30, false, QStringLiteral(".Name"));
    AddTypedField(lkDateTime, 8, false, QStringLiteral("Date"));
    AddTypedField(lkDouble, 8, false, QStringLiteral("Time"));
    AddTypedField(lkText, 6, false, QStringLiteral(".StartEndLabel"));
    // Today, or on 29 February the day after, which the run's calendar has.
    QDate today = ClockToday();
    if (!IsRunCalendarDate(today.year(), today.month(), today.day()))
        today = today.addDays(1);
    SetDouble(fDate, EncodeDateTime(today.year(), today.month(), today.day()));
}

double TZeitProfil_LSR::CombinedDateTime() const
{
    const double date = GetDouble(fDate);
    const double time = GetDouble(fTime);
    return std::trunc(date) + (time - std::trunc(time));
}

void TZeitProfil_LSR::ComputeDerived()
{
    DateTime = CombinedDateTime();
    DayNumber = DateTimeToJulianValue(DateTime);
}

TZeitProfileKolekcja_LSR::TZeitProfileKolekcja_LSR()
    : TLista_Typ(QStringLiteral("TimeProfiles"), QStringLiteral("TimeProfile"))
{
}

std::unique_ptr<TLS_Typ> TZeitProfileKolekcja_LSR::NewItem() const
{
    return std::make_unique<TZeitProfil_LSR>();
}

std::unique_ptr<TLS_Typ> TZeitProfileKolekcja_LSR::CopyItem(const TLS_Typ& item) const
{
    auto copy = std::make_unique<TZeitProfil_LSR>();
    item.KopiujNaP(*copy);
    return copy;
}

std::unique_ptr<TLS_Typ> TZeitProfileKolekcja_LSR::LoadItem(TDocFile* source)
{
    auto profile = std::make_unique<TZeitProfil_LSR>();
    profile->Load(source);
    profile->ComputeDerived();
    return profile;
}

// -------------------------------------------------------------------------------------------------------
// TNumerik_LSR

TNumerik_LSR::TNumerik_LSR()
    : TLS_Typ(QStringLiteral("NumericalSettings"))
{
    AddTypedField(lkText, 9, false, QStringLiteral("Timestep"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsHeatTransport"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsMoistureTransport"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsCapillaryTransportDisabled"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsHeatOfEvaporationDisabled"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsHeatOfFusionDisabled"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsIncreasedAccuracy"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsAdaptedConvergence"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("UseATSC"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral("ATSCStepCount"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral("ATSCMaxStageCount"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral("CoordSysID"));
    AddTypedField(lkText, 10, false, QStringLiteral(".R0"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral("ThermConductivityID"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsHeatOfEvaporationTempDep"));

    SetString(fTimestep, QStringLiteral("1"));
    SetBoolean(fHeatTransport, true);
    SetBoolean(fMoistureTransport, true);
    SetBoolean(fIncreasedAccuracy, true);
    SetBoolean(fAdaptedConvergence, true);
    SetATSCStepCount(3);
    SetATSCMaxStageCount(5);
    R0Message();
}

void TNumerik_LSR::SetATSCStepCount(int value)
{
    SetLongInt(fATSCStepCount, ClampTo16(value));
}

void TNumerik_LSR::SetATSCMaxStageCount(int value)
{
    SetLongInt(fATSCMaxStageCount, ClampTo16(value));
}

bool TNumerik_LSR::Validate()
{
    bool ok = true;
    double step = 0;
    if (qstr::ParseFloatRange(GetString(fTimestep), step, kMinTimeStep, kMaxTimeStep)) {
        TimeStepHours = step;
        if (!GetBoolean(fHeatTransport) && !GetBoolean(fMoistureTransport)) {
            ReportError(TranslateText(QStringLiteral("Invalid input for numerics. At least one calculation"))
                + QLatin1Char(' ')
                + TranslateText(QStringLiteral("(Heat or Moisture transport) must be selected.")));
            ok = false;
        }
    } else {
        // Named with the page the time step is edited on.
        ReportError(TranslateText(QStringLiteral("Invalid input for Time Step")) + QStringLiteral(" (")
            + TranslateText(QStringLiteral("Calculation Period/Profiles")) + QLatin1Char(')'));
        ok = false;
    }

    if (GetLongInt(fCoordSysID) != 0) {
        double r0 = 0;
        const bool parsed = qstr::ParseFloatRange(GetString(fR0), r0, 0, 1e20);
        R0Metres = CurrentToSI(kQuantityThickness, r0);
        if (!parsed || R0Metres < kMinR0) {
            ReportError(R0Message());
            ok = false;
        }
    }
    return ok;
}

void TNumerik_LSR::Load(TDocFile* source)
{
    SetBoolean(fHeatOfEvaporationTempDep, true);
    TLS_Typ::Load(source);
}

std::vector<RecordQuantity> TNumerik_LSR::Quantities() const
{
    return { { kR0ScalarId, fR0, kQuantityThickness } };
}

void ConvertNumerikUnits(TNumerik_LSR& numerik)
{
    numerik.ConvertFieldUnits(TNumerik_LSR::fR0, kQuantityThickness, 4);
}

// -------------------------------------------------------------------------------------------------------
// TSteuerParameter_LSR

TSteuerParameter_LSR::TSteuerParameter_LSR()
    : TLS_Typ(QStringLiteral("ControlParams"))
    , m_numerik(std::make_unique<TNumerik_LSR>())
    , m_profiles(std::make_unique<TZeitProfileKolekcja_LSR>())
{
    for (const char* name : { "DoOutputCourses", "DoOutputProfiles", "DoOutputFilm", ".DoHeatFlowsExtInt",
             ".DoTempRHMonitorPositions", ".DoWCInComponentLayers" })
        AddTypedField(lkBoolean, 1, false, QLatin1String(name));

    const int year = ClockToday().year();
    for (const int offset : { 0, 3 }) {
        auto profile = std::make_unique<TZeitProfil_LSR>();
        profile->SetDouble(TZeitProfil_LSR::fDate, EncodeDateTime(year + offset, 10, 1));
        profile->SetDouble(TZeitProfil_LSR::fTime, 0);
        m_profiles->Add(std::move(profile));
    }
    NumberProfiles();
    AddChild(*m_numerik);
    AddChild(*m_profiles);
}

void TSteuerParameter_LSR::NumberProfiles()
{
    const int count = m_profiles->Count();
    for (int i = 0; i < count; ++i) {
        TLS_Typ* profile = m_profiles->Item(i);
        profile->SetString(TZeitProfil_LSR::fName,
            TranslateText(QStringLiteral("Profile")) + QLatin1Char(' ') + QString::number(i + 1));
        QString label;
        if (i == 0)
            label = TranslateText(QStringLiteral("Start"));
        else if (i == count - 1)
            label = TranslateText(QStringLiteral("End"));
        profile->SetString(TZeitProfil_LSR::fStartEndLabel, label);
    }
}

bool TSteuerParameter_LSR::Validate()
{
    const QString period = TranslateText(QStringLiteral("Calculation Period/Profiles"));
    const QString lineBreak = QStringLiteral("\n");
    if (m_profiles->Count() < 2) {
        ReportError(TranslateFormat(QStringLiteral("Not enough inputs.%s (%s)."), lineBreak, period));
        return false;
    }

    // Tolerance of one second on the interval test, so that an interval of exactly one step passes.
    constexpr double kOneSecond = 1.0 / 3600.0; // [h]
    const double step = m_numerik->TimeStepHours;
    bool ok = true;
    bool ascending = true;
    double previous = 0;
    for (int i = 0; i < m_profiles->Count(); ++i) {
        TZeitProfil_LSR* profile = m_profiles->Profile(i);
        if (!profile)
            continue;
        const QString name = profile->GetString(TZeitProfil_LSR::fName);
        profile->DateTime = profile->CombinedDateTime();
        int year = 0, month = 0, day = 0;
        double hour = 0;
        // The date field of the period table refuses the same dates when they are typed.
        if (DecodeDateTime(profile->DateTime, year, month, day, hour)
            && !IsRunCalendarDate(year, month, day)) {
            ReportError(TranslateText(QStringLiteral("Invalid Date (Feb 29).")) + lineBreak + name
                + QLatin1Char('(') + TranslateText(QStringLiteral("Period/Profiles")) + QStringLiteral(")."));
            ok = false;
        }
        profile->DayNumber = DateTimeToJulianValue(profile->DateTime);
        if (i > 0) {
            if (ascending && !(profile->DateTime > previous))
                ascending = false;
            // A date at or before the one above is told as such, not as a short interval.
            if (ascending && step > (profile->DateTime - previous) * 24 + kOneSecond) {
                ReportError(TranslateFormat(QStringLiteral("time intervall smaller than time step.%s (%s)."),
                    lineBreak + name, period));
                ok = false;
            }
            if (!ascending) {
                ReportError(TranslateFormat(QStringLiteral("time not ascending.%s %s : %s (%s)."), lineBreak,
                    TranslateText(QStringLiteral("Profile")), name, period));
                ok = false;
            }
        }
        previous = profile->DateTime;
    }
    return ok;
}

void TSteuerParameter_LSR::AddToTree(TreeNodeHandle caseNode)
{
    ApplicationShell& shell = Shell();
    m_node = shell.AddChild(caseNode, TranslateText(QStringLiteral("Control")), 1, 1, this);
    shell.AddChild(m_node, TranslateText(QStringLiteral("Calculation Period/Profiles")), 10, 10, nullptr);
    shell.AddChild(m_node, TranslateText(QStringLiteral("Numerics")), 10, 10, nullptr);
}

void TSteuerParameter_LSR::ShowControlPage()
{
    ProgramContext& context = CurrentProgramContext();
    InputPage& page = Shell().InputPageOf(InputPageKind::ControlParameters);
    if (!page.IsVisible() && context.currentInputPage && context.currentInputPage != &page)
        context.currentInputPage->Hide();
    page.Bind(this);
    context.currentInputPage = &page;
    ShowInputPage();
}

void TSteuerParameter_LSR::NodeAction(int actionCode)
{
    ApplicationShell& shell = Shell();
    if (actionCode == ShowPageNodeAction) {
        ShowControlPage();
        const std::vector<TreeNodeHandle> children = shell.Children(m_node);
        if (!children.empty())
            shell.SelectNode(children.front());
        shell.ClearProjectPopupMenu();
    } else if (actionCode == HelpNodeAction) {
        CurrentProgramContext().helpContextId
            = ControlPageHelpContext + shell.InputPageOf(InputPageKind::ControlParameters).ActivePageIndex();
    } else if (actionCode < 0) {
        ShowControlPage();
        const int child = actionCode - SubPageNodeAction;
        if (child == 0 || child == 1)
            shell.InputPageOf(InputPageKind::ControlParameters).SetActivePageIndex(child);
        const std::vector<TreeNodeHandle> children = shell.Children(m_node);
        if (child >= 0 && child < int(children.size()))
            shell.SelectNode(children[size_t(child)]);
    }
}

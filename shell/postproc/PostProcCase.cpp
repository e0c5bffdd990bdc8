// SPDX-License-Identifier: MIT
// What VELM's post-processor starts and notices take from a case of the open project.
#include "PostProcCase.h"

#include "AsciiDefinitions.h"
#include "AsciiExport.h"
#include "GlobalSettings.h"
#include "MessageHost.h"
#include "TBauteil_LSR.h"
#include "TGrafika_TypLS.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "UnitSystem.h"
#include "WorkFolder.h"

#include <QFileInfo>
#include <cmath>

namespace {
constexpr int32_t kQuantityLength = 0;
constexpr int32_t kQuantityResistance = 10;

// The file of the letter at the case's position; empty when the work folder cannot be named.
QString CaseFile(const TVariante_LSR& variant, QChar letter)
{
    try {
        return CaseResultFileName(letter, variant.Position);
    } catch (const EWorkFolder&) {
        return {};
    }
}

// The layers' thermal resistance at a relative humidity in SI, or -1 when it cannot be given (the
// conversion of -1 from IP units would pass for a resistance).
double ResistanceSI(TBauteil_LS& component, double relativeHumidity)
{
    const double r = CalcComponentTotals(component, relativeHumidity).resistance;
    return r > 0 ? CurrentToSI(kQuantityResistance, r) : -1;
}
} // namespace

bool PostProcCheckResultFile(const TVariante_LSR& variant, QChar letter)
{
    const TGrafika_TypLS& g = variant.Graphs();
    const int32_t records = letter == QLatin1Char('P') ? g.GetLongInt(TGrafika_TypLS::fElementCountProfiles)
                                                       : g.GetLongInt(TGrafika_TypLS::fElementCountCourses);
    const QFileInfo file(CaseFile(variant, letter));
    if (records > 0 && file.isFile() && file.size() > 0)
        return true;
    ShowMessageBox(nullptr, TranslateText(QStringLiteral("No calculation results available.")),
        TranslateText(QStringLiteral("Error")), MessageStyle::IconError | MessageStyle::Ok);
    return false;
}

std::optional<CalvaneCourses> CalvaneCoursesOfCase(TVariante_LSR& variant)
{
    if (!PostProcCheckResultFile(variant, QLatin1Char('V')))
        return std::nullopt;
    const TGrafika_TypLS& g = variant.Graphs();
    ResultFilesLayout layout = ResultLayoutOf(g);
    layout.courseFile = CaseFile(variant, QLatin1Char('V'));
    std::vector<CourseCurveKey> keys;
    const Tkol_pKurve_TypLS& curves = g.CoursesCurves();
    for (int i = 0; i < curves.Count(); ++i) {
        // The layout skips missing entries, so the keys do too: both stay parallel.
        if (const TKurve_TypLS* c = curves.At(i))
            keys.push_back(
                { c->GetSmallInt(TKurve_TypLS::fCurveUnitID), c->GetSmallInt(TKurve_TypLS::fCurveTypeID),
                    c->GetSmallInt(TKurve_TypLS::fCurvePositionIndex) });
    }
    TBauteil_LS& component = variant.Component();
    return CollectCalvaneCourses(layout, keys,
        PostProcDateTimeText(g.GetDouble(TGrafika_TypLS::fStartDateCalc)), ResistanceSI(component, 0.0),
        ResistanceSI(component, 0.8), ResistanceSI(component, -1.0));
}

void SetPostProcCase(TPostProcs& list, TVariante_LSR& variant)
{
    PostProcHost& host = list.Host;
    host.caseName = variant.CaseName();
    TBauteil_LS& component = variant.Component();
    const int layers = component.Layers.Count();
    host.lastLayerName
        = layers > 0 ? component.Layer(layers - 1)->Material.GetString(TDB_Material::fName) : QString();
    // The layer thicknesses as entered, in the current unit system; the descriptor takes metres.
    const double thickness = CalcComponentTotals(component, 0.0).thickness;
    host.totalThickness = thickness > 0 ? CurrentToSI(kQuantityLength, thickness) : 0.0;
    try {
        host.workingFolder = WorkFolder();
    } catch (const EWorkFolder&) {
        host.workingFolder.clear();
    }
    host.maintenanceMode = CurrentGlobalSettings().superUserMode == 2;
    host.calvaneCourses = [&variant](int) { return CalvaneCoursesOfCase(variant); };
}

bool StartPostProcForCase(TPostProcs& list, int index, TVariante_LSR& variant)
{
    if (index < 0 || index >= list.Count())
        return false;
    SetPostProcCase(list, variant);
    const bool started = list.Entry(index).Start(variant.GetLongInt(TVariante_LSR::fCaseID),
        QStringLiteral("open"), nullptr, CaseFile(variant, QLatin1Char('F')));
    list.Host.calvaneCourses = nullptr;
    return started;
}

void NotifyCasesClosed(const TPostProcs& list, const TLista_TVariante_LSR& cases)
{
    for (int i = 0; i < cases.Count(); ++i)
        if (const TVariante_LSR* c = cases.At(i))
            list.Notify(QStringLiteral("Closed"), c->GetLongInt(TVariante_LSR::fCaseID));
}

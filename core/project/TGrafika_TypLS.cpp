// SPDX-License-Identifier: MIT
// Graph definitions of a case: curves, pictures, pages and the ASCII export selection.
#include "TGrafika_TypLS.h"

#include "MaterialDescriptors.h"
#include "NumericText.h"
#include "TPTFiler.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <algorithm>

namespace {

constexpr int32_t kQuantityLength = 16; // profile depth
constexpr int32_t kQuantityTemperatureDifference = 17;
constexpr int32_t kQuantityWaterContent = 6;
constexpr int kKindWaterContent = 3;
constexpr int kKindTemperature = 1;
constexpr double kHuge = 1e28;

const char* const kCurveUnitNames[CurveUnitKindCount]
    = { "Measured Curve", "Temperature", "Relative Humidity", "Volume Related Water Content", "Heat Flux",
          "Rain", "Radiation", "Area Related Water Content", "Heat Transfer Coefficient",
          "Vapor Transfer Coefficient", "Moisture Flux", "Heat Source", "Moisture Source", "Pressure" };

ParsedValue Parse(const QString& text, double minimum, double maximum)
{
    ParsedValue p;
    p.valid = qstr::ParseFloatRange(text, p.value, minimum, maximum);
    return p;
}

} // namespace

QString CurveUnitName(int kind)
{
    if (kind < 0 || kind >= CurveUnitKindCount)
        return QString();
    return TranslateText(QLatin1String(kCurveUnitNames[kind]));
}

QString SideCurveName(const QString& text, int side)
{
    static const char* const sides[]
        = { "Exterior Climate", "Interior Climate", "Exterior Surface", "Interior Surface" };
    const QString sideName = side >= 0 && side < 4 ? TranslateText(QLatin1String(sides[side])) : QString();
    return TranslateText(text) + QStringLiteral(" (") + sideName + QLatin1Char(')');
}

// -------------------------------------------------------------------------------------------------------
// Curves

TKurve_TypLS::TKurve_TypLS()
    : TLS_Typ(QStringLiteral("Curve"))
{
    AddTypedField(lkText, 100, false, QStringLiteral("Name"));
    AddTypedField(lkText, 15, false, QStringLiteral("YMin"));
    AddTypedField(lkText, 15, false, QStringLiteral("YMax"));
    AddTypedField(lkDouble, 8, false, QStringLiteral("YMinValue"));
    AddTypedField(lkDouble, 8, false, QStringLiteral("YMaxValue"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral("Position"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("Num6"));
    AddTypedField(lkDouble, 8, false, QStringLiteral("Num7"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("CurveUnitID"));
    AddTypedField(lkText, 100, false, QStringLiteral("LegendName"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsMeasuredCurve"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("CurveTypeID"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("CurvePositionIndex"));
    SetDouble(fYMinValue, 1e300);
    SetDouble(fYMaxValue, -1e300);
}

void TKurve_TypLS::FormatLimits()
{
    // Width 10 with 2 decimals; a value too long for the 15-character field is cut by the field.
    SetString(fYMin, qstr::FloatToFixedText(GetDouble(fYMinValue), 10, 2, true, false));
    SetString(fYMax, qstr::FloatToFixedText(GetDouble(fYMaxValue), 10, 2, true, false));
}

void TKurve_TypLS::ResizeValueBuffer(int n)
{
    if (n == m_capacity)
        return;
    m_values.assign(size_t(std::max(n, 0)), 0.0);
    m_capacity = n;
    ValueFillCount = 0;
}

void TKurve_TypLS::Save()
{
    if (m_ownSection) {
        TLS_Typ::Save();
        return;
    }
    Fields().Save();
}

void TKurve_TypLS::Load(TDocFile* source)
{
    if (source || m_ownSection) {
        TLS_Typ::Load(source);
        return;
    }
    for (int i = 0; i < FieldCount(); ++i)
        FieldData(i)->Load();
}

Tkol_pKurve_TypLS::Tkol_pKurve_TypLS(const QString& listName, const QString& itemName)
    : RecordListOf<TKurve_TypLS>(listName, itemName)
{
}

TKurve_TypLS& Tkol_pKurve_TypLS::Add(std::unique_ptr<TKurve_TypLS> curve)
{
    curve->DropOwnSection();
    return static_cast<TKurve_TypLS&>(TLista_Typ::Add(std::move(curve)));
}

TKurve_TypLS& Tkol_pKurve_TypLS::Insert(int index, std::unique_ptr<TKurve_TypLS> curve)
{
    curve->DropOwnSection();
    return static_cast<TKurve_TypLS&>(TLista_Typ::Insert(index, std::move(curve)));
}

std::unique_ptr<TLS_Typ> Tkol_pKurve_TypLS::NewItem() const
{
    auto curve = std::make_unique<TKurve_TypLS>();
    curve->DropOwnSection();
    return curve;
}

std::unique_ptr<TLS_Typ> Tkol_pKurve_TypLS::CopyItem(const TLS_Typ& item) const
{
    std::unique_ptr<TLS_Typ> copy = NewItem();
    item.KopiujNaP(*copy);
    return copy;
}

void Tkol_pKurve_TypLS::SaveItem(TLS_Typ& item)
{
    // A curve put in through the base list's Add still belongs to the list's item section.
    if (auto* curve = dynamic_cast<TKurve_TypLS*>(&item))
        curve->DropOwnSection();
    item.Save();
}

// -------------------------------------------------------------------------------------------------------
// Curve pictures

TKurveBild_TypLS::TKurveBild_TypLS()
    : TLS_Typ(QString())
{
    AddTypedField(lkText, 6, false, QStringLiteral("LineWidth"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral("Color"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("LinePropertiesID"));
    AddTypedField(lkText, 6, false, QStringLiteral("LengthOfDash"));
    AddTypedField(lkText, 6, false, QStringLiteral("LengthOfGap"));
    SetString(fLineWidth, QStringLiteral("0.08"));
    SetString(fLengthOfDash, QStringLiteral("0.35"));
    SetString(fLengthOfGap, QStringLiteral("0.15"));
    AddChild(m_curve);
}

void TKurveBild_TypLS::CacheValues()
{
    LineWidth = Parse(GetString(fLineWidth), 0, 1);
    DashLength = Parse(GetString(fLengthOfDash), 0, 10);
    GapLength = Parse(GetString(fLengthOfGap), 0, 10);
}

// -------------------------------------------------------------------------------------------------------
// Pictures

TBild_TypLS::TBild_TypLS()
    : TLS_Typ(QString())
    , m_curvePictures(QStringLiteral("CurvePictures"), QStringLiteral("CurvePicture"))
{
    AddTypedField(lkText, 100, false, QStringLiteral("Name"));
    AddTypedField(lkText, 3, false, QStringLiteral("CurvesCount"));
    AddTypedField(lkText, 16, false, QStringLiteral(".AnfDarstVerl"));
    AddTypedField(lkText, 16, false, QStringLiteral(".EndeDarstVerl"));
    for (const char* name : { "XMin", "XMax", "StepX", "YMin", "YMax", "StepY" })
        AddTypedField(lkText, 10, false, QLatin1String(name));
    AddTypedField(lkText, 50, false, QStringLiteral("TitleNameYAxis"));
    AddTypedField(lkText, 50, false, QStringLiteral("TitleNameXAxis"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("UnitID"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsCourse"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsXStartNull"));
    AddTypedField(lkDateTime, 8, false, QStringLiteral("StartDateDisplay"));
    AddTypedField(lkDateTime, 8, false, QStringLiteral("EndDateDisplay"));
    AddTypedField(lkText, 15, false, QStringLiteral("TitleUnitYAxis"));
    AddTypedField(lkText, 15, false, QStringLiteral("TitleUnitXAxis"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsEstherPicture"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral("EstherValue"));
    AddTypedField(lkText, 50, false, QStringLiteral(".BezGora"));

    SetString(fCurvesCount, QStringLiteral("0"));
    SetString(fXMin, QStringLiteral("0"));
    SetString(fXMax, QStringLiteral("10"));
    SetString(fStepX, QStringLiteral("1"));
    SetString(fYMin, QStringLiteral("0"));
    SetString(fYMax, QStringLiteral("10"));
    SetString(fStepY, QStringLiteral("1"));
    SetBoolean(fIsXStartNull, true);
    AddChild(m_curvePictures);
}

void TBild_TypLS::UpdateRange()
{
    RangeMin = 0;
    RangeMax = 0;
    bool first = true;
    for (int i = 0; i < m_curvePictures.Count(); ++i) {
        const TKurveBild_TypLS* picture = m_curvePictures.At(i);
        if (!picture)
            continue;
        const double low = picture->Curve().GetDouble(TKurve_TypLS::fYMinValue);
        const double high = picture->Curve().GetDouble(TKurve_TypLS::fYMaxValue);
        RangeMin = first ? low : std::min(RangeMin, low);
        RangeMax = first ? high : std::max(RangeMax, high);
        first = false;
    }
}

int TBild_TypLS::CurveUnitKind() const
{
    for (int i = 0; i < m_curvePictures.Count(); ++i) {
        const TKurveBild_TypLS* picture = m_curvePictures.At(i);
        if (!picture)
            continue;
        if (const int id = picture->Curve().GetSmallInt(TKurve_TypLS::fCurveUnitID); id != 0)
            return id;
    }
    return 0;
}

void TBild_TypLS::FindMixedCurveUnits(bool& mixed, int& kind, int& other) const
{
    mixed = false;
    kind = CurveUnitKind();
    other = 0;
    for (int i = 1; i < m_curvePictures.Count(); ++i) {
        const TKurveBild_TypLS* picture = m_curvePictures.At(i);
        if (!picture)
            continue;
        other = picture->Curve().GetSmallInt(TKurve_TypLS::fCurveUnitID);
        if (other != 0 && other != kind) {
            mixed = true;
            return;
        }
    }
}

void TBild_TypLS::ConvertUnits(bool isVolumePercent)
{
    const int kind = CurveUnitKind();
    if (kind == 0)
        return;
    const ResultQuantity unit = ResultQuantityUnit(kind);
    if (!GetBoolean(fIsCourse)) {
        SetString(fTitleUnitXAxis, QuantityUnitText(kQuantityLength));
        for (int field : { fXMin, fXMax, fStepX })
            ConvertFieldUnits(field, kQuantityLength, 2);
    }
    if (kind == kKindWaterContent && isVolumePercent)
        return;
    SetString(fTitleUnitYAxis, unit.UnitText);
    ConvertFieldUnits(fYMin, unit.Quantity, 2);
    ConvertFieldUnits(fYMax, unit.Quantity, 2);
    // A tick step is a difference: for temperatures it converts without the offset.
    ConvertFieldUnits(fStepY, kind == kKindTemperature ? kQuantityTemperatureDifference : unit.Quantity, 2);
}

// -------------------------------------------------------------------------------------------------------
// Graphs on pages

TBildBlatt_TypLS::TBildBlatt_TypLS()
    : TLS_Typ(QString())
{
    AddTypedField(lkText, 6, false, QStringLiteral("DistanceTop"));
    AddTypedField(lkText, 6, false, QStringLiteral("DistanceLeft"));
    AddTypedField(lkText, 6, false, QStringLiteral("Num2"));
    AddTypedField(lkText, 6, false, QStringLiteral("Num3"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsTitleYAxis"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsTitleXAxis"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsXAllPictures"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsYAllPictures"));
    AddTypedField(lkText, 6, false, QStringLiteral("LegendBoxXValue"));
    AddTypedField(lkText, 6, false, QStringLiteral("LegendBoxYValue"));
    AddTypedField(lkText, 6, false, QStringLiteral("AverageHoursCount"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsVolumePercent"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsEsther"));
    AddTypedField(lkText, 6, false, QStringLiteral("EstherValueX"));
    AddTypedField(lkText, 6, false, QStringLiteral("EstherValueY"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("Num15"));

    SetString(fDistanceTop, QStringLiteral("5"));
    SetString(fDistanceLeft, QStringLiteral("5"));
    SetString(fNum2, QStringLiteral("10"));
    SetString(fNum3, QStringLiteral("10"));
    SetBoolean(fIsTitleYAxis, true);
    SetBoolean(fIsTitleXAxis, true);
    SetBoolean(fIsXAllPictures, true);
    SetString(fLegendBoxXValue, QStringLiteral("0.2"));
    SetString(fLegendBoxYValue, QStringLiteral("0.2"));
    AddChild(m_picture);
}

void TBildBlatt_TypLS::ParseValues()
{
    using P = TBild_TypLS;
    GraphValues& v = Values;
    v.left = Parse(GetString(fDistanceLeft), 0, 21);
    v.top = Parse(GetString(fDistanceTop), 0, 21);
    v.height = Parse(GetString(fNum3), 0.01, 29.7);
    v.width = Parse(GetString(fNum2), 0.01, 29.7);
    v.xMin = Parse(m_picture.GetString(P::fXMin), -kHuge, kHuge);
    v.xMax = Parse(m_picture.GetString(P::fXMax), -kHuge, kHuge);
    v.stepX = Parse(m_picture.GetString(P::fStepX), 1e-6, kHuge);
    v.yMin = Parse(m_picture.GetString(P::fYMin), -kHuge, kHuge);
    v.yMax = Parse(m_picture.GetString(P::fYMax), -kHuge, kHuge);
    v.stepY = Parse(m_picture.GetString(P::fStepY), 1e-11, kHuge);
    v.legendX = Parse(GetString(fLegendBoxXValue), -kHuge, kHuge);
    v.legendY = Parse(GetString(fLegendBoxYValue), -kHuge, kHuge);
    const QString hours = GetString(fAverageHoursCount);
    if (m_picture.GetBoolean(P::fIsCourse) && !hours.isEmpty()) {
        v.averageHours = Parse(hours, 1e-6, kHuge);
        v.averaging = v.averageHours.valid;
    } else {
        v.averageHours = ParsedValue { 1.0, true };
        v.averaging = false;
    }
    TkolKurvenBild_typLS& curves = m_picture.CurvePictures();
    for (int i = 0; i < curves.Count(); ++i)
        if (TKurveBild_TypLS* c = curves.At(i))
            c->CacheValues();
}

void TBildBlatt_TypLS::SetVolumePercent(bool on)
{
    using P = TBild_TypLS;
    const bool showsPercent = GetBoolean(fIsVolumePercent);
    if (m_picture.CurveUnitKind() != kKindWaterContent || on == showsPercent)
        return;
    const bool si = IsSIUnits();
    for (int field : { P::fYMin, P::fYMax, P::fStepY }) {
        double value = 0;
        if (!qstr::ParseFloatRange(m_picture.GetString(field), value, -1e300, 1e300))
            continue;
        value = showsPercent ? VolPercentToWaterContent(si, value) : WaterContentToVolPercent(si, value);
        m_picture.SetString(field, qstr::FloatToTrimmedText(value, 9, 3, true, SystemDecimalComma()));
    }
    SetBoolean(fIsVolumePercent, on);
    m_picture.SetString(P::fTitleUnitYAxis,
        on ? TranslateText(QStringLiteral("Vol-%")) : QuantityUnitText(kQuantityWaterContent));
}

// -------------------------------------------------------------------------------------------------------
// Pages

TBlatt_TypLS::TBlatt_TypLS()
    : TLS_Typ(QString())
    , m_graphs(QStringLiteral("Graphs"), QStringLiteral("Graph"))
{
    AddTypedField(lkText, 100, false, QStringLiteral("Name"));
    AddTypedField(lkText, 3, false, QStringLiteral("GraphCount"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsPortrait"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IncludeInSummary"));
    SetBoolean(fIsPortrait, true);
    SetBoolean(fIncludeInSummary, true);
    AddChild(m_graphs);
}

// -------------------------------------------------------------------------------------------------------
// ASCII export selection

TpozI_typ::TpozI_typ(int16_t position)
    : TLS_Typ(QString())
{
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("Position"));
    SetSmallInt(0, position);
}

TAusgabeASCII_typ::TAusgabeASCII_typ()
    : TLS_Typ(QStringLiteral("AusgabeASCII"))
    , m_coursesColumns(QStringLiteral("CoursesColumns"), QStringLiteral("Column"))
    , m_profilesColumns(QStringLiteral("ProfilesColumns"), QStringLiteral("Column"))
{
    AddTypedField(lkText, 200, false, QStringLiteral("CoursesFileName"));
    AddTypedField(lkText, 200, false, QStringLiteral("ProfilesFileName"));
    AddChild(m_coursesColumns);
    AddChild(m_profilesColumns);
}

// -------------------------------------------------------------------------------------------------------
// Graph definitions

TGrafika_TypLS::TGrafika_TypLS()
    : TLS_Typ(QStringLiteral("Grafika"))
    , m_coursesCurves(QStringLiteral("CoursesCurves"), QStringLiteral("Curve"))
    , m_profilesCurves(QStringLiteral("ProfilesCurves"), QStringLiteral("Curve"))
    , m_coursesPictures(QStringLiteral("CoursesPictures"), QStringLiteral("Picture"))
    , m_profilesPictures(QStringLiteral("ProfilesPictures"), QStringLiteral("Picture"))
    , m_pages(QStringLiteral("Pages"), QStringLiteral("Page"))
    , m_pagesUser(QStringLiteral("Pages_User"), QStringLiteral("Page"))
{
    AddTypedField(lkText, 200, false, QStringLiteral(".FileCourse"));
    AddTypedField(lkText, 200, false, QStringLiteral(".FileProfile"));
    AddTypedField(lkExtended, 10, false, QStringLiteral(".ZeitRechnung"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral("ElementCountCourses"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral("ElementCountProfiles"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("StampByteCountCourses"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("StampByteCountProfiles"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("BlockCountCourses"));
    AddTypedField(lkText, 16, false, QStringLiteral(".CalcStart"));
    AddTypedField(lkText, 16, false, QStringLiteral(".CalcEnd"));
    AddTypedField(lkText, 10, false, QStringLiteral("XMaxCourses"));
    AddTypedField(lkText, 10, false, QStringLiteral("XStepCourses"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("CoursesUnitID"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsAutoScaleCourses"));
    AddTypedField(lkText, 10, false, QStringLiteral("XMaxProfiles"));
    AddTypedField(lkText, 10, false, QStringLiteral("XStepProfiles"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsAutoScaleProfiles"));
    AddTypedField(lkReal48, 6, false, QStringLiteral("HourInClimateFile"));
    AddTypedField(lkDateTime, 8, false, QStringLiteral("StartDateCalc"));
    AddTypedField(lkDateTime, 8, false, QStringLiteral("EndDateCalc"));
    AddTypedField(lkDateTime, 8, false, QStringLiteral("ComputingDateStamp"));
    SetBoolean(fIsAutoScaleCourses, true);
    SetBoolean(fIsAutoScaleProfiles, true);
    AddChild(m_coursesCurves);
    AddChild(m_profilesCurves);
    AddChild(m_coursesPictures);
    AddChild(m_profilesPictures);
    AddChild(m_pages);
    AddChild(m_pagesUser);
    AddChild(m_ausgabe);
}

void TGrafika_TypLS::Clear()
{
    m_coursesCurves.ClearItems();
    m_profilesCurves.ClearItems();
    m_coursesPictures.ClearItems();
    m_profilesPictures.ClearItems();
    m_pages.ClearItems();
    m_ausgabe.CoursesColumns().ClearItems();
    m_ausgabe.ProfilesColumns().ClearItems();
    for (int field : { fCalcStart, fCalcEnd, fXMaxCourses, fXStepCourses })
        SetString(field, QString());
    SetSmallInt(fCoursesUnitID, 0);
    SetBoolean(fIsAutoScaleCourses, false);
}

void ConvertGrafikaUnits(TGrafika_TypLS& grafika)
{
    grafika.ConvertFieldUnits(TGrafika_TypLS::fXMaxProfiles, kQuantityLength, 3);
    grafika.ConvertFieldUnits(TGrafika_TypLS::fXStepProfiles, kQuantityLength, 3);
    // The user's pages and the picture lists hold values in the project's units as much as the default
    // pages do, so all of them follow the switch.
    for (TkolBlatter_typLS* pages : { &grafika.Pages(), &grafika.PagesUser() }) {
        for (int p = 0; p < pages->Count(); ++p) {
            TBlatt_TypLS* page = pages->At(p);
            if (!page)
                continue;
            for (int g = 0; g < page->Graphs().Count(); ++g)
                if (TBildBlatt_TypLS* graph = page->Graphs().At(g))
                    graph->Picture().ConvertUnits(graph->GetBoolean(TBildBlatt_TypLS::fIsVolumePercent));
        }
    }
    for (TkolBild_typLS* pictures : { &grafika.CoursesPictures(), &grafika.ProfilesPictures() })
        for (int i = 0; i < pictures->Count(); ++i)
            if (TBild_TypLS* picture = pictures->At(i))
                picture->ConvertUnits(false);
}

// SPDX-License-Identifier: MIT
// The default result pages of a run, built from the curves the calculation registered.
#include "GraphPages.h"
#include "ProgramContext.h"
#include "ResultServices.h"
#include "TBauteil_LSR.h"
#include "TGrafika_TypLS.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <array>
#include <charconv>
#include <initializer_list>

namespace {

using B = TBild_TypLS;
using BB = TBildBlatt_TypLS;
using G = TGrafika_TypLS;
using K = TKurve_TypLS;

// Quantities of the axis units.
constexpr int32_t kQuantityWaterContent = 6; // [kg/m³]
constexpr int32_t kQuantityTemperature = 14; // [°C]
constexpr int32_t kQuantityAreaWaterContent = 15; // [kg/m²]
constexpr int32_t kQuantityLength = 16; // [m]
constexpr int32_t kQuantityHeatFlux = 21; // [W/m²], also radiation
constexpr int32_t kQuantityRelativeHumidity = 22; // [%]
constexpr int32_t kQuantityRain = 23;
constexpr int32_t kQuantityMoistureFlux = 25;

// Place of the graphs on a page [cm].
constexpr double kCourseLeft = 5;
constexpr double kCourseUpperTop = 4;
constexpr double kCourseLowerTop = 13;
constexpr double kProfileLeft = 7;
constexpr double kProfileFirstTop = 3;
constexpr double kProfileSpacing = 8;
constexpr int kTicks = 4;

constexpr int kClimateCurves = 14; // without the five of the extended radiation balance
constexpr int kExtendedRadiationCurves = 5;
constexpr int kMinCoursesForClimatePages = 6;

constexpr int kColorRed = 0x0000FF; // Windows colour values: red in the low byte
constexpr int kColorBlue = 0xFF0000;

QString FixedText(double value, int decimals)
{
    std::array<char, 64> buffer {};
    const auto result = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
}

class PageBuilder {
public:
    explicit PageBuilder(G& grafika)
        : m_g(grafika)
    {
    }

    const K* Course(int index) const { return m_g.CoursesCurves().At(index); }
    const K* Profile(int index) const { return m_g.ProfilesCurves().At(index); }
    int CourseCount() const { return m_g.CoursesCurves().Count(); }
    int ProfileCount() const { return m_g.ProfilesCurves().Count(); }

    // A picture with its y title and the unit text of a quantity.
    static std::unique_ptr<B> NewPicture(const QString& name, const char* yTitle, int32_t quantity)
    {
        auto picture = std::make_unique<B>();
        picture->SetString(B::fName, name);
        picture->SetString(B::fTitleNameYAxis, TranslateText(yTitle));
        picture->SetString(B::fTitleUnitYAxis, QuantityUnitText(quantity));
        return picture;
    }

    // Appends a copy of a curve (none when it is missing). The second curve of a picture is drawn in the
    // second line kind; extra curves count for neither.
    static void AddCurveToPicture(B& picture, const K* curve, bool clearLegend = false, bool extra = false)
    {
        if (!curve)
            return;
        auto curvePicture = std::make_unique<TKurveBild_TypLS>();
        curve->KopiujNaP(curvePicture->Curve());
        if (clearLegend)
            curvePicture->Curve().SetString(K::fLegendName, QString());
        TKurveBild_TypLS& added
            = static_cast<TKurveBild_TypLS&>(picture.CurvePictures().Add(std::move(curvePicture)));
        if (extra)
            return;
        const int count = picture.CurvePictures().Count();
        if (count == 2)
            added.SetSmallInt(TKurveBild_TypLS::fLinePropertiesID, 1);
        picture.SetString(B::fCurvesCount, QString::number(count >= 2 ? 2 : 1));
    }

    // The legends of the picture's curves joined by ", ".
    static QString Legends(const B& picture)
    {
        QStringList legends;
        for (int i = 0; i < picture.CurvePictures().Count(); ++i)
            if (const TKurveBild_TypLS* c = picture.CurvePictures().At(i))
                legends << c->Curve().GetString(K::fLegendName);
        return legends.join(QStringLiteral(", "));
    }

    void BeginPage(const QString& name)
    {
        m_page = std::make_unique<TBlatt_TypLS>();
        m_page->SetString(TBlatt_TypLS::fName, name);
    }
    bool PageOpen() const { return m_page != nullptr; }
    int GraphsOnPage() const { return m_page ? m_page->Graphs().Count() : 0; }

    // Appends the finished page to "Pages" with its graph count text.
    void EndPage(const QString& graphCount)
    {
        m_page->SetString(TBlatt_TypLS::fGraphCount, graphCount);
        m_g.Pages().Add(std::move(m_page));
    }

    // Completes the picture as a course or profile picture, keeps it in its picture list and puts a graph
    // with a copy of it on the current page.
    void AddGraphToPage(B& picture, bool isCourse, double left, double top, bool xTitle)
    {
        auto graph = std::make_unique<BB>();
        graph->SetString(BB::fDistanceTop, FixedText(top, 2));
        graph->SetString(BB::fDistanceLeft, FixedText(left, 2));
        if (isCourse) {
            graph->SetString(BB::fNum2, QStringLiteral("12"));
            graph->SetString(BB::fNum3, QStringLiteral("8"));
            const int16_t unit = m_g.GetSmallInt(G::fCoursesUnitID);
            picture.SetSmallInt(B::fUnitID, unit);
            picture.SetString(B::fTitleNameXAxis, TranslateText("Time"));
            picture.SetString(B::fTitleUnitXAxis,
                TranslateText(unit == 0 ? "hours"
                        : unit == 1     ? "days"
                                        : "years"));
            AutoScaleY(picture, kTicks);
            picture.SetDouble(B::fStartDateDisplay, m_g.GetDouble(G::fStartDateCalc));
            picture.SetDouble(B::fEndDateDisplay, m_g.GetDouble(G::fEndDateCalc));
            picture.SetString(B::fXMin, QStringLiteral("0"));
            picture.SetString(B::fXMax, m_g.GetString(G::fXMaxCourses));
            picture.SetString(B::fStepX, m_g.GetString(G::fXStepCourses));
            picture.SetBoolean(B::fIsCourse, true);
        } else {
            graph->SetString(BB::fNum2, QStringLiteral("7"));
            graph->SetString(BB::fNum3, QStringLiteral("7"));
            picture.SetString(B::fTitleNameXAxis, TranslateText("Distance"));
            picture.SetString(B::fTitleUnitXAxis, QuantityUnitText(kQuantityLength));
            AutoScaleY(picture, kTicks);
            picture.SetString(B::fXMin, QStringLiteral("0"));
            picture.SetString(B::fXMax, m_g.GetString(G::fXMaxProfiles));
            picture.SetString(B::fStepX, m_g.GetString(G::fXStepProfiles));
            picture.SetBoolean(B::fIsCourse, false);
        }
        graph->SetBoolean(BB::fIsTitleXAxis, xTitle);
        picture.KopiujNaP(graph->Picture());
        auto kept = std::make_unique<B>();
        picture.KopiujNaP(*kept);
        (isCourse ? m_g.CoursesPictures() : m_g.ProfilesPictures()).Add(std::move(kept));
        m_page->Graphs().Add(std::move(graph));
    }

    // A course picture of one or two curves (the second only when it exists), placed on the open page.
    void CourseGraph(const QString& name, const char* yTitle, int32_t quantity,
        std::initializer_list<int> curves, double top, bool xTitle, bool clearLegend = false)
    {
        auto picture = NewPicture(name, yTitle, quantity);
        for (int index : curves)
            AddCurveToPicture(*picture, Course(index), clearLegend);
        AddGraphToPage(*picture, true, kCourseLeft, top, xTitle);
    }

private:
    G& m_g;
    std::unique_ptr<TBlatt_TypLS> m_page;
};

QString MonitorPositionLabel(int first, bool pair)
{
    QString label = TranslateText("Monitor Position") + QString::number(first);
    if (pair)
        label += QStringLiteral(", ") + QString::number(first + 1);
    return label;
}

// The translated text, " (" (or "(" without the blank), the inner text and ")".
QString InParentheses(const char* text, const QString& inner, bool blank = true)
{
    return TranslateText(text) + (blank ? QStringLiteral(" (") : QStringLiteral("(")) + inner
        + QLatin1Char(')');
}

} // namespace

void CreateDefaultPages(TGrafika_TypLS& grafika, bool heatFluxes, bool monitorPositions, int sourceCurveCount,
    int monitorCount, bool extendedRadiation, bool layerWaterContents, int layerCount)
{
    grafika.Pages().ClearItems();
    grafika.CoursesPictures().ClearItems();
    grafika.ProfilesPictures().ClearItems();
    if (grafika.GetLongInt(G::fElementCountCourses) > 1)
        for (int i = 0; i < grafika.CoursesCurves().Count(); ++i)
            grafika.CoursesCurves().At(i)->FormatLimits();
    if (grafika.GetLongInt(G::fElementCountProfiles) > 1)
        for (int i = 0; i < grafika.ProfilesCurves().Count(); ++i)
            grafika.ProfilesCurves().At(i)->FormatLimits();

    PageBuilder b(grafika);
    const int n = b.CourseCount();
    const int c = extendedRadiation ? kExtendedRadiationCurves : 0;
    int k = 0;

    if (n >= kMinCoursesForClimatePages) {
        b.BeginPage(SideCurveName(QStringLiteral("Rain, Radiation"), 0));
        b.CourseGraph(SideCurveName(QStringLiteral("Rain"), 0), "Rain", kQuantityRain, { 0 }, kCourseUpperTop,
            false, true);
        {
            auto solar = PageBuilder::NewPicture(
                SideCurveName(QStringLiteral("Solar Radiation"), 0), "Solar Radiation", kQuantityHeatFlux);
            PageBuilder::AddCurveToPicture(*solar, b.Course(1));
            if (extendedRadiation) {
                PageBuilder::AddCurveToPicture(*solar, b.Course(5), false, true);
                PageBuilder::AddCurveToPicture(*solar, b.Course(9), false, true);
            }
            b.AddGraphToPage(*solar, true, kCourseLeft, kCourseLowerTop, true);
        }
        b.EndPage(QStringLiteral("2"));

        b.BeginPage(TranslateText("Air Temperature, RH (Exterior, Interior)"));
        b.CourseGraph(TranslateText("Air Temperature  (Exterior, Interior)"), "Air Temperature",
            kQuantityTemperature, { c + 5, c + 7 }, kCourseUpperTop, false);
        b.CourseGraph(TranslateText("Rel. Humidity (Exterior, Interior)"), "Relative Humidity",
            kQuantityRelativeHumidity, { c + 6, c + 8 }, kCourseLowerTop, true);
        b.EndPage(QStringLiteral("2"));

        k = sourceCurveCount + kClimateCurves + c;
    }

    if (heatFluxes && k < n) {
        const int layers = std::max(layerCount, 0);
        const int last = k + 4 * layers; // the four curves of the interior surface
        b.BeginPage(TranslateText("Heat,Moisture Fluxes"));
        b.CourseGraph(TranslateText("Heat Fluxes"), "Heat Flux", kQuantityHeatFlux, { k, last },
            kCourseUpperTop, false);
        b.CourseGraph(TranslateText("Moisture Fluxes"), "Moisture Flux", kQuantityMoistureFlux,
            { k + 1, last + 1 }, kCourseLowerTop, true);
        b.EndPage(QStringLiteral("1"));
        k = last + 4;
    }

    if (monitorPositions)
        for (int position = 1; position <= monitorCount && k < n; position += 2) {
            const bool pair = position + 1 <= monitorCount;
            const QString label = MonitorPositionLabel(position, pair);
            b.BeginPage(InParentheses("Temperature, RH", label));
            b.CourseGraph(InParentheses("Temperature", label), "Temperature", kQuantityTemperature,
                pair ? std::initializer_list<int> { k, k + 3 } : std::initializer_list<int> { k },
                kCourseUpperTop, false);
            b.CourseGraph(InParentheses("RH", label), "Relative Humidity", kQuantityRelativeHumidity,
                pair ? std::initializer_list<int> { k + 1, k + 4 } : std::initializer_list<int> { k + 1 },
                kCourseLowerTop, true);
            b.EndPage(QStringLiteral("2"));
            k += pair ? 6 : 3;
        }

    if (layerWaterContents) {
        // The layer curves two to a graph and two graphs to a page; the last curve is the total.
        while (k < n - 1) {
            if (!b.PageOpen())
                b.BeginPage(TranslateText("Water Content of Individual Materials"));
            const bool second = k + 1 < n - 1;
            auto picture = PageBuilder::NewPicture(QString(), "Water Content", kQuantityWaterContent);
            PageBuilder::AddCurveToPicture(*picture, b.Course(k));
            if (second)
                PageBuilder::AddCurveToPicture(*picture, b.Course(k + 1));
            picture->SetString(B::fName, InParentheses("Water Content", PageBuilder::Legends(*picture)));
            k += second ? 2 : 1;
            const bool upper = b.GraphsOnPage() == 0;
            const bool lastOnPage = !upper || k >= n - 1;
            b.AddGraphToPage(
                *picture, true, kCourseLeft, upper ? kCourseUpperTop : kCourseLowerTop, lastOnPage);
            if (lastOnPage)
                b.EndPage(QString::number(b.GraphsOnPage()));
        }
        if (k < n) {
            const QString name = TranslateText("Total Water Content in Construction");
            b.BeginPage(name);
            b.CourseGraph(
                name, "Total Water Content", kQuantityAreaWaterContent, { k }, kCourseUpperTop, true, true);
            b.EndPage(QStringLiteral("1"));
        }
    }

    // Profiles: three curves per profile time; a page shows two times in three graphs.
    const int m = b.ProfileCount();
    for (int i = 0; i + 2 < m; i += 6) {
        b.BeginPage(TranslateText("Profiles"));
        const struct {
            const char* name;
            bool blank;
            const char* yTitle;
            int32_t quantity;
        } graphs[] = {
            { "T.", false, "Temperature", kQuantityTemperature },
            { "RH", true, "Relative Humidity", kQuantityRelativeHumidity },
            { "W.Cont.", false, "Water Content", kQuantityWaterContent },
        };
        for (int j = 0; j < 3; ++j) {
            auto picture = PageBuilder::NewPicture(QString(), graphs[j].yTitle, graphs[j].quantity);
            PageBuilder::AddCurveToPicture(*picture, b.Profile(i + j));
            if (i + 3 + j < m)
                PageBuilder::AddCurveToPicture(*picture, b.Profile(i + 3 + j));
            picture->SetString(
                B::fName, InParentheses(graphs[j].name, PageBuilder::Legends(*picture), graphs[j].blank));
            b.AddGraphToPage(*picture, false, kProfileLeft, kProfileFirstTop + kProfileSpacing * j, j == 2);
        }
        b.EndPage(QString::number(b.GraphsOnPage()));
    }

    SetDefaultCurveColors(grafika);
    ResultServices& services = CurrentResultServices();
    services.graphPasteAvailable = false;
    services.pagePasteAvailable = false;
}

void SetDefaultCurveColors(TGrafika_TypLS& grafika)
{
    TkolBlatter_typLS& pages = grafika.Pages();
    for (int p = 0; p < pages.Count(); ++p) {
        TBlatt_TypLS* page = pages.At(p);
        if (!page)
            continue;
        for (int g = 0; g < page->Graphs().Count(); ++g) {
            TBildBlatt_TypLS* graph = page->Graphs().At(g);
            if (!graph || graph->Picture().CurvePictures().Count() < 2)
                continue;
            TkolKurvenBild_typLS& curves = graph->Picture().CurvePictures();
            curves.At(0)->SetLongInt(TKurveBild_TypLS::fColor, kColorRed);
            curves.At(1)->SetLongInt(TKurveBild_TypLS::fColor, kColorBlue);
        }
    }
}

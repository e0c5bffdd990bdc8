// SPDX-License-Identifier: MIT
// Every text of the printed report shows whole: the example projects in SI and in IP printed from the output
// window ("Print" clicked) onto a device that keeps each drawn text with its box, and a case whose sources
// carry long texts. No text is cut by a clip or elided, each lies within the page's margins, none runs over
// another text or across a ruled line of its table. The PDF of each print is rendered beside the test for a
// person to look at.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../reports/tests/OutputReportFixture.h"
#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "Daten_Typ.h"
#include "ExampleWall.h"
#include "LayerSources.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "OpenedExampleReport.h"
#include "OutputReport.h"
#include "PdfPages.h"
#include "PdfPrintTarget.h"
#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TClimateImpl.h"
#include "TDane.h"
#include "TEkranAusgabe.h"
#include "TErgRechnung_LSR.h"
#include "TForm_AusgabeFenster.h"
#include "TInfo.h"
#include "TKenndaten.h"
#include "TOptionen.h"
#include "TSchicht.h"
#include "TSource.h"
#include "TVariante_LSR.h"
#include "Tstan.h"
#include "UnitSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Prints every sheet onto one page of the recording device, or into an A4 PDF file.
class DrawnTextTarget : public ReportPrintTarget {
public:
    explicit DrawnTextTarget(DrawnTextDevice& device)
        : m_device(device)
    {
    }
    bool HasPrinter() const override { return true; }
    void Setup(QWidget*) override { }
    std::optional<ReportPrintChoice> Choose(QWidget*, int) override { return ReportPrintChoice {}; }
    bool BeginJob(const QString&) override
    {
        m_first = true;
        return m_painter.begin(&m_device);
    }
    QPainter* NextSheet(int) override
    {
        if (!m_first)
            m_device.NewPage();
        m_first = false;
        // Each sheet starts from a fresh painter state, as a printer page does.
        m_painter.resetTransform();
        m_painter.setClipping(false);
        return &m_painter;
    }
    void EndJob() override { m_painter.end(); }

private:
    DrawnTextDevice& m_device;
    QPainter m_painter;
    bool m_first = true;
};

// Whether the line runs through the body of the text's letters (not only through the room of its ascent or
// descent, where table rules and ticks may pass): the box shrunk by a quarter of its thickness across the
// text's direction and by `slack` along it.
bool CrossesText(const QLineF& line, const QRectF& box, double slack)
{
    const bool upright = box.height() > box.width();
    const double across = 0.25 * std::min(box.width(), box.height());
    const QRectF body = upright ? box.adjusted(across, slack, -across, -slack)
                                : box.adjusted(slack, across, -slack, -across);
    if (body.isEmpty())
        return false;
    // Clip the segment to the body (Liang-Barsky).
    double t0 = 0, t1 = 1;
    const double dx = line.dx(), dy = line.dy();
    const double p[] = { -dx, dx, -dy, dy };
    const double q[] = { line.x1() - body.left(), body.right() - line.x1(), line.y1() - body.top(),
        body.bottom() - line.y1() };
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

// What is wrong with the texts of one printed report, one line per fault (empty: every text shows whole).
// On every page no text is cut by its clip or elided, each lies on the paper at least 1 cm from its edges,
// none runs over another text, and no ruled line, frame, grid or tick runs through its letters, unless the
// text stands on an opaque box drawn over that line (the notes and legends of the diagrams).
QStringList TextFaults(const DrawnTextDevice& device, QSize pagePixels, int dpi)
{
    QStringList faults;
    const double slack = 1.0; // [px] rounding of positions
    const double kPixelsPerCm = dpi / 2.54;
    const QRectF paper = QRectF(QPointF(0, 0), QSizeF(pagePixels))
                             .adjusted(kPixelsPerCm, kPixelsPerCm, -kPixelsPerCm, -kPixelsPerCm);
    auto where = [](const DrawnText& t) {
        return QStringLiteral("page %1, \"%2\" at (%3, %4)-(%5, %6)")
            .arg(t.page + 1)
            .arg(t.text)
            .arg(t.box.left(), 0, 'f', 0)
            .arg(t.box.top(), 0, 'f', 0)
            .arg(t.box.right(), 0, 'f', 0)
            .arg(t.box.bottom(), 0, 'f', 0);
    };
    for (int page = 0; page < device.PageCount(); ++page) {
        const std::vector<const DrawnText*> texts = device.OnPage(page);
        for (const DrawnText* t : texts) {
            if (t->text.trimmed().isEmpty())
                continue;
            if (t->Cut())
                faults << QStringLiteral("cut by its clip: ") + where(*t);
            if (t->Elided())
                faults << QStringLiteral("elided: ") + where(*t);
            if (!paper.contains(t->box))
                faults << QStringLiteral("outside the page margins: ") + where(*t);
            for (const DrawnLine& l : device.lines) {
                if (l.page != page || !CrossesText(l.line, t->box, slack))
                    continue;
                const QPointF at
                    = t->box
                          .intersected(
                              QRectF(l.line.p1(), l.line.p2()).normalized().adjusted(-0.5, -0.5, 0.5, 0.5))
                          .center();
                if (l.order < t->order && device.HiddenBeforeText(l, at, t->order))
                    continue;
                faults << QStringLiteral("a line (%1, %2)-(%3, %4) runs through it: ")
                              .arg(l.line.x1(), 0, 'f', 0)
                              .arg(l.line.y1(), 0, 'f', 0)
                              .arg(l.line.x2(), 0, 'f', 0)
                              .arg(l.line.y2(), 0, 'f', 0)
                        + where(*t);
                break;
            }
        }
        // Two texts on top of each other (as when a number runs into its neighbour).
        for (std::size_t i = 0; i < texts.size(); ++i) {
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const DrawnText& a = *texts[i];
                const DrawnText& b = *texts[j];
                if (a.text.trimmed().isEmpty() || b.text.trimmed().isEmpty())
                    continue;
                const QRectF overlap = a.box.adjusted(slack, slack, -slack, -slack)
                                           .intersected(b.box.adjusted(slack, slack, -slack, -slack));
                // Lines of text set close above each other share a little of their descent and ascent; a
                // real overlap covers a good part of the thinner text, across its direction.
                const double thinner = std::min(
                    std::min(a.box.width(), a.box.height()), std::min(b.box.width(), b.box.height()));
                if (overlap.width() > slack && overlap.height() > slack
                    && std::min(overlap.width(), overlap.height()) > 0.4 * thinner)
                    faults << QStringLiteral("overlaps \"%1\": ").arg(b.text) + where(a);
            }
        }
    }
    return faults;
}

// The words of `text` in the order written, found in the drawn texts of the report (each drawn text a run
// of whole words): empty when every word is there in order, else the first word missing.
QString MissingWord(const DrawnTextDevice& device, const QString& text)
{
    QStringList drawn;
    for (const DrawnText& t : device.texts)
        drawn << t.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const QString all = drawn.join(u' ');
    qsizetype from = 0;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const qsizetype at = all.indexOf(word, from);
        if (at < 0)
            return word;
        from = at + word.size();
    }
    return {};
}

// Long texts of the project and its case, as a user may type them: a remark of the project and one of the
// case in one line each, longer than the paper is wide, and the longest name a case may have.
const QString kProjectRemark = QStringLiteral(
    "Renovation study for the north facade of the office block at Hauptstrasse 12: interior insulation on "
    "solid brick masonry, checked against driving rain; see the client's letter of 3 March.");
const QString kCaseName
    = QStringLiteral("Interior insulation 80 mm calcium silicate on 365 mm solid brick north");
const QString kCaseRemark = QStringLiteral(
    "Variant B of the consultant's report: the brick's liquid transport lowered to a tenth where the "
    "joints were repointed, rain load of the exposed gable, interior climate of an office.");

struct ExampleCase {
    const char* name;
    const char* project; // below examples/; none: a new project of the stock catalogue's construction
    int unitSystem;
    int construction = 0; // number in the stock catalogue, as Example Cases assigns it
    int layers = 0; // above the component's own count: its layers repeated in turn up to this many
};

void PrintTo(const ExampleCase& c, std::ostream* out)
{
    *out << c.name;
}

// The example project opened as the main window does, every part of the report shown, and the unit
// system switched as "Options : Unit System" does.
class ReportTextsOfTheExample : public ::testing::TestWithParam<ExampleCase>, public OpenedExampleReport {
protected:
    void SetUp() override
    {
        if (GetParam().project == nullptr) {
            NewCatalogueProject(GetParam().construction);
        } else {
            const QString example
                = QStringLiteral(VELM_TEST_SOURCE_DIR "/../../examples/") + QLatin1String(GetParam().project);
            if (!QFileInfo::exists(example))
                GTEST_SKIP() << "the example project is missing";
            Open(example);
        }
        if (HasFatalFailure())
            return;
        RepeatLayers(context.currentCase->Component(), GetParam().layers);
        AddSourcesWithLongTexts(context.currentCase->Component());
        document.Current().Characteristics().SetString(TKenndaten::fRemarks, kProjectRemark);
        context.currentCase->SetString(TVariante_LSR::fName, kCaseName);
        context.currentCase->SetString(TVariante_LSR::fComment, kCaseRemark);
        StoreRunStatistics(*context.currentCase);
        SwitchUnits(GetParam().unitSystem);
        Compose();
    }

    // A new project whose case takes the construction of the stock catalogue as New project > Example Cases
    // does, with the materials of the stock database.
    void NewCatalogueProject(int construction)
    {
        context.userDataFolder = home.filePath(QStringLiteral("data"));
        context.commonDataFolder = home.filePath(QStringLiteral("common"));
        QString error;
        ASSERT_TRUE(
            database.Open(QDir(UserDataFolder()).filePath(DefaultUserDatabaseFileName()), false, error))
            << error.toStdString();
        ASSERT_TRUE(StartDatabaseLookups(lookups, 1));
        state.ConnectContext(context);
        document.ConnectContext(context, questions);
        document.NewProjectData();
        TDane& project = document.Current();
        ASSERT_GE(project.Cases().Count(), 1);
        context.currentCase = project.Cases().At(0);
        context.currentComponent = &context.currentCase->Component();
        BuildCatalogueCase(*context.currentCase, construction);
    }

    DatabaseConnection database;
    ScopedDatabaseConnection databaseScope { database };
    TDBdata lookups;
    ScopedDBLookups lookupsScope { lookups };

    // Copies of the component's layers, taken in turn, appended until it has `count` layers; as the
    // component editor duplicates a layer, the copies carry no monitor positions and no sources.
    static void RepeatLayers(TBauteil_LSR& component, int count)
    {
        const int own = component.Layers.Count();
        for (int i = own; i < count; ++i) {
            auto copy = std::make_unique<TSchicht>(i + 1);
            component.Layers.At(i % own)->KopiujNaP(*copy);
            copy->MonitorPositions.ClearItems();
            copy->Sources.ClearItems();
            component.Layers.Add(std::move(copy));
        }
    }

    // Sources in the thickest layer, in SI: long names, a moisture source clipped to the free water
    // saturation (the longest line of the source table), the infiltration model, a heat and an air change
    // source, with the totals a run leaves in them.
    static void AddSourcesWithLongTexts(TBauteil_LSR& component)
    {
        TSchicht* thickest = nullptr;
        for (int i = 0; i < component.Layers.Count(); ++i) {
            TSchicht* layer = component.Layers.At(i);
            if (!thickest
                || layer->GetString(TSchicht::fThickness).toDouble()
                    > thickest->GetString(TSchicht::fThickness).toDouble())
                thickest = layer;
        }
        ASSERT_NE(thickest, nullptr);
        auto add = [&](int kind, int type, const char* name) -> TSource& {
            auto& s = static_cast<TSource&>(thickest->Sources.Add(std::make_unique<TSource>(kind)));
            s.SetLongInt(TSource::fTypeID, type);
            s.SetLongInt(TSource::fSpreadID, 2);
            s.SetString(TSource::fName, QString::fromUtf8(name));
            s.SetString(TSource::fSumHeat, QStringLiteral("-1234.5678"));
            s.SetString(TSource::fSumMoisture, QStringLiteral("12.3456"));
            return s;
        };
        TSource& rain
            = add(TSource::kMoisture, 1, "Driving rain behind the facade at the north-east window sill");
        rain.SetString(TSource::fFraction, QStringLiteral("1"));
        rain.SetLongInt(TSource::fSourceTermClipID, 2);
        TSource& leak = add(TSource::kMoisture, 2, "Air leakage");
        leak.SetLongInt(TSource::fSourceTermClipID, 1);
        leak.SetString(TSource::fQ50Value, QStringLiteral("3"));
        leak.SetString(TSource::fAirHeight, QStringLiteral("5"));
        leak.SetString(TSource::fAdditionalOverpressure, QStringLiteral("10"));
        TSource& sun = add(TSource::kHeat, 1, "Solar gain");
        sun.SetString(TSource::fFraction, QStringLiteral("2.5"));
        TSource& vent = add(TSource::kAirChange, 0, "Ventilated cavity");
        vent.SetLongInt(TSource::fTransientID, 0);
        vent.SetString(TSource::fAchValue, QStringLiteral("10"));
    }

    // The statistics a year's run of the case leaves, in SI: values of several digits before the point
    // (written as a run writes them, four decimals), which grow when they are converted to IP.
    static void StoreRunStatistics(TVariante_LSR& variant)
    {
        using E = TErgRechnung_LSR;
        E& e = variant.Statistics();
        e.SetString(E::fComputingTime, QStringLiteral("00:02:41"));
        e.SetDouble(E::fComputingDateStamp, 46369.75);
        e.SetString(E::fConvFailureCount, QStringLiteral("0"));
        const char* fluxes[] = { "-1543.3095", "-16.2931", "1498.0274", "13.1170", "-48.4582", "-2934.5121",
            "1811.4376", "-48.4571" };
        for (int i = 0; i < 8; ++i)
            e.SetString(E::fMoisFluxLeftCap + i, QLatin1String(fluxes[i]));
        const char* totals[] = { "35.1200", "83.8800", "31.7000", "95.3000", "-1559.6026", "1511.1444",
            "-12345.6789", "1234.5678", "-123.4567" };
        for (int i = 0; i < 9; ++i)
            e.SetString(E::fTotalWCStart + i, QLatin1String(totals[i]));
        e.LayerResults().ClearItems();
        const TBauteil_LSR& component = variant.Component();
        for (int l = 0; l < component.Layers.Count(); ++l) {
            auto layer = std::make_unique<TSchichtErg>();
            layer->SetString(
                TSchichtErg::fLayerName, component.Layers.At(l)->Material.GetString(TDB_Material::fName));
            for (int i = 0; i < 4; ++i)
                layer->SetDouble(TSchichtErg::fWCStart + i, 10.0 + l * 50 + i * 7.5);
            e.LayerResults().Add(std::move(layer));
        }
    }

    // The report printed with the window's "Print" button onto the target.
    int PrintThroughTheWindow(std::unique_ptr<ReportPrintTarget> target, const QString& screenshot = {})
    {
        TForm_AusgabeFenster window(source, nullptr);
        window.SetPrintTarget(std::move(target));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.EkranAusgabe1()->Redraw(true);
        const int pages = window.EkranAusgabe1()->HighestPage();
        if (!screenshot.isEmpty()) {
            // The preview at its last page (the last calculation), paged down as a user does.
            TEkranAusgabe& preview = *window.EkranAusgabe1();
            for (int i = 0; i < 3 * pages && preview.CurrentPage() < pages; ++i)
                QTest::mouseClick(preview.DownButton(), Qt::LeftButton);
            QTest::qWait(50);
            SaveScreenshot(window, screenshot);
        }
        EXPECT_TRUE(window.BitBtn2()->isEnabled());
        QTest::mouseClick(window.BitBtn2(), Qt::LeftButton);
        return pages;
    }
};

TEST_P(ReportTextsOfTheExample, EveryPrintedTextShowsWhole)
{
    const QString name = QStringLiteral("report_texts_") + QLatin1String(GetParam().name);
    // A printer's resolution, and a coarse one as on a screen, where fonts come in whole pixels.
    for (const int dpi : { 150, 60 }) {
        SCOPED_TRACE(dpi);
        const QSize a4(qRound(21.0 / 2.54 * dpi), qRound(29.7 / 2.54 * dpi));
        DrawnTextDevice device(a4, dpi);
        const int pages
            = PrintThroughTheWindow(std::make_unique<DrawnTextTarget>(device), dpi == 150 ? name : QString());
        ASSERT_EQ(device.PageCount(), pages);
        EXPECT_GE(pages, 4);
        ASSERT_FALSE(device.texts.empty());
        const QStringList faults = TextFaults(device, a4, dpi);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        // The long remarks and the long case name are printed whole, the case's remark with the case.
        EXPECT_EQ(MissingWord(device, kProjectRemark), QString()) << "of the project's remark";
        EXPECT_EQ(MissingWord(device, QStringLiteral("Case: ") + kCaseName), QString()) << "of the case name";
        EXPECT_EQ(MissingWord(device, kCaseRemark), QString()) << "of the case's remark";
    }

    // The same print as a PDF with its pages as pictures, to be looked at.
    const QString pdf = ScreenshotPath(name).replace(QStringLiteral(".png"), QStringLiteral(".pdf"));
    PrintThroughTheWindow(std::make_unique<PdfPrintTarget>(pdf));
    ASSERT_TRUE(pdfpages::IsPdf(pdf));
    QString message;
    const pdfpages::Rendering rendering
        = pdfpages::RenderToPng(pdf, ScreenshotPath(name).chopped(4), 60, false, &message);
    if (rendering == pdfpages::Rendering::NoRenderer)
        GTEST_SKIP() << pdfpages::NoRendererText;
    EXPECT_EQ(rendering, pdfpages::Rendering::Done) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Examples, ReportTextsOfTheExample,
    ::testing::Values(ExampleCase { "wall_SI", "wall/wall.v5p", 0 },
        ExampleCase { "wall_IP", "wall/wall.v5p", 1 }, ExampleCase { "aachen_SI", "aachen/aachen.v5p", 0 },
        ExampleCase { "aachen_IP", "aachen/aachen.v5p", 1 },
        // Thin plaster beside brick, repeated: the thickness labels under the band stand close together.
        ExampleCase { "wall_16_layers_SI", "wall/wall.v5p", 0, 0, 16 },
        ExampleCase { "wall_16_layers_IP", "wall/wall.v5p", 1, 0, 16 },
        // Its cellulose insulation has the longest material name of the stock database.
        ExampleCase { "timber_frame_cellulose_SI", nullptr, 0, 8 },
        ExampleCase { "timber_frame_cellulose_IP", nullptr, 1, 8 }),
    [](const auto& info) { return std::string(info.param.name); });

// The material list of the component assembly sheet, printed from the output window: a name that fits its
// box on one line is drawn in the sheet's own font (that of the list's heading and of the thickness on the
// same line), however many layers share the page; only a name wider than its box goes on over further
// lines. The stock cellulose insulation's name is that wider one.
class AssemblySheetMaterialList : public ReportTextsOfTheExample { };

TEST_P(AssemblySheetMaterialList, NamesThatFitKeepTheSheetsFont)
{
    const TBauteil_LSR& component = context.currentCase->Component();
    if (GetParam().layers > 0) {
        ASSERT_EQ(component.Layers.Count(), GetParam().layers);
    }
    const int dpi = 150;
    const QSize a4(qRound(21.0 / 2.54 * dpi), qRound(29.7 / 2.54 * dpi));
    DrawnTextDevice device(a4, dpi);
    PrintThroughTheWindow(std::make_unique<DrawnTextTarget>(device),
        QStringLiteral("assembly_list_") + QLatin1String(GetParam().name));

    // The sheet: the page with the list's heading, drawn in the sheet's font (bold).
    const QString heading = QStringLiteral("Materials:");
    const DrawnText* head = nullptr;
    for (const DrawnText& t : device.texts)
        if (!head && t.text == heading)
            head = &t;
    ASSERT_NE(head, nullptr) << "no material list";
    const std::vector<const DrawnText*> page = device.OnPage(head->page);
    // The thickness on the same line right of a text (the list's right column).
    auto thicknessBeside = [&](const DrawnText& name) -> const DrawnText* {
        for (const DrawnText* t : page)
            if (t != &name && t->box.left() > name.box.right()
                && std::abs(t->box.center().y() - name.box.center().y()) < name.box.height() / 3)
                return t;
        return nullptr;
    };

    int oneLine = 0;
    int wrapped = 0;
    for (int i = 0; i < component.Layers.Count(); ++i) {
        const QString name = QStringLiteral("- ") + component.Layers.At(i)->Material.DisplayName();
        SCOPED_TRACE(name.toStdString());
        const DrawnText* whole = nullptr;
        for (const DrawnText* t : page)
            if (t->text == name && t->box.top() > head->box.top())
                whole = t;
        const bool wide = name.contains(QStringLiteral("Cellulose"));
        if (!wide) {
            // On one line, in the heading's font size, as the thickness beside it.
            ASSERT_NE(whole, nullptr) << "not drawn on one line";
            EXPECT_DOUBLE_EQ(whole->pixelSize, head->pixelSize) << "the list's font is not the sheet's";
            const DrawnText* thickness = thicknessBeside(*whole);
            ASSERT_NE(thickness, nullptr);
            EXPECT_DOUBLE_EQ(whole->pixelSize, thickness->pixelSize) << thickness->text.toStdString();
            ++oneLine;
        } else {
            // Wider than its box: over further lines in the sheet's font where they fit the row pitch (as
            // on the stock component's sheet), else in a smaller font; every word there.
            if (GetParam().layers == 0) {
                EXPECT_EQ(whole, nullptr) << "not wrapped";
            } else if (whole != nullptr) {
                EXPECT_LT(whole->pixelSize, head->pixelSize) << "wider than its box in the sheet's font";
            }
            EXPECT_EQ(MissingWord(device, name), QString());
            ++wrapped;
        }
    }
    EXPECT_GT(oneLine, 0);
    EXPECT_EQ(wrapped > 0, QString::fromLatin1(GetParam().name).contains(QStringLiteral("cellulose")));
}

INSTANTIATE_TEST_SUITE_P(Components, AssemblySheetMaterialList,
    ::testing::Values(ExampleCase { "wall_16_layers", "wall/wall.v5p", 0, 0, 16 },
        ExampleCase { "timber_frame_cellulose", nullptr, 0, 8 },
        ExampleCase { "timber_frame_cellulose_16_layers", nullptr, 0, 8, 16 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

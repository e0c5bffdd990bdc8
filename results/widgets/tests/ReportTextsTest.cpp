// SPDX-License-Identifier: MIT
// Every text of the printed report shows whole: the example projects in SI and in IP printed from the output
// window ("Print" clicked) onto a device that keeps each drawn text with its box, and a case whose sources
// carry long texts. No text is cut by a clip or elided, each lies within the page's margins, none runs over
// another text or across a ruled line of its table. The PDF of each print is rendered beside the test for a
// person to look at.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../reports/tests/OutputReportFixture.h"
#include "Daten_Typ.h"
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
#include <QTemporaryDir>
#include <QTest>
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

// What is wrong with the texts of one printed report, one line per fault (empty: every text shows whole).
// On every page no text is cut by its clip or elided, and each lies on the paper at least 1 cm from its
// edges. On the pages made of tables (boundary conditions, sources, last calculation) no text crosses a ruled
// line, which would mean it left its cell, and no two texts run into each other.
QStringList TextFaults(const DrawnTextDevice& device, QSize pagePixels, int dpi)
{
    QStringList faults;
    const double slack = 1.0; // [px] rounding of positions
    const double kPixelsPerCm = dpi / 2.54;
    const QRectF paper = QRectF(QPointF(0, 0), QSizeF(pagePixels))
                             .adjusted(kPixelsPerCm, kPixelsPerCm, -kPixelsPerCm, -kPixelsPerCm);
    const QStringList tablePages { QStringLiteral("Boundary Conditions"), QStringLiteral("Sources, Sinks"),
        QStringLiteral("Results from Last Calculation") };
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
        const bool tables = std::any_of(
            texts.begin(), texts.end(), [&](const DrawnText* t) { return tablePages.contains(t->text); });
        for (const DrawnText* t : texts) {
            if (t->text.trimmed().isEmpty())
                continue;
            if (t->Cut())
                faults << QStringLiteral("cut by its clip: ") + where(*t);
            if (t->Elided())
                faults << QStringLiteral("elided: ") + where(*t);
            if (!paper.contains(t->box))
                faults << QStringLiteral("outside the page margins: ") + where(*t);
            if (!tables)
                continue;
            // A ruled line of a table that runs through the text: the text has left its cell.
            const QRectF inner = t->box.adjusted(slack, slack, -slack, -slack);
            for (const DrawnLine& l : device.lines) {
                if (l.page != page || std::abs(l.line.dx()) > 0.5)
                    continue;
                const double top = std::min(l.line.y1(), l.line.y2());
                const double bottom = std::max(l.line.y1(), l.line.y2());
                if (l.line.x1() > inner.left() && l.line.x1() < inner.right() && top < inner.center().y()
                    && bottom > inner.center().y()) {
                    faults << QStringLiteral("crosses a ruled line at x %1: ").arg(l.line.x1(), 0, 'f', 0)
                            + where(*t);
                    break;
                }
            }
        }
        // Two texts on top of each other (as when a number runs into its neighbour).
        for (std::size_t i = 0; tables && i < texts.size(); ++i) {
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const DrawnText& a = *texts[i];
                const DrawnText& b = *texts[j];
                if (a.text.trimmed().isEmpty() || b.text.trimmed().isEmpty())
                    continue;
                const QRectF overlap = a.box.adjusted(slack, slack, -slack, -slack)
                                           .intersected(b.box.adjusted(slack, slack, -slack, -slack));
                // Lines of text set close above each other share a little of their descent and ascent;
                // a real overlap covers a good part of the lower text's height.
                if (overlap.width() > slack
                    && overlap.height() > 0.4 * std::min(a.box.height(), b.box.height()))
                    faults << QStringLiteral("overlaps \"%1\": ").arg(b.text) + where(a);
            }
        }
    }
    return faults;
}

struct ExampleCase {
    const char* name;
    const char* project; // below examples/
    int unitSystem;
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
        const QString example
            = QStringLiteral(VELM_TEST_SOURCE_DIR "/../../examples/") + QLatin1String(GetParam().project);
        if (!QFileInfo::exists(example))
            GTEST_SKIP() << "the example project is missing";
        Open(example);
        if (HasFatalFailure())
            return;
        AddSourcesWithLongTexts(context.currentCase->Component());
        StoreRunStatistics(*context.currentCase);
        SwitchUnits(GetParam().unitSystem);
        Compose();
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
        ExampleCase { "aachen_IP", "aachen/aachen.v5p", 1 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

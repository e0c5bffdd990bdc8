// SPDX-License-Identifier: MIT
// Material-function diagrams written to a PDF page: a sorption isotherm with legend and a liquid transport
// coefficient on a logarithmic axis.
#include "PdfPages.h"
#include "TWykres.h"
#include "TextTranslation.h"
#include "Trys_Objekt.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Pixels of a colour close to the given one inside a rectangle of the image.
int CountNear(const QImage& image, const QRect& rect, QColor colour)
{
    int count = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                < 90)
                ++count;
        }
    return count;
}

// Sorption isotherm of a mineral plaster (a GAB-like shape), water content [kg/m3] over relative humidity.
double WaterContent(double phi)
{
    const double c = 20;
    const double k = 0.8;
    const double wm = 6;
    return wm * c * k * phi / ((1 - k * phi) * (1 - k * phi + c * k * phi));
}

// Liquid transport coefficient [m2/s] growing exponentially with the water content, up to free saturation.
double LiquidTransport(double w)
{
    return 1e-10 * std::pow(1000.0, w / 250.0);
}

void DrawDiagrams(Trys_Objekt& rys)
{
    TWykres sorption(QStringLiteral("Moisture storage function"), 3, 2.5, 15, 8, 0, 40, 10, 0, 1, 0.2,
        QStringLiteral("Water content [kg/m^3]"), QStringLiteral("Relative humidity [-]"), rys);
    sorption.DrawAxes(false);
    const int absorption
        = sorption.AddCurve(0, QColor(200, 30, 30), 0.04, QStringLiteral("Absorption"), 0, 0);
    const int desorption
        = sorption.AddCurve(1, QColor(30, 60, 200), 0.04, QStringLiteral("Desorption"), 0.3, 0.15);
    const int measured = sorption.AddCurve(2, QColor(20, 140, 20), 0.03, QStringLiteral("Measured"), 0, 0);
    sorption.ClipToPlot();
    for (int i = 0; i <= 100; ++i) {
        const double phi = i / 100.0;
        sorption.PlotPoint(absorption, phi, WaterContent(phi));
        sorption.PlotPoint(desorption, phi, 1.15 * WaterContent(phi));
    }
    for (int i = 0; i <= 10; ++i)
        sorption.PlotPoint(measured, i / 10.0, 1.05 * WaterContent(i / 10.0));
    sorption.EndClip();
    sorption.DrawCurveLegend();

    TWykres transport(QStringLiteral("Liquid transport coefficient"), 3, 14.5, 15, 8, -11, -6, 1, 0, 250, 50,
        QStringLiteral("D_ws [m^2/s]"), QStringLiteral("Water content [kg/m^3]"), rys);
    transport.SetLogarithmicY(true, false);
    transport.DrawAxes(false);
    const int suction = transport.AddCurve(0, QColor(200, 30, 30), 0.04, QStringLiteral("Suction"), 0, 0);
    const int redistribution
        = transport.AddCurve(1, QColor(30, 60, 200), 0.04, QStringLiteral("Redistribution"), 0.3, 0.15);
    transport.ClipToPlot();
    for (int i = 0; i <= 50; ++i) {
        const double w = i * 5.0;
        transport.PlotPoint(suction, w, w == 0 ? 0.0 : LiquidTransport(w));
        transport.PlotPoint(redistribution, w, 0.1 * LiquidTransport(w));
    }
    transport.EndClip();
    transport.DrawCurveLegend();
}

} // namespace

TEST(DiagramPdf, MaterialFunctionsWithLegendAndLogarithmicAxis)
{
    SetCollectMissing(false);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // VELM_DRAWING_OUTPUT_DIR keeps the PDF and its page image for a person to look at.
    const QString outDir = qEnvironmentVariableIsSet("VELM_DRAWING_OUTPUT_DIR")
        ? qEnvironmentVariable("VELM_DRAWING_OUTPUT_DIR")
        : tmp.path();
    QDir().mkpath(outDir);
    const QString pdfPath = QDir(outDir).filePath(QStringLiteral("diagrams.pdf"));
    EXPECT_EQ(pdfpages::WriteSinglePage(pdfPath, DrawDiagrams), 1);
    EXPECT_TRUE(pdfpages::IsPdf(pdfPath));

    const QString prefix = QDir(outDir).filePath(QStringLiteral("diagrams"));
    QString message;
    const pdfpages::Rendering rendering = pdfpages::RenderToPng(pdfPath, prefix, 100, true, &message);
    if (rendering == pdfpages::Rendering::NoRenderer)
        GTEST_SKIP() << pdfpages::NoRendererText;
    ASSERT_EQ(rendering, pdfpages::Rendering::Done) << message.toStdString();
    const QImage image(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull());

    const double px = 100 / 2.54; // pixels per cm
    const auto area = [px](double x, double y, double w, double h) {
        return QRect(int(x * px), int(y * px), int(w * px), int(h * px));
    };
    // The frames' left edges.
    EXPECT_GT(CountNear(image, area(2.95, 2.5, 0.1, 8), Qt::black), 100);
    EXPECT_GT(CountNear(image, area(2.95, 14.5, 0.1, 8), Qt::black), 100);
    // Red and blue curves inside both plots, the green circles inside the upper one.
    EXPECT_GT(CountNear(image, area(4, 2.5, 14, 8), QColor(200, 30, 30)), 200);
    EXPECT_GT(CountNear(image, area(4, 2.5, 14, 8), QColor(30, 60, 200)), 100);
    EXPECT_GT(CountNear(image, area(3, 2.5, 15, 8), QColor(20, 140, 20)), 20);
    EXPECT_GT(CountNear(image, area(3, 14.5, 15, 8), QColor(200, 30, 30)), 200);
    EXPECT_GT(CountNear(image, area(3, 14.5, 15, 8), QColor(30, 60, 200)), 100);
    // Nothing of the curves escapes the clip to the right of the plots.
    EXPECT_EQ(CountNear(image, area(18.2, 2, 2.5, 22), QColor(200, 30, 30)), 0);
}

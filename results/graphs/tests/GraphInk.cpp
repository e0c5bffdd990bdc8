// SPDX-License-Identifier: MIT
#include "GraphInk.h"

#include "ColorTools.h"
#include "TGrafika_TypLS.h"

#include <QFile>
#include <QtEndian>
#include <cmath>

namespace graphink {

namespace {

    using B = TBild_TypLS;
    using K = TKurve_TypLS;

    // Compared with the picture's CurveUnitKind() in PlottedPoints, where it selects the curves
    // that can be shown as volume percent.
    constexpr int WaterContentKind = 3;

    // An unnamed graph is reported by its position counted from one, so index 0 reads "graph 1".
    QString GraphName(const TBildBlatt_TypLS& graph, int index)
    {
        const QString name = graph.Picture().GetString(B::fName);
        return name.isEmpty() ? QStringLiteral("graph %1").arg(index + 1) : name;
    }

} // namespace

// Walks x and y side by side with separate start offsets and strides, because the two files are
// laid out differently. Reading stops at the first value that would lie outside the file, so a
// short file yields the points before that place.
std::vector<QPointF> PlottedPoints(
    const TBildBlatt_TypLS& graph, int curveIndex, const GraphResultSource& source)
{
    std::vector<QPointF> points;
    const TBild_TypLS& picture = graph.Picture();
    const TKurveBild_TypLS* curvePicture = picture.CurvePictures().At(curveIndex);
    if (!curvePicture || !source.grafika)
        return points;
    const TKurve_TypLS& curve = curvePicture->Curve();
    if (curve.GetBoolean(K::fIsMeasuredCurve))
        return points;
    const TGrafika_TypLS& g = *source.grafika;
    const bool course = picture.GetBoolean(B::fIsCourse);
    QFile file(course ? source.courseFile : source.profileFile);
    if (!file.open(QIODevice::ReadOnly))
        return points;
    const QByteArray bytes = file.readAll();
    const bool int16 = curve.GetBoolean(K::fNum6);
    const double divisor = int16 ? curve.GetDouble(K::fNum7) : 1.0;
    const qint64 count = course ? g.GetLongInt(TGrafika_TypLS::fElementCountCourses)
                                : g.GetLongInt(TGrafika_TypLS::fElementCountProfiles);
    const qint64 xStart = course ? g.GetLongInt(TGrafika_TypLS::fStampByteCountCourses)
                                 : g.GetLongInt(TGrafika_TypLS::fStampByteCountProfiles);
    // A course file holds whole records, so time and value both advance by the record length in
    // bytes: a time and two values make 12. A profile file holds one block per quantity, so
    // neighbouring values are 4 bytes apart, or 2 when stored as 16-bit integers.
    const qint64 xStride = course ? g.GetLongInt(TGrafika_TypLS::fBlockCountCourses) : 4;
    const qint64 yStride = course ? xStride : (int16 ? 2 : 4);
    // The offset counts from the start of the file, head included: behind a 14-byte head and a
    // 4-byte time the first value is at 18, and with 8-byte records the value of k = 2 is at 34.
    const qint64 yStart = curve.GetLongInt(K::fPosition);
    const int unit = picture.GetSmallInt(B::fUnitID);
    // Course times are stored in hours: 48 h become 2 with unit 1 (days), 8760 h become 1 with
    // unit 2 (years).
    const double timeDivisor = !course ? 1.0 : unit == 1 ? 24.0 : unit == 2 ? 8760.0 : 1.0;
    // 150 kg/m3 of water plots as 15 volume percent.
    const double display
        = picture.CurveUnitKind() == WaterContentKind && graph.GetBoolean(TBildBlatt_TypLS::fIsVolumePercent)
        ? 0.1
        : 1.0;
    // The bounds are tested before the read, and `value` is left as it was when the four bytes do
    // not fit.
    const auto floatAt = [&bytes](qint64 at, double& value) {
        if (at < 0 || at + 4 > bytes.size())
            return false;
        value = std::bit_cast<float>(qFromLittleEndian<quint32>(bytes.constData() + at));
        return true;
    };
    for (qint64 k = 0; k < count; ++k) {
        double x = 0;
        double y = 0;
        if (!floatAt(xStart + k * xStride, x))
            break;
        const qint64 at = yStart + k * yStride;
        if (int16) {
            if (at < 0 || at + 2 > bytes.size())
                break;
            // A stored 1234 with divisor 100 gives 12.34.
            y = qFromLittleEndian<qint16>(bytes.constData() + at) / divisor;
        } else if (!floatAt(at, y)) {
            break;
        }
        points.emplace_back(x / timeDivisor, y * display);
    }
    return points;
}

curveink::PlotArea AreaOf(const TBildBlatt_TypLS& graph, const QRectF& framePixels)
{
    curveink::PlotArea area;
    area.pixels = framePixels;
    area.xMin = graph.Values.xMin.value;
    area.xMax = graph.Values.xMax.value;
    area.yMin = graph.Values.yMin.value;
    area.yMax = graph.Values.yMax.value;
    return area;
}

QRectF FrameOnPage(const TBildBlatt_TypLS& graph, double pixelsPerCm, QPointF origin)
{
    const GraphValues& v = graph.Values;
    return curveink::CmToPixels(
        QRectF(v.left.value, v.top.value, v.width.value, v.height.value), pixelsPerCm, origin);
}

QString PageCheck::Describe() const
{
    return QStringLiteral("%1 curves looked at, %2 not; %3")
        .arg(curves)
        .arg(skipped)
        .arg(failures.isEmpty() ? QStringLiteral("each in its place") : failures.join(QStringLiteral("; ")));
}

// Invalid graphs are passed over without a failure, as the renderer does not draw them. For the
// others the file points are filtered, sampled and looked for in the picture, and each curve ends
// up either in `curves` or in `skipped`.
PageCheck CheckPage(const QImage& picture, const TBlatt_TypLS& page,
    const std::function<std::optional<QRectF>(int)>& frame, const GraphResultSource& source, int samples,
    double share)
{
    PageCheck check;
    for (int g = 0; g < page.Graphs().Count(); ++g) {
        const TBildBlatt_TypLS* graph = page.Graphs().At(g);
        if (!graph || !graph->Values.valid)
            continue;
        const std::optional<QRectF> pixels = frame(g);
        if (!pixels) {
            check.failures << GraphName(*graph, g) + QStringLiteral(": not drawn");
            continue;
        }
        const curveink::PlotArea area = AreaOf(*graph, *pixels);
        const TkolKurvenBild_typLS& curves = graph->Picture().CurvePictures();
        for (int c = 0; c < curves.Count(); ++c) {
            const TKurveBild_TypLS* curvePicture = curves.At(c);
            if (!curvePicture)
                continue;
            const QColor colour = ColorToQColor(curvePicture->GetLongInt(TKurveBild_TypLS::fColor));
            const std::vector<QPointF> points = PlottedPoints(*graph, c, source);
            // The grid and the frame are drawn over the curves: points on a grid line are left out.
            const auto onGrid = [](double value, double from, double step, double pixelsPerUnit) {
                // Without a positive step there are no grid lines to avoid, and the division below
                // would be meaningless.
                if (!(step > 0) || !(pixelsPerUnit > 0))
                    return false;
                // Distance to the nearest grid line, in pixels. With lines every 10 from 0 and 5
                // pixels per unit, 20.1 is half a pixel from the line at 20 and is dropped, while
                // 21 is 5 pixels away and stays.
                const double k = std::round((value - from) / step);
                return std::abs(value - (from + k * step)) * pixelsPerUnit < 2;
            };
            const GraphValues& v = graph->Values;
            const double xPixels = pixels->width() / (v.xMax.value - v.xMin.value);
            const double yPixels = pixels->height() / (v.yMax.value - v.yMin.value);
            std::vector<QPointF> inside;
            for (const QPointF& p : points)
                if (area.Holds(p.x(), p.y()) && !onGrid(p.y(), v.yMin.value, v.stepY.value, yPixels)
                    && !onGrid(p.x(), v.xMin.value, v.stepX.value, xPixels))
                    inside.push_back(p);
            // Pale means that even the weakest channel is above 215: (220, 230, 255) is skipped,
            // but pure yellow has a blue of 0 and is checked.
            const bool pale = std::min({ colour.red(), colour.green(), colour.blue() }) > 215;
            // An averaged curve is drawn through block means, so the single file points need not
            // lie on it. Measured curves and unreadable files arrive here with no points.
            if (graph->Values.averaging || pale || inside.empty()) {
                ++check.skipped;
                continue;
            }
            const curveink::CurveCheck found
                = curveink::CheckCurve(picture, area, curveink::Samples(inside, samples), colour);
            if (found.samples == 0) { // every point on the frame
                ++check.skipped;
                continue;
            }
            ++check.curves;
            // The share applies to the samples actually tested, not to the number asked for: with
            // 12 tested and a share of 0.75, 9 hits pass and 8 fail.
            if (found.found < share * found.samples)
                check.failures << GraphName(*graph, g) + QStringLiteral(" / ")
                        + curvePicture->Curve().GetString(K::fLegendName) + QStringLiteral(": ")
                        + found.Describe();
        }
    }
    return check;
}

} // namespace graphink

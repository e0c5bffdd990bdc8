// SPDX-License-Identifier: MIT
// The radiation rose.
#include "TRadiationRose.h"

#include "NumericHelpers.h"
#include "TAnalysis.h"
#include "TPQTable.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kQuantityRadiationSum = 40;

// The Qt angle [°] (anticlockwise from three o'clock) of a rose azimuth: south points down (−90°), west
// left (180°).
double QtAngle(double azimuth)
{
    return -90.0 - azimuth * 180.0 / kPi;
}

QRectF Circle(double radius)
{
    return QRectF(kRoseCentre - radius, kRoseCentre - radius, 2 * radius, 2 * radius);
}

} // namespace

QStringList RoseDirectionLabels()
{
    QStringList labels;
    for (const char* label : { "S", "SW", "W", "NW", "N", "NE", "E", "SE" })
        labels.append(TranslateText(QString::fromLatin1(label)));
    return labels;
}

TRadiationRose::TRadiationRose(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(kRoseSize, kRoseSize);
    setMouseTracking(true);
    setObjectName(QStringLiteral("Rose"));
}

void TRadiationRose::SetSums(const TRadiationSum* sums)
{
    m_sums = sums;
    update();
}

void TRadiationRose::Paint(QPainter& painter) const
{
    static const TRadiationSum empty;
    const TRadiationSum& sums = m_sums != nullptr ? *m_sums : empty;
    const QColor face = palette().color(QPalette::Button);
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);

    // Cells: for each orientation the inclinations from the wall inwards; a cell is the quadrilateral
    // between its azimuths α ± π/16 and inclinations β − π/24 .. β + π/24 (the wall only to β), with a pie
    // slice out to its outer radius so that the outer edge is round.
    for (int o = 0; o < kOrientations; ++o) {
        const double alpha = OrientationAzimuth(o);
        for (int n = kInclinations; n >= 0; --n) {
            const QColor colour = sums.CellColour(o, n, face);
            painter.setBrush(colour);
            painter.setPen(colour);
            const double beta = InclinationAngle(n);
            const double outer = n == kInclinations ? 0.0 : kPi / 24;
            const QPoint corners[] = { PolarToClient(alpha - kPi / 16, beta - kPi / 24),
                PolarToClient(alpha - kPi / 16, beta + outer), PolarToClient(alpha + kPi / 16, beta + outer),
                PolarToClient(alpha + kPi / 16, beta - kPi / 24) };
            painter.drawPolygon(corners, 4);
            if (n >= 1) {
                const double radius = n * kRoseRadius / 6.0 + (n == kInclinations ? 0.0 : kRoseRadius / 12.0);
                painter.drawPie(Circle(radius), static_cast<int>(std::lround(QtAngle(alpha + kPi / 16) * 16)),
                    static_cast<int>(std::lround(22.5 * 16)));
            }
        }
    }
    // The horizontal sum in the centre.
    const QColor centre = sums.CellColour(0, 0, face);
    painter.setBrush(centre);
    painter.setPen(centre);
    painter.drawEllipse(Circle(kRoseRadius / 12.0));

    // Rings of 30°, 60° and 90° inclination, each labelled below its top.
    painter.setBrush(Qt::NoBrush);
    const QFontMetrics metrics(font);
    for (int ring = 1; ring <= 3; ++ring) {
        const int radius = ring * kRoseRadius / 3;
        painter.setPen(QPen(Qt::black, ring == 3 ? 2 : 1));
        painter.drawEllipse(Circle(radius));
        painter.setPen(QPen(Qt::black, 1));
        const QString label = QString::number(ring * 30) + QChar(0x00B0);
        painter.drawText(QPoint(kRoseCentre + 3, kRoseCentre - radius + 3 + metrics.ascent()), label);
    }

    // Four axes through the centre, with the direction labels 13 pixels beyond the outer ring.
    const QStringList labels = RoseDirectionLabels();
    const double labelInclination = kPi / 2 + 13.0 / kRoseRadius * kPi / 2;
    for (int i = 0; i < 4; ++i) {
        const double alpha = i * kPi / 4;
        painter.setPen(QPen(Qt::black, i % 2 == 0 ? 2 : 1));
        painter.drawLine(PolarToClient(alpha, kPi / 2), PolarToClient(alpha + kPi, kPi / 2));
        painter.setPen(QPen(Qt::black, 1));
        for (const auto& [angle, label] :
            { std::pair { alpha, labels[i] }, std::pair { alpha + kPi, labels[i + 4] } }) {
            const QPoint at = PolarToClient(angle, labelInclination);
            QRect box = metrics.boundingRect(label);
            box.moveCenter(at);
            painter.drawText(box, Qt::AlignCenter, label);
        }
    }
    painter.restore();
}

QString TRadiationRose::HintAt(QPoint point) const
{
    int o = 0;
    int n = 0;
    if (m_sums == nullptr || m_sums->IsEmpty() || !RoseCellAt(point, o, n))
        return {};
    double value = m_sums->CellValue(o, n); // [kW h/m²], the SI unit of the quantity
    PQConvert(kQuantityRadiationSum, value, kSystemSI, kFormDirect, GetUnitSystem(), kFormDirect, value);
    return QString::number(static_cast<long long>(std::trunc(value))) + QLatin1Char(' ')
        + PQUnitText(kQuantityRadiationSum, GetUnitSystem(), true);
}

void TRadiationRose::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter);
}

void TRadiationRose::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const QString hint = HintAt(point);
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(mapToGlobal(point + QPoint(3, 3)), hint, this);
}

void TRadiationRose::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

TRadiationScale::TRadiationScale(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RoseScale"));
    setFixedSize(Width, kRoseSize);
}

QRect TRadiationScale::Bar() const
{
    // As high as the rose's outer ring, so that the scale stands beside the rose's cells.
    return QRect(2, kRoseCentre - kRoseRadius, 8, 2 * kRoseRadius);
}

std::vector<TRadiationScale::Tick> TRadiationScale::Ticks() const
{
    double top = kRadiationColourTop; // [kW h/m²]
    PQConvert(kQuantityRadiationSum, top, kSystemSI, kFormDirect, GetUnitSystem(), kFormDirect, top);
    const AxisScale scale = CalcAxisScale(4, 0.0, top);
    const QRect bar = Bar();
    std::vector<Tick> ticks;
    for (double v = 0.0; v <= top * (1 + 1e-9); v += scale.step) {
        const int y = bar.bottom() - static_cast<int>(std::lround(v / top * (bar.height() - 1)));
        ticks.push_back({ v, y });
    }
    return ticks;
}

void TRadiationScale::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect bar = Bar();
    // One line per pixel row in the colour of the sum at that height.
    for (int row = 0; row < bar.height(); ++row) {
        const double sum = kRadiationColourTop * (bar.height() - 1 - row) / std::max(1, bar.height() - 1);
        painter.setPen(RadiationColour(sum));
        painter.drawLine(bar.left(), bar.top() + row, bar.right(), bar.top() + row);
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (const Tick& tick : Ticks()) {
        painter.drawLine(bar.right() + 1, tick.y, bar.right() + 3, tick.y);
        const QString label = QString::number(static_cast<long long>(std::lround(tick.value)));
        painter.drawText(QPoint(bar.right() + 5, tick.y + metrics.ascent() / 2 - 1), label);
    }
}

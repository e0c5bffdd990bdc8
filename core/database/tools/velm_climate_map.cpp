// SPDX-License-Identifier: MIT
// Draws the picture of a climate map: the land outlines of the map's area (from a file of rings of
// longitude,latitude pairs, data/maps/land-110m.txt), a graticule and a frame, 826 × 1000 pixels, as PNG.
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 826; // [px], the size every map picture is shown at
constexpr int kHeight = 1000; // [px]

bool ParseDegrees(const QString& text, double& value)
{
    const std::string s = text.toStdString();
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    return result.ec == std::errc() && result.ptr == s.data() + s.size() && std::isfinite(value);
}

// Reads the rings of a land file: one ring per line, "lon,lat lon,lat ..."; lines starting with '#' are
// comments.
bool ReadLand(const QString& fileName, std::vector<std::vector<QPointF>>& rings)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        std::vector<QPointF> ring;
        for (const QString& pair : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList parts = pair.split(QLatin1Char(','));
            double lon = 0, lat = 0;
            if (parts.size() != 2 || !ParseDegrees(parts[0], lon) || !ParseDegrees(parts[1], lat))
                return false;
            ring.emplace_back(lon, lat);
        }
        if (ring.size() >= 3)
            rings.push_back(std::move(ring));
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream err(stderr);
    double west = 0, east = 0, south = 0, north = 0;
    if ((arguments.size() != 6 && arguments.size() != 7) || !ParseDegrees(arguments[2], west)
        || !ParseDegrees(arguments[3], east) || !ParseDegrees(arguments[4], south)
        || !ParseDegrees(arguments[5], north) || !(west < east) || !(south < north) || west < -180
        || east > 180 || south < -90 || north > 90) {
        err << "usage: velm-climate-map <output.png> <west> <east> <south> <north> [<land.txt>]   (degrees, "
               "east and north positive)\n";
        return 2;
    }

    // Plate carrée of the area: x grows with longitude, y with decreasing latitude; a location at
    // (longitude, latitude) sits at PosX = (longitude − west) / (east − west) · 826 and
    // PosY = (north − latitude) / (north − south) · 1000.
    const auto x = [&](double longitude) { return (longitude - west) / (east - west) * kWidth; };
    const auto y = [&](double latitude) { return (north - latitude) / (north - south) * kHeight; };

    std::vector<std::vector<QPointF>> rings;
    if (arguments.size() == 7 && !ReadLand(arguments[6], rings)) {
        err << arguments[6] << ": cannot be read as rings of longitude,latitude pairs\n";
        return 1;
    }

    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xF7, 0xFA)); // sea
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // Land: every ring in one path, so that a ring inside another (a lake) stays open.
        QPainterPath land;
        land.setFillRule(Qt::OddEvenFill);
        for (const std::vector<QPointF>& ring : rings) {
            QPolygonF polygon;
            for (const QPointF& p : ring)
                polygon << QPointF(x(p.x()), y(p.y()));
            land.addPolygon(polygon);
            land.closeSubpath();
        }
        painter.setPen(QPen(QColor(0x6E, 0x8B, 0x5A), 1));
        painter.setBrush(QColor(0xE4, 0xEA, 0xD2));
        painter.drawPath(land);
        painter.setBrush(Qt::NoBrush);
        const QPen minor(QColor(0xC8, 0xD0, 0xD8), 1);
        const QPen major(QColor(0x70, 0x7C, 0x88), 1);
        // One line per whole degree, every fifth one darker.
        for (int lon = static_cast<int>(std::ceil(west)); lon <= static_cast<int>(std::floor(east)); ++lon) {
            painter.setPen(lon % 5 == 0 ? major : minor);
            const int px = static_cast<int>(std::lround(x(lon)));
            painter.drawLine(px, 0, px, kHeight - 1);
        }
        for (int lat = static_cast<int>(std::ceil(south)); lat <= static_cast<int>(std::floor(north));
             ++lat) {
            painter.setPen(lat % 5 == 0 ? major : minor);
            const int py = static_cast<int>(std::lround(y(lat)));
            painter.drawLine(0, py, kWidth - 1, py);
        }
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, kWidth - 1, kHeight - 1);
        painter.drawRect(1, 1, kWidth - 3, kHeight - 3);
    }
    // Few colours: an indexed picture keeps the seed small.
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    if (!indexed.save(arguments[1], "PNG")) {
        err << arguments[1] << ": cannot be written\n";
        return 1;
    }
    return 0;
}

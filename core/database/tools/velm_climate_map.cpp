// SPDX-License-Identifier: MIT
// Draws the picture of a climate map: a graticule of the map's area in a frame, 826 × 1000 pixels, as PNG.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr int kWidth = 826; // [px], the size every map picture is shown at
constexpr int kHeight = 1000; // [px]

bool ParseDegrees(const QString& text, double& value)
{
    const std::string s = text.toStdString();
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    return result.ec == std::errc() && result.ptr == s.data() + s.size() && std::isfinite(value);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream err(stderr);
    double west = 0, east = 0, south = 0, north = 0;
    if (arguments.size() != 6 || !ParseDegrees(arguments[2], west) || !ParseDegrees(arguments[3], east)
        || !ParseDegrees(arguments[4], south) || !ParseDegrees(arguments[5], north) || !(west < east)
        || !(south < north) || west < -180 || east > 180 || south < -90 || north > 90) {
        err << "usage: velm-climate-map <output.png> <west> <east> <south> <north>   (degrees, east and "
               "north "
               "positive)\n";
        return 2;
    }

    // Plate carrée of the area: x grows with longitude, y with decreasing latitude; a location at
    // (longitude, latitude) sits at PosX = (longitude − west) / (east − west) · 826 and
    // PosY = (north − latitude) / (north − south) · 1000.
    const auto x = [&](double longitude) { return (longitude - west) / (east - west) * kWidth; };
    const auto y = [&](double latitude) { return (north - latitude) / (north - south) * kHeight; };

    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xF7, 0xFA));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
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

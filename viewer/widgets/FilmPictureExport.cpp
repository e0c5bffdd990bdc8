// SPDX-License-Identifier: MIT
// Exports of a film canvas's current frame: the picture as a bitmap file or on the clipboard, and the
// current time step's profiles as a tab-separated text.
#include "FilmPictureExport.h"

#include "DatePattern.h"
#include "FilmCanvasLayout.h"
#include "FilmValues.h"
#include "NumericText.h"
#include "TFilmCanvas.h"
#include "TextTranslation.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <algorithm>

namespace {

QString Number(double value)
{
    return qstr::FloatToGeneralText(value, 5);
}

QString Bracketed(const QString& unit)
{
    return QLatin1Char('[') + unit + QLatin1Char(']');
}

double ValueAt(const TFilmKurve* curve, std::size_t element)
{
    return curve && element < curve->Values.size() ? curve->Values[element] : 0.0;
}

double BoundaryOf(const TFilmKurve* curve, int side)
{
    return curve ? curve->Boundary[side] : 0.0;
}

} // namespace

bool ExportPicture(const TFilmCanvas& canvas, const QString& fileName)
{
    const QImage& image = canvas.Frame().Image();
    if (image.isNull())
        return false;
    if (fileName.isEmpty()) {
        QGuiApplication::clipboard()->setImage(image);
        return true;
    }
    if (!fileName.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        return false;
    return image.save(fileName, "BMP");
}

QByteArray TimestepAscText(const TFilmCanvas& canvas)
{
    const FilmFrame& frame = canvas.Frame();
    const TFilmDataSource& source = frame.Source();
    const bool si = frame.Options.UnitsSI;
    const bool reduced = frame.Options.ReducedUnits;
    const QString tab = QStringLiteral("\t");
    const QString eol = QStringLiteral("\r\n");
    // Columns after the position: temperature, humidity (or vapour pressure), water content, dew point.
    const int kinds[4] = { fkTemperature, fkHumidity, fkWaterContent, fkDewPoint };
    const TFilmKurve* curves[4] = {};
    for (int k = 0; k < 4; ++k)
        curves[k] = frame.CurveOfKind(kinds[k]);
    const TFilmBar* bars[2] = { &frame.RadiationBar, &frame.SecondBar };
    const QString boundary
        = QLatin1Char('(') + TranslateText(QStringLiteral("Boundary Cond. ")) + QStringLiteral(")\t");

    const double now = source.CurrentDateTime();
    QString text = QStringLiteral("Velm Export Timestep") + eol;
    text += FormatDatePattern(ShortDateFormatLower(source.AbsoluteYears), now) + tab
        + FormatDatePattern(QStringLiteral("hh:nn"), now) + eol;

    QString names = QStringLiteral("Position");
    QString units = Bracketed(si ? QStringLiteral("cm") : QStringLiteral("in"));
    for (int k = 0; k < 4; ++k) {
        const bool alt = curves[k] && curves[k]->AltUnit;
        names += tab + TranslateText(FilmCurveName(kinds[k], alt));
        units += tab + Bracketed(FilmCurveUnit(kinds[k], si, alt, reduced));
    }
    for (const TFilmBar* bar : bars) {
        names += tab + TranslateText(bar->Title);
        units += tab + Bracketed(bar->Unit);
    }
    text += names + eol + units + eol;

    text += boundary + Number(BoundaryOf(curves[0], 0)) + tab + Number(BoundaryOf(curves[1], 0))
        + QStringLiteral("\t\t\t") + Number(bars[0]->Value) + tab + Number(bars[1]->Value) + eol;
    for (std::size_t e = 0; e < static_cast<std::size_t>(std::max(source.ElementCount, 0)); ++e) {
        const double centre = e < source.ElementCentres.size() ? source.ElementCentres[e] : 0.0; // [cm]
        text += Number(FilmValueToIP(4, si, false, centre));
        for (const TFilmKurve* curve : curves)
            text += tab + Number(ValueAt(curve, e));
        text += eol;
    }
    text += boundary + Number(BoundaryOf(curves[0], 1)) + tab + Number(BoundaryOf(curves[1], 1)) + eol;
    return text.toUtf8();
}

bool ExportTimestepAsc(const TFilmCanvas& canvas, const QString& fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = TimestepAscText(canvas);
    return file.write(text) == text.size() && file.commit();
}

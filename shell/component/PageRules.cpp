// SPDX-License-Identifier: MIT
#include "PageRules.h"

#include "NumericText.h"
#include "TBauteil_LS.h"
#include "TSchicht.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace pages {

namespace {

    // Rows are the building height position, columns the exposure position: a building between the
    // two heights (row 1) in sheltered exposure (column 2) gets 1.0. In the last row the exposure
    // makes no difference.
    constexpr double kExposure[3][3] = { { 1.4, 1.0, 0.7 }, { 1.4, 1.2, 1.0 }, { 1.5, 1.5, 1.5 } };

    bool ParseRange(const QString& text, double& value, double minimum, double maximum)
    {
        return qstr::ParseFloatRange(text, value, minimum, maximum);
    }

} // namespace

std::optional<double> ExposureFactorFromTable(int heightPosition, int exposurePosition)
{
    // Qt's lists report -1 when nothing is selected, so both ends are tested before the positions
    // index the array.
    if (heightPosition < 0 || heightPosition > 2 || exposurePosition < 0 || exposurePosition > 2)
        return std::nullopt;
    return kExposure[heightPosition][exposurePosition];
}

QString ExposureFactorText(double value)
{
    return QLocale::c().toString(value, 'f', 1);
}

bool ExposureFactorIsFree(const QString& feText, int heightPosition, int exposurePosition)
{
    const std::optional<double> table = ExposureFactorFromTable(heightPosition, exposurePosition);
    double fe = 0;
    // Without a table entry, or with a text that is no number from 0 to 5, there is nothing to
    // match and the factor counts as free. At positions 1 and 1 the table gives 1.2, so "1.2" is
    // not free and "1.3" is.
    if (!table || !ParseRange(feText, fe, 0, 5))
        return true;
    return std::abs(fe - *table) > 1e-6;
}

int DepositionPosition(const QString& fdText)
{
    double fd = 0;
    if (!ParseRange(fdText, fd, 0, 5))
        return 0;
    if (std::abs(fd - 0.35) <= 1e-6)
        return 1;
    if (std::abs(fd - 0.5) <= 1e-6)
        return 2;
    if (std::abs(fd - 1.0) <= 1e-6)
        return 3;
    return 0;
}

DepositionChoice DepositionFactorText(int position)
{
    switch (position) {
    case 1:
        return { QStringLiteral("0.35"), true };
    case 2:
        return { QStringLiteral("0.5"), true };
    case 3:
        return { QStringLiteral("1"), true };
    default:
        return { QString(), false };
    }
}

bool HeightChoiceIsStale(bool pictureShown, bool heightFound, const QString& heightR1,
    const QString& heightR2, const QString& r1, const QString& r2)
{
    // Compared as texts: "1.0" for R1 counts as stale here, though its value is 1.
    if (!pictureShown)
        return r1.trimmed() != QStringLiteral("1") || r2.trimmed() != QStringLiteral("0");
    if (!heightFound)
        return true;
    auto differs = [](const QString& a, const QString& b) {
        double x = 0;
        double y = 0;
        // Texts that do not both parse still match when they are equal apart from outer blanks. Of
        // two numbers, 0.07 and 0.0702 lie 2e-4 apart and so differ.
        if (!ParseRange(a, x, -1e30, 1e30) || !ParseRange(b, y, -1e30, 1e30))
            return a.trimmed() != b.trimmed();
        return std::abs(x - y) > 1e-4;
    };
    return differs(heightR1, r1) || differs(heightR2, r2);
}

bool IsNoRainAbsorptionValue(const QString& value)
{
    return value.trimmed().endsWith(u'-');
}

QString ComboHintText(const QString& caption1, const QString& value1, const QString& caption2,
    const QString& value2, const QString& unit, int lines)
{
    const QString v1 = value1.trimmed();
    // The first value alone decides whether there is a hint; the second may be empty and still
    // gets its line.
    if (v1.isEmpty() || v1 == QStringLiteral("---"))
        return QString();
    const QString u = unit.trimmed();
    auto line = [&](const QString& caption, const QString& value) {
        QString text = caption.trimmed() + QStringLiteral(" = ") + value.trimmed();
        if (!u.isEmpty())
            text += u' ' + u;
        return text;
    };
    QString text = line(caption1, v1);
    if (lines == 2)
        text += QStringLiteral("\r\n") + line(caption2, value2);
    return text;
}

bool ApplyInitialRH(TBauteil_LS& component, const QString& humidityText)
{
    double rh = 0;
    // Parsed once before the loop, so that the layers are either all set from the number or all
    // emptied.
    const bool valid = ParseRange(humidityText, rh, 0, 1);
    for (int i = 0; i < component.Layers.Count(); ++i) {
        TSchicht& layer = *component.Layer(i);
        if (valid)
            layer.SetInitialWaterContent(rh);
        else
            layer.SetString(TSchicht::fInitialWC, QString());
    }
    return valid;
}

QString HeightNameInUnits(const QString& name, bool ip)
{
    if (!ip)
        return name;
    constexpr double kMetresPerFoot = 0.3048;
    // The word boundary after "m" keeps "10 mm" from being read as metres. 10 / 0.3048 = 32.8 is
    // rounded to "33 ft", and the text between two matches is copied unchanged from where the last
    // match ended.
    static const QRegularExpression metres(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*m\\b"));
    QString text;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = metres.globalMatch(name); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double feet = QLocale::c().toDouble(m.captured(1)) / kMetresPerFoot;
        text += name.mid(from, m.capturedStart() - from) + QString::number(std::lround(feet))
            + QStringLiteral(" ft");
        from = m.capturedEnd();
    }
    return text + name.mid(from);
}

QStringList ExposureHeightTexts(bool ip)
{
    const QString low = HeightNameInUnits(QStringLiteral("10 m"), ip);
    const QString high = HeightNameInUnits(QStringLiteral("20 m"), ip);
    return { u'<' + low, u'>' + low + QStringLiteral(" and <") + high, u'>' + high };
}

} // namespace pages

// SPDX-License-Identifier: MIT
// Summary lines of a side's climate and the header of a KLI file.
#include "ClimateSummary.h"

#include "FileBounds.h"
#include "FileRoutines.h"
#include "SorvaneBinding.h"
#include "TClimateDataConnector.h"
#include "TPQTable.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QFile>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr int32_t kTemperature = 14;
constexpr int32_t kVolume = 26;
constexpr int32_t kMoistureRate = 28;
constexpr int32_t kAirChangeRate = 29;
constexpr int32_t kHumidityRatio = 44;

// The part of a display name after its last folder separator.
QString FilePart(const QString& name)
{
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(slash + 1);
}

// A derived climate's standard, extended for an interior side of its own by the file it derives from.
QString DerivedFrom(IClimate& climate, const char* standard)
{
    QString text = QString::fromLatin1(standard);
    auto* impl = dynamic_cast<TClimateImpl*>(&climate);
    if (climate.GetSide() == 1 && !(impl && impl->GetUseClimateFileLink()))
        text += QStringLiteral("; ") + TranslateText("derived from") + QLatin1Char(' ')
            + FilePart(ClimateDisplayName(climate));
    return text;
}

} // namespace

QString SineCurveChoiceName(int choice)
{
    static const char* const names[] = { "Indoor Condition, Low Moisture Load",
        "Indoor Condition, Medium Moisture Load", "Indoor Condition, High Moisture Load", "Outdoor Condition",
        "User Definied Sine Curve Parameter" };
    return choice >= 0 && choice < 5 ? TranslateText(names[choice]) : QString();
}

QString EN13788ChoiceName(int choice)
{
    if (choice >= 0 && choice < 4)
        return TranslateText("Humidity Class") + QLatin1Char(' ') + QString::number(choice + 1);
    return choice == 4 ? TranslateText("User Defined") : QString();
}

QString EN15026ChoiceName(int choice)
{
    static const char* const names[] = { "Normal Moisture Load", "High Moisture Load" };
    return choice >= 0 && choice < 2 ? TranslateText(names[choice]) : QString();
}

QString ShownQuantityText(int32_t id, const QString& stored)
{
    double value = 0.0;
    if (!PQTable().Contains(id) || !ParseFloatComma(stored.trimmed(), value) || !std::isfinite(value))
        return stored;
    const TPQDataSet& row = PQTable().Row(id);
    const int digits = IsIPUnits() ? row.m_ipDigits : row.m_siDigits;
    // Decimals for the significant digits; the whole number always stays.
    const int whole = value != 0.0 ? int(std::floor(std::log10(std::abs(value)))) + 1 : 1;
    const int decimals = std::clamp(digits - whole, 0, 8);
    QString text = QString::number(value, 'f', decimals);
    if (decimals > 0) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (stored.contains(QLatin1Char(',')))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString MoistureRateText(int bedrooms, bool jettedTub)
{
    // The design rate of the dwelling in kg/s; user-defined flag and user rate 0.
    const double rate = ClimLibGetMGR(0, bedrooms, jettedTub ? 1 : 0, 0.0);
    if (IsIPUnits())
        return QString::number(ConvertUnits(kMoistureRate, false, rate), 'f', 2);
    // Exponent form with 3 significant digits, independent of the process locale.
    char buffer[32];
    const auto result
        = std::to_chars(buffer, buffer + sizeof(buffer), rate, std::chars_format::scientific, 2);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

void ClimateSummaryText(IClimate& climate, QStringList& labels, QStringList& values)
{
    labels.clear();
    values.clear();
    auto add = [&](const QString& label, const QString& value) {
        labels.append(label);
        values.append(value);
    };
    const QString indoor = TranslateText("Indoor Climate");
    switch (climate.GetClimateTypeID()) {
    case 0:
        add(TranslateText("Location"), FilePart(ClimateDisplayName(climate)));
        break;
    case 1:
        add(indoor, QStringLiteral("WTA Recommendation 6-2-01/E"));
        add(QString(), SineCurveChoiceName(climate.GetWTAMoistureLoadID()));
        break;
    case 2:
        add(indoor, DerivedFrom(climate, "EN 13788"));
        add(QString(),
            EN13788ChoiceName(climate.GetEN13788MoistureLoadID()) + QStringLiteral("; ")
                + TranslateText("Temperature") + QStringLiteral(": ") + climate.GetEN13788Temp()
                + QLatin1Char(' ') + QuantityUnitText(kTemperature));
        break;
    case 3:
        add(indoor, DerivedFrom(climate, "EN 15026"));
        add(QString(), EN15026ChoiceName(climate.GetEN15026MoistureLoadID()));
        break;
    case 4: {
        auto* impl = dynamic_cast<TClimateImpl*>(&climate);
        add(indoor, DerivedFrom(climate, "ASHRAE 160P"));
        const QString t = QuantityUnitText(kTemperature);
        const QString shift = climate.GetASH160FloatShift() + QLatin1Char(' ') + t;
        const QString heating = climate.GetASH160SetPointH() + QLatin1Char(' ') + t;
        const QString cooling = climate.GetASH160SetPointC() + QLatin1Char(' ') + t;
        QString system;
        switch (climate.GetASH160ACSystemID()) {
        case 0:
            system = TranslateText("Heating only") + QStringLiteral("; ") + shift + QStringLiteral("; ")
                + heating;
            break;
        case 1:
            system = TranslateText("Air-conditioning") + QStringLiteral("; ") + shift + QStringLiteral("; ")
                + heating + QStringLiteral("; ") + cooling;
            break;
        default:
            system = TranslateText("AC with Dehumidification") + QStringLiteral("; ") + shift
                + QStringLiteral("; ") + heating + QStringLiteral("; ") + cooling + QStringLiteral("; ")
                + climate.GetASH160SetPointDehum() + QStringLiteral(" %");
            break;
        }
        add(QString(), system);

        // Moisture generation rate, air change rate and volume of the dwelling.
        const QString rate = climate.GetASH160IsUserDefMoisRate()
            ? climate.GetASH160MoisRate()
            : MoistureRateText(climate.GetASH160BedroomCount(), climate.GetASH160HasJettedTub());
        const int construction = climate.GetASH160ConstructionID();
        // Standard construction 0.2 1/h, air-tight construction 0.1 1/h; otherwise the user's rate.
        const QString airChange = construction == 1 || construction == 2
            ? QString::number((3 - construction) * 0.1, 'g', 6)
            : climate.GetASH160AirChangeRate();
        auto quantity = [](int32_t id, const QString& value) {
            return PQShortName(id) + QLatin1Char(' ') + value + QLatin1Char(' ')
                + PQUnitText(id, GetUnitSystem(), false);
        };
        add(QString(),
            quantity(kMoistureRate, rate) + QStringLiteral("; ") + quantity(kAirChangeRate, airChange)
                + QStringLiteral("; ")
                + quantity(kVolume, ShownQuantityText(kVolume, climate.GetASH160Volume())));
        const double ratio = impl ? impl->GetASH160HumidityRatio() : 0.0;
        add(QString(),
            PQName(kHumidityRatio) + QStringLiteral(" Wo ") + QString::number(ratio, 'f', 4)
                + QLatin1Char(' ') + PQUnitText(kHumidityRatio, GetUnitSystem(), false));
        break;
    }
    default:
        add(TranslateText("No Selection"), QString());
        break;
    }
}

void ReadKliFileInfo(const QString& fileName, QStringList& lines)
{
    lines.clear();
    QByteArray bytes;
    if (!ReadRegularFile(fileName, kMaxClimateFileBytes, bytes))
        return;
    QStringList rows = QString::fromLatin1(bytes).split(QLatin1Char('\n'));
    for (QString& row : rows) {
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
    }
    // The header has three lines: magic and period; description, source and the site fields; pressure.
    if (rows.size() < 3)
        return;
    QStringList out;
    out << TranslateText("Info to selected file") << TranslateText("Time period") + rows[0].mid(6, 50);

    // Fixed-width fields of the second line; a field ends early at the end of the line.
    const QString& second = rows[1];
    qsizetype position = 0;
    auto take = [&](qsizetype width) {
        const QString field = second.mid(position, width);
        position += width;
        return field;
    };
    const QString description = take(69);
    if (!description.trimmed().isEmpty())
        out << description.trimmed();
    const QString source = take(80);
    if (!source.trimmed().isEmpty())
        out << TranslateText("Source File: ") + source.trimmed();
    static const char* const siteLabels[]
        = { "Geographic Latitude: ", "Geographic Longitude: ", "Height AMSL",
              "Inclination: ", "Azimuth: ", "Rain Coeff. R1", "Rain Coeff. R2",
              "Mean Indoor Temperature:", "Amplitude of Interior Air Temperature",
              "Mean Indoor RH:", "Amplitude of Interior Relative Humidity" };
    for (int i = 0; i < 11; ++i) {
        QString label = TranslateText(siteLabels[i]);
        if (i == 2)
            label += QStringLiteral(": ");
        out << label + take(7);
    }
    const QString global = take(7);
    if (global != QStringLiteral("       "))
        out << TranslateText("Global Average: ") + global;
    out << TranslateText("Maximum Indoor Temperature on: ") + take(16);
    out << TranslateText("Maximum Indoor RH on: ") + take(16);

    // The third line begins with the air pressure; a line without a number is a broken header.
    const QString pressureText = rows[2].trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    double pressure = 0;
    if (!ParseFloatComma(pressureText, pressure))
        return;
    out << TranslateText("Air Pressure: ") + QString::number(pressure, 'g', 15);
    lines = out;
}

// SPDX-License-Identifier: MIT
// Values at the edges of every quantity through the unit switch: each quantity of the records' quantity table
// in a text field, each field of the surface transfer record and of a layer whose saved scalar names a unit,
// and each parameter of the material record, typed in SI and in IP, switched SI → IP → SI, saved and read
// again (the material also exported to its exchange file and imported): the value is the one typed, or the
// field's range check refused it in the unit shown. Saved and read again in the other system and switched
// back, each comes back as the text typed, while the file's value is the one shown there. The conversions
// are checked against factors written here.
#include "NumericText.h"
#include "ProgramContext.h"
#include "TDB_Material.h"
#include "TLS_Typ.h"
#include "TOberflacheUbergang_LSR.h"
#include "TPQTable.h"
#include "TPTFiler.h"
#include "TSchicht.h"
#include "UnitSystem.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// The IP value of an SI value by the records' quantity table as written down for the program: a factor
// (SI = IP × factor), or a formula for the diffusion resistance factor (5), the sd-value (9) and the
// temperature (14). A negative sd keeps its sign as a negative permeance.
struct OracleRow {
    int32_t id;
    double factorToSI; // 0: a formula
};

const double kFoot = 0.3048;
const OracleRow kOracle[] = {
    { 0, 0.0254 },
    { 1, 16.01846 },
    { 2, 1 },
    { 3, 4186.8 },
    { 4, 1 / 0.57779 },
    { 5, 0 },
    { 6, 16.01846 },
    { 7, 0.4535924 / (0.0254 * 0.0254) },
    { 8, 1 },
    { 9, 0 },
    { 10, 1 / 5.678263 },
    { 11, 1 },
    { 12, 1 / 10.764 },
    { 13, 5.678263 },
    { 14, 0 },
    { 15, 4.882428 },
    { 16, 2.54 },
    { 17, 1 / 1.8 },
    { 18, 0.3048 },
    { 19, 68.94757 },
    { 20, 25.4 },
    { 21, 3.154591 },
    { 22, 1 },
    { 23, 25.4 },
    { 24, (0.45359237 / (kFoot * kFoot * kFoot)) * 1000.0 },
    { 25, 0.001356 },
    { 26, kFoot* kFoot* kFoot },
    { 28, 0.000125998 },
    { 42, 1.96911281e-7 },
    { 43, 1 },
    { 44, 1 },
    { 45, (1055.06 / (kFoot * kFoot)) / 1000000.0 },
    { 46, 2326.009143 },
    { 47, 3.115334646 },
    { 48, 18.288 },
    { 49, 1 },
    { 50, (0.45359237 / (kFoot * kFoot)) * 1000.0 },
};

const OracleRow* FindOracle(int32_t id)
{
    for (const OracleRow& row : kOracle)
        if (row.id == id)
            return &row;
    return nullptr;
}

double OracleToIP(int32_t id, double si)
{
    switch (id) {
    case 5:
        return si <= 1e-10 ? 1e10 : 128.8 / si;
    case 9:
        if (si < 0)
            return 3.28 / si;
        return si <= 1e-10 ? 1e10 : 3.28 / si;
    case 14:
        return si * 1.8 + 32;
    default:
        return si / FindOracle(id)->factorToSI;
    }
}

double OracleToSI(int32_t id, double ip)
{
    switch (id) {
    case 5:
        return ip <= 1e-10 ? 1e10 : 128.8 / ip;
    case 9:
        if (ip < 0)
            return 3.28 / ip;
        if (ip <= 1e-10)
            return 1e10;
        return 3.28 / ip < 1e-10 ? 0.0 : 3.28 / ip;
    case 14:
        return (ip - 32) / 1.8;
    default:
        return ip * FindOracle(id)->factorToSI;
    }
}

double OracleInto(int32_t system, int32_t id, double valueOfOther)
{
    return system == kSystemIP ? OracleToIP(id, valueOfOther) : OracleToSI(id, valueOfOther);
}

std::optional<double> Read(const QString& text)
{
    double value = 0.0;
    if (!ReadNumberText(CommaToPoint(text.trimmed().toStdString()), value))
        return std::nullopt;
    return value;
}

// The value as a user types it into a field of ten characters: the shortest text that reads as the value,
// else the value with as many significant digits as fit.
QString Typed(double value)
{
    char buffer[64];
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, shortest.ptr);
    for (int digits = 15; text.size() > 10 && digits >= 1; --digits) {
        const auto r
            = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
        text.assign(buffer, r.ptr);
    }
    return QString::fromStdString(text);
}

// Typed values at the edges of a quantity in one system: its range's ends, 0, values of many significant
// digits, tiny and huge magnitudes of both signs.
std::vector<QString> EdgeTexts(int32_t id, int32_t system)
{
    UnitSystemScope scope(system);
    const TQuantityInfo info = GetQuantityInfo(id);
    std::vector<QString> texts = { Typed(info.m_minimum), Typed(info.m_maximum), QStringLiteral("0"),
        QStringLiteral("1.23456789"), QStringLiteral("-4.5678901"), QStringLiteral("987654.321"),
        QStringLiteral("0.000017"), QStringLiteral("0.0000007"), QStringLiteral("1.5E-9"),
        QStringLiteral("7.25E+12"), QStringLiteral("-2.5E-7"), QStringLiteral("----") };
    if (id == 9) {
        texts.push_back(QStringLiteral("-0.0000001"));
        texts.push_back(QStringLiteral("-0.00002"));
    }
    return texts;
}

// A record of one text field of ten characters, as most quantity fields of the records are.
class OneField : public TLS_Typ {
public:
    OneField()
        : TLS_Typ(QStringLiteral("OneField"))
    {
        AddUnnamedTypedField(lkText, 10);
    }
};

const char* SystemName(int32_t system)
{
    return system == kSystemIP ? "IP" : "SI";
}

// The quantity ids of the records' quantity table: every id that names a unit.
std::vector<int32_t> QuantityIds()
{
    std::vector<int32_t> ids;
    UnitSystemScope si(kSystemSI);
    for (int32_t id = -10; id < 200; ++id)
        if (!GetQuantityInfo(id).m_unitText.isEmpty())
            ids.push_back(id);
    return ids;
}

// Half a unit of the last digit a number text is written with ("-3.3E+0007": 500000).
double HalfLastDigit(const QString& text)
{
    const QString t = text.trimmed().toUpper().replace(QLatin1Char(','), QLatin1Char('.'));
    const qsizetype e = t.indexOf(QLatin1Char('E'));
    const QString mantissa = e < 0 ? t : t.left(e);
    const int exponent = e < 0 ? 0 : t.mid(e + 1).toInt();
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(mantissa.size() - point - 1);
    return 0.5 * std::pow(10.0, exponent - decimals);
}

// One typed value checked through a switch to the other system and back (then saved and opened again, where
// the field has a file): in the other system the field holds the converted value, back in its own the value
// typed. A text that is no number stays as it is. Where the field has a file, the value is also typed,
// switched, saved and opened again in the other system, where it reads as the text shown before the save,
// and switched back: the field holds the text typed, to its last digit.
void ExpectRoundTrip(const std::string& where, int32_t id, int32_t system, const QString& typed,
    const std::function<void(const QString&)>& set, const std::function<QString()>& get,
    const std::function<void()>& convert, const std::function<void()>& reopen = {})
{
    const int32_t other = system == kSystemSI ? kSystemIP : kSystemSI;
    {
        UnitSystemScope own(system);
        set(typed);
    }
    const std::optional<double> value = Read(typed);
    QString shown;
    {
        UnitSystemScope there(other);
        convert();
        shown = get();
    }
    if (!value) {
        EXPECT_EQ(shown, typed) << where;
    } else {
        const std::optional<double> converted = Read(shown);
        ASSERT_TRUE(converted.has_value()) << where << ": " << shown.toStdString();
        const double expected = OracleInto(other, id, *value);
        // The other system's text is the converted value rounded to the digits the field's width holds.
        EXPECT_NEAR(*converted, expected, HalfLastDigit(shown) + 1e-6 * std::abs(expected))
            << where << ": " << typed.toStdString() << " " << SystemName(system) << " shown as "
            << shown.toStdString() << " " << SystemName(other);
    }
    QString back;
    {
        UnitSystemScope own(system);
        convert();
        if (reopen)
            reopen();
        back = get();
    }
    if (!value) {
        EXPECT_EQ(back, typed) << where;
        return;
    }
    const std::optional<double> again = Read(back);
    ASSERT_TRUE(again.has_value()) << where << ": " << back.toStdString();
    EXPECT_EQ(*again, *value) << where << ": " << typed.toStdString() << " " << SystemName(system)
                              << " came back as " << back.toStdString() << " (shown as "
                              << shown.toStdString() << " " << SystemName(other) << ")";
    if (!reopen)
        return;
    QString held;
    {
        UnitSystemScope own(system);
        set(typed);
        held = get();
    }
    QString opened;
    {
        UnitSystemScope there(other);
        convert();
        reopen();
        opened = get();
    }
    // The file holds the value as shown: what a program that reads only the value finds.
    EXPECT_EQ(opened.toStdString(), shown.toStdString())
        << where << ": " << typed.toStdString() << " " << SystemName(system) << " saved in "
        << SystemName(other);
    QString returned;
    {
        UnitSystemScope own(system);
        convert();
        returned = get();
    }
    EXPECT_EQ(returned.toStdString(), held.toStdString())
        << where << ": " << typed.toStdString() << " " << SystemName(system) << ", saved as "
        << shown.toStdString() << " " << SystemName(other) << ", came back as " << returned.toStdString();
}

class QuantityRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeQuantityTable();
        context.heatTransferForm = [this] { return form; };
        ASSERT_TRUE(IsSIUnits());
    }
    void TearDown() override
    {
        EXPECT_TRUE(IsSIUnits()) << "a row left IP in force";
        FinalizeQuantityTable();
    }
    int form = 0;
    ProgramContext context;
    ScopedProgramContext scopedContext { context };
};

} // namespace

// Every quantity of the records' quantity table in a field of ten characters, saved in the field table of a
// record. A value outside the range of the system it is typed in is refused by the field's check, whose
// range is in the unit shown.
TEST_F(QuantityRoundTrip, EveryQuantityOfTheTableInATextField)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("field.xml"));
    const std::vector<int32_t> ids = QuantityIds();
    ASSERT_FALSE(ids.empty());
    for (const int32_t id : ids) {
        ASSERT_NE(FindOracle(id), nullptr) << "quantity " << id << " has no written conversion";
        for (const int32_t system : { kSystemSI, kSystemIP }) {
            for (const QString& typed : EdgeTexts(id, system)) {
                const std::string where
                    = "quantity " + std::to_string(id) + ", typed in " + SystemName(system);
                double checked = 0.0;
                bool refused = false;
                {
                    UnitSystemScope own(system);
                    refused = Read(typed).has_value() && !CheckQuantityText(id, typed, checked);
                }
                if (refused)
                    continue;
                auto record = std::make_unique<OneField>();
                ExpectRoundTrip(
                    where, id, system, typed, [&](const QString& t) { record->SetString(0, t); },
                    [&] { return record->GetString(0); }, [&] { record->ConvertFieldUnits(0, id, 4); },
                    [&] {
                        {
                            ScopedFilerSlot slot;
                            OpenFiler(path, fkXML, fmCreate, QStringLiteral("VELM1D"));
                            record->Save();
                            CloseFiler();
                        }
                        record = std::make_unique<OneField>();
                        ScopedFilerSlot slot;
                        OpenFiler(path, fkXML, fmOpenRead);
                        record->Load();
                        CloseFiler();
                    });
            }
        }
    }
}

// The range the check uses is that of the unit shown: the ends of the SI range converted, for °F point by
// point.
TEST_F(QuantityRoundTrip, TheRangeOfEveryQuantityIsInTheUnitShown)
{
    for (const int32_t id : QuantityIds()) {
        ASSERT_NE(FindOracle(id), nullptr) << id;
        const TQuantityInfo si = GetQuantityInfo(id);
        UnitSystemScope ip(kSystemIP);
        const TQuantityInfo shown = GetQuantityInfo(id);
        const double a = OracleToIP(id, si.m_minimum);
        const double b = OracleToIP(id, si.m_maximum);
        EXPECT_NEAR(shown.m_minimum, std::min(a, b), 1e-9 * std::abs(std::min(a, b))) << id;
        EXPECT_NEAR(shown.m_maximum, std::max(a, b), 1e-9 * std::abs(std::max(a, b))) << id;
    }
}

namespace {

using S = TOberflacheUbergang_LSR;

QString SaveSurface(S& s, const QString& path)
{
    ScopedFilerSlot slot;
    OpenFiler(path, fkXML, fmCreate, QStringLiteral("VELM1D"));
    s.Save();
    CloseFiler();
    return path;
}

void LoadSurface(S& s, const QString& path)
{
    ScopedFilerSlot slot;
    OpenFiler(path, fkXML, fmOpenRead);
    s.Load();
    CloseFiler();
}

// The saved scalars of the record: field id → unit text.
std::map<int, QString> SavedUnits(S& s, const QString& path)
{
    SaveSurface(s, path);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    EXPECT_TRUE(bool(doc.setContent(&file)));
    std::map<int, QString> units;
    const QDomElement scalars = doc.documentElement()
                                    .firstChildElement(QStringLiteral("SurfaceTransfer"))
                                    .firstChildElement(QStringLiteral("Scalars"));
    for (QDomElement e = scalars.firstChildElement(QStringLiteral("Scalar")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Scalar")))
        units[e.attribute(QStringLiteral("id")).toInt()] = e.attribute(QStringLiteral("unit"));
    return units;
}

} // namespace

// Each field of the surface transfer record whose saved scalar names a unit: its quantity is the one whose
// unit texts of both systems are those saved. Typed through the record's text, switched to the other system
// and back, saved and opened again.
TEST_F(QuantityRoundTrip, EveryUnitFieldOfTheSurfaceTransfer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("surface.xml"));
    for (const int htcForm : { 0, 1 }) {
        form = htcForm;
        S probe;
        probe.SetSmallInt(S::fHeatTransferForm, int16_t(htcForm));
        const std::map<int, QString> siUnits = SavedUnits(probe, path);
        std::map<int, QString> ipUnits;
        {
            UnitSystemScope ip(kSystemIP);
            ipUnits = SavedUnits(probe, path);
        }
        int found = 0;
        for (const auto& [field, siUnit] : siUnits) {
            if (siUnit == QStringLiteral("-"))
                continue;
            int32_t quantity = -1;
            for (const int32_t id : QuantityIds()) {
                QString ipUnit;
                {
                    UnitSystemScope ip(kSystemIP);
                    ipUnit = QuantityUnitText(id);
                }
                if (QuantityUnitText(id) == siUnit && ipUnit == ipUnits[field])
                    quantity = id;
            }
            ASSERT_GE(quantity, 0) << "field " << field << " saved with " << siUnit.toStdString();
            ++found;
            for (const int32_t system : { kSystemSI, kSystemIP }) {
                for (const QString& typed : EdgeTexts(quantity, system)) {
                    double checked = 0.0;
                    bool refused = false;
                    {
                        UnitSystemScope own(system);
                        // The sd fields take any number (a negative one is an sd without boundary layer).
                        refused = field != S::fSdExt && field != S::fSdInt && Read(typed).has_value()
                            && !CheckQuantityText(quantity, typed, checked);
                    }
                    if (refused)
                        continue;
                    const std::string where = "form " + std::to_string(htcForm) + ", field "
                        + std::to_string(field) + ", typed in " + SystemName(system);
                    auto record = std::make_unique<S>();
                    record->SetSmallInt(S::fHeatTransferForm, int16_t(htcForm));
                    ExpectRoundTrip(
                        where, quantity, system, typed,
                        [&](const QString& t) { record->SetString(field, t); },
                        [&] { return record->GetString(field); }, [&] { record->ConvertUnits(); },
                        [&] {
                            SaveSurface(*record, path);
                            record = std::make_unique<S>();
                            LoadSurface(*record, path);
                        });
                }
            }
        }
        EXPECT_GE(found, 4) << "form " << htcForm;
    }
}

// A negative sd keeps its meaning for the calculation: the same negative SI value in either system, also
// after saving in IP.
TEST_F(QuantityRoundTrip, ANegativeSdMeansTheSameInEitherSystem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* text : { "-0.0000001", "-0.02", "-1E-11", "-850" }) {
        SCOPED_TRACE(text);
        S s;
        s.SetString(S::fSdExt, QLatin1String(text));
        s.SetBoolean(S::fUserDefinedFirst + S::fSdExt, true);
        s.PrepareCalcData();
        const double si = s.SIValues[1];
        EXPECT_EQ(si, std::strtod(text, nullptr));
        UnitSystemScope ip(kSystemIP);
        s.ConvertUnits();
        const QString path = SaveSurface(s, dir.filePath(QStringLiteral("ip.xml")));
        S loaded;
        LoadSurface(loaded, path);
        EXPECT_LT(Read(loaded.GetString(S::fSdExt)).value_or(1.0), 0.0)
            << loaded.GetString(S::fSdExt).toStdString();
        loaded.PrepareCalcData();
        // What the calculation reads is the saved permeance's sd, with its sign; the permeance's text holds
        // what the field's ten characters take of it.
        const double saved = Read(loaded.GetString(S::fSdExt)).value_or(0.0);
        EXPECT_NEAR(loaded.SIValues[1], OracleToSI(9, saved), 1e-12 * std::abs(si));
        EXPECT_NEAR(loaded.SIValues[1], si, 2e-2 * std::abs(si));
        EXPECT_LT(loaded.SIValues[1], 0.0);
        // Switched to SI the sd is the one typed, and the calculation reads it.
        UnitSystemScope back(kSystemSI);
        loaded.ConvertUnits();
        EXPECT_EQ(loaded.GetString(S::fSdExt).toStdString(), text);
        loaded.PrepareCalcData();
        EXPECT_EQ(loaded.SIValues[1], si);
    }
}

// A surface file saved in IP with the exterior sd typed in SI, as the file is found: as saved, as saved
// before the typed texts were kept beside the values, with the permeance edited by hand, with the typed text
// edited by hand and with a typed text of the wrong system. Opened in IP the sd is the permeance the file
// holds; switched to SI it is the text typed only where that text is what the permeance was made from, else
// the permeance converted as it always was.
TEST_F(QuantityRoundTrip, ATypedTextInTheFileCountsOnlyForTheValueItWasSwitchedFrom)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("surface.xml"));
    const QString typed = QStringLiteral("-1E-7");
    const QString shown = QStringLiteral("-3.3E+0007");
    QString saved;
    {
        S s;
        s.SetString(S::fSdExt, typed);
        UnitSystemScope ip(kSystemIP);
        s.ConvertUnits();
        ASSERT_EQ(s.GetString(S::fSdExt).toStdString(), shown.toStdString());
        SaveSurface(s, path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        saved = QString::fromUtf8(file.readAll());
    }
    const QString scalar = QStringLiteral("value=\"-3.3E+0007\" valueSI=\"-1E-7\"");
    ASSERT_EQ(saved.count(scalar), 1) << saved.toStdString();
    // The permeance converted to SI as a field without a typed text converts it.
    auto converted = [](const QString& permeance) {
        S s;
        {
            UnitSystemScope ip(kSystemIP);
            s.SetString(S::fSdExt, permeance);
        }
        s.ConvertUnits();
        return s.GetString(S::fSdExt);
    };
    ASSERT_NE(converted(shown).toStdString(), typed.toStdString());
    const struct {
        const char* file;
        QString scalar;
        QString inIP;
        QString inSI;
    } rows[] = {
        { "as saved", scalar, shown, typed },
        { "saved before", QStringLiteral("value=\"-3.3E+0007\""), shown, converted(shown) },
        { "permeance edited", QStringLiteral("value=\"-5E+0007\" valueSI=\"-1E-7\""),
            QStringLiteral("-5E+0007"), converted(QStringLiteral("-5E+0007")) },
        { "typed text edited", QStringLiteral("value=\"-3.3E+0007\" valueSI=\"-2E-7\""), shown,
            converted(shown) },
        { "typed in IP", QStringLiteral("value=\"-3.3E+0007\" valueIP=\"-1E-7\""), shown, converted(shown) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QString(saved).replace(scalar, row.scalar).toUtf8());
        }
        S loaded;
        {
            UnitSystemScope ip(kSystemIP);
            LoadSurface(loaded, path);
            EXPECT_EQ(loaded.GetString(S::fSdExt).toStdString(), row.inIP.toStdString());
        }
        loaded.ConvertUnits();
        EXPECT_EQ(loaded.GetString(S::fSdExt).toStdString(), row.inSI.toStdString());
    }
}

// Every parameter of the material record (its parameter table names field and quantity): typed, switched to
// the other system and back, exported to the exchange file and imported.
TEST_F(QuantityRoundTrip, EveryMaterialParameterThroughTheExchangeFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("material.xml"));
    for (int32_t parameter = 1; parameter <= 13; ++parameter) {
        const MaterialParameterInfo info = GetMaterialParameterInfo(parameter);
        // Parameters kept elsewhere than in a text field of their own (the drying factor) have no unit field.
        if (info.Field <= 0 || TDB_Material().FieldData(info.Field)->Kind() != lkText)
            continue;
        ASSERT_NE(FindOracle(info.Quantity), nullptr) << "parameter " << parameter;
        for (const int32_t system : { kSystemSI, kSystemIP }) {
            for (const QString& typed : EdgeTexts(info.Quantity, system)) {
                double checked = 0.0;
                bool refused = false;
                {
                    UnitSystemScope own(system);
                    refused = Read(typed).has_value() && !CheckQuantityText(info.Quantity, typed, checked);
                }
                if (refused)
                    continue;
                const std::string where
                    = "parameter " + std::to_string(parameter) + ", typed in " + SystemName(system);
                auto material = std::make_unique<TDB_Material>();
                ExpectRoundTrip(
                    where, info.Quantity, system, typed,
                    [&](const QString& t) { material->SetString(info.Field, t); },
                    [&] { return material->GetString(info.Field); }, [&] { material->ConvertUnits(); },
                    [&] {
                        TDB_Material::SaveToXMLFile(*material, path);
                        material = std::make_unique<TDB_Material>();
                        material->LoadFromXMLFile(path);
                    });
            }
        }
    }
}

namespace {

// The quantity of a saved scalar: the one whose unit texts of both systems are those the scalar names.
int32_t QuantityOfUnits(const QString& siUnit, const QString& ipUnit)
{
    int32_t quantity = -1;
    for (const int32_t id : QuantityIds()) {
        QString ip;
        {
            UnitSystemScope scope(kSystemIP);
            ip = QuantityUnitText(id);
        }
        if (QuantityUnitText(id) == siUnit && ip == ipUnit)
            quantity = id;
    }
    return quantity;
}

// The scalars a record saves directly in its section (an unnamed record: in the file's top element): id →
// unit text.
std::map<int, QString> ScalarUnits(TLS_Typ& record, const QString& path)
{
    {
        ScopedFilerSlot slot;
        OpenFiler(path, fkXML, fmCreate, QStringLiteral("VELM1D"));
        record.Save();
        CloseFiler();
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    EXPECT_TRUE(bool(doc.setContent(&file)));
    std::map<int, QString> units;
    const QDomElement scalars = doc.documentElement().firstChildElement(QStringLiteral("Scalars"));
    for (QDomElement e = scalars.firstChildElement(QStringLiteral("Scalar")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Scalar")))
        units[e.attribute(QStringLiteral("id")).toInt()] = e.attribute(QStringLiteral("unit"));
    return units;
}

} // namespace

// Each field of a layer whose saved scalar names a unit (its width and initial water content), typed
// within the field's length, switched to the other system and back with the layer, saved and opened again.
TEST_F(QuantityRoundTrip, EveryUnitFieldOfALayer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("layer.xml"));
    TSchicht probe(1);
    const std::map<int, QString> siUnits = ScalarUnits(probe, path);
    std::map<int, QString> ipUnits;
    {
        UnitSystemScope ip(kSystemIP);
        ipUnits = ScalarUnits(probe, path);
    }
    int found = 0;
    for (const auto& [field, siUnit] : siUnits) {
        if (siUnit == QStringLiteral("-"))
            continue;
        const int32_t quantity = QuantityOfUnits(siUnit, ipUnits[field]);
        ASSERT_GE(quantity, 0) << "field " << field << " saved with " << siUnit.toStdString();
        ++found;
        const int size = probe.FieldData(field)->Size();
        for (const int32_t system : { kSystemSI, kSystemIP }) {
            for (const QString& typed : EdgeTexts(quantity, system)) {
                double checked = 0.0;
                bool refused = false;
                {
                    UnitSystemScope own(system);
                    refused = Read(typed).has_value() && !CheckQuantityText(quantity, typed, checked);
                }
                // What the field cannot hold cannot be typed into it.
                if (refused || typed.size() > size)
                    continue;
                const std::string where
                    = "field " + std::to_string(field) + ", typed in " + SystemName(system);
                auto layer = std::make_unique<TSchicht>(1);
                ExpectRoundTrip(
                    where, quantity, system, typed, [&](const QString& t) { layer->SetString(field, t); },
                    [&] { return layer->GetString(field); }, [&] { layer->ConvertUnits(); },
                    [&] {
                        {
                            ScopedFilerSlot slot;
                            OpenFiler(path, fkXML, fmCreate, QStringLiteral("VELM1D"));
                            layer->Save();
                            CloseFiler();
                        }
                        layer = std::make_unique<TSchicht>(1);
                        ScopedFilerSlot slot;
                        OpenFiler(path, fkXML, fmOpenRead);
                        layer->Load();
                        CloseFiler();
                    });
            }
        }
    }
    EXPECT_EQ(found, 2);
}

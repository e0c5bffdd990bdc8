// SPDX-License-Identifier: MIT
// The climate record of a case: fields and defaults, XML and older formats, unit conversion, tree nodes
// and the side pages.
#include "TKlima_LSR.h"

#include "ClimateFileType.h"
#include "DatabaseServices.h"
#include "FieldText.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "SqlHelpers.h"
#include "TPTFiler.h"
#include "TVELMModule.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QDomElement>

namespace {

constexpr int kFirstPaired = TKlima_LSR::fClimateTypeID;
constexpr int kFirstSideField = TKlima_LSR::fClimateSelectTypeID; // after the two fields each side leads with
constexpr int kLastExterior = TKlima_LSR::fNighttimeRadiationCooling;

// Quantity ids of the record quantities.
constexpr int32_t kTemperature = 14;
constexpr int32_t kTemperatureInterval = 17;
constexpr int32_t kHeight = 18;
constexpr int32_t kPercent = 22;
constexpr int32_t kVolume = 26;
constexpr int32_t kMoistureGenerationRate = 28;
// The moisture-load tables: x temperature, y moisture load (function 10 of the material functions).
constexpr int32_t kMoistureLoadFunction = 10;
constexpr int kConversionDecimals = 4;

struct FieldDef {
    const char* key; // keys beginning with "." are never saved
    TLSOKind kind;
    int size; // characters of a text
};

// Fields 0 to 22, then the exterior field of every pair (field 25 stands in the list as it is).
constexpr FieldDef kSingleFields[] = {
    { ".FileName", lkText, 200 },
    { ".Name", lkText, 70 },
    { ".FormatID", lkSmallInt, 0 },
    { ".Temperature", lkText, 6 },
    { ".AmplitudeTemp", lkText, 6 },
    { ".RH", lkText, 6 },
    { ".AmplitudeRH", lkText, 6 },
    { ".MaxTemp", lkDateTime, 0 },
    { ".MaxRH", lkDateTime, 0 },
    { ".ClimateIDInDB", lkLongInt, 0 },
    { ".SelectionIndoorClimate", lkLongInt, 0 },
    { ".Latitude", lkDouble, 0 },
    { ".Longitude", lkDouble, 0 },
    { ".Altitude", lkDouble, 0 },
    { ".Comment", lkText, 300 },
    { ".TypicalYearID", lkSmallInt, 0 },
    { ".UTC", lkDouble, 0 },
    { ".FileOriginID", lkSmallInt, 0 },
    { ".VELMFileName", lkText, 200 },
    { ".TransferIndoorClimate", lkBoolean, 0 },
    { ".MechanicalVentilation", lkBoolean, 0 },
    { ".MapID", lkLongInt, 0 },
    { ".HasCENClimate", lkBoolean, 0 },
};
constexpr FieldDef kClimateTypeField { "ClimateTypeID", lkLongInt, 0 };
constexpr FieldDef kUseLinkField { "UseClimateFileLink", lkBoolean, 0 };
// The pairs from field 26 on, in order.
constexpr FieldDef kPairFields[] = {
    { "ClimateSelectTypeID", lkLongInt, 0 },
    { "ClimateFileID", lkLongInt, 0 },
    { "ClimateFileName", lkText, 300 },
    { "KLIClimateSideID", lkLongInt, 0 },
    { "WETUseWestRadiation", lkBoolean, 0 },
    { "WETUseDrivingRain", lkBoolean, 0 },
    { "MapX", lkLongInt, 0 },
    { "MapY", lkLongInt, 0 },
    { "MapZoom", lkDouble, 0 },
    { "WTAMoistureLoadID", lkLongInt, 0 },
    { "WTAIsTempConstant", lkBoolean, 0 },
    { "WTATempMean", lkText, 10 },
    { "WTATempAmpl", lkText, 10 },
    { "WTATempMaxDate", lkDateTime, 0 },
    { "WTAIsRHConstant", lkBoolean, 0 },
    { "WTARHMean", lkText, 10 },
    { "WTARHAmpl", lkText, 10 },
    { "WTARHMaxDate", lkDateTime, 0 },
    { "EN13788Temp", lkText, 10 },
    { "EN13788MoistureLoadID", lkLongInt, 0 },
    { "EN15026MoistureLoadID", lkLongInt, 0 },
    { "WETTempID", lkLongInt, 0 },
    { "WETIsRHAdjusted", lkBoolean, 0 },
    { "WETConstRH", lkText, 10 },
    { ".ProtCode", lkLongInt, 0 },
    { "ASH160ACSystemID", lkLongInt, 0 },
    { "ASH160FloatShift", lkText, 10 },
    { "ASH160SetPointH", lkText, 10 },
    { "ASH160SetPointC", lkText, 10 },
    { "ASH160SetPointDehum", lkText, 10 },
    { "ASH160BedroomCount", lkLongInt, 0 },
    { "ASH160HasJettedTub", lkBoolean, 0 },
    { "ASH160IsUserDefMoisRate", lkBoolean, 0 },
    { "ASH160MoisRate", lkText, 10 },
    { "ASH160ConstructionID", lkLongInt, 0 },
    { "ASH160AirChangeRate", lkText, 10 },
    { "ASH160Volume", lkText, 10 },
    { ".ASH160HumidityRatio", lkDouble, 0 },
    { "TempShift", lkText, 10 },
    { "NighttimeRadiationCooling", lkBoolean, 0 },
};
static_assert(kFirstSideField + 2 * int(std::size(kPairFields)) == TKlima_LSR::FieldTotal);

const FieldDef& FieldDefOf(int index)
{
    if (index < kFirstPaired)
        return kSingleFields[index];
    if (index < kFirstSideField)
        return index == TKlima_LSR::fUseClimateFileLink ? kUseLinkField : kClimateTypeField;
    return kPairFields[(index - kFirstSideField) / 2];
}

// The quantity of a field written as a scalar of the XML form: a quantity id, kAirChangeRate for the
// air change rate (unit "1/h"), or 0 for a field written as an element.
constexpr int32_t kAirChangeRate = -1;
int32_t ScalarQuantity(int index)
{
    switch (index >= kFirstSideField ? index - (index - kFirstSideField) % 2 : index) {
    case TKlima_LSR::fWTATempMean:
    case TKlima_LSR::fWTATempAmpl:
    case TKlima_LSR::fEN13788Temp:
    case TKlima_LSR::fASH160FloatShift:
    case TKlima_LSR::fASH160SetPointH:
    case TKlima_LSR::fASH160SetPointC:
    case TKlima_LSR::fTempShift:
        return kTemperature;
    case TKlima_LSR::fWTARHMean:
    case TKlima_LSR::fWTARHAmpl:
    case TKlima_LSR::fWETConstRH:
    case TKlima_LSR::fASH160SetPointDehum:
        return kPercent;
    case TKlima_LSR::fASH160MoisRate:
        return kMoistureGenerationRate;
    case TKlima_LSR::fASH160AirChangeRate:
        return kAirChangeRate;
    case TKlima_LSR::fASH160Volume:
        return kVolume;
    default:
        return 0;
    }
}

bool IsScalarField(int index)
{
    return ScalarQuantity(index) != 0;
}

// The unit text of a scalar field in the current unit system.
QString ScalarUnit(int index)
{
    const int32_t quantity = ScalarQuantity(index);
    return quantity == kAirChangeRate ? QStringLiteral("1/h") : QuantityUnitText(quantity);
}

// A number formatted with a printf format, with the decimal separator of number texts.
QString DefaultNumber(const char* format, double value)
{
    QString text = FormatNumber(format, value);
    text.replace(QLatin1Char('.'), SystemDecimalSeparator());
    return text;
}

// The IClimate of a side as a shared object for the dialog module: the installed climate object, or the
// process-wide fallback, which lives as long as the program and is not freed by its holders.
std::shared_ptr<IClimate> SideClimate(int side)
{
    DatabaseServices& services = CurrentDatabaseServices();
    std::shared_ptr<IClimate> installed = side == 0 ? services.exteriorClimate : services.interiorClimate;
    if (installed)
        return installed;
    IClimate& fallback = side == 0 ? ExteriorClimate() : InteriorClimate();
    return std::shared_ptr<IClimate>(&fallback, [](IClimate*) {});
}

} // namespace

TKlima_LSR::TKlima_LSR()
    : TLS_Typ(QStringLiteral("Climate"))
{
    for (int i = 0; i < FieldTotal; ++i) {
        const FieldDef& def = FieldDefOf(i);
        const QString key = QLatin1String(def.key);
        // Every field name begins with "." so that none enters the field table.
        AddTypedField(
            def.kind, def.size, false, key.startsWith(QLatin1Char('.')) ? key : QLatin1Char('.') + key);
    }

    const int year = ClockToday().year();
    SetString(fTemperature, QStringLiteral("21"));
    SetString(fAmplitudeTemp, QStringLiteral("1"));
    SetString(fRH, DefaultNumber("%3.1f", 0.5));
    SetString(fAmplitudeRH, DefaultNumber("%3.1f", 0.1));
    SetDouble(fMaxTemp, DateTimeFromParts(year, 6, 3, 12, 0, 0));
    SetDouble(fMaxRH, DateTimeFromParts(year, 8, 16, 12, 0, 0));
    SetLongInt(fClimateIDInDB, -1);
    SetLongInt(fSelectionIndoorClimate, 2);
    SetDouble(fUTC, 1);
    SetLongInt(fClimateTypeID + 1, 3);
    SetBoolean(fUseClimateFileLink, true);
    SetLongInt(fKLIClimateSideID + 1, 1);
    const QString floatShift = DefaultNumber("%3.1f", 2.8);
    const QString setPointH = DefaultNumber("%3.1f", 21.1);
    const QString setPointC = DefaultNumber("%3.1f", 23.9);
    const QString airChangeRate = DefaultNumber("%2.1f", 0.2);
    const QString tempShift = DefaultNumber("%2.1f", 0.0);
    const QString moistureRate
        = qstr::FloatToAutoText(0.00014, 7, 5, false, false, SystemDecimalComma(), 0.01, 1e30);
    for (int side = 0; side < SideCount; ++side) {
        SetDouble(fMapZoom + side, 1);
        SetLongInt(fWTAMoistureLoadID + side, 1);
        SetDouble(fWTATempMaxDate + side, DateTimeFromParts(year, 6, 3, 0, 0, 0));
        SetDouble(fWTARHMaxDate + side, DateTimeFromParts(year, 8, 16, 0, 0, 0));
        SetString(fEN13788Temp + side, QStringLiteral("20"));
        SetLongInt(fEN13788MoistureLoadID + side, 2);
        SetString(fWETConstRH + side, QStringLiteral("99"));
        SetString(fASH160FloatShift + side, floatShift);
        SetString(fASH160SetPointH + side, setPointH);
        SetString(fASH160SetPointC + side, setPointC);
        SetString(fASH160SetPointDehum + side, QStringLiteral("50"));
        SetLongInt(fASH160BedroomCount + side, 2);
        SetString(fASH160MoisRate + side, moistureRate);
        SetLongInt(fASH160ConstructionID + side, 1);
        SetString(fASH160AirChangeRate + side, airChangeRate);
        SetString(fASH160Volume + side, QStringLiteral("500"));
        SetDouble(fASH160HumidityRatio + side, -1);
        SetString(fTempShift + side, tempShift);
    }

    for (auto& table : m_moistureLoad) {
        table = std::make_unique<TKolekcjaWartosci_Typ>(
            QStringLiteral("MoistureLoad"), QStringLiteral("XY"), kMoistureLoadFunction);
        table->AddPoint(QStringLiteral("-10"), QStringLiteral("2"));
        table->AddPoint(QStringLiteral("20"), QStringLiteral("2"));
        // The record writes its XML itself; the older layouts hold the tables when field 22 says so.
        AddChild(*table, kChildInBlocks | kChildCompared | kChildCopied,
            [this] { return GetBoolean(fHasCENClimate); });
    }
}

TKlima_LSR::~TKlima_LSR() = default;

QString TKlima_LSR::FieldKey(int index)
{
    if (index < 0 || index >= FieldTotal)
        return QString();
    return QLatin1String(FieldDefOf(index).key);
}

// ---------------------------------------------------------------------------------------------------
// Tree nodes and pages

void TKlima_LSR::BuildNodes(TreeNodeHandle caseNode)
{
    ApplicationShell& shell = Shell();
    m_node = shell.AddChild(caseNode, TranslateText(QStringLiteral("Climate")), NodeImage, NodeImage, this);
    shell.AddChild(
        m_node, TranslateText(QStringLiteral("Outdoor (Left Side)")), SideNodeImage, SideNodeImage, nullptr);
    AddIndoorNode();
}

void TKlima_LSR::AddIndoorNode()
{
    ApplicationShell& shell = Shell();
    if (!m_node || shell.Children(m_node).size() > 1)
        return;
    shell.AddChild(
        m_node, TranslateText(QStringLiteral("Indoor (Right Side)")), SideNodeImage, SideNodeImage, nullptr);
}

void TKlima_LSR::ShowClimateHost()
{
    ProgramContext& context = CurrentProgramContext();
    InputPage& host = Shell().InputPageOf(InputPageKind::ClimateHost);
    if (!host.IsVisible() && context.currentInputPage && context.currentInputPage != &host)
        context.currentInputPage->Hide();
    host.Bind(this);
    context.currentInputPage = &host;
    ShowInputPage();
}

void TKlima_LSR::ShowSidePage(int side)
{
    ShowClimateHost();
    ApplicationShell& shell = Shell();
    const std::vector<TreeNodeHandle> children = shell.Children(m_node);
    if (side >= 0 && size_t(side) < children.size())
        shell.SelectNode(children[size_t(side)]);
    if (side != 0 && side != 1)
        return;
    TVELMModule* module = GetModuleFactory().GetModule(QLatin1String(ClimateDialogClassName));
    ExteriorClimate().SetRecord(this);
    InteriorClimate().SetRecord(this);
    if (!module)
        return;
    module->SetData(ModuleData(SideClimate(side)));
    InputPage& host = Shell().InputPageOf(InputPageKind::ClimateHost);
    // A host without the side's page (the shell without windows) shows nothing: the dialog would
    // otherwise open modally.
    if (QObject* page = host.PageParent(side)) {
        module->ShowIn(page);
        host.SetActivePageIndex(side);
    }
}

void TKlima_LSR::NodeAction(int actionCode)
{
    if (actionCode == ShowPageNodeAction) {
        ShowClimateHost();
        ApplicationShell& shell = Shell();
        const std::vector<TreeNodeHandle> children = shell.Children(m_node);
        if (!children.empty())
            shell.SelectNode(children.front());
        shell.ClearProjectPopupMenu();
    } else if (actionCode == HelpNodeAction) {
        CurrentProgramContext().helpContextId = NodeHelpContext;
    } else if (actionCode < 0) {
        ShowSidePage(actionCode - SubPageNodeAction);
    }
}

// ---------------------------------------------------------------------------------------------------
// Units

void TKlima_LSR::ConvertUnits()
{
    // The older single fields, then both fields of each pair.
    ConvertFieldUnits(fTemperature, kTemperature, kConversionDecimals);
    ConvertFieldUnits(fAmplitudeTemp, kTemperatureInterval, kConversionDecimals);
    ConvertFieldUnits(fAltitude, kHeight, kConversionDecimals);
    // The moisture generation rate is of the order of 1e-4 kg/s: with 4 decimals a switch to IP and back
    // would turn 0.00014 into 0.0001, so it keeps 8 (the field's width still bounds the text).
    const struct {
        int field;
        int32_t quantity;
        int32_t decimals;
    } paired[] = {
        { fWTATempMean, kTemperature, kConversionDecimals },
        { fEN13788Temp, kTemperature, kConversionDecimals },
        { fASH160SetPointH, kTemperature, kConversionDecimals },
        { fASH160SetPointC, kTemperature, kConversionDecimals },
        { fWTATempAmpl, kTemperatureInterval, kConversionDecimals },
        { fASH160FloatShift, kTemperatureInterval, kConversionDecimals },
        { fTempShift, kTemperatureInterval, kConversionDecimals },
        { fASH160MoisRate, kMoistureGenerationRate, 8 },
        { fASH160Volume, kVolume, kConversionDecimals },
    };
    for (const auto& p : paired)
        for (int side = 0; side < SideCount; ++side)
            ConvertFieldUnits(p.field + side, p.quantity, p.decimals);
    for (auto& table : m_moistureLoad)
        table->ConvertUnits(kMoistureLoadFunction);
}

// ---------------------------------------------------------------------------------------------------
// Persistence

void TKlima_LSR::DeriveNighttimeCooling(int side)
{
    const QString file = ResolveClimateFileName(GetLongInt(fClimateSelectTypeID + side),
        GetString(fClimateFileName + side), GetLongInt(fClimateFileID + side));
    const ClimateFileTypeId type = ClimateFileType(file.toUtf8().toStdString());
    const bool tryOrDat = type == ClimateFileTry || type == ClimateFileDat;
    if (side == 0)
        SetBoolean(fNighttimeRadiationCooling, tryOrDat);
    else if (tryOrDat)
        SetBoolean(fNighttimeRadiationCooling + 1, false);
}

void TKlima_LSR::ReadFromFile(QIODevice& file)
{
    TLS_Typ::ReadFromFile(file);
    DeriveNighttimeCooling(0);
}

namespace {

// The text of a field's element: Booleans "True"/"False", dates "yyyy-mm-dd hh:mm:ss", numbers and texts
// as the field framework writes them.
QString ElementText(const TLS_Typ& record, int index)
{
    TLSO_Typ* field = record.FieldData(index);
    switch (field->Kind()) {
    case lkBoolean:
        return record.GetBoolean(index) ? QStringLiteral("True") : QStringLiteral("False");
    case lkDateTime:
        return DateTimeToText(record.GetDouble(index));
    default:
        return record.GetString(index);
    }
}

void WriteElement(TPTFiler& filer, const QString& key, QString text)
{
    filer.WriteValue(MakePT(&text, ptcString, key, false));
}

} // namespace

void TKlima_LSR::SaveSide(TPTFiler& filer, int side)
{
    filer.BeginSection(side == 0 ? QStringLiteral("ClimateLeft") : QStringLiteral("ClimateRight"));
    WriteElement(filer, FieldKey(fClimateTypeID), ElementText(*this, fClimateTypeID + side));
    // The link switch is one field; the exterior section always carries "False" in its place.
    WriteElement(filer, FieldKey(fUseClimateFileLink),
        side == 0 ? QStringLiteral("False") : ElementText(*this, fUseClimateFileLink));
    TScalarList scalars;
    for (int index = kFirstSideField + side; index <= kLastExterior + side; index += 2) {
        const QString key = FieldKey(index);
        if (key.startsWith(QLatin1Char('.')))
            continue;
        if (IsScalarField(index)) {
            scalars.Add(std::make_unique<TScalar>(
                index, FieldData(index)->Target(), ptcCharBuffer, ScalarUnit(index), key));
            continue;
        }
        WriteElement(filer, key, ElementText(*this, index));
    }
    scalars.Save();
    m_moistureLoad[size_t(side)]->Save();
    filer.EndSection();
}

void TKlima_LSR::SaveChildren()
{
    SetBoolean(fHasCENClimate, true);
    TPTFiler& filer = RequireCurrentFiler();
    // The record is persisted through the XML filer only; the binary forms carry none of its fields.
    if (!dynamic_cast<TXMLFiler*>(&filer))
        return;
    for (int side = 0; side < SideCount; ++side)
        SaveSide(filer, side);
}

void TKlima_LSR::LoadSide(TPTFiler& filer, int side)
{
    if (!filer.BeginSection(side == 0 ? QStringLiteral("ClimateLeft") : QStringLiteral("ClimateRight")))
        return;
    auto read = [&](int index) {
        TLSO_Typ* field = FieldData(index);
        filer.ReadValue(MakePT(field->Target(), field->TypeCode(), FieldKey(index), false));
    };
    read(fClimateTypeID + side);
    // Only the interior section carries the link switch's value.
    if (side == 1)
        read(fUseClimateFileLink);
    TScalarList scalars;
    for (int index = kFirstSideField + side; index <= kLastExterior + side; index += 2) {
        const QString key = FieldKey(index);
        if (key.startsWith(QLatin1Char('.')))
            continue;
        if (IsScalarField(index)) {
            scalars.Add(
                std::make_unique<TScalar>(index, FieldData(index)->Target(), ptcCharBuffer, QString(), key));
            continue;
        }
        read(index);
        // The file type decides the night-time radiation cooling; a stored element read later wins.
        if (index == fClimateFileName + side)
            DeriveNighttimeCooling(side);
    }
    scalars.Load();
    // A missing table keeps its points (loading a list that is not there would empty it).
    if (!filer.GetCurrentNode().firstChildElement(m_moistureLoad[size_t(side)]->ListName()).isNull())
        m_moistureLoad[size_t(side)]->Load();
    filer.EndSection();
}

void TKlima_LSR::LoadChildren(TDocFile* source)
{
    if (source) {
        TLS_Typ::LoadChildren(source);
        DeriveNighttimeCooling(0);
        return;
    }
    TPTFiler& filer = RequireCurrentFiler();
    if (!dynamic_cast<TXMLFiler*>(&filer))
        return;
    for (int side = 0; side < SideCount; ++side)
        LoadSide(filer, side);
    // Saving set the flag: what the XML holds was saved with the tables, as every XML record is.
    SetBoolean(fHasCENClimate, true);
}

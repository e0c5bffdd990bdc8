// SPDX-License-Identifier: MIT
// The climate settings objects over a case's climate record, the moisture-load point table and the
// component data a climate opening takes from the current case.
#include "TClimateImpl.h"

#include "DatabaseServices.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "TAnalysis.h"
#include "TBauteil_LSR.h"
#include "TKlima_LSR.h"
#include "TKolekcjaWartosci_Typ.h"
#include "TOberflacheUbergang_LSR.h"
#include "TPQTable.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"

using K = TKlima_LSR;
using Kind = ClimateFieldKind;

namespace {

// The record keeps the analysis through its own small base class.
class KeptAnalysis final : public ClimateAnalysisData {
public:
    // Held by value, so the analysis lives and ends with this holder, and the holder belongs to
    // the record. GetAnalysis finds it again by casting the record's base pointer back to this
    // class.
    TAnalysis Analysis;
};

// Each row ties a name to the exterior field number and the kind of value stored there. The
// interior side has no rows of its own: its fields follow from the exterior number plus one. The
// kind has to agree with the accessor the class uses for the same field, for example
// GetDoubleField for a Double row. The size is written out here and in ClimateFieldTable's return
// type; with fewer rows than the size, the rest would silently be empty rows.
constexpr std::array<ClimateFieldRow, 40> kFieldTable { {
    { "ClimateTypeID", K::fClimateTypeID, Kind::Integer },
    { "ClimateFileID", K::fClimateFileID, Kind::Integer },
    { "ClimateSelectTypeID", K::fClimateSelectTypeID, Kind::Integer },
    { "ClimateFileName", K::fClimateFileName, Kind::Text },
    { "KLIClimateSideID", K::fKLIClimateSideID, Kind::Integer },
    { "WETTempID", K::fWETTempID, Kind::Integer },
    { "WETUseWestRadiation", K::fWETUseWestRadiation, Kind::Boolean },
    { "WETUseDrivingRain", K::fWETUseDrivingRain, Kind::Boolean },
    { "WETIsRHAdjusted", K::fWETIsRHAdjusted, Kind::Boolean },
    { "WETConstRH", K::fWETConstRH, Kind::Text },
    { "MapX", K::fMapX, Kind::Integer },
    { "MapY", K::fMapY, Kind::Integer },
    { "MapZoom", K::fMapZoom, Kind::Double },
    { "WTAMoistureLoadID", K::fWTAMoistureLoadID, Kind::Integer },
    { "WTAIsTempConstant", K::fWTAIsTempConstant, Kind::Boolean },
    { "WTAIsRHConstant", K::fWTAIsRHConstant, Kind::Boolean },
    { "WTATempMean", K::fWTATempMean, Kind::Text },
    { "WTATempAmpl", K::fWTATempAmpl, Kind::Text },
    { "WTATempMaxDate", K::fWTATempMaxDate, Kind::Double },
    { "WTARHMean", K::fWTARHMean, Kind::Text },
    { "WTARHAmpl", K::fWTARHAmpl, Kind::Text },
    { "WTARHMaxDate", K::fWTARHMaxDate, Kind::Double },
    { "EN13788Temp", K::fEN13788Temp, Kind::Text },
    { "EN13788MoistureLoadID", K::fEN13788MoistureLoadID, Kind::Integer },
    { "EN15026MoistureLoadID", K::fEN15026MoistureLoadID, Kind::Integer },
    { "ASH160ACSystemID", K::fASH160ACSystemID, Kind::Integer },
    { "ASH160FloatShift", K::fASH160FloatShift, Kind::Text },
    { "ASH160SetPointH", K::fASH160SetPointH, Kind::Text },
    { "ASH160SetPointC", K::fASH160SetPointC, Kind::Text },
    { "ASH160SetPointDehum", K::fASH160SetPointDehum, Kind::Text },
    { "ASH160BedroomCount", K::fASH160BedroomCount, Kind::Integer },
    { "ASH160HasJettedTub", K::fASH160HasJettedTub, Kind::Boolean },
    { "ASH160IsUserDefMoisRate", K::fASH160IsUserDefMoisRate, Kind::Boolean },
    { "ASH160MoisRate", K::fASH160MoisRate, Kind::Text },
    { "ASH160ConstructionID", K::fASH160ConstructionID, Kind::Integer },
    { "ASH160AirChangeRate", K::fASH160AirChangeRate, Kind::Text },
    { "ASH160Volume", K::fASH160Volume, Kind::Text },
    { ".ASH160HumidityRatio", K::fASH160HumidityRatio, Kind::Double },
    { "TempShift", K::fTempShift, Kind::Text },
    { "NighttimeRadiationCooling", K::fNighttimeRadiationCooling, Kind::Boolean },
} };

// A surface-transfer field as a number, "," read as "."; 0 when it is none.
double SurfaceNumber(const TLS_Typ& surface, int field)
{
    // The parser's verdict decides, not what it may have left in value, so a text that fails gives
    // exactly 0.
    double value = 0;
    return ParseFloatComma(surface.GetString(field), value) ? value : 0.0;
}

// A terrain value of the long-wave balance (cloud index, terrain emissivity and long-wave reflectivity) as
// the surface's input check leaves it. With the explicit radiation balance on, the check refuses an
// emissivity or a reflectivity outside 0..1 with its caption and turns a cloud index outside 0..1 into -1
// ("not given": the file's own cloud data are used, and a file without them is refused) without a word.
// With the balance off the check does not look at them, and the run uses no long-wave value of the climate:
// a value outside 0..1 is then handed over as 0, which the library takes for every file, also one without
// cloud or long-wave columns (a cloud index "not given" would make it ask for them). A value within 0..1
// goes as it is.
double LongWaveTerrainValue(const TOberflacheUbergang_LSR& surface, int field, bool explicitBalance)
{
    // With the balance on, a cloud index of "1.5" gives -1 and an emissivity of "1.5" gives 1.5;
    // with it off both give 0. A text of "0.4" gives 0.4 in all these cases.
    double value = 0;
    if (qstr::ParseFloatRange(surface.GetString(field), value, 0.0, 1.0))
        return value;
    // This test has to come before the cloud index is singled out. Otherwise a run without the
    // balance would get -1 for a cloud index out of range, and the library would ask for cloud
    // data that the run does not use.
    if (!explicitBalance)
        return 0.0;
    // Only the cloud index has a "not given" value, because the climate file can supply it
    // instead. The terrain's emissivity and reflectivity fall through and go on as the number
    // typed, or as 0 when the text is no number.
    if (field == TOberflacheUbergang_LSR::fCloudIndex)
        return -1.0;
    // Refused by the check before a run; an opening without the check hands the number to the library,
    // whose refusal then names the field.
    return SurfaceNumber(surface, field);
}

} // namespace

// Hands out the one constant table by reference; it exists for the whole run of the program, so
// callers may keep the reference.
const std::array<ClimateFieldRow, 40>& ClimateFieldTable()
{
    return kFieldTable;
}

// ---------------------------------------------------------------------------------------------------
// TFuncImpl

int TFuncImpl::Count() const
{
    // The table is bound through TClimateImpl::SetRecord. Until then, or after a null record, the
    // function counts as empty: reads give 0 or an empty text and changes are dropped.
    return m_table ? m_table->Count() : 0;
}

void TFuncImpl::Add()
{
    // A new point starts with two empty texts; the caller fills them afterwards through SetX and
    // SetY with the point's index.
    if (m_table)
        m_table->AddPoint(QString(), QString());
}

void TFuncImpl::Insert(int index)
{
    if (m_table)
        m_table->InsertPoint(index, QString(), QString());
}

void TFuncImpl::Delete(int index)
{
    // Valid indices run from 0 to Count() - 1: with three points 0, 1 and 2 delete a point, while
    // -1 and 3 leave the table as it is.
    if (m_table && index >= 0 && index < m_table->Count())
        m_table->Delete(index);
}

QString TFuncImpl::GetX(int index) const
{
    // A missing table and a missing point both end as a null pointer here and read as an empty
    // text. A caller therefore cannot tell a missing point from one whose text is empty, except by
    // asking Count.
    const TXY* point = m_table ? m_table->Point(index) : nullptr;
    return point ? point->X() : QString();
}

void TFuncImpl::SetX(int index, const QString& text)
{
    // Writes only to a point that is already there; setting a text never lengthens the table. The
    // text is stored as given, without being read as a number.
    if (TXY* point = m_table ? m_table->Point(index) : nullptr)
        point->SetX(text);
}

QString TFuncImpl::GetY(int index) const
{
    const TXY* point = m_table ? m_table->Point(index) : nullptr;
    return point ? point->Y() : QString();
}

void TFuncImpl::SetY(int index, const QString& text)
{
    if (TXY* point = m_table ? m_table->Point(index) : nullptr)
        point->SetY(text);
}

// ---------------------------------------------------------------------------------------------------
// TClimateImpl

TClimateImpl::TClimateImpl(int side, TClimateImpl* exterior)
    : m_side(side == 0 ? 0 : 1)
    , m_exterior(side == 0 ? nullptr : exterior)
{
}

int TClimateImpl::Version() const
{
    ShowMessageBox(nullptr, QStringLiteral("IVELMModule.Version=40?"), QStringLiteral("VELM"), 0);
    return 40;
}

// The argument is not used and nothing is stored, so Version answers the same number afterwards.
void TClimateImpl::AssignVersion(int)
{
    ShowMessageBox(nullptr, QStringLiteral("Internal Code 99"), QStringLiteral("VELM"), 0);
}

// Moves the settings and the moisture-load points to another record in one step; the two have to
// change together, or the points would belong to a different case than the fields. The record is
// kept as a plain pointer and not owned, so it must outlive its use here or be replaced by a call
// with null first.
void TClimateImpl::SetRecord(TKlima_LSR* record)
{
    m_record = record;
    m_moisture.Bind(record ? &record->MoistureLoad(m_side) : nullptr);
}

// The base of the integer settings. The record stores each two-sided setting as a pair of
// neighbouring field numbers, exterior first, so adding m_side (0 or 1) picks the side: if the
// exterior field were number 20, the interior object would read 21. Callers pass the exterior
// constant in both cases; passing an interior one would reach one field too far.
int TClimateImpl::GetInt(int exteriorField) const
{
    return m_record ? m_record->GetLongInt(exteriorField + m_side) : 0;
}

// Without a record the value is dropped without a message, and a later GetInt still answers 0.
void TClimateImpl::SetInt(int exteriorField, int value)
{
    if (m_record)
        m_record->SetLongInt(exteriorField + m_side, value);
}

// The record is tested first, so without one the answer is false and no field is touched.
bool TClimateImpl::GetBool(int exteriorField) const
{
    return m_record && m_record->GetBoolean(exteriorField + m_side);
}

void TClimateImpl::SetBool(int exteriorField, bool value)
{
    if (m_record)
        m_record->SetBoolean(exteriorField + m_side, value);
}

// Returns the stored text unparsed. Numbers the user types are kept this way, so whoever
// calculates with them has to convert them and deal with an unreadable text.
QString TClimateImpl::GetText(int exteriorField) const
{
    return m_record ? m_record->GetString(exteriorField + m_side) : QString();
}

void TClimateImpl::SetText(int exteriorField, const QString& value)
{
    if (m_record)
        m_record->SetString(exteriorField + m_side, value);
}

// For settings the record holds as real numbers, such as the map zoom and the dates of the yearly
// maxima; these need no text conversion.
double TClimateImpl::GetDoubleField(int exteriorField) const
{
    return m_record ? m_record->GetDouble(exteriorField + m_side) : 0.0;
}

void TClimateImpl::SetDoubleField(int exteriorField, double value)
{
    if (m_record)
        m_record->SetDouble(exteriorField + m_side, value);
}

// Both side objects read the exterior field: the record derives the night-time cooling once for the case.
bool TClimateImpl::GetNighttimeRadiationCooling() const
{
    return m_record && m_record->GetBoolean(K::fNighttimeRadiationCooling);
}

// Writes the exterior field from either side object, without adding m_side, to match the getter. A
// change made through the interior object therefore shows at once in the exterior one.
void TClimateImpl::SetNighttimeRadiationCooling(bool value)
{
    if (m_record)
        m_record->SetBoolean(K::fNighttimeRadiationCooling, value);
}

// clang-format off
int TClimateImpl::GetClimateTypeID() const { return GetInt(K::fClimateTypeID); }
// The accessors from here on only name a field and choose the helper for its kind; side selection
// and the missing record are handled in the helpers. A new setting needs its accessor pair here
// and a row of the same kind in kFieldTable.
void TClimateImpl::SetClimateTypeID(int value) { SetInt(K::fClimateTypeID, value); }
void TClimateImpl::SetClimateFileID(int value) { SetInt(K::fClimateFileID, value); }
int TClimateImpl::GetClimateFileID() const { return GetInt(K::fClimateFileID); }
int TClimateImpl::GetClimateSelectTypeID() const { return GetInt(K::fClimateSelectTypeID); }
void TClimateImpl::SetClimateSelectTypeID(int value) { SetInt(K::fClimateSelectTypeID, value); }
void TClimateImpl::SetClimateFileName(const QString& value) { SetText(K::fClimateFileName, value); }
// The name exactly as stored for this side. GetClimateFileName is the one to ask for the file in
// effect, since it also weighs the selection type and the file ID.
QString TClimateImpl::GetUserClimateFileName() const { return GetText(K::fClimateFileName); }
void TClimateImpl::SetKLIClimateSideID(int value) { SetInt(K::fKLIClimateSideID, value); }
int TClimateImpl::GetKLIClimateSideID() const { return GetInt(K::fKLIClimateSideID); }
int TClimateImpl::GetWETTempID() const { return GetInt(K::fWETTempID); }
void TClimateImpl::SetWETTempID(int value) { SetInt(K::fWETTempID, value); }
void TClimateImpl::SetWETUseWestRadiation(bool value) { SetBool(K::fWETUseWestRadiation, value); }
bool TClimateImpl::GetWETUseWestRadiation() const { return GetBool(K::fWETUseWestRadiation); }
void TClimateImpl::SetWETUseDrivingRain(bool value) { SetBool(K::fWETUseDrivingRain, value); }
bool TClimateImpl::GetWETUseDrivingRain() const { return GetBool(K::fWETUseDrivingRain); }
void TClimateImpl::SetWETIsRHAdjusted(bool value) { SetBool(K::fWETIsRHAdjusted, value); }
bool TClimateImpl::GetWETIsRHAdjusted() const { return GetBool(K::fWETIsRHAdjusted); }
void TClimateImpl::SetWETConstRH(const QString& value) { SetText(K::fWETConstRH, value); }
QString TClimateImpl::GetWETConstRH() const { return GetText(K::fWETConstRH); }
int TClimateImpl::GetMapX() const { return GetInt(K::fMapX); }
void TClimateImpl::SetMapX(int value) { SetInt(K::fMapX, value); }
int TClimateImpl::GetMapY() const { return GetInt(K::fMapY); }
void TClimateImpl::SetMapY(int value) { SetInt(K::fMapY, value); }
double TClimateImpl::GetMapZoom() const { return GetDoubleField(K::fMapZoom); }
void TClimateImpl::SetMapZoom(double value) { SetDoubleField(K::fMapZoom, value); }
void TClimateImpl::SetWTAMoistureLoadID(int value) { SetInt(K::fWTAMoistureLoadID, value); }
int TClimateImpl::GetWTAMoistureLoadID() const { return GetInt(K::fWTAMoistureLoadID); }
void TClimateImpl::SetWTAIsTempConstant(bool value) { SetBool(K::fWTAIsTempConstant, value); }
bool TClimateImpl::GetWTAIsTempConstant() const { return GetBool(K::fWTAIsTempConstant); }
void TClimateImpl::SetWTAIsRHConstant(bool value) { SetBool(K::fWTAIsRHConstant, value); }
bool TClimateImpl::GetWTAIsRHConstant() const { return GetBool(K::fWTAIsRHConstant); }
void TClimateImpl::SetWTATempMean(const QString& value) { SetText(K::fWTATempMean, value); }
QString TClimateImpl::GetWTATempMean() const { return GetText(K::fWTATempMean); }
void TClimateImpl::SetWTATempAmpl(const QString& value) { SetText(K::fWTATempAmpl, value); }
QString TClimateImpl::GetWTATempAmpl() const { return GetText(K::fWTATempAmpl); }
// The date of the maximum is a number, while the mean and the amplitude of the same curve are
// texts, so the three go through different helpers.
void TClimateImpl::SetWTATempMaxDate(double value) { SetDoubleField(K::fWTATempMaxDate, value); }
double TClimateImpl::GetWTATempMaxDate() const { return GetDoubleField(K::fWTATempMaxDate); }
void TClimateImpl::SetWTARHMean(const QString& value) { SetText(K::fWTARHMean, value); }
QString TClimateImpl::GetWTARHMean() const { return GetText(K::fWTARHMean); }
void TClimateImpl::SetWTARHAmpl(const QString& value) { SetText(K::fWTARHAmpl, value); }
QString TClimateImpl::GetWTARHAmpl() const { return GetText(K::fWTARHAmpl); }
void TClimateImpl::SetWTARHMaxDate(double value) { SetDoubleField(K::fWTARHMaxDate, value); }
double TClimateImpl::GetWTARHMaxDate() const { return GetDoubleField(K::fWTARHMaxDate); }
void TClimateImpl::SetEN13788Temp(const QString& value) { SetText(K::fEN13788Temp, value); }
QString TClimateImpl::GetEN13788Temp() const { return GetText(K::fEN13788Temp); }
void TClimateImpl::SetEN13788MoistureLoadID(int value) { SetInt(K::fEN13788MoistureLoadID, value); }
int TClimateImpl::GetEN13788MoistureLoadID() const { return GetInt(K::fEN13788MoistureLoadID); }
void TClimateImpl::SetEN15026MoistureLoadID(int value) { SetInt(K::fEN15026MoistureLoadID, value); }
int TClimateImpl::GetEN15026MoistureLoadID() const { return GetInt(K::fEN15026MoistureLoadID); }
int TClimateImpl::GetASH160ACSystemID() const { return GetInt(K::fASH160ACSystemID); }
void TClimateImpl::SetASH160ACSystemID(int value) { SetInt(K::fASH160ACSystemID, value); }
QString TClimateImpl::GetASH160FloatShift() const { return GetText(K::fASH160FloatShift); }
void TClimateImpl::SetASH160FloatShift(const QString& value) { SetText(K::fASH160FloatShift, value); }
QString TClimateImpl::GetASH160SetPointH() const { return GetText(K::fASH160SetPointH); }
void TClimateImpl::SetASH160SetPointH(const QString& value) { SetText(K::fASH160SetPointH, value); }
QString TClimateImpl::GetASH160SetPointC() const { return GetText(K::fASH160SetPointC); }
void TClimateImpl::SetASH160SetPointC(const QString& value) { SetText(K::fASH160SetPointC, value); }
QString TClimateImpl::GetASH160SetPointDehum() const { return GetText(K::fASH160SetPointDehum); }
void TClimateImpl::SetASH160SetPointDehum(const QString& value) { SetText(K::fASH160SetPointDehum, value); }
int TClimateImpl::GetASH160BedroomCount() const { return GetInt(K::fASH160BedroomCount); }
void TClimateImpl::SetASH160BedroomCount(int value) { SetInt(K::fASH160BedroomCount, value); }
bool TClimateImpl::GetASH160HasJettedTub() const { return GetBool(K::fASH160HasJettedTub); }
void TClimateImpl::SetASH160HasJettedTub(bool value) { SetBool(K::fASH160HasJettedTub, value); }
bool TClimateImpl::GetASH160IsUserDefMoisRate() const { return GetBool(K::fASH160IsUserDefMoisRate); }
void TClimateImpl::SetASH160IsUserDefMoisRate(bool value) { SetBool(K::fASH160IsUserDefMoisRate, value); }
QString TClimateImpl::GetASH160MoisRate() const { return GetText(K::fASH160MoisRate); }
void TClimateImpl::SetASH160MoisRate(const QString& value) { SetText(K::fASH160MoisRate, value); }
int TClimateImpl::GetASH160ConstructionID() const { return GetInt(K::fASH160ConstructionID); }
void TClimateImpl::SetASH160ConstructionID(int value) { SetInt(K::fASH160ConstructionID, value); }
QString TClimateImpl::GetASH160AirChangeRate() const { return GetText(K::fASH160AirChangeRate); }
void TClimateImpl::SetASH160AirChangeRate(const QString& value) { SetText(K::fASH160AirChangeRate, value); }
QString TClimateImpl::GetASH160Volume() const { return GetText(K::fASH160Volume); }
void TClimateImpl::SetASH160Volume(const QString& value) { SetText(K::fASH160Volume, value); }
double TClimateImpl::GetASH160HumidityRatio() const { return GetDoubleField(K::fASH160HumidityRatio); }
void TClimateImpl::SetASH160HumidityRatio(double value) { SetDoubleField(K::fASH160HumidityRatio, value); }
// Reads this side's own field, though SetTempShift writes both; after a call of that setter the
// two side objects give the same shift.
QString TClimateImpl::GetTempShift() const { return GetText(K::fTempShift); }
// clang-format on

QString TClimateImpl::GetClimateFileName() const
{
    // Without a record the helpers would answer 0 and empty texts, and the resolver would be asked
    // about a selection nobody made; an empty name is returned instead.
    if (!m_record)
        return QString();
    return ResolveClimateFileName(GetClimateSelectTypeID(), GetUserClimateFileName(), GetClimateFileID());
}

// The returned pointer refers to a member of this object: the caller must not delete it or use it
// after the object is gone. It stays the same when SetRecord changes the record, and then works on
// the new record's points.
IFunction* TClimateImpl::GetMoistureLoadFunction()
{
    return &m_moisture;
}

// The link exists for the interior side only and has a single field, so m_side is tested here
// instead of being added to the field number. The exterior object answers false whatever the
// record holds.
bool TClimateImpl::GetUseClimateFileLink() const
{
    return m_side == 1 && m_record && m_record->GetBoolean(K::fUseClimateFileLink);
}

// A call on the exterior object changes nothing, so it cannot overwrite the interior side's
// setting.
void TClimateImpl::SetUseClimateFileLink(bool value)
{
    if (m_side == 1 && m_record)
        m_record->SetBoolean(K::fUseClimateFileLink, value);
}

void TClimateImpl::SetTempShift(const QString& value)
{
    if (!m_record)
        return;
    // The shift is one value for the case, kept in both sides' fields. Both are written whichever
    // object is called, here the exterior field and next the interior one; writing only one would
    // let the sides differ.
    m_record->SetString(K::fTempShift, value);
    m_record->SetString(K::fTempShift + 1, value);
}

TAnalysis* TClimateImpl::GetAnalysis() const
{
    // The cast gives null when the record holds no analysis and also when it holds another kind of
    // ClimateAnalysisData, so both count as having none. The pointer returned points into the
    // record's holder and is valid only as long as that holder.
    auto* kept = m_record ? dynamic_cast<KeptAnalysis*>(m_record->Analysis()) : nullptr;
    return kept ? &kept->Analysis : nullptr;
}

void TClimateImpl::SetAnalysis(const TAnalysis& analysis)
{
    if (!m_record)
        return;
    // A holder is made only when the record has none of this kind. An existing one is filled anew,
    // so pointers handed out earlier by GetAnalysis stay valid and see the new content.
    if (!GetAnalysis())
        m_record->SetAnalysis(std::make_unique<KeptAnalysis>());
    // Asked again because the holder may have been created just above.
    if (TAnalysis* kept = GetAnalysis())
        kept->Assign(analysis);
}

// Depends neither on the side nor on the bound record: both side objects give the values of the
// program's current case.
ClimateComponentData TClimateImpl::GetComponentData() const
{
    return CurrentComponentData();
}

ClimateComponentData CurrentComponentData()
{
    // Starts from the structure's defaults, which are returned unchanged when there is no current
    // case.
    ClimateComponentData data;
    TVariante_LSR* currentCase = CurrentCase();
    if (!currentCase)
        return data;
    // Only the first profile supplies the start date. With no profiles, or an empty first entry,
    // startDate keeps its default.
    const TZeitProfileKolekcja_LSR& profiles = currentCase->ControlParameters().Profiles();
    if (profiles.Count() > 0 && profiles.Profile(0))
        data.startDate = profiles.Profile(0)->CombinedDateTime();
    const TOberflacheUbergang_LSR& surface = currentCase->Component().Surface;
    // Read once, so that the radiation mode and the three long-wave values below rest on the same
    // answer. A mode of 2 with values prepared for a run without the balance would hand over zeros
    // in place of a cloud index "not given".
    const bool explicitBalance = surface.IsExplicitRadiationBalance();
    data.radiationMode = explicitBalance ? 2 : 0;
    data.cloudIndex = LongWaveTerrainValue(surface, TOberflacheUbergang_LSR::fCloudIndex, explicitBalance);
    data.terrLongWaveEmissivity
        = LongWaveTerrainValue(surface, TOberflacheUbergang_LSR::fTerrLongWaveEmissivity, explicitBalance);
    // The short-wave reflectivity serves every run; the check refuses it outside 0..1 (" ----" reads as 0).
    data.terrShortWaveReflectivity
        = SurfaceNumber(surface, TOberflacheUbergang_LSR::fTerrShortWaveReflectivity);
    // Treated like the emissivity: without the explicit balance a reflectivity outside 0 to 1
    // becomes 0, with it the typed number goes on.
    data.terrLongWaveReflectivity
        = LongWaveTerrainValue(surface, TOberflacheUbergang_LSR::fTerrLongWaveReflectivity, explicitBalance);
    return data;
}

// SPDX-License-Identifier: MIT
// One side of a climate record as a climate object, and its moisture-load table as a point table.
#include "RecordClimate.h"

#include "DatabaseServices.h"
#include "TKlima_LSR.h"

using K = TKlima_LSR;

// ---------------------------------------------------------------------------------------------------
// MoistureLoadFunction

int MoistureLoadFunction::Count() const
{
    // Without a bound table the count is 0, so a loop up to Count() ends before it touches a
    // point.
    return m_table ? m_table->Count() : 0;
}

void MoistureLoadFunction::Add()
{
    // The new point starts with two empty texts; the values follow through SetX and SetY. Without
    // a table the call does nothing.
    if (m_table)
        m_table->AddPoint(QString(), QString());
}

void MoistureLoadFunction::Insert(int index)
{
    // The index goes to the table as given, and the inserted point has empty texts just as in Add.
    if (m_table)
        m_table->InsertPoint(index, QString(), QString());
}

void MoistureLoadFunction::Delete(int index)
{
    if (m_table)
        m_table->Delete(index);
}

QString MoistureLoadFunction::GetX(int index) const
{
    // Two cases end in an empty text: no table is bound, or the table answers null for this index.
    const TXY* point = m_table ? m_table->Point(index) : nullptr;
    return point ? point->X() : QString();
}

void MoistureLoadFunction::SetX(int index, const QString& text)
{
    // The declared pointer takes the result of the whole conditional, so the text is dropped
    // silently when either the table or the point is missing.
    if (TXY* point = m_table ? m_table->Point(index) : nullptr)
        point->SetX(text);
}

QString MoistureLoadFunction::GetY(int index) const
{
    const TXY* point = m_table ? m_table->Point(index) : nullptr;
    return point ? point->Y() : QString();
}

void MoistureLoadFunction::SetY(int index, const QString& text)
{
    if (TXY* point = m_table ? m_table->Point(index) : nullptr)
        point->SetY(text);
}

// ---------------------------------------------------------------------------------------------------
// RecordClimate

RecordClimate::RecordClimate(int side)
    : m_side(side == 0 ? 0 : 1)
{
}

// Record and moisture-load table are switched together, so the fields and the points come from the
// same record. The table pointer leads to what the record hands out by reference; bind another
// record or null before the bound one is destroyed.
void RecordClimate::SetRecord(TKlima_LSR* record)
{
    m_record = record;
    m_moistureLoad.Bind(record ? &record->MoistureLoad(m_side) : nullptr);
}

// The side is added to the field number, so callers pass the exterior field and the interior one
// must follow it directly. If an exterior field had number 20, side 0 would read 20 and side 1
// would read 21. The constructor turns any side other than 0 into 1, so the offset never goes
// further. A result of 0 may be a stored value or a missing record; Record() tells which.
int RecordClimate::Int(int exteriorField) const
{
    return m_record ? m_record->GetLongInt(exteriorField + m_side) : 0;
}

bool RecordClimate::Bool(int exteriorField) const
{
    return m_record && m_record->GetBoolean(exteriorField + m_side);
}

QString RecordClimate::Text(int exteriorField) const
{
    return m_record ? m_record->GetString(exteriorField + m_side) : QString();
}

double RecordClimate::Date(int exteriorField) const
{
    return m_record ? m_record->GetDouble(exteriorField + m_side) : 0.0;
}

int RecordClimate::GetClimateTypeID() const
{
    return Int(K::fClimateTypeID);
}
int RecordClimate::GetClimateSelectTypeID() const
{
    return Int(K::fClimateSelectTypeID);
}
QString RecordClimate::GetClimateFileName() const
{
    // Leaves before the resolver is called, which would otherwise get 0, an empty name and 0 as if
    // they were settings.
    if (!m_record)
        return QString();
    return ResolveClimateFileName(
        Int(K::fClimateSelectTypeID), Text(K::fClimateFileName), Int(K::fClimateFileID));
}
int RecordClimate::GetKLIClimateSideID() const
{
    return Int(K::fKLIClimateSideID);
}
int RecordClimate::GetWETTempID() const
{
    return Int(K::fWETTempID);
}
bool RecordClimate::GetWETUseWestRadiation() const
{
    return Bool(K::fWETUseWestRadiation);
}
bool RecordClimate::GetWETUseDrivingRain() const
{
    return Bool(K::fWETUseDrivingRain);
}
bool RecordClimate::GetWETIsRHAdjusted() const
{
    return Bool(K::fWETIsRHAdjusted);
}
QString RecordClimate::GetWETConstRH() const
{
    // Numeric settings like this one are passed on as the stored text; parsing it, and coping with
    // an empty one, is left to the caller.
    return Text(K::fWETConstRH);
}
int RecordClimate::GetWTAMoistureLoadID() const
{
    return Int(K::fWTAMoistureLoadID);
}
bool RecordClimate::GetWTAIsTempConstant() const
{
    return Bool(K::fWTAIsTempConstant);
}
bool RecordClimate::GetWTAIsRHConstant() const
{
    return Bool(K::fWTAIsRHConstant);
}
QString RecordClimate::GetWTATempMean() const
{
    return Text(K::fWTATempMean);
}
QString RecordClimate::GetWTATempAmpl() const
{
    return Text(K::fWTATempAmpl);
}
double RecordClimate::GetWTATempMaxDate() const
{
    return Date(K::fWTATempMaxDate);
}
QString RecordClimate::GetWTARHMean() const
{
    return Text(K::fWTARHMean);
}
QString RecordClimate::GetWTARHAmpl() const
{
    return Text(K::fWTARHAmpl);
}
double RecordClimate::GetWTARHMaxDate() const
{
    return Date(K::fWTARHMaxDate);
}
QString RecordClimate::GetEN13788Temp() const
{
    return Text(K::fEN13788Temp);
}
int RecordClimate::GetEN13788MoistureLoadID() const
{
    return Int(K::fEN13788MoistureLoadID);
}
IFunction* RecordClimate::GetMoistureLoadFunction()
{
    // The pointer leads to a member of this object, so the caller must not delete it or keep it
    // longer than the object. After another SetRecord the same pointer works on the new record's
    // table, or acts as an empty one after null.
    return m_record ? &m_moistureLoad : nullptr;
}
int RecordClimate::GetEN15026MoistureLoadID() const
{
    return Int(K::fEN15026MoistureLoadID);
}
int RecordClimate::GetASH160ACSystemID() const
{
    return Int(K::fASH160ACSystemID);
}
QString RecordClimate::GetASH160FloatShift() const
{
    return Text(K::fASH160FloatShift);
}
QString RecordClimate::GetASH160SetPointH() const
{
    return Text(K::fASH160SetPointH);
}
QString RecordClimate::GetASH160SetPointC() const
{
    return Text(K::fASH160SetPointC);
}
QString RecordClimate::GetASH160SetPointDehum() const
{
    return Text(K::fASH160SetPointDehum);
}
int RecordClimate::GetASH160BedroomCount() const
{
    return Int(K::fASH160BedroomCount);
}
bool RecordClimate::GetASH160HasJettedTub() const
{
    return Bool(K::fASH160HasJettedTub);
}
bool RecordClimate::GetASH160IsUserDefMoisRate() const
{
    return Bool(K::fASH160IsUserDefMoisRate);
}
QString RecordClimate::GetASH160MoisRate() const
{
    return Text(K::fASH160MoisRate);
}
int RecordClimate::GetASH160ConstructionID() const
{
    return Int(K::fASH160ConstructionID);
}
QString RecordClimate::GetASH160AirChangeRate() const
{
    return Text(K::fASH160AirChangeRate);
}
QString RecordClimate::GetASH160Volume() const
{
    return Text(K::fASH160Volume);
}
QString RecordClimate::GetTempShift() const
{
    return Text(K::fTempShift);
}

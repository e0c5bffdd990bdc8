// SPDX-License-Identifier: MIT
// The least climate object: one side of the climate record it is bound to, read field by field.
#pragma once

#include "IClimate.h"

class TKlima_LSR;
class TKolekcjaWartosci_Typ;

// A moisture-load table of a climate record seen as an editable point table (not owned).
class MoistureLoadFunction final : public IFunction {
public:
    void Bind(TKolekcjaWartosci_Typ* table) { m_table = table; }
    TKolekcjaWartosci_Typ* Table() const { return m_table; }
    int Count() const override;
    void Add() override;
    void Insert(int index) override;
    void Delete(int index) override;
    QString GetX(int index) const override;
    void SetX(int index, const QString& text) override;
    QString GetY(int index) const override;
    void SetY(int index, const QString& text) override;

private:
    TKolekcjaWartosci_Typ* m_table = nullptr; // not owned
};

// The settings of side 0 (exterior) or 1 (interior) of the bound climate record (not owned). Unbound it
// answers 0, False, empty texts and no moisture-load table. The climate module replaces it with its own
// climate objects; until then the program and tests bind these.
class RecordClimate final : public IClimate {
public:
    explicit RecordClimate(int side);

    int Version() const override { return m_version; }
    void AssignVersion(int version) override { m_version = version; }
    int GetSide() const override { return m_side; }
    void SetRecord(TKlima_LSR* record) override;
    TKlima_LSR* Record() const { return m_record; }

    int GetClimateTypeID() const override;
    int GetClimateSelectTypeID() const override;
    // ResolveClimateFileName of the side's select type, file name and file number.
    QString GetClimateFileName() const override;
    int GetKLIClimateSideID() const override;
    int GetWETTempID() const override;
    bool GetWETUseWestRadiation() const override;
    bool GetWETUseDrivingRain() const override;
    bool GetWETIsRHAdjusted() const override;
    QString GetWETConstRH() const override;
    int GetWTAMoistureLoadID() const override;
    bool GetWTAIsTempConstant() const override;
    bool GetWTAIsRHConstant() const override;
    QString GetWTATempMean() const override;
    QString GetWTATempAmpl() const override;
    double GetWTATempMaxDate() const override;
    QString GetWTARHMean() const override;
    QString GetWTARHAmpl() const override;
    double GetWTARHMaxDate() const override;
    QString GetEN13788Temp() const override;
    int GetEN13788MoistureLoadID() const override;
    IFunction* GetMoistureLoadFunction() override;
    int GetEN15026MoistureLoadID() const override;
    int GetASH160ACSystemID() const override;
    QString GetASH160FloatShift() const override;
    QString GetASH160SetPointH() const override;
    QString GetASH160SetPointC() const override;
    QString GetASH160SetPointDehum() const override;
    int GetASH160BedroomCount() const override;
    bool GetASH160HasJettedTub() const override;
    bool GetASH160IsUserDefMoisRate() const override;
    QString GetASH160MoisRate() const override;
    int GetASH160ConstructionID() const override;
    QString GetASH160AirChangeRate() const override;
    QString GetASH160Volume() const override;
    QString GetTempShift() const override;

private:
    int Int(int exteriorField) const;
    bool Bool(int exteriorField) const;
    QString Text(int exteriorField) const;
    double Date(int exteriorField) const;

    int m_side;
    int m_version = 40;
    TKlima_LSR* m_record = nullptr; // not owned
    MoistureLoadFunction m_moistureLoad;
};

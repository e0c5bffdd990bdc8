// SPDX-License-Identifier: MIT
// What the data model asks of the material and climate databases: the two climate objects, the climate
// connector, the climate file name rule, the climate dialog's class name and the help windows' release.
#pragma once

#include "IClimate.h"
#include "ScopedInstall.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// Opens the climate stream of a side; null when the side has no climate. Throws with an English message
// when the climate cannot be read.
using ClimateConnector = std::function<std::shared_ptr<IClimateDataExt>(IClimate& side)>;
// The climate file name of a select type, the user's file name and a climate database file number.
using ClimateFileNameResolver
    = std::function<QString(int32_t selectType, const QString& userFileName, int32_t fileId)>;

// The class name under which the climate dialog module is registered with the module factory.
inline constexpr char ClimateDialogClassName[] = "TClimateDialog";

// A climate side with no record behind it: it keeps the record it is bound to and answers 0, False, empty
// texts and no moisture-load table.
class NullClimate final : public IClimate {
public:
    explicit NullClimate(int side)
        : m_side(side)
    {
    }
    int Version() const override { return 40; }
    void AssignVersion(int) override { }
    int GetSide() const override { return m_side; }
    void SetRecord(TKlima_LSR* record) override { m_record = record; }
    TKlima_LSR* Record() const { return m_record; }
    int GetClimateTypeID() const override { return 0; }
    int GetClimateSelectTypeID() const override { return 0; }
    QString GetClimateFileName() const override { return {}; }
    int GetKLIClimateSideID() const override { return 0; }
    int GetWETTempID() const override { return 0; }
    bool GetWETUseWestRadiation() const override { return false; }
    bool GetWETUseDrivingRain() const override { return false; }
    bool GetWETIsRHAdjusted() const override { return false; }
    QString GetWETConstRH() const override { return {}; }
    int GetWTAMoistureLoadID() const override { return 0; }
    bool GetWTAIsTempConstant() const override { return false; }
    bool GetWTAIsRHConstant() const override { return false; }
    QString GetWTATempMean() const override { return {}; }
    QString GetWTATempAmpl() const override { return {}; }
    double GetWTATempMaxDate() const override { return 0; }
    QString GetWTARHMean() const override { return {}; }
    QString GetWTARHAmpl() const override { return {}; }
    double GetWTARHMaxDate() const override { return 0; }
    QString GetEN13788Temp() const override { return {}; }
    int GetEN13788MoistureLoadID() const override { return 0; }
    IFunction* GetMoistureLoadFunction() override { return nullptr; }
    int GetEN15026MoistureLoadID() const override { return 0; }
    int GetASH160ACSystemID() const override { return 0; }
    QString GetASH160FloatShift() const override { return {}; }
    QString GetASH160SetPointH() const override { return {}; }
    QString GetASH160SetPointC() const override { return {}; }
    QString GetASH160SetPointDehum() const override { return {}; }
    int GetASH160BedroomCount() const override { return 0; }
    bool GetASH160HasJettedTub() const override { return false; }
    bool GetASH160IsUserDefMoisRate() const override { return false; }
    QString GetASH160MoisRate() const override { return {}; }
    int GetASH160ConstructionID() const override { return 0; }
    QString GetASH160AirChangeRate() const override { return {}; }
    QString GetASH160Volume() const override { return {}; }
    QString GetTempShift() const override { return {}; }

private:
    int m_side;
    TKlima_LSR* m_record = nullptr; // not owned
};

// The slots the climate and database modules fill when they start. A default-constructed set answers
// neutrally: NullClimate sides, no connector (no stream), the file-name rule without a database, no help
// windows.
struct DatabaseServices {
    DatabaseServices();

    std::shared_ptr<IClimate> exteriorClimate; // side 0
    std::shared_ptr<IClimate> interiorClimate; // side 1
    ClimateConnector climateConnectorHook; // ClimateConnectorHook; empty: no stream
    ClimateFileNameResolver resolveClimateFileName; // empty: the rule without a database
    // Releases the database help windows for materials and for components, where they exist, so that they
    // are rebuilt in the new units on next use.
    std::function<void()> releaseDatabaseHelpWindows;
};

// The services in use: the installed set, else a process-wide default set.
DatabaseServices& CurrentDatabaseServices();
// Installs a set (not owned; null puts the default back); returns the previously installed one.
DatabaseServices* SetDatabaseServices(DatabaseServices* services);

// Installs a set for the lifetime of this object and puts the previous one back afterwards.
using ScopedDatabaseServices = ScopedInstall<DatabaseServices, SetDatabaseServices>;

// The process-wide climate objects of the services in use (side 0 exterior, side 1 interior); a NullClimate
// when a slot is empty.
IClimate& ExteriorClimate();
IClimate& InteriorClimate();
// Opens a side's stream through the installed connector; null when none is installed or the side has no
// climate. Exceptions of the connector pass.
std::shared_ptr<IClimateDataExt> CallClimateConnector(IClimate& side);
// Through the installed resolver; without one: the user's file name for select type 1, else empty.
QString ResolveClimateFileName(int32_t selectType, const QString& userFileName, int32_t fileId);
// Through the installed hook; nothing without one.
void ReleaseDatabaseHelpWindows();

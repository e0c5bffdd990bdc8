// SPDX-License-Identifier: MIT
// The process-wide lookup lists of the material database: languages of the database texts, the current
// language and data source, and the presets the component and surface pages offer.
#pragma once

#include "ScopedInstall.h"
#include "SqlHelpers.h"
#include "TLS_Typ.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// A record list whose items are plain records of unnamed fields.
class LookupRecordList final : public TLista_Typ {
public:
    using TLista_Typ::TLista_Typ;

protected:
    std::unique_ptr<TLS_Typ> NewItem() const override { return std::make_unique<TLS_Typ>(ItemName()); }
};

// One instance, owned by the main window; the lists own their records. Texts of values are those of the
// current unit system, numbers with ".".
class TDBdata {
public:
    // Empty lists, and the three rain options.
    TDBdata();

    int32_t CurrentLanguage = 0; // language of all language-dependent queries
    int32_t CurrentDataSource = 0; // data source of new records and of filtered lists
    int32_t LookupUnitSystem = -1; // unit system the component lookups were last loaded in
    LookupRecordList Languages { "Language_DB", "DBLanguage" }; // field 0 number, field 1 name (text 30)
    LookupRecordList Heights { "Height", "DB_Height" }; // name (text 50), "R1", "R2" (text 10)
    // "DB_Konstr": Ra, Ri, rain relevant, Alfaa, Alfai, (unused Boolean), radiative resistance and
    // coefficient; all values text 6.
    LookupList ConstructionKinds;
    LookupList AbsorptionEmission; // "DB_ABS": absorptivity, emissivity
    LookupList Reflections; // "DB_REFL": reflectivity
    LookupList OuterCoatings; // "DB_SD_Auss": sd value
    LookupList InnerCoatings; // "DB_SD_Inn": sd value
    LookupList RainOptions; // "DBData_Pel": code (text 6), number (16-bit)
    bool HasManufacturerNr1 = false;

    // The languages named in the current language, and whether "Material_Language" has
    // "Manufacturer_Nr1".
    void LoadLanguages();
    // Heights, construction kinds and coatings of the current unit system; nothing when they were loaded
    // in it already.
    void LoadComponentLookups();
    // Languages, component lookups, reflections and absorption/emission.
    void LoadRadiationLookups();
    // Loads the surface-transfer defaults of the current component, through the hook its module installs.
    void SetSurfaceTransferDefaults();
    std::function<void()> surfaceTransferDefaultsHook;

    // List index of a language number (negative: `CurrentLanguage`); −1 when not listed.
    int LanguageIndex(int32_t number) const;
    int32_t LanguageNumber(int index) const; // −1 outside the list
    QStringList LanguageNames() const;

    // The items of the sort combo: "None", "Name" and, with flag 0, the long names of material
    // parameters 1 to 5; "Name" (index 1) is the one to select.
    static QStringList SortItems(int flag);
    // The sort column of a sort-combo item: none for "None"; "Name"; with flag 0 the key of the parameter
    // of the item (index − 1). False when the item names no column.
    static bool SortFieldOfIndex(int flag, int index, QString& field);
};

// The lookup lists in use: the installed instance, else a process-wide default.
TDBdata& DBLookups();
// Installs an instance (not owned; null puts the default back); returns the previously installed one.
TDBdata* SetDBLookups(TDBdata* lookups);

using ScopedDBLookups = ScopedInstall<TDBdata, SetDBLookups>;

// The start-up hand-over once the database is open: language and data source 0, the radiation lookups,
// then the surface-transfer defaults. On a database error the message object shows "Error during
// database access:" and the error, the database is disconnected and the result is false.
bool StartDatabaseLookups(TDBdata& lookups, int32_t programLanguage);

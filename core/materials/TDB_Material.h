// SPDX-License-Identifier: MIT
// The material record: scalar properties as number texts, the seven hygrothermal functions (stored,
// generated and numeric tables), their generation from the scalars, validation and look-ups.
#pragma once

#include "DBRecords.h"
#include "MaterialDescriptors.h"
#include "TKolekcjaWartosci_Typ.h"

#include <QDomElement>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

// Seven text tables indexed by function number 1 to 7 (the material owns them). An index outside 1..7
// is a programmer error and throws std::out_of_range.
class MaterialFunctionTables {
public:
    MaterialFunctionTables();
    TKolekcjaWartosci_Typ& operator[](int function);
    const TKolekcjaWartosci_Typ& operator[](int function) const;

private:
    std::array<std::unique_ptr<TKolekcjaWartosci_Typ>, 7> m_tables;
};

// The numeric tables of functions 1 to 8 in the current unit system (8: sorption enthalpy from the
// side file). Built by Validate and PrepareCalcData, never saved.
class MaterialCalcTables {
public:
    TFunctionCalcData& operator[](int function); // 1..8; std::out_of_range otherwise
    const TFunctionCalcData& operator[](int function) const;

private:
    std::array<TFunctionCalcData, 8> m_tables;
};

// A building material as the user entered it: every quantity a text in the project's unit system, in
// unnamed fields addressed by the indexes below. Each layer holds its own copy; copies are deep
// (KopiujNaP). The record owns its lists and points.
class TDB_Material : public TDBdata_General {
public:
    // Field indexes. Material parameters 1 to 9 are fields 1 to 9; 10, 11 and 13 are fields 32, 34, 24.
    enum Field : int {
        fName = 0, // text 70, name in the current language
        fBulkDensity = 1, // text 10 each, parameters 1 to 9
        fPorosity = 2,
        fHeatCapacity = 3,
        fConductivityDry = 4,
        fDiffusionResistance = 5,
        fReferenceWaterContent = 6,
        fFreeSaturation = 7,
        fWaterAbsorption = 8,
        fConductivitySupplement = 9,
        fReserved10 = 10, // 16-bit
        fGenerateStorage = 11, // Booleans: generation of functions 1, 2, 3, 4 and 6
        fGenerateSuction = 12,
        fGenerateRedistribution = 13,
        fGenerateConductivityMoisture = 14,
        fGenerateConductivityTemperature = 15,
        fColour = 16, // 32-bit
        fInfo = 20, // text 5000
        fFunctionCount = 23, // 16-bit
        fBuiltInMoisture = 24, // text 10, parameter 13
        fReferencePointPosition = 25, // 32-bit, 1-based point of 10 °C in stored function 6
        fIsProduct = 26,
        fMaterialNr = 27,
        fManufacturerNr = 28, // -1 none
        fProductInfo = 29, // text 255
        fEntryDate = 30, // date-time, -1 none
        fUpdateDate = 31,
        fTemperatureSupplement = 32, // text 10, parameter 10
        fLocked = 33,
        fDesignConductivity = 34, // text 10, parameter 11
    };
    static constexpr int kFieldCount = 35;
    static constexpr int32_t kDefaultColour = 12632256; // silver

    TDB_Material();

    MaterialFunctionTables UserTables; // "Feuchtespeicher" … "EnthalpieTemp", what files keep
    MaterialFunctionTables GeneratedTables; // computed from the scalars, never stored
    MaterialCalcTables CalcTables;

    bool IsCalcDataValid = false; // the calculation tables come from the last successful Validate
    std::array<double, 11> ParamValues {}; // parameters 1..10 in the current system; [0] unused
    double ConductivityAt80 = 0.0; // thermal conductivity at 80 % RH, current system
    double BuiltInMoistureValue = 0.0; // field 24 as a number (0 when invalid), current system
    double WaterContentLimit = 0.0; // upper bound of water content × 1.001 (× porosity), current system
    QString ErrorText;
    // SI values WriteToDB stores for the parameter fields (by field index) instead of what their texts read:
    // a value typed in IP, whose SI text the field's ten characters would round. Not a field: copies,
    // comparisons and files do not carry it.
    std::map<int, double> ExactSIValues;
    // SI values WriteToDB stores for the points of a function's table (by function, x and y of each point,
    // nothing where a text is no number) instead of what the points' texts read: a table typed in IP, whose
    // SI texts the conversion rounds (0.55 lb/ft³ would be stored as 8.8102 kg/m³, read back as 0.550003).
    // Taken only while the table holds as many points. Not carried by copies.
    std::map<int, std::vector<std::pair<std::optional<double>, std::optional<double>>>> ExactSIPoints;
    // The parameter fields' values as LoadFromDB read them (SI, by field index); not carried by copies.
    std::map<int, double> LoadedSIValues;
    bool MoistureLocked = false; // copied and compared; set by nothing, read by the calculation set-up

    // Whether function 1..7 is generated from the scalars (fields 11 to 15; 5 and 7 never are).
    bool IsFunctionGenerated(int function) const;
    void SetFunctionGenerated(int function, bool on);

    // Appends one language entry: language name (text 30), name (text 70), information text.
    void AddLanguageEntry(const QString& languageName, const QString& name, const QString& info);

    // Checks scalars and functions and builds the calculation tables; on failure ErrorText says why.
    // checkNames: every language name must be set, stored tables of non-generated functions are checked
    // (editor path); without it every function is built from its table in force and the tables are
    // extended to the ends of their ranges (calculation path). noPrefix: messages without "Material:
    // <name>.". allowEmpty: an empty porosity or diffusion resistance and a one-point function 5 pass.
    bool Validate(bool checkNames, bool noPrefix, bool allowEmpty);
    // Recomputes the generated tables from the scalars and anchors stored tables 4, 5 and 6 on them.
    void GenerateFunctions();
    // Pads the generated tables to their minimum point counts; an empty stored table gets ("0", "0").
    void EnsureFunctionTables();
    // Builds the calculation tables without messages and without extension at the ends. The tables are
    // then not the validated ones: IsCalcDataValid is cleared.
    void PrepareCalcData();
    // Converts every quantity text and the stored tables from the other unit system into the current
    // one, then regenerates.
    void ConvertUnits();
    // Parameter codes the enabled generations need (6, 7, 8, 9, 32), unused entries -1; returns the
    // index of the last code set, -1 for none.
    int GeneratedFunctionCodes(std::array<int32_t, 5>& codes) const;
    // Water content at a relative humidity (fraction) from the moisture storage function, current
    // system. Leaves the calculation tables as they are.
    bool WaterContentAtRH(double relativeHumidity, double& waterContent);
    // Thermal conductivity at a relative humidity (negative: at the typical built-in moisture), current
    // system; the design value when it is set; -1 when it cannot be determined.
    double ThermalConductivityAtRH(double relativeHumidity);
    bool IsLocked() const { return GetBoolean(fLocked); }
    // The name, with "*" in front when the material is not locked (a user's material).
    QString DisplayName() const;

    // Database rows (all values SI). LoadFromDB fills the record from material n in the current unit
    // system. SaveToDB writes it in one transaction (a new record first gets its number); any database
    // error rolls the whole save back and gives ok false with the message in ErrorText. Outside the
    // super-user mode a stock number (n > 0) is refused the same way. Validate must have run before.
    void LoadFromDB(int32_t n);
    void SaveToDB(bool isNew, int32_t& n, bool& ok);
    // The rows of SaveToDB without a transaction of its own, for a caller that writes further rows in
    // the same transaction: returns the material's number and throws DatabaseError on any failure.
    int32_t WriteToDB(bool isNew, int32_t n);
    // What WriteToDB stores for a parameter field: its value in ExactSIValues, else its text in SI (null for
    // an empty text or one that is no number).
    QVariant StoredSIValue(int field, int32_t quantity) const;
    void ReadLanguageTexts(TLS_Typ& entry, const QSqlQuery* row) override;
    void WriteLanguageTexts(const TLS_Typ& entry, LanguageColumns& columns) const override;

    // The material as an XML element. ReadXML checks the integer elements first: one that is no number
    // throws EFilerError naming the element and `sourceName`, and the record is left as it was.
    void WriteXML(QDomElement& element) const;
    void ReadXML(const QDomElement& element, const QString& sourceName = QString());
    // Through the current filer: the element in a section "Material" (XML filers only; a binary filer
    // writes and reads nothing). Load with a compound-file source reads the older field streams.
    void Save() override;
    void Load(TDocFile* source = nullptr) override;
    // The material exchange file (root "VELMMaterial", attribute "UnitSystem" 0 SI, 1 IP); on loading,
    // texts written in the other system are converted into the current one.
    static void SaveToXMLFile(const TDB_Material& material, const QString& fileName);
    void LoadFromXMLFile(const QString& fileName);
    // The same from the bytes of a material file already read (and checked) by the caller; `fileName` names
    // it in messages.
    void LoadFromXMLBytes(const QByteArray& bytes, const QString& fileName);
    // Older formats: the fields, then as many stored tables as field 23 says (SaveChildren writes 7).
    void ReadFromFile(QIODevice& file) override;
    // The same layout: the fields with field 23 set to 7, then the seven tables.
    void WriteToFile(QIODevice& file) override;
    void SaveChildren() override;
    void LoadChildren(TDocFile* source) override;

    // Fields, language texts, the seven stored tables and MoistureLocked.
    bool IsEqual(const TLS_Typ& other) const override;
    // Fields, language texts, all fourteen text tables and MoistureLocked; the destination's calculation
    // tables no longer match its texts, so its IsCalcDataValid is cleared.
    void KopiujNaP(TLS_Typ& destination) const override;

    // Value of a point table by linear interpolation: -1 for an empty table, the only y of one point,
    // the first y before the start, the last segment extended beyond the end.
    static double InterpolateTable(const TFunctionCalcData& table, double x);

private:
    void ParseParameters(); // ParamValues, porosity floor, BuiltInMoistureValue
    void ResetWaterContentLimit();
    QString MessagePrefix(bool noPrefix) const;
    bool ParameterParses(int parameter, double& value) const;
    // The table in force for a function: generated when its flag is set, else the stored one.
    const TKolekcjaWartosci_Typ& TableInForce(int function) const;
    void ExtendCalcTables();
    void LoadSideTable();
    // Water content at φ from a numeric storage table (one-point rule with the porosity).
    bool WaterContentFromTable(const TFunctionCalcData& storage, double relativeHumidity, bool porosityParsed,
        double porosity, double& waterContent) const;
};

// SPDX-License-Identifier: MIT
// Options of a project and of the program, with the output parts of the input-data output.
#include "TOptionen.h"

#include "GlobalSettings.h"
#include "RegistryReader.h"
#include "TPQTable.h"
#include "TPTFiler.h"
#include "TextTranslation.h"

#include <QFileInfo>
#include <limits>

namespace {

constexpr const char* BuiltInNames[BuiltInOutputOptionCount] = { "Project Data", "Component Assembly",
    "Material Data", "Boundary Conditions", "Sources, Sinks", "Status of Last Calculation", "Result Graphs" };

} // namespace

QString BuiltInOutputOptionName(int id)
{
    if (id < 1 || id > BuiltInOutputOptionCount)
        return {};
    return QString::fromLatin1(BuiltInNames[id - 1]);
}

// ---------------------------------------------------------------------------------------------------
// TopcjaAusgabe

TopcjaAusgabe::TopcjaAusgabe(const QString& name, bool shown, int id)
    : TLS_Typ(QString())
{
    AddTypedField(lkText, 70, false, QStringLiteral("Name"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("ID"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsShown"));
    SetString(fName, name);
    SetSmallInt(fID, int16_t(id));
    SetBoolean(fIsShown, shown);
}

void TopcjaAusgabe::Load(TDocFile* source)
{
    TLS_Typ::Load(source);
    if (GetSmallInt(fID) <= 0 && !source) {
        // Older files number the parts by the item's "Index" only.
        int32_t index = std::numeric_limits<int32_t>::min();
        RequireCurrentFiler().ReadValue(MakePT(&index, ptcInteger, QStringLiteral("Index"), true));
        if (index != std::numeric_limits<int32_t>::min())
            SetSmallInt(fID, int16_t(index));
    }
    const QString builtIn = BuiltInOutputOptionName(GetSmallInt(fID));
    if (!builtIn.isEmpty() && GetString(fName) != builtIn)
        SetString(fName, builtIn);
}

// ---------------------------------------------------------------------------------------------------
// TLista_TopcjaAusgabe

TLista_TopcjaAusgabe::TLista_TopcjaAusgabe()
    : TypedRecordList<TopcjaAusgabe>(QStringLiteral("OutputOptions"), QStringLiteral("OutputOption"))
{
}

void TLista_TopcjaAusgabe::AppendMissingBuiltIns()
{
    for (int position = Count(); position < BuiltInOutputOptionCount; ++position)
        Add(std::make_unique<TopcjaAusgabe>(
            BuiltInOutputOptionName(position + 1), position != BuiltInOutputOptionCount - 1, position + 1));
}

void TLista_TopcjaAusgabe::Load(TDocFile* source)
{
    TypedRecordList<TopcjaAusgabe>::Load(source);
    AppendMissingBuiltIns();
}

void TLista_TopcjaAusgabe::ReadFromFile(QIODevice& file)
{
    TypedRecordList<TopcjaAusgabe>::ReadFromFile(file);
    AppendMissingBuiltIns();
}

// ---------------------------------------------------------------------------------------------------
// TOptionen

TOptionen::TOptionen()
    : TLS_Typ(QStringLiteral("Options"))
{
    AddTypedField(lkBoolean, 1, false, QStringLiteral("AskForClose"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("AskForDelete"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("AskForExit"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsCourseAndProfileSaved"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsFilmSaved"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("UnitsID"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("AskForProcessing"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("HideThermalOnly"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("ShowHygrothermalfunctions"));
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IncludeHeader"));
    AddTypedField(lkText, 24, false, QStringLiteral("DateFormat"));
    AddTypedField(lkText, 24, false, QStringLiteral("ValueFormat"));
    AddTypedField(lkText, 5, false, QStringLiteral("ColumnSeparator"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("HeattransferID"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("LanID"));
    AddTypedField(lkText, 64, false, QStringLiteral("LanFile"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("ReducedUnits"));
    AddTypedField(lkText, 64, false, QStringLiteral("HelpFile"));
    AddTypedField(lkSmallInt, 2, false, QStringLiteral("MapID"));

    for (int f : { fAskForClose, fAskForDelete, fAskForExit, fIsCourseAndProfileSaved, fIsFilmSaved,
             fAskForProcessing, fHideThermalOnly, fShowHygrothermalfunctions })
        SetBoolean(f, true);
    SetBoolean(fIncludeHeader, false);
    SetSmallInt(fUnitsID, 0);
    SetString(fDateFormat, QStringLiteral("hhhhh"));
    SetString(fValueFormat, QStringLiteral("0.0000000E+0000"));
    SetString(fColumnSeparator, QStringLiteral("   "));
    SetSmallInt(fHeattransferID, 1);
    SetSmallInt(fLanID, 1);
    SetString(fLanFile, QStringLiteral("VELM.Eng"));
    SetSmallInt(fReducedUnits, 0);
    SetString(fHelpFile, QStringLiteral("VELM_Pro_E.chm"));
    SetSmallInt(fMapID, 0);
    m_outputs.AppendMissingBuiltIns();
    AddChild(m_outputs);

    // Machine settings, each value only when present (an integer value only when it is one).
    const QString key = QString::fromLatin1(ProgramRegistryKey);
    QString text;
    int number = 0;
    const std::pair<int, const char*> integers[]
        = { { fLanID, "LanID" }, { fReducedUnits, "ReducedUnits" }, { fMapID, "DefMap" } };
    for (const auto& [field, name] : integers)
        if (ReadRegistryString(key, QString::fromLatin1(name), text) && ParseIntegerSetting(text, number))
            SetSmallInt(field, int16_t(number));
    if (ReadRegistryString(key, QStringLiteral("LanFile"), text))
        SetString(fLanFile, text);
    if (ReadRegistryString(key, QStringLiteral("HelpFile"), text))
        SetString(fHelpFile, text);
    // A language file that is not found: the program's own name with that file's extension, when it exists.
    const QString languageFile = ResolveInProgramFolder(GetString(fLanFile));
    if (!QFileInfo(languageFile).isFile()) {
        const QString suffix = QFileInfo(languageFile).suffix();
        const QString own = ProgramFileWithExtension(QLatin1Char('.') + suffix);
        if (!suffix.isEmpty() && QFileInfo(own).isFile())
            SetString(fLanFile, own);
    }

    if (CurrentGlobalSettings().optionsCreated++ == 0)
        Apply();
}

void TOptionen::Apply() const
{
    GlobalSettings& settings = CurrentGlobalSettings();
    const int language = GetSmallInt(fLanID);
    settings.languageId = (language < 0 || language > 11) ? 1 : language;
    const QString languageFile = ResolveInProgramFolder(GetString(fLanFile));
    if (QFileInfo(languageFile).isFile()) {
        settings.languageFile = languageFile;
        SetLanguageFile(languageFile);
    }
    SetReducedUnits(GetSmallInt(fReducedUnits) == 1);
    const QString helpFile = ResolveInProgramFolder(GetString(fHelpFile));
    if (QFileInfo(helpFile).isFile())
        settings.helpFilePath = helpFile;
    settings.defaultMapId = GetSmallInt(fMapID);
}

void TOptionen::AfterLoad()
{
    if (CurrentGlobalSettings().optionsLoaded++ < 2)
        Apply();
}

void TOptionen::LoadChildren(TDocFile* source)
{
    // The XML form drops a text of blanks only: an empty separator is the three blanks it stood for (an
    // empty separator has no use, the export takes three blanks for it too).
    if (GetString(fColumnSeparator).isEmpty())
        SetString(fColumnSeparator, QStringLiteral("   "));
    TLS_Typ::LoadChildren(source);
    AfterLoad();
}

void TOptionen::ReadFromFile(QIODevice& file)
{
    TLS_Typ::ReadFromFile(file);
    AfterLoad();
}

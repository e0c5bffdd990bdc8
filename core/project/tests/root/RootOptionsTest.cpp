// SPDX-License-Identifier: MIT
// The project root and the options: a new project, save and load into a second root, copy and compare,
// the upgrade of older file versions, case numbering, output parts and putting options into effect.
#include "RootFixture.h"
#include "TBauteil_LSR.h"
#include "TDane.h"
#include "TKenndaten.h"
#include "TOptionen.h"
#include "TPQTable.h"
#include "TSchicht.h"
#include "TSource.h"
#include "TVariante_LSR.h"

#include <QDomDocument>
#include <QRegularExpression>

namespace {

// Sends projects and options through real files and checks what comes back. A test builds an
// object in memory, a helper saves it between opening and closing the filer, and another helper
// loads the file into a second object, which is then compared field by field or as a whole. The
// filer, the unit system, the machine settings and the global settings are shared state, reached
// by the tested classes without being passed in, so the order in which a test makes objects, sets
// values and opens files matters.
class RootOptionsTest : public RootFixture {
protected:
    // The returned path lets a call be nested in LoadRoot: the argument is worked out first, so
    // the file is written and the filer closed before it is opened for reading. Two saves in one
    // test under the default name go to the same file, so a test that wants both files must name
    // them.
    QString SaveRoot(TDane& root, const QString& name = QStringLiteral("project.xml"))
    {
        const QString path = Path(name);
        OpenFiler(path, fkXML, fmCreate, QStringLiteral("VELM1D"));
        root.Save();
        CloseFiler();
        return path;
    }
    // Loads into a root that already holds its defaults and its first case, so what the file
    // brings has to replace them rather than add to them.
    void LoadRoot(TDane& root, const QString& path)
    {
        OpenFiler(path, fkXML, fmOpenRead);
        root.Load();
        CloseFiler();
    }
    // Here the options stand alone under "CONFIG", without a project around them, the same shape
    // that OptionsXml writes by hand.
    QString SaveOptions(TOptionen& options)
    {
        const QString path = Path("options.xml");
        OpenFiler(path, fkXML, fmCreate, QStringLiteral("CONFIG"));
        options.Save();
        CloseFiler();
        return path;
    }
    void LoadOptions(TOptionen& options, const QString& path)
    {
        OpenFiler(path, fkXML, fmOpenRead);
        options.Load();
        CloseFiler();
    }
    // Reads the file with QDomDocument instead of the filer, so the layout is checked
    // independently of the code that wrote it. A failure is reported with EXPECT because the
    // ASSERT macros need a function that returns void.
    static QDomElement RootElement(const QString& path)
    {
        QDomDocument doc;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(bool(doc.setContent(&file)));
        return doc.documentElement();
    }

    // A moisture and a heat source in the first layer of a case's component, both clipped to free saturation.
    static void AddSources(TVariante_LSR& variant)
    {
        TBauteil_LSR& component = variant.Component();
        // A case may come without layers, and At(0) below needs one. A layer that is already there
        // is used as it is.
        if (component.Layers.Count() == 0)
            component.Layers.Add(std::make_unique<TSchicht>(1));
        TSchicht& layer = *component.Layers.At(0);
        // The order fixes the positions that ClipOf is asked for: in a layer without sources,
        // moisture gets index 0 and heat index 1.
        for (int kind : { TSource::kMoisture, TSource::kHeat }) {
            auto source = std::make_unique<TSource>(kind);
            // The value 2 differs from the 0 that the upgrade of older files sets, so a reset can
            // be told from a value that was kept.
            source->SetLongInt(TSource::fSourceTermClipID, 2);
            layer.Sources.Add(std::move(source));
        }
    }
    // Looks in the first layer of the case and checks no index, so AddSources must have been
    // called for that case, or the loaded file must hold its sources.
    static int ClipOf(TDane& root, int caseIndex, int sourceIndex)
    {
        return root.Cases()
            .At(caseIndex)
            ->Component()
            .Layers.At(0)
            ->Sources.At(sourceIndex)
            ->GetLongInt(TSource::fSourceTermClipID);
    }
};

// An options file's output list written by hand: `items` as the inner XML of "OutputOptions".
QByteArray OptionsXml(const QString& items, int count)
{
    // UnitsID is 1 because new options hold 0, so a test can see that the file was really read.
    // The count goes in first and the items last, so a percent sign in the items is not taken for
    // a place to fill. The count is not derived from the items; the caller must keep the two in
    // step.
    return QStringLiteral("<?xml version=\"1.0\"?><CONFIG><Options><UnitsID>1</UnitsID>"
                          "<OutputOptions Count=\"%1\">%2</OutputOptions></Options></CONFIG>")
        .arg(count)
        .arg(items)
        .toUtf8();
}

} // namespace

TEST_F(RootOptionsTest, ANewProjectHoldsOneCurrentCaseNumberedOneAndTheNextCaseIsTwo)
{
    TDaneR root;
    EXPECT_EQ(root.FieldCount(), 7);
    EXPECT_FALSE(root.Named());
    EXPECT_EQ(root.GetSmallInt(TDane::fVersionID), 0);
    EXPECT_EQ(root.GetSmallInt(TDane::fFileVersionID), 53);
    EXPECT_EQ(root.GetSmallInt(TDane::fMaxCaseID), 1);
    // Checks the form alone, four groups of digits with dots between, so the test holds for
    // whatever version the program carries.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(root.GetString(TDane::fProgVersion))
                    .hasMatch())
        << root.GetString(TDane::fProgVersion).toStdString();
    ASSERT_EQ(root.Cases().Count(), 1);
    TVariante_LSR& first = *root.Cases().At(0);
    EXPECT_EQ(first.CaseName(), QStringLiteral("#1"));
    EXPECT_EQ(first.GetLongInt(TVariante_LSR::fCaseID), 1);
    // Compared by address: making the root was enough to set its first case as the current one.
    EXPECT_EQ(CurrentCase(), &first);
    EXPECT_EQ(root.Options().OutputOptions().Count(), 7);

    TVariante_LSR second;
    // The counter goes from 1 to 2, and the case gets that number as its id and in its name "#2".
    // As the case stays with the caller, a local object will do.
    root.AddCase(second);
    EXPECT_EQ(second.CaseName(), QStringLiteral("#2"));
    EXPECT_EQ(second.GetLongInt(TVariante_LSR::fCaseID), 2);
    EXPECT_EQ(root.GetSmallInt(TDane::fMaxCaseID), 2);
    // AddCase does not append.
    EXPECT_EQ(root.Cases().Count(), 1);
}

TEST_F(RootOptionsTest, ANewProjectSavedAndLoadedIntoASecondRootComparesEqual)
{
    TDaneR saved;
    TDaneR loaded;
    LoadRoot(loaded, SaveRoot(saved));
    EXPECT_TRUE(loaded.IsEqual(saved));
    // The separator is three spaces. Text of white space alone is easily dropped when XML is read,
    // so it gets a check of its own.
    EXPECT_EQ(loaded.Options().GetString(TOptionen::fColumnSeparator), QStringLiteral("   "));
}

TEST_F(RootOptionsTest, ASavedProjectLoadsIntoASecondRootThatComparesEqual)
{
    TDaneR saved;
    // Values that differ from those of a new root, such as version 2 for 0 and ";" for three
    // spaces. If loading skipped one of them, the second root would keep its default and the
    // comparison would fail.
    saved.SetSmallInt(TDane::fVersionID, 2);
    saved.Characteristics().SetString(TKenndaten::fProjectName, QStringLiteral("Wall north"));
    saved.Options().SetBoolean(TOptionen::fIsFilmSaved, false);
    saved.Options().SetString(TOptionen::fColumnSeparator, QStringLiteral(";"));
    auto added = std::make_unique<TVariante_LSR>();
    // AddCase numbers the case and the list then takes it over. After the move the pointer is
    // empty, so the case is reached through the list from here on.
    saved.AddCase(*added);
    saved.Cases().Add(std::move(added));
    AddSources(*saved.Cases().At(1));
    const QString path = SaveRoot(saved);

    // The root's fields stand directly under "VELM1D", the leading-dot fields nowhere.
    const QDomElement root = RootElement(path);
    EXPECT_EQ(root.tagName(), QStringLiteral("VELM1D"));
    for (const char* name : { "SystemUnitID", "VersionID", "FileVersionID", "ProgVersion", "MaxCaseID",
             "Characteristics", "Options", "Cases" })
        EXPECT_FALSE(root.firstChildElement(QLatin1String(name)).isNull()) << name;
    EXPECT_TRUE(root.firstChildElement(QStringLiteral("UserID")).isNull());
    EXPECT_TRUE(root.firstChildElement(QStringLiteral(".UserID")).isNull());

    TDaneR loaded;
    LoadRoot(loaded, path);
    // Asked from both sides, so that a comparison which looks at the content of one side alone
    // would be noticed.
    EXPECT_TRUE(loaded.IsEqual(saved));
    EXPECT_TRUE(saved.IsEqual(loaded));
    EXPECT_EQ(loaded.GetSmallInt(TDane::fVersionID), 2);
    // A new root starts with one case of its own. Two cases after loading, not three, show that
    // the stored list took its place.
    EXPECT_EQ(loaded.Cases().Count(), 2);
    EXPECT_EQ(loaded.GetSmallInt(TDane::fMaxCaseID), 2);

    // A copy compares equal; a change in any child or field breaks equality.
    TDaneR copy;
    saved.KopiujNaP(copy);
    EXPECT_TRUE(copy.IsEqual(saved));
    // Each change touches another level: a field of the root, the characteristics, the options, an
    // item of the output list, a field of a case and the number of cases. The output at index 6 is
    // hidden by default, so showing it is a real change.
    const std::vector<std::function<void(TDaneR&)>> changes {
        [](TDaneR& r) { r.SetSmallInt(TDane::fSystemUnitID, 1); },
        [](TDaneR& r) { r.Characteristics().SetString(TKenndaten::fCustomer, QStringLiteral("x")); },
        [](TDaneR& r) { r.Options().SetBoolean(TOptionen::fAskForExit, false); },
        [](TDaneR& r) { r.Options().OutputOptions().At(6)->SetBoolean(TopcjaAusgabe::fIsShown, true); },
        [](TDaneR& r) { r.Cases().At(0)->SetString(TVariante_LSR::fComment, QStringLiteral("c")); },
        [](TDaneR& r) { r.Cases().Delete(1); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // A fresh copy for each change, so that one difference alone must break equality and
        // cannot hide behind an earlier one.
        TDaneR changed;
        saved.KopiujNaP(changed);
        changes[i](changed);
        EXPECT_FALSE(changed.IsEqual(saved)) << "change " << i;
    }
}

TEST_F(RootOptionsTest, OlderFileVersionsAreUpgradedOnLoad)
{
    struct Row {
        int version;
        int moistureClip; // the moisture source's clipping after loading
        int firstId, secondId;
    };
    // The rows lie on both sides of two limits. Up to version 49 the moisture clipping is reset to
    // 0, and from 50 on it stays 2. Up to version 50 the ids 7 and 9 become 1 and 2, and from 51
    // on they are kept. So version 50 gets the second step without the first, and 53, the current
    // version, gets neither.
    const Row rows[] = {
        { 33, 0, 1, 2 },
        { 49, 0, 1, 2 },
        { 50, 2, 1, 2 },
        { 51, 2, 7, 9 },
        { 53, 2, 7, 9 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        TDaneR old;
        auto added = std::make_unique<TVariante_LSR>();
        old.Cases().Add(std::move(added));
        // The ids are set by hand, with a gap and away from 1 and 2, so that renumbering shows in
        // the result.
        old.Cases().At(0)->SetLongInt(TVariante_LSR::fCaseID, 7);
        old.Cases().At(1)->SetLongInt(TVariante_LSR::fCaseID, 9);
        AddSources(*old.Cases().At(0));
        // A new root carries 53. Putting the older number in before saving makes the file pass for
        // an old one, although the rest is written by today's code.
        old.SetSmallInt(TDane::fFileVersionID, int16_t(row.version));
        const QString path = SaveRoot(old);

        TDaneR loaded;
        LoadRoot(loaded, path);
        EXPECT_EQ(ClipOf(loaded, 0, 0), row.moistureClip);
        EXPECT_EQ(ClipOf(loaded, 0, 1), 2) << "heat sources keep their clipping";
        EXPECT_EQ(loaded.Cases().At(0)->GetLongInt(TVariante_LSR::fCaseID), row.firstId);
        EXPECT_EQ(loaded.Cases().At(1)->GetLongInt(TVariante_LSR::fCaseID), row.secondId);
        EXPECT_EQ(loaded.GetSmallInt(TDane::fFileVersionID), 53);
        // No id in use is handed out again.
        TVariante_LSR next;
        loaded.AddCase(next);
        // With ids 1 and 2 the next id must be above 2. With ids 7 and 9 the bound is 1, so a free
        // number below 7 is accepted as well.
        EXPECT_GT(next.GetLongInt(TVariante_LSR::fCaseID), row.secondId > 2 ? 1 : row.secondId);
    }
}

TEST_F(RootOptionsTest, AProjectWithoutAFileVersionIsTakenAsVersion33)
{
    TDaneR old;
    AddSources(*old.Cases().At(0));
    QString path = SaveRoot(old);
    QDomDocument doc;
    {
        // The block closes the file before WriteFile opens the same path for writing.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(bool(doc.setContent(&file)));
    }
    QDomElement root = doc.documentElement();
    // A root always has a version field, so the element is taken out of the saved file instead.
    root.removeChild(root.firstChildElement(QStringLiteral("FileVersionID")));
    WriteFile(path, doc.toByteArray());
    TDaneR loaded;
    LoadRoot(loaded, path);
    // The loading root itself starts with 53. The reset clipping shows that a missing number is
    // not covered by that default but treated as a version before 50.
    EXPECT_EQ(ClipOf(loaded, 0, 0), 0);
    EXPECT_EQ(loaded.GetSmallInt(TDane::fFileVersionID), 53);
}

TEST_F(RootOptionsTest, AnUpgradedProjectSavedAndReopenedKeepsItsEditedClippingAndCaseIds)
{
    TDaneR old;
    old.Cases().Add(std::make_unique<TVariante_LSR>());
    AddSources(*old.Cases().At(0));
    old.SetSmallInt(TDane::fFileVersionID, 49);
    // The second case was added without AddCase. The counter is set to 1, below the number of
    // cases, so that its rise to 2 on loading can be seen.
    old.SetSmallInt(TDane::fMaxCaseID, 1);
    TDaneR upgraded;
    LoadRoot(upgraded, SaveRoot(old, QStringLiteral("old.xml")));
    ASSERT_EQ(ClipOf(upgraded, 0, 0), 0);
    // The renumbering raised the counter to the highest id.
    EXPECT_EQ(upgraded.GetSmallInt(TDane::fMaxCaseID), 2);

    // The user edits the clipping and the case ids, saves and opens again.
    upgraded.Cases().At(0)->Component().Layers.At(0)->Sources.At(0)->SetLongInt(
        TSource::fSourceTermClipID, 3);
    // If the upgrade ran again on the reopened file, these ids would turn into 1 and 2 and the
    // clipping 3 into 0. That they stay depends on the upgraded root being saved with the current
    // file version.
    upgraded.Cases().At(0)->SetLongInt(TVariante_LSR::fCaseID, 5);
    upgraded.Cases().At(1)->SetLongInt(TVariante_LSR::fCaseID, 6);
    // Kept level with the highest id set by hand, as AddCase takes the next number from this
    // counter.
    upgraded.SetSmallInt(TDane::fMaxCaseID, 6);
    TDaneR reopened;
    LoadRoot(reopened, SaveRoot(upgraded, QStringLiteral("upgraded.xml")));
    EXPECT_EQ(ClipOf(reopened, 0, 0), 3);
    EXPECT_EQ(reopened.Cases().At(0)->GetLongInt(TVariante_LSR::fCaseID), 5);
    EXPECT_EQ(reopened.Cases().At(1)->GetLongInt(TVariante_LSR::fCaseID), 6);
    EXPECT_TRUE(reopened.IsEqual(upgraded));
}

TEST_F(RootOptionsTest, ApplyUnitSystemStoresTheSystemAndConvertsEveryCase)
{
    TDaneR root;
    root.Cases().Add(std::make_unique<TVariante_LSR>());
    // The layer goes into the second case, so converting just the first one would not pass. The
    // reference is used after each conversion, which therefore has to change the layer in place.
    auto& layer
        = static_cast<TSchicht&>(root.Cases().At(1)->Component().Layers.Add(std::make_unique<TSchicht>(1)));
    // Quantities are held as text in the active unit system, here metres under system 0.
    layer.SetString(TSchicht::fThickness, QStringLiteral("0.254"));
    {
        // ApplyUnitSystem takes no argument and goes by the active system. This scope makes it 1
        // until the block ends, after which the fixture's 0 holds again.
        UnitSystemScope ip(1);
        root.ApplyUnitSystem();
        EXPECT_EQ(root.GetSmallInt(TDane::fSystemUnitID), 1);
        EXPECT_EQ(root.Options().GetSmallInt(TOptionen::fUnitsID), 1);
        // 0.254 m are 10 in.
        double inches = 0;
        ASSERT_TRUE(CheckQuantityText(0, layer.GetString(TSchicht::fThickness), inches))
            << layer.GetString(TSchicht::fThickness).toStdString();
        // 0.254 / 0.0254 = 10. The tolerance leaves room for rounding when the number is written
        // as text and read back.
        EXPECT_NEAR(inches, 10.0, 1e-6);
    }
    // Back under system 0, the same call turns 10 in into 0.254 m again, so the conversion works
    // from the system stored in the root to the active one.
    root.ApplyUnitSystem();
    EXPECT_EQ(root.GetSmallInt(TDane::fSystemUnitID), 0);
    double metres = 0;
    ASSERT_TRUE(CheckQuantityText(0, layer.GetString(TSchicht::fThickness), metres));
    EXPECT_NEAR(metres, 0.254, 1e-6);
}

TEST_F(RootOptionsTest, NewOptionsCarryTheDefaultsAndTheMachineSettings)
{
    {
        // Made while the machine settings are still empty, so these are the built-in defaults.
        TOptionen options;
        EXPECT_EQ(options.FieldCount(), TOptionen::FieldTotal);
        EXPECT_EQ(options.Name(), QStringLiteral("Options"));
        for (int f : { 0, 1, 2, 3, 4, 6, 7, 8 })
            EXPECT_TRUE(options.GetBoolean(f)) << f;
        EXPECT_FALSE(options.GetBoolean(TOptionen::fIncludeHeader));
        EXPECT_EQ(options.GetSmallInt(TOptionen::fUnitsID), 0);
        EXPECT_EQ(options.GetString(TOptionen::fDateFormat), QStringLiteral("hhhhh"));
        EXPECT_EQ(options.GetString(TOptionen::fValueFormat), QStringLiteral("0.0000000E+0000"));
        EXPECT_EQ(options.GetString(TOptionen::fColumnSeparator), QStringLiteral("   "));
        EXPECT_EQ(options.GetSmallInt(TOptionen::fHeattransferID), 1);
        EXPECT_EQ(options.GetSmallInt(TOptionen::fLanID), 1);
        EXPECT_EQ(options.GetString(TOptionen::fLanFile), QStringLiteral("VELM.Eng"));
        EXPECT_EQ(options.GetSmallInt(TOptionen::fReducedUnits), 0);
        EXPECT_EQ(options.GetString(TOptionen::fHelpFile), QStringLiteral("VELM_Pro_E.chm"));
        EXPECT_EQ(options.GetSmallInt(TOptionen::fMapID), 0);
        const TLista_TopcjaAusgabe& outputs = options.OutputOptions();
        ASSERT_EQ(outputs.Count(), 7);
        for (int i = 0; i < 7; ++i) {
            // Ids count from 1 and positions from 0: the item at index 6 has id 7 and is the one
            // not shown.
            EXPECT_EQ(outputs.At(i)->GetSmallInt(TopcjaAusgabe::fID), i + 1);
            EXPECT_EQ(outputs.At(i)->GetString(TopcjaAusgabe::fName), BuiltInOutputOptionName(i + 1));
            EXPECT_EQ(outputs.At(i)->GetBoolean(TopcjaAusgabe::fIsShown), i != 6);
        }
    }
    const QString key = QStringLiteral("SOFTWARE/QOR-Software/VELM5");
    // The settings are stored as text and must be turned into numbers. "DefMap" ends up in the
    // field fMapID, so the names of setting and field need not agree.
    SetRegistry(key, QStringLiteral("LanID"), QStringLiteral("3"));
    SetRegistry(key, QStringLiteral("ReducedUnits"), QStringLiteral("1"));
    SetRegistry(key, QStringLiteral("DefMap"), QStringLiteral("12"));
    SetRegistry(key, QStringLiteral("HelpFile"), QStringLiteral("/opt/velm/help.html"));
    SetRegistry(key, QStringLiteral("LanFile"), QStringLiteral("VELM.Fra"));
    // The named language file is missing; the program's own name with its extension is there.
    WriteFile(Path("prog/VELM.Fra"), "x");
    TOptionen options;
    EXPECT_EQ(options.GetSmallInt(TOptionen::fLanID), 3);
    EXPECT_EQ(options.GetSmallInt(TOptionen::fReducedUnits), 1);
    EXPECT_EQ(options.GetSmallInt(TOptionen::fMapID), 12);
    EXPECT_EQ(options.GetString(TOptionen::fHelpFile), QStringLiteral("/opt/velm/help.html"));
    EXPECT_EQ(options.GetString(TOptionen::fLanFile), QStringLiteral("VELM.Fra"));

    // A value that is no integer leaves the default.
    SetRegistry(key, QStringLiteral("LanID"), QStringLiteral("two"));
    // The settings are read anew for each object. The result is 1, not the 3 that the object
    // before it read.
    TOptionen other;
    EXPECT_EQ(other.GetSmallInt(TOptionen::fLanID), 1);
}

TEST_F(RootOptionsTest, TheOptionsFirstMadeAndFirstTwoLoadedAreApplied)
{
    // The help file has to exist, since Apply passes over a missing one.
    WriteFile(Path("prog/help.chm"), "help");
    const QString key = QStringLiteral("SOFTWARE/QOR-Software/VELM5");
    SetRegistry(key, QStringLiteral("LanID"), QStringLiteral("4"));
    SetRegistry(key, QStringLiteral("DefMap"), QStringLiteral("9"));
    SetRegistry(key, QStringLiteral("HelpFile"), QStringLiteral("help.chm"));
    // Nothing calls Apply here: making the object is enough to change the global settings.
    TOptionen first;
    EXPECT_EQ(global.languageId, 4);
    EXPECT_EQ(global.defaultMapId, 9);
    // A help file without a folder is the one in the program folder.
    EXPECT_EQ(global.helpFilePath, Path("prog/help.chm"));

    SetRegistry(key, QStringLiteral("LanID"), QStringLiteral("5"));
    TOptionen second;
    EXPECT_EQ(global.languageId, 4) << "only the first options made are applied";

    // Loads: the first two apply, the third does not. Language 12 is out of range and becomes 1.
    struct Row {
        int lanId;
        int mapId;
        int expectedLanguage;
        int expectedMap;
    };
    // The rows build on each other and must keep their order. The first sets language 1 and map 2,
    // the second 7 and 3, and the third, with 8 and 4, leaves 7 and 3 standing.
    const Row rows[] = { { 12, 2, 1, 2 }, { 7, 3, 7, 3 }, { 8, 4, 7, 3 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lanId);
        // Making this object does not touch the global settings, as the first options were already
        // made above. What changes in a pass comes from the load.
        TOptionen stored;
        stored.SetSmallInt(TOptionen::fLanID, int16_t(row.lanId));
        stored.SetSmallInt(TOptionen::fMapID, int16_t(row.mapId));
        const QString path = SaveOptions(stored);
        TOptionen loaded;
        LoadOptions(loaded, path);
        // The options keep the stored number, such as 12. It is replaced by 1 just where it is put
        // into effect.
        EXPECT_EQ(loaded.GetSmallInt(TOptionen::fLanID), row.lanId);
        EXPECT_EQ(global.languageId, row.expectedLanguage);
        EXPECT_EQ(global.defaultMapId, row.expectedMap);
    }
}

TEST_F(RootOptionsTest, ApplyTakesOnlyFilesThatExist)
{
    TOptionen options;
    // A marker that must survive: the help file named next does not exist, so Apply leaves the
    // path alone.
    global.helpFilePath = QStringLiteral("/before.chm");
    options.SetString(TOptionen::fHelpFile, QStringLiteral("missing.chm"));
    options.SetSmallInt(TOptionen::fReducedUnits, 1);
    // An explicit call takes effect however many options were made before. The missing help file
    // does not keep the reduced units from being applied.
    options.Apply();
    EXPECT_EQ(global.helpFilePath, QStringLiteral("/before.chm"));
    EXPECT_TRUE(ReducedUnits());
    // Switching back shows that Apply also clears the setting and does not merely turn it on.
    options.SetSmallInt(TOptionen::fReducedUnits, 0);
    options.Apply();
    EXPECT_FALSE(ReducedUnits());
}

TEST_F(RootOptionsTest, TheFolderRuleTakesShortFolderPartsFromTheProgramFolder)
{
    // No folder, a bare drive root and a bare "/" all lead to the program folder. A longer folder
    // part is kept, with backslashes turned into slashes: "C:\lang\VELM.Eng" gives
    // "C:/lang/VELM.Eng". The rule goes by the text, so drive letters are handled alike on every
    // platform.
    const struct {
        const char* name;
        QString expected;
    } rows[] = {
        { "VELM.Eng", ProgramFolder() + QStringLiteral("VELM.Eng") },
        { "C:\\VELM.Eng", ProgramFolder() + QStringLiteral("VELM.Eng") },
        { "/VELM.Eng", ProgramFolder() + QStringLiteral("VELM.Eng") },
        { "C:\\lang\\VELM.Eng", QStringLiteral("C:/lang/VELM.Eng") },
        { "/opt/velm/VELM.Eng", QStringLiteral("/opt/velm/VELM.Eng") },
    };
    for (const auto& row : rows)
        EXPECT_EQ(ResolveInProgramFolder(QLatin1String(row.name)), row.expected) << row.name;
}

TEST_F(RootOptionsTest, StoredOutputListsAreCompletedAndTheirNamesRepaired)
{
    // The count is what the file states for its list; ids and shown are what the options must hold
    // after loading.
    struct Row {
        const char* what;
        QString items;
        int count;
        std::vector<int> ids;
        std::vector<bool> shown;
    };
    // In the first row "Materials" gives way to the built-in name for id 3, the stored False of
    // item 1 stays, and items 4 to 7 are added with their defaults. In the second, Index 1 and 2
    // serve as ids and the names "a" and "b" are replaced. The third has an empty list and gets
    // all seven.
    const Row rows[] = {
        { "three items, the third with another name",
            QStringLiteral(
                "<OutputOption Index=\"1\"><Name>Project Data</Name><ID>1</ID><IsShown>False</IsShown>"
                "</OutputOption><OutputOption Index=\"2\"><Name>Component Assembly</Name><ID>2</ID>"
                "<IsShown>True</IsShown></OutputOption><OutputOption Index=\"3\"><Name>Materials</Name>"
                "<ID>3</ID><IsShown>True</IsShown></OutputOption>"),
            3, { 1, 2, 3, 4, 5, 6, 7 }, { false, true, true, true, true, true, false } },
        { "ids missing: taken from the index",
            QStringLiteral("<OutputOption Index=\"1\"><Name>a</Name><IsShown>True</IsShown></OutputOption>"
                           "<OutputOption Index=\"2\"><Name>b</Name><IsShown>False</IsShown></OutputOption>"),
            2, { 1, 2, 3, 4, 5, 6, 7 }, { true, false, true, true, true, true, false } },
        { "no list at all", QString(), 0, { 1, 2, 3, 4, 5, 6, 7 },
            { true, true, true, true, true, true, false } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString path = Path("outputs.xml");
        WriteFile(path, OptionsXml(row.items, row.count));
        TOptionen options;
        LoadOptions(options, path);
        // New options hold 0 here. Without this check the row with the empty list would pass even
        // if nothing had been read, because its expected items equal the defaults.
        EXPECT_EQ(options.GetSmallInt(TOptionen::fUnitsID), 1);
        const TLista_TopcjaAusgabe& outputs = options.OutputOptions();
        ASSERT_EQ(outputs.Count(), int(row.ids.size()));
        for (int i = 0; i < outputs.Count(); ++i) {
            EXPECT_EQ(outputs.At(i)->GetSmallInt(TopcjaAusgabe::fID), row.ids[i]) << i;
            EXPECT_EQ(outputs.At(i)->GetString(TopcjaAusgabe::fName), BuiltInOutputOptionName(row.ids[i]))
                << i;
            EXPECT_EQ(outputs.At(i)->GetBoolean(TopcjaAusgabe::fIsShown), row.shown[i]) << i;
        }
    }
}

TEST_F(RootOptionsTest, TheContextAsksTheConnectedRootAtTheMomentOfTheQuestion)
{
    auto root = std::make_unique<TDaneR>();
    const TDane* current = root.get();
    // The pointer is captured by reference, so the context sees each later change of it. The
    // variable must therefore live as long as the context may be asked.
    ConnectProjectRoot(context, [&current] { return current; });
    // A new root's version is also 0, the answer given without a root; the values 2 and 1 set next
    // tell the two apart.
    EXPECT_EQ(ProjectVersionId(), 0);
    root->SetSmallInt(TDane::fVersionID, 2);
    root->SetSmallInt(TDane::fSystemUnitID, 1);
    EXPECT_EQ(ProjectVersionId(), 2);
    EXPECT_EQ(ProjectSystemUnitId(), 1);
    // The root still exists with its 2 and 1, but is no longer the current one. Without a current
    // root both questions are answered with 0.
    current = nullptr;
    EXPECT_EQ(ProjectVersionId(), 0);
    EXPECT_EQ(ProjectSystemUnitId(), 0);
}

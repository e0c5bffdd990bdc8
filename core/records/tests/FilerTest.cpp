// SPDX-License-Identifier: MIT
// Filers: save and load through binary, compressed and XML files; XML layout; malformed files.
#include "../../xml/tests/SwitchedEncodings.h"
#include "AllKindsRecord.h"
#include "TPTFiler.h"

#include <QBuffer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

namespace {

// A file that cannot be opened marks the test as failed and yields an empty array. EXPECT is used
// because the ASSERT macros return without a value, which a function with a result cannot do.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Replaces the whole content of the file. A failed ASSERT leaves only this helper, so the calling
// test runs on with the failure recorded.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Goes through a whole save: open, enter the section, write the fields, leave the section, close.
// The file appears under its path only in CloseFiler. An exception on the way leaves the filer
// open in the slot, and TearDown of the fixture then abandons it. A slot must be installed before
// the call.
void SaveRecord(
    TObj& record, const QString& path, int kind, const QString& section = QStringLiteral("Record"))
{
    OpenFiler(path, kind, fmCreate, QStringLiteral("VELM1D"));
    CurrentFiler()->BeginSection(section);
    record.SaveFields(RequireCurrentFiler());
    CurrentFiler()->EndSection();
    CloseFiler();
}

// Counterpart of SaveRecord. It gives no root name, so an XML file with any root element is
// accepted. The fields are loaded even when the section is not there; the XML reader then looks
// for them at the element it already stands at.
void LoadRecord(
    TObj& record, const QString& path, int kind, const QString& section = QStringLiteral("Record"))
{
    OpenFiler(path, kind, fmOpenRead);
    // A section that was not found is not put on the stack of open sections, so EndSection may
    // follow only a successful BeginSection.
    const bool found = CurrentFiler()->BeginSection(section);
    record.LoadFields(RequireCurrentFiler());
    if (found)
        CurrentFiler()->EndSection();
    CloseFiler();
}

// One row of the round-trip suite: the filer kind, whether the record also gets the fields that
// only the binary forms can hold, and the name shown as the suffix of the test.
struct FilerKindCase {
    int kind;
    bool binaryOnlyFields;
    const char* name;
};

class RoundTrip : public ::testing::TestWithParam<FilerKindCase> {
protected:
    // Runs before the members are destroyed. They go in reverse order, the folder before the slot,
    // so a filer left over from a failed test would otherwise still hold its file while the folder
    // is removed.
    void TearDown() override { AbandonFiler(); }
    ScopedFilerSlot m_filerSlot;
    QTemporaryDir m_dir;
};

TEST_P(RoundTrip, EveryKindOfFieldSurvivesSaveAndLoad)
{
    const FilerKindCase& c = GetParam();
    AllKindsRecord saved(c.binaryOnlyFields), loaded(c.binaryOnlyFields);
    saved.Fill();
    const QString path = m_dir.filePath(QStringLiteral("record.dat"));
    SaveRecord(saved, path, c.kind);
    LoadRecord(loaded, path, c.kind);
    // The result is the index of the first differing field, or -1 when the tables agree. The index
    // is turned into a field name for the message only when it is not negative, since -1 as a
    // size_t would reach far outside the table.
    const int differs = FindDifferentField(saved.GetFieldTable(), loaded.GetFieldTable());
    EXPECT_EQ(differs, -1) << (differs >= 0 ? saved.GetFieldTable()[size_t(differs)].name.toStdString() : "");
    // Exact values beyond the compare rule: floats, the six-byte real, extended and texts.
    EXPECT_EQ(loaded.d31, saved.d31);
    EXPECT_EQ(loaded.f30, saved.f30);
    EXPECT_EQ(loaded.r33, saved.r33);
    EXPECT_EQ(loaded.e34, saved.e34);
    EXPECT_EQ(loaded.s40, saved.s40);
    EXPECT_EQ(loaded.s44, saved.s44);
    EXPECT_EQ(loaded.m60, saved.m60);
    EXPECT_EQ(loaded.ad.Item<double>(0), saved.ad.Item<double>(0));
    EXPECT_EQ(loaded.as.Texts(), saved.as.Texts());
    // CloseFiler takes the filer out of the slot, so neither the save nor the load leaves one
    // behind.
    EXPECT_TRUE(CurrentFiler() == nullptr);
}

// Empty arrays of fixed-width and text elements; the record loaded into starts with values, which the
// stored empty arrays replace.
class EmptyArrays : public TObj {
public:
    // Covers elements of several sizes and texts. The static array joins the table only for the
    // binary kinds, because the XML filer refuses that type.
    explicit EmptyArrays(bool withBinaryOnly)
    {
        AddField(&longs, DynArrayCode(ptcLongInt), false, "Longs");
        AddField(&doubles, DynArrayCode(ptcDouble), false, "Doubles");
        AddField(&reals, DynArrayCode(ptcReal48), false, "Reals");
        AddField(&extendeds, DynArrayCode(ptcExtended), false, "Extendeds");
        AddField(&texts, DynArrayCode(ptcString), false, "Texts");
        if (withBinaryOnly)
            AddField(&fixed, StaticArrayCode(ptcSmallInt), false, "Fixed");
    }
    // Puts one item into each array, including the static one, whether or not that one is in the
    // field table.
    void Fill()
    {
        longs.Append<int32_t>(5);
        doubles.Append<double>(2.5);
        reals.Append<Real48>(Real48::FromDouble(1.5));
        extendeds.Append<Extended80>(Extended80::FromDouble(-3.0));
        texts.Append<QString>(QStringLiteral("x"));
        fixed.Append<int16_t>(-4);
    }
    DynArray longs { ptcLongInt }, doubles { ptcDouble }, reals { ptcReal48 }, extendeds { ptcExtended },
        texts { ptcString }, fixed { ptcSmallInt };
};

TEST_P(RoundTrip, EmptyArraysSurviveSaveAndLoad)
{
    const FilerKindCase& c = GetParam();
    EmptyArrays saved(c.binaryOnlyFields), loaded(c.binaryOnlyFields);
    // The record loaded into is the one that gets filled. A reader that skipped an array with
    // count 0 would leave the single item of Fill in place, and the counts below would be 1.
    loaded.Fill();
    const QString path = m_dir.filePath(QStringLiteral("empty.dat"));
    SaveRecord(saved, path, c.kind);
    LoadRecord(loaded, path, c.kind);
    for (const DynArray* array :
        { &loaded.longs, &loaded.doubles, &loaded.reals, &loaded.extendeds, &loaded.texts }) {
        EXPECT_EQ(array->Count(), 0) << "element code " << array->ElementCode();
    }
    // Without the binary-only fields the static array is not in the table, so the load cannot
    // reach it and it keeps the -4 from Fill. It is checked only where it was stored.
    if (c.binaryOnlyFields) {
        EXPECT_EQ(loaded.fixed.Count(), 0);
    }
    EXPECT_TRUE(loaded.Equals(saved));
}

// The generator at the end takes the test names from the rows, which gives names such as
// Filers/RoundTrip.EmptyArraysSurviveSaveAndLoad/XML. They have to be unique and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Filers, RoundTrip,
    ::testing::Values(FilerKindCase { fkBinary, true, "Binary" },
        FilerKindCase { fkBinary2, true, "Binary2" }, FilerKindCase { fkCompressed, true, "Compressed" },
        FilerKindCase { fkXML, false, "XML" }),
    [](const auto& info) { return std::string(info.param.name); });

class FilerFixture : public ::testing::Test {
protected:
    // As in RoundTrip, the filer has to be gone before the temporary folder is removed.
    void TearDown() override { AbandonFiler(); }
    ScopedFilerSlot m_filerSlot;
    // Reads the name as Latin-1, so only ASCII names come out as typed in this UTF-8 source.
    // Nothing is created on disk here.
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

// A plain TEST without the fixture: FilerFixture installs a slot of its own, and the first checks
// need a state in which none is installed.
TEST(FilerSlots, EachInstalledSlotHoldsItsOwnFilerAndNoneMeansNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("slot.xml"));
    EXPECT_EQ(InstalledFilerSlot(), nullptr);
    EXPECT_THROW(OpenFiler(path, fkXML, fmCreate, QStringLiteral("R")), EFilerError);
    // RequireCurrentFiler throws the base class ERecordError, while OpenFiler above throws the
    // derived EFilerError.
    EXPECT_THROW(RequireCurrentFiler(), ERecordError);
    {
        ScopedFilerSlot outer;
        OpenFiler(path, fkXML, fmCreate, QStringLiteral("R"));
        TPTFiler* outerFiler = CurrentFiler();
        ASSERT_NE(outerFiler, nullptr);
        {
            ScopedFilerSlot inner; // a test or a nested task replaces the slot
            // The inner slot starts out empty. The filer of the outer slot stays open but cannot
            // be reached through CurrentFiler until the inner slot is gone.
            EXPECT_EQ(CurrentFiler(), nullptr);
            OpenFiler(dir.filePath(QStringLiteral("inner.xml")), fkXML, fmCreate, QStringLiteral("R"));
            EXPECT_NE(CurrentFiler(), outerFiler);
        } // the inner filer is abandoned: its file is never written
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("inner.xml"))));
        // The destructor of the inner ScopedFilerSlot has put the previous slot back, and the
        // outer filer is the same object as before, still open and able to finish its file.
        EXPECT_EQ(CurrentFiler(), outerFiler);
        CloseFiler();
        EXPECT_TRUE(QFile::exists(path));
    }
    EXPECT_EQ(InstalledFilerSlot(), nullptr);
}

class TwoUnnamed : public TObj {
public:
    // Both fields have an empty name, so the XML filer has to make up the element names itself.
    TwoUnnamed()
    {
        AddField(&a, ptcLongInt, false, QString());
        AddField(&b, ptcString, false, QString());
    }
    int32_t a = 0;
    QString b;
};

// The made-up names depend only on the position among the unnamed fields, here unknown2 for a and
// unknown3 for b. Reading works because the loaded record lists its fields in the same order;
// exchanging two unnamed fields in a table would make older files load into the wrong ones.
TEST_F(FilerFixture, UnnamedFieldsAreNumberedFromTwoAndReadBackInOrder)
{
    TwoUnnamed saved, loaded;
    saved.a = 5;
    saved.b = QStringLiteral("five");
    SaveRecord(saved, Path("u.xml"), fkXML, QStringLiteral("S"));
    const QString text = QString::fromUtf8(ReadFile(Path("u.xml")));
    EXPECT_TRUE(text.contains(QStringLiteral("<unknown2>5</unknown2>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<unknown3>five</unknown3>")));
    LoadRecord(loaded, Path("u.xml"), fkXML, QStringLiteral("S"));
    EXPECT_EQ(loaded.a, 5);
    EXPECT_EQ(loaded.b, QStringLiteral("five"));
}

class OneInt : public TObj {
public:
    // The true makes Index an attribute, so in XML the record adds no child element to its
    // section.
    OneInt() { AddField(&value, ptcLongInt, true, QStringLiteral("Index")); }
    int32_t value = 0;
};

// Writes three sibling Layer elements with Index 10, 20 and 30. On reading, each BeginSection
// after an EndSection has to go on to the next sibling; a search that started from the first one
// again would give 10 three times.
TEST_F(FilerFixture, EquallyNamedSectionsAreReadInDocumentOrder)
{
    OpenFiler(Path("layers.xml"), fkXML, fmCreate, QStringLiteral("VELM1D"));
    for (int i = 1; i <= 3; ++i) {
        OneInt r;
        r.value = i * 10;
        CurrentFiler()->BeginSection(QStringLiteral("Layer"));
        r.SaveFields(RequireCurrentFiler());
        CurrentFiler()->EndSection();
    }
    CloseFiler();
    OpenFiler(Path("layers.xml"), fkXML, fmOpenRead);
    for (int i = 1; i <= 3; ++i) {
        OneInt r;
        ASSERT_TRUE(CurrentFiler()->BeginSection(QStringLiteral("Layer")));
        r.LoadFields(RequireCurrentFiler());
        CurrentFiler()->EndSection();
        EXPECT_EQ(r.value, i * 10);
    }
    // With the three elements used up, the search ends with false and does not wrap around to the
    // first.
    EXPECT_FALSE(CurrentFiler()->BeginSection(QStringLiteral("Layer")));
    CloseFiler();
}

// An XML name cannot hold a blank, so "Two Words" is stored as Two_Words. The reader has to apply
// the same replacement to the name it looks for, or the section would count as missing.
TEST_F(FilerFixture, SectionNamesWithBlanksAreFoundAgain)
{
    OneInt saved, loaded;
    saved.value = 12;
    SaveRecord(saved, Path("blank.xml"), fkXML, QStringLiteral("Two Words"));
    EXPECT_TRUE(ReadFile(Path("blank.xml")).contains("<Two_Words Index=\"12\"/>"));
    LoadRecord(loaded, Path("blank.xml"), fkXML, QStringLiteral("Two Words"));
    EXPECT_EQ(loaded.value, 12);
}

// A BeginSection that returns false changes neither the current element nor the list of open
// sections. The record is therefore still read from Outer and gets the 3 of its Index attribute,
// and a caller that called EndSection after the false would close Outer instead.
TEST_F(FilerFixture, MissingSectionKeepsTheEnclosingElement)
{
    WriteFile(Path("m.xml"), "<?xml version=\"1.0\"?><ROOT><Outer Index=\"3\"/></ROOT>");
    OpenFiler(Path("m.xml"), fkXML, fmOpenRead);
    ASSERT_TRUE(CurrentFiler()->BeginSection(QStringLiteral("Outer")));
    EXPECT_FALSE(CurrentFiler()->BeginSection(QStringLiteral("Inner")));
    EXPECT_EQ(CurrentFiler()->GetCurrentNode().tagName(), QStringLiteral("Outer"));
    EXPECT_EQ(CurrentFiler()->Sections(), QStringList { QStringLiteral("Outer") });
    OneInt r;
    r.LoadFields(RequireCurrentFiler());
    EXPECT_EQ(r.value, 3);
    CloseFiler();
}

class AttrAndElementText : public TObj {
public:
    // The three members start with values that are neither empty nor zero, so the test can tell a
    // field that was emptied from one that was left alone.
    AttrAndElementText()
    {
        AddField(&attrText, ptcString, true, QStringLiteral("AttrText"));
        AddField(&attrNumber, ptcDouble, true, QStringLiteral("AttrNumber"));
        AddField(&elementText, ptcString, false, QStringLiteral("ElementText"));
    }
    QString attrText = QStringLiteral("old");
    double attrNumber = 7;
    QString elementText = QStringLiteral("kept");
};

// The element R is there but has no attributes and no children. What happens to a missing field
// depends on its type and its form: the text attribute is emptied, the number attribute keeps its
// 7 and the text element keeps "kept".
TEST_F(FilerFixture, MissingAttributeEmptiesATextMissingElementKeepsIt)
{
    WriteFile(Path("a.xml"), "<ROOT><R/></ROOT>");
    AttrAndElementText r;
    LoadRecord(r, Path("a.xml"), fkXML, QStringLiteral("R"));
    EXPECT_TRUE(r.attrText.isEmpty());
    EXPECT_EQ(r.attrNumber, 7);
    EXPECT_EQ(r.elementText, QStringLiteral("kept"));
}

class IntArray : public TObj {
public:
    IntArray() { AddField(&values, DynArrayCode(ptcLongInt), false, QStringLiteral("Values")); }
    DynArray values { ptcLongInt };
};

// An array is one element with a count and a single text, in which each item stands between single
// quotes with commas between them. The items 1, 2 and 3 give '1','2','3' with count 3.
TEST_F(FilerFixture, DynamicArrayTextLayout)
{
    IntArray r;
    for (int32_t v : { 1, 2, 3 })
        r.values.Append(v);
    SaveRecord(r, Path("arr.xml"), fkXML);
    const QString text = QString::fromUtf8(ReadFile(Path("arr.xml")));
    EXPECT_TRUE(text.contains(QStringLiteral("<Array count=\"3\">'1','2','3'</Array>")))
        << text.toStdString();

    IntArray empty;
    SaveRecord(empty, Path("empty.xml"), fkXML);
    IntArray loaded;
    // The 9 has to vanish on loading: a stored array with no items replaces what the field held.
    loaded.values.Append<int32_t>(9);
    LoadRecord(loaded, Path("empty.xml"), fkXML);
    EXPECT_EQ(loaded.values.Count(), 0);
}

class TextArray : public TObj {
public:
    TextArray() { AddField(&values, DynArrayCode(ptcString), false, QStringLiteral("T")); }
    DynArray values { ptcString };
};

// The refusal comes while saving, before a file is written that could not be read back. For
// example, the item a',b would be stored as 'a',b' and the quote and comma in its middle would end
// the item after the a.
TEST_F(FilerFixture, ArrayTextWithQuoteAndCommaIsRefused)
{
    // Each of these would read back cut short: a quote followed by a comma ends an item, and an item
    // beginning with a comma makes its own opening quote one.
    for (const char* item : { "a',b", ",x", ",", "x',y" }) {
        TextArray r;
        // A harmless item goes first, so the check has to look beyond the start of the array.
        r.values.Append(QStringLiteral("a"));
        r.values.Append(QString::fromUtf8(item));
        OpenFiler(Path("q.xml"), fkXML, fmCreate, QStringLiteral("ROOT"));
        EXPECT_THROW(r.SaveFields(RequireCurrentFiler()), EFilerError) << item;
        AbandonFiler();
    }
}

// Quotes and commas are allowed as long as no quote is directly followed by a comma inside the
// item and the item does not begin with a comma. The item x' is stored as 'x'' and a comma
// follows: the first quote after the x has another quote behind it and so belongs to the text, and
// only the second ends the item. The blanks around a show that items are not trimmed.
TEST_F(FilerFixture, ArrayTextsWithQuotesOrCommasSurviveXml)
{
    const QStringList items { QStringLiteral("a,b"), QStringLiteral("x'"), QStringLiteral("'"), QString(),
        QStringLiteral(" a "), QStringLiteral("x,'"), QStringLiteral("b") };
    TextArray saved;
    for (const QString& item : items)
        saved.values.Append(item);
    SaveRecord(saved, Path("texts.xml"), fkXML);
    TextArray loaded;
    LoadRecord(loaded, Path("texts.xml"), fkXML);
    // ASSERT stops here on a wrong count, because the loop below reads as many items as were
    // saved.
    ASSERT_EQ(loaded.values.Count(), items.size());
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(loaded.values.ItemText(i), items[i]) << i;
}

TEST_F(FilerFixture, XmlRefusesRawBlocksAndStaticArrays)
{
    // With true the record has the fields Raw and Stat. Raw stands before Stat in the table, so
    // the save stops at Raw and the message names it.
    AllKindsRecord r(true);
    OpenFiler(Path("raw.xml"), fkXML, fmCreate, QStringLiteral("ROOT"));
    try {
        r.SaveFields(RequireCurrentFiler());
        FAIL() << "raw block saved as XML";
    } catch (const EFilerError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot save this type in XML-Format (Raw)"));
    }
    AbandonFiler();
}

// Two ways of getting no filer: an unsupported mode throws, while an unknown kind returns without
// an exception. A caller that passes a kind from elsewhere therefore has to look at CurrentFiler
// before using it.
TEST_F(FilerFixture, CompressedFilerRefusesReadWriteMode)
{
    try {
        OpenFiler(Path("z.bin"), fkCompressed, fmOpenReadWrite);
        FAIL();
    } catch (const EFilerError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("selected Mode not supported for zip-files"));
    }
    EXPECT_EQ(CurrentFiler(), nullptr);
    OpenFiler(Path("z.bin"), 7, fmCreate);
    EXPECT_EQ(CurrentFiler(), nullptr); // unknown kind: no filer
}

// Covers both ends of a write: an abandoned filer leaves the old bytes untouched, and a completed
// one puts the new file in their place.
TEST_F(FilerFixture, WriterReplacesTheFileOnlyWhenComplete)
{
    WriteFile(Path("p.xml"), "old content");
    OneInt r;
    r.value = 4;
    OpenFiler(Path("p.xml"), fkXML, fmCreate, QStringLiteral("VELM1D"));
    CurrentFiler()->BeginSection(QStringLiteral("Case"));
    r.SaveFields(RequireCurrentFiler());
    CurrentFiler()->EndSection();
    EXPECT_EQ(ReadFile(Path("p.xml")), QByteArray("old content")); // nothing replaced yet
    AbandonFiler(); // a failed save keeps the old file
    EXPECT_EQ(ReadFile(Path("p.xml")), QByteArray("old content"));

    SaveRecord(r, Path("p.xml"), fkXML, QStringLiteral("Case"));
    // The file has CR LF line ends and is split at the LF, so each line compared below still ends
    // in a CR.
    const QList<QByteArray> lines = ReadFile(Path("p.xml")).split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r"));
    EXPECT_EQ(lines[1], QByteArray("<?xml-stylesheet type=\"text/xsl\" href=\"velm1d.xslt\"?>\r"));
    EXPECT_EQ(lines[2], QByteArray("<VELM1D>\r"));
    EXPECT_EQ(lines[3], QByteArray("  <Case Index=\"4\"/>\r"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 1); // no temporary file left
}

// The opening succeeds, and only the commit inside CloseFiler can notice the trouble. The error
// has to reach the caller, who would otherwise take the record for saved, and the filer is freed
// all the same.
TEST_F(FilerFixture, AFailedReplaceIsReportedNotSwallowed)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("sub"));
    OneInt r;
    OpenFiler(Path("sub/x.xml"), fkXML, fmCreate, QStringLiteral("R"));
    r.SaveFields(RequireCurrentFiler());
    QDir(Path("sub")).removeRecursively(); // the folder vanishes before the file is complete
    EXPECT_THROW(CloseFiler(), EFilerError);
    EXPECT_EQ(CurrentFiler(), nullptr);
}

// Here the failure already shows in OpenFiler: the first path lies in folders that do not exist,
// the second names a file that is not there to be read.
TEST_F(FilerFixture, UnwritableFolderGivesAnError)
{
    EXPECT_THROW(OpenFiler(Path("missing/dir/x.xml"), fkXML, fmCreate, QStringLiteral("R")), EFilerError);
    EXPECT_THROW(OpenFiler(Path("nothing.xml"), fkXML, fmOpenRead), EFilerError);
}

class TextOnly : public TObj {
public:
    // The same kind of text as an element and as an attribute, since XML treats line ends
    // differently in the two places.
    TextOnly()
    {
        AddField(&element, ptcString, false, QStringLiteral("E"));
        AddField(&attribute, ptcString, true, QStringLiteral("A"));
    }
    QString element, attribute;
};

// An XML parser turns CR LF in element text into a single LF and a bare line end in an attribute
// into a blank, so the filer has to take care of line ends itself. Each pass saves what the
// previous one loaded; if a pass added a CR to every line end, the text would differ from the
// first cycle on.
TEST_F(FilerFixture, CrLfTextsDoNotGrowOverSaveLoadCycles)
{
    const QString crlf = QStringLiteral("line 1\r\nline 2\r\n\r\nline 4");
    TextOnly r;
    r.element = crlf;
    r.attribute = crlf;
    for (int cycle = 0; cycle < 3; ++cycle) {
        SaveRecord(r, Path("t.xml"), fkXML);
        TextOnly loaded;
        LoadRecord(loaded, Path("t.xml"), fkXML);
        EXPECT_EQ(loaded.element, crlf) << "cycle " << cycle;
        EXPECT_EQ(loaded.attribute, crlf) << "cycle " << cycle;
        r.element = loaded.element;
        r.attribute = loaded.attribute;
    }
    // A lone line feed becomes CR LF once, and stays so.
    r.element = QStringLiteral("a\nb");
    SaveRecord(r, Path("t.xml"), fkXML);
    TextOnly once;
    LoadRecord(once, Path("t.xml"), fkXML);
    EXPECT_EQ(once.element, QStringLiteral("a\r\nb"));
}

class TwoFields : public TObj {
public:
    // A is stored as a 32-bit integer and B as a double, which gives the short layout that the
    // binary test spells out byte by byte.
    TwoFields()
    {
        AddField(&a, ptcLongInt, false, QStringLiteral("A"));
        AddField(&b, ptcDouble, false, QStringLiteral("B"));
    }
    int32_t a = 0;
    double b = 0;
};

class ThreeFields : public TwoFields {
public:
    // The base constructor runs first, so C becomes the third field and A and B keep the positions
    // they have in TwoFields. Binary tables are matched by position, which makes the two classes a
    // shorter and a longer version of one table.
    ThreeFields() { AddField(&c, ptcString, false, QStringLiteral("C")); }
    QString c = QStringLiteral("unchanged");
};

TEST_F(FilerFixture, BinaryLayoutAndShorterStoredTables)
{
    TwoFields saved;
    saved.a = 0x01020304;
    saved.b = 1.0;
    SaveRecord(saved, Path("b.bin"), fkBinary);
    // The form is little-endian throughout: the field count 2 in four bytes, then for each field a
    // type byte and its value. 0x17 is code 23 with the integer 0x01020304, and 0x1f is code 31
    // with the eight bytes of 1.0. That makes 18 bytes; neither the field names nor the section
    // name Record are stored.
    const QByteArray expected = QByteArray::fromHex("02000000"
                                                    "17"
                                                    "04030201"
                                                    "1f"
                                                    "000000000000f03f");
    EXPECT_EQ(ReadFile(Path("b.bin")), expected);

    // The file holds two values for three fields. Reading stops at the stored count, so C keeps
    // its initial text.
    ThreeFields loaded;
    LoadRecord(loaded, Path("b.bin"), fkBinary);
    EXPECT_EQ(loaded.a, 0x01020304);
    EXPECT_EQ(loaded.b, 1.0);
    EXPECT_EQ(loaded.c, QStringLiteral("unchanged"));

    // A longer stored table: the extra values are passed over.
    ThreeFields longer;
    longer.a = 9;
    SaveRecord(longer, Path("c.bin"), fkBinary);
    TwoFields shorter;
    LoadRecord(shorter, Path("c.bin"), fkBinary);
    EXPECT_EQ(shorter.a, 9);
}

// The stored code decides how the bytes are read, and the value is then converted to the type of
// the field. The 2.75 becomes 3, so it is rounded and not cut off to 2. Code 0x28 is 40, a text
// with a four-byte length of 2 and the characters 1 and 2, which becomes 12.0.
TEST_F(FilerFixture, BinaryConvertsAStoredCodeToTheFieldCode)
{
    // Stored: a double 2.75 (code 31) and a text "12"; fields: a 32-bit integer and a double.
    WriteFile(Path("conv.bin"),
        QByteArray::fromHex("02000000"
                            "1f"
                            "0000000000000640"
                            "28"
                            "02000000"
                            "3132"));
    TwoFields r;
    LoadRecord(r, Path("conv.bin"), fkBinary);
    EXPECT_EQ(r.a, 3);
    EXPECT_EQ(r.b, 12.0);
}

// --- malformed files ---

struct MalformedCase {
    // Serves as the suffix of the test name as well, so it may hold only letters, digits and
    // underscores.
    const char* name;
    int kind;
    QByteArray content;
};

class MalformedFiles : public ::testing::TestWithParam<MalformedCase> {
protected:
    void TearDown() override { AbandonFiler(); }
    ScopedFilerSlot m_filerSlot;
    QTemporaryDir m_dir;
};

// Packs data into a zlib stream. The buffer starts at the largest size zlib can need; compress
// then sets size to the bytes really used, and the buffer is cut to that.
QByteArray Compressed(const QByteArray& data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), 0);
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
        uLong(data.size()));
    out.resize(qsizetype(size));
    return out;
}

// The error may come from OpenFiler, as for text that is not well-formed XML, or only from
// LoadFields, as for a bad number. Both lie inside the try. An exception of another type, such as
// std::bad_alloc after a huge count, is not caught here and fails the test.
TEST_P(MalformedFiles, GiveAClearError)
{
    const MalformedCase& c = GetParam();
    const QString path = m_dir.filePath(QStringLiteral("bad"));
    WriteFile(path, c.content);
    // The XML cases leave out the raw block and the static array, so the error has to come from
    // the content of the file and not from a field type that XML does not support.
    AllKindsRecord r(c.kind != fkXML);
    try {
        OpenFiler(path, c.kind, fmOpenRead);
        CurrentFiler()->BeginSection(QStringLiteral("Record"));
        r.LoadFields(RequireCurrentFiler());
        FAIL() << "no error for " << c.name;
    } catch (const ERecordError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
}

// The binary cases start with a little-endian field count. ffffff7f is 2147483647 and ffffffff is
// -1. In HugeArrayCount, 7f marks an array, 17 gives its elements as 32-bit integers, and ffffff0f
// claims 268435455 of them, about 1 GB, with four bytes present. Counts and lengths must therefore
// be checked against the bytes that are left before memory is taken. 63 is 99, which is no known
// type code.
INSTANTIATE_TEST_SUITE_P(Files, MalformedFiles,
    ::testing::Values(MalformedCase { "EmptyBinary", fkBinary, QByteArray() },
        MalformedCase { "HugeFieldCount", fkBinary, QByteArray::fromHex("ffffff7f0a01") },
        MalformedCase { "NegativeFieldCount", fkBinary, QByteArray::fromHex("ffffffff") },
        MalformedCase { "HugeTextLength", fkBinary,
            QByteArray::fromHex("01000000"
                                "28"
                                "ffffff7f"
                                "41") },
        MalformedCase { "HugeArrayCount", fkBinary,
            QByteArray::fromHex("01000000"
                                "7f"
                                "17"
                                "ffffff0f"
                                "01020304") },
        MalformedCase { "HugeTextArrayCount", fkBinary,
            QByteArray::fromHex("01000000"
                                "7f"
                                "28"
                                "ffffff0f") },
        MalformedCase { "UnknownStoredCode", fkBinary,
            QByteArray::fromHex("01000000"
                                "63"
                                "00") },
        MalformedCase { "UnknownElementCode", fkBinary,
            QByteArray::fromHex("01000000"
                                "7f"
                                "63"
                                "01000000"
                                "00") },
        MalformedCase { "CompressedGarbage", fkCompressed, QByteArray("not zlib data at all") },
        MalformedCase { "CompressedTruncated", fkCompressed, Compressed(QByteArray(5000, 'x')).left(10) },
        MalformedCase { "NotXml", fkXML, QByteArray("<ROOT><Record></ROOT>") },
        MalformedCase { "EmptyXml", fkXML, QByteArray() },
        MalformedCase { "XmlArrayCountBeyondItems", fkXML,
            QByteArray("<R><Record><AI><Array count=\"2000000000\">'1'</Array></AI></Record></R>") },
        MalformedCase { "XmlArrayCountNotANumber", fkXML,
            QByteArray("<R><Record><AI><Array count=\"many\">'1'</Array></AI></Record></R>") },
        MalformedCase { "XmlBadInteger", fkXML, QByteArray("<R><Record><I23>12x</I23></Record></R>") },
        // Nesting far beyond any record tree, refused before the document is built.
        MalformedCase { "XmlDeeplyNested", fkXML,
            QByteArray("<R>") + QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000)
                + QByteArray("</R>") }),
    [](const auto& info) { return std::string(info.param.name); });

// Cuts the file at each length from 0 to one byte short of the whole. Every cut must be noticed,
// because the stored count promises 30 fields and a value or length then lacks bytes. No section
// is opened, since the binary form does not store any.
TEST_F(FilerFixture, EveryTruncationOfABinaryFileIsAnError)
{
    AllKindsRecord saved(true);
    saved.Fill();
    SaveRecord(saved, Path("full.bin"), fkBinary);
    const QByteArray full = ReadFile(Path("full.bin"));
    for (qsizetype n = 0; n < full.size(); ++n) {
        WriteFile(Path("cut.bin"), full.left(n));
        AllKindsRecord r(true);
        OpenFiler(Path("cut.bin"), fkBinary, fmOpenRead);
        EXPECT_THROW(r.LoadFields(RequireCurrentFiler()), EFilerError) << "cut at " << n;
        AbandonFiler();
    }
}

// Damaged bytes may still form valid values, so a round may end with a loaded record or with an
// ERecordError. A crash or an exception of another type fails the test.
TEST_F(FilerFixture, RandomlyDamagedBinaryFilesNeverCrash)
{
    AllKindsRecord saved(true);
    saved.Fill();
    SaveRecord(saved, Path("full.bin"), fkBinary);
    const QByteArray full = ReadFile(Path("full.bin"));
    // The fixed seed gives the same damage in every run, so a failing round can be repeated.
    std::mt19937 rng(4711);
    for (int round = 0; round < 300; ++round) {
        QByteArray bad = full;
        // Overwrites one to six bytes at random places. The number is drawn once, in the first
        // part of the loop; drawn in the condition, it would change on every pass.
        for (int k = 0, n = 1 + int(rng() % 6); k < n; ++k)
            bad[qsizetype(rng() % uint32_t(bad.size()))] = char(rng());
        WriteFile(Path("bad.bin"), bad);
        AllKindsRecord r(true);
        OpenFiler(Path("bad.bin"), fkBinary, fmOpenRead);
        try {
            r.LoadFields(RequireCurrentFiler());
        } catch (const ERecordError&) {
            // a clear error is as good as a value read from a damaged byte
        }
        AbandonFiler();
    }
}

} // namespace

// The root name given to OpenFiler is checked while the file is opened, so a foreign file is
// refused before a section is looked up. The message has to name both the root found and the file.
TEST_F(FilerFixture, AReaderGivenARootNameRefusesAnotherRoot)
{
    WriteFile(Path("foreign.xml"), "<?xml version=\"1.0\"?><Invoice><Record/></Invoice>");
    WriteFile(Path("project.xml"), "<?xml version=\"1.0\"?><velm1d><Record/></velm1d>");
    try {
        OpenFiler(Path("foreign.xml"), fkXML, fmOpenRead, QStringLiteral("VELM1D"));
        FAIL() << "a foreign root was read";
    } catch (const EFilerError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("<Invoice>"))) << e.what();
        EXPECT_TRUE(e.Message().contains(Path("foreign.xml"))) << e.what();
    }
    // Leaves the slot empty in either outcome of the attempt above.
    AbandonFiler();
    // The name compares without regard to case; no name given reads any root.
    OpenFiler(Path("project.xml"), fkXML, fmOpenRead, QStringLiteral("VELM1D"));
    EXPECT_TRUE(CurrentFiler()->BeginSection(QStringLiteral("Record")));
    AbandonFiler();
    OpenFiler(Path("foreign.xml"), fkXML, fmOpenRead);
    EXPECT_TRUE(CurrentFiler()->BeginSection(QStringLiteral("Record")));
    AbandonFiler();
}

// Every XML file the filer reads (a project's XML, the options, window placements, material files) is
// refused when it declares a DOCTYPE, before the parser sees it: entities, attribute defaults and parameter
// entities would be expanded while it reads (the last ones still inside the declaration). The message names
// the file, the kinds of declaration and the line.
TEST_F(FilerFixture, AnXmlFileWithADoctypeIsRefusedBeforeItIsParsed)
{
    // Makes the entity text long enough for expansion to matter. In the parameter entity row,
    // 20000 references to a text of a little over 4000 characters would grow to more than 80
    // million characters inside the declaration alone.
    const QByteArray value(4000, 'y');
    const struct {
        const char* name;
        QByteArray doctype;
        QByteArray body;
        // The kind of declaration that the message has to name; the last row has no inner
        // declarations, so there it is the DOCTYPE itself.
        const char* named;
    } rows[] = {
        { "entity", "<!DOCTYPE R [<!ENTITY e \"" + value + "\">]>", "<I23>&e;</I23>", "<!ENTITY>" },
        { "attribute defaults", "<!DOCTYPE R [<!ATTLIST Record d0 CDATA \"" + value + "\">]>", "",
            "<!ATTLIST>" },
        { "parameter entities",
            "<!DOCTYPE R [<!ENTITY % p \"<!ENTITY e '" + value + "'>\">" + QByteArray(" %p;").repeated(20000)
                + "]>",
            "", "<!ENTITY>" },
        { "external subset only", "<!DOCTYPE R SYSTEM \"r.dtd\">", "", "<!DOCTYPE>" },
    };
    for (const auto& row : rows) {
        // In UTF-8, and behind a declaration that switches the parser to another encoding.
        const QByteArray rest = "\r\n" + row.doctype + "\r\n<R><Record>" + row.body + "</Record></R>";
        std::vector<std::pair<std::string, QByteArray>> files { { "UTF-8",
            "<?xml version=\"1.0\"?>" + rest } };
        for (const char* encoding : SwitchedEncodings())
            files.emplace_back(encoding, BehindSwitchingDeclaration(encoding, QString::fromLatin1(rest)));
        for (const auto& [encoding, bytes] : files) {
            SCOPED_TRACE(testing::Message() << row.name << " in " << encoding);
            // Empty input would also give an error, but for having no XML in it, so the bytes are
            // checked before the refusal is.
            ASSERT_FALSE(bytes.isEmpty());
            const QString path = Path("doctype.xml");
            WriteFile(path, bytes);
            // EXmlRefused derives from EFilerError, so its handler has to stand first. Reaching
            // the second handler means that the file was turned down for another reason, such as
            // an error of the parser.
            try {
                OpenFiler(path, fkXML, fmOpenRead);
                FAIL() << "read";
            } catch (const EXmlRefused& e) {
                for (const QString& part :
                    { QStringLiteral("DOCTYPE and entity declarations are not allowed"),
                        QString::fromLatin1(row.named), path, QStringLiteral("(line 2)") })
                    EXPECT_TRUE(e.Message().contains(part)) << part.toStdString() << " in: " << e.what();
            } catch (const EFilerError& e) {
                ADD_FAILURE() << "not refused before it was parsed: " << e.what();
            }
            AbandonFiler();
        }
    }
}

// XML in the encodings real files use, with element and attribute names and values outside ASCII, reads the
// same values as the same XML in UTF-8.
TEST_F(FilerFixture, AnXmlFileInACodePageOrAWiderEncodingReadsTheSameValues)
{
    // The %1 takes the sign of the row. The text begins with a line end because it is joined to
    // the XML declaration below.
    const QString rest
        = QStringLiteral("\r\n<R><Record Bezeichnung=\"Wärme Süd\"><Größe>12,5 °C ±2 %1</Größe>"
                         "</Record></R>\r\n");
    // The UTF-16 and UTF-32 rows carry a byte order mark, since the declared names do not say
    // which byte comes first. ISO-8859-1 has no euro sign, so its row uses the currency sign that
    // the encoding does hold.
    const struct {
        const char* declared;
        const char* written;
        bool mark;
        const char* sign; // a sign the encoding holds
    } rows[] = {
        { "UTF-8", "UTF-8", false, "€" },
        { "UTF-8", "UTF-8", true, "€" },
        { "UTF-16", "UTF-16LE", true, "€" },
        { "UTF-16", "UTF-16BE", true, "€" },
        { "UTF-32", "UTF-32LE", true, "€" },
        { "ISO-8859-1", "ISO-8859-1", false, "¤" },
        { "windows-1252", "windows-1252", false, "€" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(
            testing::Message() << row.declared << " written as " << row.written << " mark " << row.mark);
        const QString sign = QString::fromUtf8(row.sign);
        const QString text
            = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(row.declared))
            + rest.arg(sign);
        QStringEncoder encoder(
            row.written, row.mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        const QByteArray bytes = encoder.encode(text);
        // A sign that the encoding cannot hold would be replaced while encoding, and the
        // comparison below would then fail for a reason that has nothing to do with the reader.
        ASSERT_FALSE(encoder.hasError());
        // Path reads its argument as Latin-1 and would turn each umlaut of this UTF-8 source into
        // two characters. Path("x") without its last character gives the folder with its
        // separator, and the name is added as a QString. The file name itself is thus also outside
        // ASCII.
        const QString path = Path("x").chopped(1) + QStringLiteral("Gebäude Süd.xml");
        WriteFile(path, bytes);
        OpenFiler(path, fkXML, fmOpenRead, QStringLiteral("R"));
        TPTFiler& filer = RequireCurrentFiler();
        ASSERT_TRUE(filer.BeginSection(QStringLiteral("Record")));
        // Fetched while the section is open, because after EndSection the filer stands at the
        // enclosing element.
        const QDomElement record = filer.GetCurrentNode();
        EXPECT_EQ(record.attribute(QStringLiteral("Bezeichnung")), QStringLiteral("Wärme Süd"));
        EXPECT_EQ(
            record.firstChildElement(QStringLiteral("Größe")).text(), QStringLiteral("12,5 °C ±2 ") + sign);
        filer.EndSection();
        CloseFiler();
    }
}

// The same record gives the same bytes in every process: a tag's attributes are written in the order of
// their names, whatever order they were set in, and texts that look like tags or values with quotes and
// line ends come back unchanged.
TEST_F(FilerFixture, XmlWritesEveryTagsAttributesInTheOrderOfTheirNames)
{
    // Holds names whose order is easy to get wrong: capitals sort before small letters, and x is
    // the beginning of xunit. The expected order is Count, Index, a.b, id, name, unit, value,
    // version, x, xunit, y, zeta.
    const QStringList names = { QStringLiteral("zeta"), QStringLiteral("Index"), QStringLiteral("x"),
        QStringLiteral("xunit"), QStringLiteral("y"), QStringLiteral("Count"), QStringLiteral("a.b"),
        QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("unit"), QStringLiteral("value"),
        QStringLiteral("version") };
    // Contains something that looks like a tag with two attributes, so sorting must not take text
    // for markup. The lone line feed has to come back as it is, because this test reads the DOM
    // directly; a text field of a record would get CR LF.
    const QString awkward = QStringLiteral("say \"<b c=\"1\" d=\"2\">\" & go\nnext\tline > end");
    // Writes the same content under a given file name and differs only in the order in which the
    // attributes are set.
    const auto write = [&](const QString& file, bool reversed) {
        OpenFiler(Path(file.toLatin1().constData()), fkXML, fmCreate, QStringLiteral("VELM1D"));
        TPTFiler& filer = RequireCurrentFiler();
        filer.BeginSection(QStringLiteral("Item"));
        // A QDomElement is a handle to the shared node, so the attributes set through this copy
        // end up in the document of the filer.
        QDomElement item = filer.GetCurrentNode();
        for (qsizetype i = 0; i < names.size(); ++i) {
            // Reversed, i = 0 takes names[11] and i = 11 takes names[0].
            const QString& name = names[reversed ? names.size() - 1 - i : i];
            item.setAttribute(name, name == QStringLiteral("value") ? awkward : name.toUpper());
        }
        // New nodes have to be created by the document they are added to. The cast to a reference
        // throws std::bad_cast if the current filer is not an XML filer.
        QDomDocument& document = dynamic_cast<TXMLFiler&>(filer).Document();
        QDomElement text = document.createElement(QStringLiteral("Text"));
        text.appendChild(document.createTextNode(awkward));
        item.appendChild(text);
        filer.EndSection();
        CloseFiler();
    };
    write(QStringLiteral("forward.xml"), false);
    write(QStringLiteral("backward.xml"), true);
    const QByteArray bytes = ReadFile(Path("forward.xml"));
    EXPECT_EQ(bytes, ReadFile(Path("backward.xml")));

    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    const QString xml = QString::fromUtf8(bytes);
    qsizetype previous = xml.indexOf(QStringLiteral("<Item "));
    ASSERT_GE(previous, 0) << bytes.toStdString();
    for (const QString& name : sorted) {
        // The blank in front and the equals sign behind keep unit from matching inside xunit. Each
        // search starts at the previous hit, so a name that stands too early in the tag is not
        // found and gives -1, which fails the check below.
        const qsizetype at = xml.indexOf(QLatin1Char(' ') + name + QStringLiteral("=\""), previous);
        ASSERT_GT(at, previous) << name.toStdString() << "\n" << bytes.toStdString();
        previous = at;
    }

    OpenFiler(Path("forward.xml"), fkXML, fmOpenRead, QStringLiteral("VELM1D"));
    TPTFiler& filer = RequireCurrentFiler();
    ASSERT_TRUE(filer.BeginSection(QStringLiteral("Item")));
    const QDomElement item = filer.GetCurrentNode();
    // The count shows that no attribute was added, lost or doubled; the loop then compares the
    // values, which are the names in capitals except for the awkward text under value.
    EXPECT_EQ(item.attributes().count(), names.size());
    for (const QString& name : names)
        EXPECT_EQ(item.attribute(name), name == QStringLiteral("value") ? awkward : name.toUpper())
            << name.toStdString();
    EXPECT_EQ(item.firstChildElement(QStringLiteral("Text")).text(), awkward);
    AbandonFiler();
}

// SPDX-License-Identifier: MIT
// Typed records and record lists: accessors, compare and copy, save and load through the filers,
// the older block layout, scalar lists and compound-file output.
#include "TLS_Typ.h"

#include "NumericText.h"
#include "TPTFiler.h"
#include "UnitSystem.h"
#include "UnitTexts.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A layer-like record with one field of every kind; ".Thickness" is kept out of the generic persistence.
class LayerRecord : public TLS_Typ {
public:
    // The values double as field indexes, so their order must match the AddTypedField calls in the
    // constructor: kThickness is 10 because ".Thickness" is added eleventh. A field inserted in
    // one place alone would shift the accessors that follow it onto the wrong kind.
    enum { kName, kActive, kCount, kId, kOld, kExt, kSingle, kDouble, kPointer, kDate, kThickness };
    explicit LayerRecord(const QString& name = QStringLiteral("SchichtDB"))
        : TLS_Typ(name)
    {
        // The Boolean argument chooses the XML form. Name and Id, added with true, are written as
        // attributes of the record element; a field added with false, such as Count, becomes a
        // child element.
        AddTypedField(lkText, 10, true, QStringLiteral("Name"));
        AddTypedField(lkBoolean, 1, false, QStringLiteral("Active"));
        AddTypedField(lkSmallInt, 2, false, QStringLiteral("Count"));
        AddTypedField(lkLongInt, 4, true, QStringLiteral("Id"));
        AddTypedField(lkReal48, 6, false, QStringLiteral("Old"));
        AddTypedField(lkExtended, 10, false, QStringLiteral("Ext"));
        AddTypedField(lkSingle, 4, false, QStringLiteral("Single"));
        AddTypedField(lkDouble, 8, false, QStringLiteral("Double"));
        AddTypedField(lkPointer, 4, false, QStringLiteral("Pointer"));
        AddTypedField(lkDateTime, 8, false, QStringLiteral("Date"));
        // The leading dot keeps the text out of the generic XML output, so SaveChildren and
        // LoadChildren carry it there as a scalar. In the older block layout it still has its
        // place as the last field.
        AddTypedField(lkText, 12, false, QStringLiteral(".Thickness"));
    }
    // Values depend on the seed alone, so a test can rebuild the expected record instead of
    // keeping a copy. Seed 1 gives "Brick 1", true, -1, 100001, 1.5, and 0.001 for the double.
    void Fill(int seed)
    {
        SetString(kName, QStringLiteral("Brick %1").arg(seed));
        SetBoolean(kActive, seed % 2 == 1);
        SetSmallInt(kCount, int16_t(-seed));
        SetLongInt(kId, 100000 + seed);
        SetReal48(kOld, 0.5 + seed);
        SetExtended(kExt, 1.0L / 3.0L + seed);
        SetSingle(kSingle, 0.25f * float(seed));
        SetDouble(kDouble, 1e-3 * seed);
        // The same number for all seeds: the pointer field lives in memory and is not stored by
        // the filers, so after a round trip a test has to expect 0 here.
        SetLongInt(kPointer, 77);
        SetDouble(kDate, DateTimeFromParts(2001, 2, 3, 4, 5, 6) + seed);
        SetString(kThickness, QStringLiteral("0.24"));
    }
    // The triple is scalar id, field index and quantity number. For seed 1 it yields a Scalar
    // element with id 1, the name "Thickness" without its dot, the value "0.24" and the unit text
    // of quantity 14.
    void SaveChildren() override { SaveRecordQuantities(*this, { { 1, kThickness, 14 } }); }
    void LoadChildren(TDocFile* source) override
    {
        // A null source means loading through the current filer, where the thickness sits in the
        // scalar list. With a compound file the block already delivered it as its eleventh field,
        // and there is no scalar list to look for.
        if (!source)
            LoadRecordQuantities(*this, { { 1, kThickness, 14 } });
    }
};

// The first name is the section of the whole list, the second the section around one item. The
// record adds its own section inside, giving Layers, Layer, SchichtDB in the XML.
class Layers : public TLista_Typ {
public:
    Layers()
        : TLista_Typ(QStringLiteral("Layers"), QStringLiteral("Layer"))
    {
    }

protected:
    // Loading starts from an empty list, so the list must be able to make its own records. They
    // have to come with their fields already added, because stored values are matched against
    // those fields.
    std::unique_ptr<TLS_Typ> NewItem() const override { return std::make_unique<LayerRecord>(); }
};

// The record is filled before it is moved in; after Add the list owns it and the local pointer is
// empty.
void AddLayer(TLista_Typ& list, int seed)
{
    auto layer = std::make_unique<LayerRecord>();
    layer->Fill(seed);
    list.Add(std::move(layer));
}

// TearDown runs before the members are destroyed, so a filer still open after a failed or throwing
// test is dropped before m_dir removes the directory with its files. Tests may therefore return
// early without closing.
class FileFixture : public ::testing::Test {
protected:
    void SetUp() override { LoadUnitTexts(QStringLiteral("no-unit-file")); } // the program resource
    void TearDown() override { AbandonFiler(); }
    ScopedFilerSlot m_filerSlot;
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    void WriteText(const char* name, const char* text)
    {
        // The file closes when the helper returns, which puts the text on disk before the test
        // opens it with a filer. A failed assertion here leaves the helper but not the calling
        // test.
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir m_dir;
};

// --- accessors, compare, copy ---

TEST(TypedRecord, AccessorsByIndex)
{
    LayerRecord r;
    r.SetString(LayerRecord::kName, QStringLiteral("Brick 0123456789"));
    // The field was declared with size 10, so the sixteen characters are cut after the tenth
    // without an error.
    EXPECT_EQ(r.GetString(LayerRecord::kName), QStringLiteral("Brick 0123"));
    TLS_Typ small(QStringLiteral("S"));
    small.AddTypedField(lkText, 6, false, QStringLiteral("T"));
    // A text field of size 0 is allowed and simply holds nothing: setting "x" leaves it empty.
    small.AddTypedField(lkText, 0, false, QStringLiteral("Empty"));
    small.SetString(0, QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(small.GetString(0), QStringLiteral("ABCDEF"));
    small.SetString(1, QStringLiteral("x"));
    EXPECT_EQ(small.GetString(1), QString());

    r.SetReal48(LayerRecord::kOld, 0.1);
    // Near 0.1 neighbouring six-byte values lie 2^-43, about 1.1e-13, apart, so the tolerance of
    // 1e-12 passes while exact equality on the next line must not.
    EXPECT_NEAR(r.GetReal48(LayerRecord::kOld), 0.1, 1e-12);
    EXPECT_NE(r.GetReal48(LayerRecord::kOld), 0.1); // narrowed to 40 bits
    // Outside the list: setters do nothing, getters give empty or 0.
    r.SetLongInt(99, 5);
    EXPECT_EQ(r.GetLongInt(99), 0);
    EXPECT_EQ(r.GetString(-1), QString());
    EXPECT_EQ(r.FieldData(99), nullptr);
    // A text that is no number reads as 0 from a numeric getter.
    EXPECT_EQ(r.GetDouble(LayerRecord::kName), 0.0);
}

// The unit switch converts a field by its index and kind, from the other system into the current one.
TEST(TypedRecord, ConvertFieldUnitsByKind)
{
    // The separator is shared state outside the record and decides how number texts read and
    // print. It is fixed to a point for the expected "1422334.24" and put back at the end so that
    // later tests see the old one.
    const QChar oldSeparator = SystemDecimalSeparator();
    SetSystemDecimalSeparator(QChar('.'));
    LayerRecord r;
    r.SetDouble(LayerRecord::kDouble, 100.0);
    r.SetString(LayerRecord::kName, QStringLiteral("1e9"));
    r.SetString(LayerRecord::kThickness, QStringLiteral("abc"));
    r.SetLongInt(LayerRecord::kId, 5);
    {
        // Inside this block IP is the current system, so values are taken as SI and converted to
        // IP. Once the scope ends SI is current again, and the same calls convert the other way.
        UnitSystemScope ip(1);
        // Quantity 14 is a temperature: 100 °C becomes 100 × 1.8 + 32 = 212 °F. The last argument
        // is the number of decimals wanted.
        EXPECT_TRUE(r.ConvertFieldUnits(LayerRecord::kDouble, 14, 2));
        // Text of declared size 10: fewer decimals keep the converted number inside the field.
        EXPECT_TRUE(r.ConvertFieldUnits(LayerRecord::kName, 7, 4));
        EXPECT_FALSE(r.ConvertFieldUnits(LayerRecord::kThickness, 0, 4)); // no number: kept
        EXPECT_FALSE(r.ConvertFieldUnits(LayerRecord::kId, 0, 2)); // integers carry no quantity
        EXPECT_FALSE(r.ConvertFieldUnits(99, 0, 2));
    }
    // The results are checked after the scope has ended, which also shows that switching the
    // system back does not touch stored values; a field changes when ConvertFieldUnits is called
    // on it.
    EXPECT_EQ(r.GetDouble(LayerRecord::kDouble), 212.0);
    // Four decimals were asked for, but seven digits and the point already take eight of the ten
    // characters, so two decimals are left.
    EXPECT_EQ(r.GetString(LayerRecord::kName), QStringLiteral("1422334.24"));
    EXPECT_EQ(r.GetString(LayerRecord::kThickness), QStringLiteral("abc"));
    EXPECT_EQ(r.GetLongInt(LayerRecord::kId), 5);

    // Back to SI: the field came from IP. A six-byte value beyond its range becomes the largest one.
    r.SetReal48(LayerRecord::kOld, 10.0);
    ASSERT_TRUE(r.ConvertFieldUnits(LayerRecord::kOld, 0, 2));
    // 10 inches are 0.254 m. The allowed relative error of 1e-11 leaves room for the six-byte
    // format, whose relative step is at most 2^-39, about 1.8e-12.
    EXPECT_NEAR(r.GetReal48(LayerRecord::kOld), 0.254, 0.254e-11);
    r.SetReal48(LayerRecord::kOld, 1e38);
    ASSERT_TRUE(r.ConvertFieldUnits(LayerRecord::kOld, 1, 2)); // × 16.01846 leaves the range
    // The product would be about 1.6e39, while the format ends just below 2^127, about 1.7e38. The
    // literal is that end: all 39 fraction bits set, exponent 126. The conversion still reports
    // true, so a caller is not told about the clamping.
    EXPECT_EQ(r.GetReal48(LayerRecord::kOld), 0x1.fffffffffep126);
    SetSystemDecimalSeparator(oldSeparator);
}

TEST(TypedRecord, FloatsCompareWithinOneHundredMillionth)
{
    LayerRecord a, b;
    a.Fill(1);
    b.Fill(1);
    EXPECT_TRUE(a.IsEqual(b));
    // 5e-9 lies below the limit of 1e-8 and counts as equal; 2e-8, set next, lies above it. Both
    // start from the value in a, so the differences do not add up.
    b.SetDouble(LayerRecord::kDouble, a.GetDouble(LayerRecord::kDouble) + 5e-9);
    EXPECT_TRUE(a.IsEqual(b));
    b.SetDouble(LayerRecord::kDouble, a.GetDouble(LayerRecord::kDouble) + 2e-8);
    EXPECT_FALSE(a.IsEqual(b));
    b.Fill(1);
    b.SetString(LayerRecord::kName, QStringLiteral("other"));
    EXPECT_FALSE(a.IsEqual(b));
    // Same record name but no fields: a different field count alone makes two records unequal.
    TLS_Typ fewer(QStringLiteral("SchichtDB"));
    EXPECT_FALSE(a.IsEqual(fewer));
}

TEST(TypedRecord, KopiujNaPRebuildsTheDestination)
{
    LayerRecord source;
    source.Fill(3);
    TLS_Typ destination(QStringLiteral("Other"));
    // This field must be gone afterwards: the copy replaces the destination's field list instead
    // of filling fields that happen to match.
    destination.AddTypedField(lkDouble, 8, false, QStringLiteral("Lost"));
    source.KopiujNaP(destination);
    ASSERT_EQ(destination.FieldCount(), source.FieldCount());
    for (int i = 0; i < source.FieldCount(); ++i) {
        EXPECT_EQ(destination.FieldData(i)->Name(), source.FieldData(i)->Name());
        EXPECT_EQ(destination.FieldData(i)->Kind(), source.FieldData(i)->Kind());
        EXPECT_EQ(destination.FieldData(i)->Size(), source.FieldData(i)->Size());
        // Name, kind and size are copied but the attribute flag is not: Name and Id have it set in
        // the source and cleared in the copy. IsEqual below still holds, so it does not look at
        // the flag.
        EXPECT_FALSE(destination.FieldData(i)->Attribute());
    }
    EXPECT_TRUE(source.IsEqual(destination));
    EXPECT_EQ(destination.GetLongInt(LayerRecord::kPointer), 77);
}

TEST(TypedRecord, ListCopyAndCompare)
{
    Layers a, b;
    for (int i = 1; i <= 3; ++i)
        AddLayer(a, i);
    a.CopyTo(b);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_EQ(b.Item(1)->GetString(LayerRecord::kName), QStringLiteral("Brick 2"));
    // If both lists shared their records, this change would show in a as well and the lists would
    // stay equal. The inequality proves that CopyTo made separate items.
    b.Item(2)->SetSmallInt(LayerRecord::kCount, 9);
    EXPECT_FALSE(a.IsEqual(b));
    // Removing the altered item leaves two equal pairs, so the remaining difference is the count,
    // 3 against 2. LastItem must then follow to index 1.
    b.Delete(2);
    EXPECT_FALSE(a.IsEqual(b));
    EXPECT_EQ(b.LastItem(), b.Item(1));
}

// --- persistence through the filers ---

struct KindCase {
    int kind;
    const char* name;
};

// FileFixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class ListRoundTrip : public FileFixture, public ::testing::WithParamInterface<KindCase> { };

TEST_P(ListRoundTrip, ItemsSurviveSaveAndLoad)
{
    Layers saved, loaded;
    for (int i = 1; i <= 3; ++i)
        AddLayer(saved, i);
    // Save and Load take no filer argument; they work on the current one opened here. It has to be
    // closed before the same path is opened for reading, so that the output is complete.
    OpenFiler(Path("layers"), GetParam().kind, fmCreate, QStringLiteral("VELM1D"));
    saved.Save();
    CloseFiler();
    loaded.Add(std::make_unique<LayerRecord>()); // emptied by Load
    OpenFiler(Path("layers"), GetParam().kind, fmOpenRead);
    loaded.Load();
    CloseFiler();
    ASSERT_EQ(loaded.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        // Items count from 0 but were filled with seeds from 1, hence i + 1.
        LayerRecord expected;
        expected.Fill(i + 1);
        expected.SetLongInt(LayerRecord::kPointer, 0); // kept in memory only
        EXPECT_TRUE(loaded.Item(i)->IsEqual(expected)) << i;
        EXPECT_EQ(loaded.Item(i)->GetString(LayerRecord::kThickness), QStringLiteral("0.24"));
        // IsEqual would forgive a difference below 1e-8. The six-byte value was already narrowed
        // when it was set, so storing it must lose nothing more and exact equality can be asked
        // for.
        EXPECT_EQ(loaded.Item(i)->GetReal48(LayerRecord::kOld), expected.GetReal48(LayerRecord::kOld));
    }
}

// The last argument turns the case name into the test name suffix, so a failure shows which filer
// it came from. The names must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Filers, ListRoundTrip,
    ::testing::Values(
        KindCase { fkXML, "XML" }, KindCase { fkBinary, "Binary" }, KindCase { fkCompressed, "Compressed" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileFixture, ListLayoutInXml)
{
    Layers layers;
    AddLayer(layers, 1);
    AddLayer(layers, 2);
    OpenFiler(Path("l.xml"), fkXML, fmCreate, QStringLiteral("VELM1D"));
    layers.Save();
    CloseFiler();
    QFile f(Path("l.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(f.readAll()));
    const QDomElement list = doc.documentElement().firstChildElement(QStringLiteral("Layers"));
    EXPECT_EQ(list.attribute(QStringLiteral("Count")), QStringLiteral("2"));
    QDomElement item = list.firstChildElement(QStringLiteral("Layer"));
    // Stored indexes start at 1, while Item() in memory starts at 0.
    EXPECT_EQ(item.attribute(QStringLiteral("Index")), QStringLiteral("1"));
    const QDomElement record = item.firstChildElement(QStringLiteral("SchichtDB"));
    EXPECT_EQ(record.attribute(QStringLiteral("Name")), QStringLiteral("Brick 1"));
    EXPECT_EQ(record.firstChildElement(QStringLiteral("Count")).text(), QStringLiteral("-1"));
    // Both absences matter: the dotted field must not appear beside its scalar, and a pointer
    // value has no meaning in a file.
    EXPECT_TRUE(record.firstChildElement(QStringLiteral(".Thickness")).isNull());
    EXPECT_TRUE(record.firstChildElement(QStringLiteral("Pointer")).isNull());
    const QDomElement scalar
        = record.firstChildElement(QStringLiteral("Scalars")).firstChildElement(QStringLiteral("Scalar"));
    EXPECT_EQ(scalar.attribute(QStringLiteral("id")), QStringLiteral("1"));
    EXPECT_EQ(scalar.attribute(QStringLiteral("name")), QStringLiteral("Thickness"));
    EXPECT_EQ(scalar.attribute(QStringLiteral("value")), QStringLiteral("0.24"));
    // A missing attribute reads as an empty string, so without this check the comparison below
    // would also pass if neither side had a unit text.
    EXPECT_FALSE(QuantityUnitText(14).isEmpty());
    EXPECT_EQ(scalar.attribute(QStringLiteral("unit")), QuantityUnitText(14));
    item = item.nextSiblingElement(QStringLiteral("Layer"));
    EXPECT_EQ(item.attribute(QStringLiteral("Index")), QStringLiteral("2"));
}

TEST_F(FileFixture, ScalarUnitFollowsTheUnitSystem)
{
    LayerRecord r;
    r.Fill(1);
    {
        // The scope must enclose Save, because the unit text is chosen while writing. Reading the
        // file afterwards is plain text work and needs no unit system.
        UnitSystemScope ip(1);
        OpenFiler(Path("ip.xml"), fkXML, fmCreate, QStringLiteral("R"));
        r.Save();
        CloseFiler();
    }
    QFile f(Path("ip.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("unit=\"\u00b0F\"")));
}

// Hand-written list files: items in any order, missing list sections, hostile counts and indexes.
struct ListFileCase {
    const char* name;
    const char* xml;
    std::vector<const char*> expectedNames; // empty with throws: an error is expected
    bool throws;
};

// One body serves good and bad files; the throws flag in the case decides which half of the test
// applies.
class ListFiles : public FileFixture, public ::testing::WithParamInterface<ListFileCase> { };

TEST_P(ListFiles, LoadAsExpected)
{
    const ListFileCase& c = GetParam();
    WriteText("list.xml", c.xml);
    Layers layers;
    OpenFiler(Path("list.xml"), fkXML, fmOpenRead);
    if (c.throws) {
        EXPECT_THROW(layers.Load(), ERecordError);
        // The filer is left open in the middle of the file; TearDown abandons it.
        return;
    }
    layers.Load();
    CloseFiler();
    ASSERT_EQ(layers.Count(), int(c.expectedNames.size()));
    for (int i = 0; i < layers.Count(); ++i)
        EXPECT_EQ(
            layers.Item(i)->GetString(LayerRecord::kName), QString::fromLatin1(c.expectedNames[size_t(i)]));
}

// The index is turned into text by the preprocessor, so even x, which is no number, can be passed.
// The name must be a string literal, since it is joined to its neighbours: L(2, "second") gives a
// Layer with Index 2 around a SchichtDB named second.
#define L(index, name) "<Layer Index=\"" #index "\"><SchichtDB Name=\"" name "\"/></Layer>"
// Index sets the order and Count the ceiling. Indexes 5 and 2 under Count 5 load as two items,
// "two" then "five", without empty places between them. A Count of 2000000000 with one section
// gives one item. Without a list section there is no ceiling, so even index 2000000000 loads; with
// one, an index of 0, above Count, or not a number is an error.
INSTANTIATE_TEST_SUITE_P(Files, ListFiles,
    ::testing::Values(ListFileCase { "ItemsInReverseOrder",
                          "<R><Layers Count=\"2\">" L(2, "second") L(1, "first") "</Layers></R>",
                          { "first", "second" }, false },
        ListFileCase { "ListSectionMissing", "<R>" L(1, "a") L(2, "b") "</R>", { "a", "b" }, false },
        ListFileCase { "HugeCountFewItems", "<R><Layers Count=\"2000000000\">" L(1, "only") "</Layers></R>",
            { "only" }, false },
        ListFileCase { "GapsAreCompacted", "<R><Layers Count=\"5\">" L(5, "five") L(2, "two") "</Layers></R>",
            { "two", "five" }, false },
        ListFileCase { "HugeIndexWithoutList", "<R>" L(2000000000, "far") "</R>", { "far" }, false },
        ListFileCase { "MissingIndexKeepsDocumentOrder",
            "<R><Layers Count=\"2\"><Layer><SchichtDB Name=\"x\"/></Layer>"
            "<Layer><SchichtDB Name=\"y\"/></Layer></Layers></R>",
            { "x", "y" }, false },
        ListFileCase { "MoreItemsThanCount", "<R><Layers Count=\"1\">" L(1, "a") L(1, "b") "</Layers></R>",
            { "a" }, false },
        ListFileCase { "EmptyList", "<R><Layers Count=\"0\"/></R>", {}, false },
        ListFileCase { "IndexAboveCount", "<R><Layers Count=\"1\">" L(2, "a") "</Layers></R>", {}, true },
        ListFileCase { "IndexZero", "<R><Layers Count=\"3\">" L(0, "a") "</Layers></R>", {}, true },
        ListFileCase { "IndexNotANumber", "<R><Layers Count=\"3\">" L(x, "a") "</Layers></R>", {}, true }),
    [](const auto& info) { return std::string(info.param.name); });
#undef L

TEST_F(FileFixture, AListLoadsNoMoreItemsThanItsBound)
{
    WriteText("many.xml",
        "<R><Layers Count=\"4\">"
        "<Layer Index=\"1\"/><Layer Index=\"2\"/><Layer Index=\"3\"/><Layer Index=\"4\"/></Layers></R>");
    Layers layers;
    // The file announces and holds four items, one more than allowed, so loading must end in an
    // error and not in a shortened list.
    layers.SetMaxItems(3);
    OpenFiler(Path("many.xml"), fkXML, fmOpenRead);
    try {
        layers.Load();
        FAIL() << "four items loaded into a list of at most three";
    } catch (const ERecordError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"Layers\""))) << e.what();
    }
    // The failed load left the filer inside the list; it is dropped before the next OpenFiler. The
    // same list object is then reused, which shows that a failed load does not spoil it.
    AbandonFiler();
    // The bound is inclusive: four items fit a limit of four.
    layers.SetMaxItems(4);
    OpenFiler(Path("many.xml"), fkXML, fmOpenRead);
    layers.Load();
    EXPECT_EQ(layers.Count(), 4);
}

TEST_F(FileFixture, DotNamedRecordsAreNeitherSavedNorLoaded)
{
    TLS_Typ hidden(QStringLiteral(".Filmparameter"));
    hidden.AddTypedField(lkLongInt, 4, false, QStringLiteral("Speed"));
    hidden.SetLongInt(0, 5);
    OpenFiler(Path("h.xml"), fkXML, fmCreate, QStringLiteral("R"));
    hidden.Save();
    CloseFiler();
    // Speed stands directly under the root, where a record using the enclosing section would find
    // it. The value staying 5 shows that Load skips the dotted record altogether.
    WriteText("h2.xml", "<R><Speed>9</Speed></R>");
    OpenFiler(Path("h2.xml"), fkXML, fmOpenRead);
    hidden.Load();
    CloseFiler();
    EXPECT_EQ(hidden.GetLongInt(0), 5);
    QFile f(Path("h.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("Speed"));
}

TEST_F(FileFixture, UnnamedRecordUsesTheEnclosingSection)
{
    // With an empty name the record opens no section of its own, so the caller must open and close
    // one around Save and Load; X then becomes an attribute of Outer itself.
    TLS_Typ unnamed { QString() };
    unnamed.AddTypedField(lkDouble, 8, true, QStringLiteral("X"));
    // A field without a name gets a tag made from its position counted from 1. As the second field
    // it becomes unknown2.
    unnamed.AddUnnamedTypedField(lkSmallInt, 2);
    unnamed.SetDouble(0, 2.5);
    unnamed.SetSmallInt(1, 7);
    OpenFiler(Path("u.xml"), fkXML, fmCreate, QStringLiteral("R"));
    CurrentFiler()->BeginSection(QStringLiteral("Outer"));
    unnamed.Save();
    CurrentFiler()->EndSection();
    CloseFiler();
    QFile f(Path("u.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("<Outer X=\"2.5\">")) << text.constData();
    EXPECT_TRUE(text.contains("<unknown2>7</unknown2>")) << text.constData();

    TLS_Typ back { QString() };
    // The fields must be added in the same order as before saving, because the tag of the unnamed
    // one depends on its position.
    back.AddTypedField(lkDouble, 8, true, QStringLiteral("X"));
    back.AddUnnamedTypedField(lkSmallInt, 2);
    OpenFiler(Path("u.xml"), fkXML, fmOpenRead);
    ASSERT_TRUE(CurrentFiler()->BeginSection(QStringLiteral("Outer")));
    back.Load();
    CurrentFiler()->EndSection();
    CloseFiler();
    EXPECT_EQ(back.GetDouble(0), 2.5);
    EXPECT_EQ(back.GetSmallInt(1), 7);
}

TEST_F(FileFixture, ScalarListAssignsValuesById)
{
    // The entries are out of order, one id is unknown to the list, and one value uses a decimal
    // comma. Id 2 sets b to 0.5, id 9 is passed over, id 1 sets a to 1.5; id 3 is absent, so its
    // target keeps its text.
    WriteText("s.xml",
        "<R><Scalars Count=\"3\">"
        "<Scalar id=\"2\" name=\"B\" unit=\"m\" value=\"0,5\"/>"
        "<Scalar id=\"9\" name=\"Z\" unit=\"m\" value=\"99\"/>"
        "<Scalar id=\"1\" name=\"A\" unit=\"m\" value=\"1.5\"/>"
        "</Scalars></R>");
    // The scalars hold the addresses of these variables and write through them on Load. Declared
    // before the list, they outlive it.
    double a = 0, b = 0;
    CharBuffer c(10);
    c.SetText(QStringLiteral("keep"));
    TScalarList list;
    list.Add(std::make_unique<TScalar>(1, &a, ptcDouble, QStringLiteral("m"), QStringLiteral("A")));
    list.Add(std::make_unique<TScalar>(2, &b, ptcDouble, QStringLiteral("m"), QStringLiteral("B")));
    list.Add(std::make_unique<TScalar>(3, &c, ptcCharBuffer, QStringLiteral("m"), QStringLiteral("C")));
    OpenFiler(Path("s.xml"), fkXML, fmOpenRead);
    list.Load();
    CloseFiler();
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, 0.5);
    EXPECT_EQ(c.Text(), QStringLiteral("keep"));

    // A count beyond the stored sections ends at the last section.
    WriteText("s2.xml", "<R><Scalars Count=\"2000000000\"><Scalar id=\"1\" value=\"4\"/></Scalars></R>");
    OpenFiler(Path("s2.xml"), fkXML, fmOpenRead);
    // Id and value are enough for the match; name and unit are missing here and a still becomes 4.
    list.Load();
    CloseFiler();
    EXPECT_EQ(a, 4.0);
}

// --- older block layout ---

QByteArray Le32(int32_t v)
{
    // The shift works on an unsigned copy, so negative numbers keep their bit pattern: -7 gives f9
    // ff ff ff, low byte first.
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char(uint32_t(v) >> (8 * i));
    return b;
}

// One LayerRecord in the older layout, built byte by byte.
QByteArray LegacyLayer(const char* name, int16_t count)
{
    // The block begins with its number of fields, 11 as in LayerRecord. The values follow in field
    // order without names or tags, so a wrong length in one would misplace those after it.
    QByteArray b = Le32(11);
    // The length is fixed at 5, so the name passed in must have exactly five characters, as
    // "Brick" and "Stone" do.
    b += QByteArray::fromHex("0500") + name; // text: 16-bit length, characters
    b += QByteArray::fromHex("01"); // Boolean
    b += QByteArray(reinterpret_cast<const char*>(&count), 2); // 16-bit
    b += Le32(-7); // 32-bit
    b += QByteArray::fromHex("810000000000"); // six-byte real 1.0
    b += QByteArray::fromHex("0000000000000080ff3f"); // extended 1.0
    b += QByteArray::fromHex("0000c03f"); // single 1.5
    b += QByteArray::fromHex("0000000000000440"); // double 2.5
    // Four bytes that carry no usable value but must still be read, or the date after them would
    // start too early.
    b += QByteArray::fromHex("deadbeef"); // pointer-size value
    b += QByteArray::fromHex("0000000000e0e140"); // date-time 36608 = 2000-03-23
    b += QByteArray::fromHex("0300") + "0.3"; // text
    return b;
}

void ExpectLegacyLayers(const Layers& layers)
{
    // Stops this helper before Item(0) or Item(1) is touched in a list that is too short. The
    // floating-point checks below can be exact because 1.0, 1.5 and 2.5 have exact binary forms.
    ASSERT_EQ(layers.Count(), 2);
    const TLS_Typ& first = *layers.Item(0);
    EXPECT_EQ(first.GetString(LayerRecord::kName), QStringLiteral("Brick"));
    EXPECT_TRUE(first.GetBoolean(LayerRecord::kActive));
    EXPECT_EQ(first.GetSmallInt(LayerRecord::kCount), 3);
    EXPECT_EQ(first.GetLongInt(LayerRecord::kId), -7);
    EXPECT_EQ(first.GetReal48(LayerRecord::kOld), 1.0);
    EXPECT_EQ(first.GetExtended(LayerRecord::kExt), 1.0L);
    EXPECT_EQ(first.GetSingle(LayerRecord::kSingle), 1.5f);
    EXPECT_EQ(first.GetDouble(LayerRecord::kDouble), 2.5);
    EXPECT_EQ(first.GetString(LayerRecord::kDate), QStringLiteral("2000-03-23 00:00:00"));
    EXPECT_EQ(first.GetString(LayerRecord::kThickness), QStringLiteral("0.3"));
    EXPECT_EQ(layers.Item(1)->GetString(LayerRecord::kName), QStringLiteral("Stone"));
}

TEST(LegacyLayout, ListFromABinaryFile)
{
    QByteArray bytes = Le32(2) + LegacyLayer("Brick", 3) + LegacyLayer("Stone", 4);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Layers layers;
    layers.ReadFromFile(buffer);
    ExpectLegacyLayers(layers);
    // Nothing left over means that the field lengths assumed by the reader add up to those of the
    // block.
    EXPECT_TRUE(buffer.atEnd());

    // Written back in the same layout (the pointer-size value included).
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    layers.WriteToFile(out);
    EXPECT_EQ(out.data(), bytes);
}

TEST(LegacyLayout, ListFromACompoundFileStream)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.v4p"));
    CompoundFile file;
    // AddChild returns the new entry, so the chain descends: the storage goes under the root, the
    // stream into the storage, and the bytes into the stream.
    file.Root()
        .AddChild(QStringLiteral("QOR_Software"), CompoundEntry::Storage)
        .AddChild(QStringLiteral("Schichten"), CompoundEntry::Stream)
        .data
        = Le32(2) + LegacyLayer("Brick", 3) + LegacyLayer("Stone", 4);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file.Serialize());
    // Closed explicitly because the next statement opens the same path while f is still in scope.
    f.close();
    TDocFile doc(true, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), path);
    doc.OpenStream(QStringLiteral("Schichten"));
    Layers layers;
    // No filer is open in this test. Passing the document makes the list read the block layout
    // from the stream opened just before, and the records get a non-null source.
    layers.Load(&doc);
    ExpectLegacyLayers(layers);
    EXPECT_EQ(doc.StreamRemaining(), 0);
}

struct LegacyCase {
    const char* name;
    QByteArray bytes;
};

class MalformedLegacy : public ::testing::TestWithParam<LegacyCase> { };

TEST_P(MalformedLegacy, GivesACheckedError)
{
    // QBuffer needs a modifiable array, while the test parameter is const, hence the copy. It must
    // stay alive as long as the buffer.
    QByteArray bytes = GetParam().bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Layers layers;
    EXPECT_THROW(layers.ReadFromFile(buffer), ERecordError);
}

// "Truncated" ends after six of the ten extended bytes: 24 bytes come before that field and 30 are
// kept. "MoreFieldsThanTheRecord" replaces the leading 11 by 12. The last case gives eleven
// characters to a ten-character Name; unlike SetString, the reader does not cut them but reports
// an error. Counts larger than the data and negative ones fail the same way.
INSTANTIATE_TEST_SUITE_P(Bytes, MalformedLegacy,
    ::testing::Values(LegacyCase { "Empty", QByteArray() },
        LegacyCase { "Truncated", Le32(1) + LegacyLayer("Brick", 3).left(30) },
        LegacyCase { "SecondItemMissing", Le32(2) + LegacyLayer("Brick", 3) },
        LegacyCase { "HugeListCount", Le32(0x7FFFFFFF) + LegacyLayer("Brick", 3) },
        LegacyCase { "NegativeListCount", Le32(-1) },
        LegacyCase { "MoreFieldsThanTheRecord", Le32(1) + Le32(12) + LegacyLayer("Brick", 3).mid(4) },
        LegacyCase {
            "TextLongerThanItsBuffer", Le32(1) + Le32(1) + QByteArray::fromHex("0b00") + "12345678901" }),
    [](const auto& info) { return std::string(info.param.name); });

// --- compound-file output ---

class DocRecord : public TLS_Typ {
public:
    DocRecord()
        : TLS_Typ(QStringLiteral("Doc"))
    {
        AddTypedField(lkText, 20, false, QStringLiteral("Name"));
        AddTypedField(lkLongInt, 4, false, QStringLiteral("Count"));
        AddTypedField(lkDouble, 8, false, QStringLiteral("Value"));
        AddTypedField(lkSmallInt, 2, false, QStringLiteral("NotWritten"));
    }
    // Index -1 asks for the name of the record's storage, 0 to 2 for the stream names of the
    // fields; hence the shift by one into the table. False for index 3 leaves NotWritten without a
    // stream.
    bool GetDocFieldInfo(int index, QString& name, int& width, int& decimals) const override
    {
        static const char* names[] = { "Bauteil", "Name", "Anzahl", "Wert" };
        if (index < -1 || index > 2)
            return false;
        name = QString::fromLatin1(names[index + 1]);
        width = 10;
        decimals = 3;
        return true;
    }
    // Counts the calls, so the test can tell that the hook ran exactly once for the record and not
    // once per field.
    void AfterDocWrite(TObj*) override { ++afterWrite; }
    int afterWrite = 0;
};

TEST(DocFileOutput, FieldsBecomeTextStreamsOfTheRecordStorage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.v4p"));
    {
        TDocFile doc(false, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), path);
        // WriteFieldsToDocFile receives the record alone, so the target document has to be made
        // current first.
        ScopedCurrentDocFile current(doc);
        DocRecord r;
        r.SetString(0, QStringLiteral("Wall"));
        r.SetLongInt(1, 12);
        r.SetDouble(2, 0.1234);
        WriteFieldsToDocFile(r);
        EXPECT_EQ(r.afterWrite, 1);
        // The writer opens the Bauteil storage for its streams and must close it again; a depth of
        // 2 would send the caller's next streams into the wrong storage.
        EXPECT_EQ(doc.Depth(), 1); // the caller's storage stays open
        // Flushed and, at the end of the block, destroyed before the second document reads the
        // same path.
        doc.Flush();
    }
    TDocFile doc(true, QStringLiteral("VELM"), QStringLiteral("QOR_Software"), path);
    doc.OpenStorage(QStringLiteral("Bauteil"));
    // The fallback values, an empty text and 0, differ from the expected ones, so a missing stream
    // cannot pass unnoticed. 0.1234 comes back as "0.123" because the field information asks for
    // three decimals.
    EXPECT_EQ(doc.ReadTextStream(QStringLiteral("Name"), QString()), QStringLiteral("Wall"));
    EXPECT_EQ(doc.ReadIntegerStream(QStringLiteral("Anzahl"), 0), 12);
    EXPECT_EQ(doc.ReadTextStream(QStringLiteral("Wert"), QString()), QStringLiteral("0.123"));
    EXPECT_EQ(doc.CountElements(TDocFile::etStream, QString()), 3);
}

} // namespace

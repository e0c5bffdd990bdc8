// SPDX-License-Identifier: MIT
// Layer sources: settings elements and scalars in the project XML, the checks and their messages,
// overlapping sources, the course-file reader, the source definitions of a run and the source table.
#include "LayerSources.h"

#include "NumericText.h"
#include "ProgramContext.h"
#include "RecordingCanvas.h"
#include "TPTFiler.h"
#include "Trys_Objekt.h"
#include "UnitSystem.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>

namespace {

// Sets up the ambient state the layer source code reads (decimal separator, unit system, program
// context, filer slot, source data) and a temporary directory for files. The tests build layers
// with GridLayer, attach sources with AddSource, write settings as field texts, and then run the
// checks, the XML round trip, the course-file reader, the run data or the table drawing on them.
// The scoped members are built in the order of declaration and undone in reverse, so an object
// must be declared before the scope that refers to it.
class LayerSourcesTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a test never writes to paths
    // below a directory that could not be created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // Opening with WriteOnly truncates, so a name can be reused from case to case. The file closes
    // when f goes out of scope on return, which flushes the content before a reader opens the
    // returned path. The open is checked with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    QString WriteFile(const QString& name, const QByteArray& content) const
    {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }

    // Field texts in the tests are written with a point, such as 0.035, so the separator is fixed
    // instead of being taken from the machine's locale.
    ScopedDecimalSeparator m_point { QLatin1Char('.') };
    UnitSystemScope m_si { 0 };
    ProgramContext context;
    // Holds a reference to context, which therefore has to stay declared above it.
    ScopedProgramContext m_context { context };
    ScopedFilerSlot m_slot;
    TSourceData m_data;
    // Installs m_data as the target that BuildSourceData fills. The tests read the result from
    // m_data directly, so it must be declared before this scope and outlive it.
    ScopedSourceData m_scopedData { m_data };
    QTemporaryDir m_dir;
};

// A layer of the thickness with n equal grid elements (none at a surface).
std::unique_ptr<TSchicht> GridLayer(int number, double thickness, int n)
{
    auto layer = std::make_unique<TSchicht>(number);
    // The thickness goes in as text, as it would from user input, and is checked before the
    // elements are added.
    layer->SetString(TSchicht::fThickness, QString::number(thickness, 'g', 12));
    layer->CheckThickness();
    for (int i = 0; i < n; ++i) {
        auto e = std::make_unique<TunterteilungEl>();
        // A layer of 0.1 with n = 10 gets elements of 0.01, and element 3 spans 0.03 to 0.04 with
        // its centre at 3.5 * 0.01 = 0.035. With n = 0 the loop does not run, so there is no
        // division by zero.
        e->Size = thickness / n;
        e->Centre = (i + 0.5) * e->Size;
        layer->Elements.Add(std::move(e));
    }
    // The count is stored separately from the list, so it has to be kept equal to the number of
    // elements added above.
    layer->ElementCount = n;
    return layer;
}

// A number text as a field holds it (at most ten characters).
QString Text(double v)
{
    // Keeps twelve significant digits and drops trailing zeros. A converted value is rounded here,
    // so tests that read it back compare with a tolerance.
    return QString::number(v, 'g', 12);
}

// Adds a source of the given kind and names it; the name is what the messages and the table show.
// The layer's list takes ownership, so the returned reference must not be used after the layer is
// gone.
TSource& AddSource(TSchicht& layer, int kind, const char* name)
{
    // Add returns a reference to the list's base element type. The cast down is valid because the
    // object just passed in is a TSource.
    auto& s = static_cast<TSource&>(layer.Sources.Add(std::make_unique<TSource>(kind)));
    s.SetString(TSource::fName, QLatin1String(name));
    return s;
}

// The field a settings element holds.
int SettingField(const char* element)
{
    // Element and field names do not always agree: MoistureLoadID belongs to fDryingBufferID and
    // MoistureLoadDistribution to fDryingBufferMonths. An element added to the settings of a test
    // case needs an entry here too.
    const std::pair<const char*, int> fields[] = { { "TypeID", TSource::fTypeID },
        { "FileName", TSource::fFileName }, { "IsFileInIP", TSource::fIsFileInIP },
        { "AirChangeClassID", TSource::fAirChangeClassID },
        { "SourceTermClipID", TSource::fSourceTermClipID }, { "MoistureLoadID", TSource::fDryingBufferID },
        { "MoistureLoadDistribution", TSource::fDryingBufferMonths },
        { "TransientID", TSource::fTransientID }, { "AchOriginID", TSource::fAchOriginID } };
    // The string_view makes this a comparison of characters; comparing the two const char pointers
    // directly would compare addresses.
    for (const auto& [name, field] : fields)
        if (std::string_view(name) == element)
            return field;
    // No field has this number. The caller passes the result straight to GetString, so an unknown
    // element name has to be avoided in the case table.
    return -1;
}

// Parses the file into the caller's doc and returns the first Source below Sources. If either
// level is missing the result is a null element. The element shares its data with doc, so changes
// made through it appear when doc is written out again.
QDomElement SourceElement(const QString& path, QDomDocument& doc)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(doc.setContent(&file));
    return doc.documentElement()
        .firstChildElement(QStringLiteral("Sources"))
        .firstChildElement(QStringLiteral("Source"));
}

} // namespace

TEST_F(LayerSourcesTest, DefaultsByKind)
{
    // Kind 0 is heat, 1 moisture and 2 air change. Only moisture starts with a fraction of its
    // own, and only air change starts with type 0 and spread 2, the whole layer.
    const struct {
        int kind, type, spread;
        const char* fraction;
    } cases[] = { { 0, 1, 0, "" }, { 1, 1, 0, "1" }, { 2, 0, 2, "" } };
    for (const auto& k : cases) {
        TSource s(k.kind);
        // The scalar numbers used in the XML test run up to 22, the last index for 23 fields. A
        // new field changes this count and possibly the numbers stored in project files.
        EXPECT_EQ(s.FieldCount(), 23);
        EXPECT_EQ(s.Kind(), k.kind);
        EXPECT_EQ(s.Type(), k.type);
        EXPECT_EQ(s.Spread(), k.spread);
        EXPECT_EQ(s.GetString(TSource::fFraction), QLatin1String(k.fraction));
        EXPECT_EQ(s.GetLongInt(TSource::fTransientID), 1);
        EXPECT_EQ(s.GetLongInt(TSource::fAirChangeClassID), 3);
        EXPECT_EQ(s.GetLongInt(TSource::fSourceTermClipID), 2);
        EXPECT_EQ(s.GetLongInt(TSource::fDryingBufferID), 1);
        // Twelve letters, one per month: T in the first, second and last place, F in the others.
        EXPECT_EQ(s.GetString(TSource::fDryingBufferMonths), QStringLiteral("TTFFFFFFFFFT"));
        EXPECT_EQ(s.GetString(TSource::fQ50Value), QStringLiteral("1"));
        EXPECT_EQ(s.GetString(TSource::fAirHeight), QStringLiteral("5"));
        // The element range is not known until a check has placed the source on the grid; -1
        // stands for no element.
        EXPECT_EQ(s.FirstElement, -1);
    }
}

TEST_F(LayerSourcesTest, SettingsElementsAndScalarsByKind)
{
    struct Case {
        int kind;
        std::vector<std::pair<const char*, const char*>> settings;
        std::vector<std::pair<int, const char*>> scalars;
    };
    // For each kind, the settings elements and scalars its Source element must hold. The number in
    // a scalar pair is both the field number and the id attribute in the file, so renumbering
    // fields would change the file format.
    const Case cases[] = {
        { 0, { { "TypeID", "0" }, { "FileName", "heat.txt" }, { "IsFileInIP", "TRUE" } },
            { { 4, "DepthInLayer1" }, { 5, "DepthInLayer2" }, { 7, "Fraction" }, { 21, "HeatSourceSum" } } },
        { 1,
            { { "TypeID", "0" }, { "FileName", "heat.txt" }, { "IsFileInIP", "TRUE" },
                { "AirChangeClassID", "4" }, { "SourceTermClipID", "3" }, { "MoistureLoadID", "2" },
                { "MoistureLoadDistribution", "TTTFFFFFFFFF" } },
            { { 4, "DepthInLayer1" }, { 5, "DepthInLayer2" }, { 7, "Fraction" }, { 13, "Q50Value" },
                { 14, "AirHeight" }, { 15, "AdditionalOverpressure" }, { 17, "SourceTermClipValue" },
                { 19, "MoistureLoad" }, { 22, "MoistureSourceSum" } } },
        { 2, { { "FileName", "heat.txt" }, { "TransientID", "0" }, { "AchOriginID", "1" } },
            { { 10, "AchValue" }, { 21, "HeatSourceSum" }, { 22, "MoistureSourceSum" } } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        TSchicht layer(1);
        TSource& s = AddSource(layer, k.kind, "S");
        // The same fields are set for all three kinds, whether or not the kind stores them. The
        // values differ from the defaults tested above where those are known (clipping 3 instead
        // of 2, months TTTFFFFFFFFF instead of TTFFFFFFFFFT), so a setting lost on the way would
        // come back as its default and be noticed.
        s.SetLongInt(TSource::fTypeID, 0);
        s.SetString(TSource::fFileName, QStringLiteral("heat.txt"));
        s.SetBoolean(TSource::fIsFileInIP, true);
        s.SetLongInt(TSource::fAirChangeClassID, 4);
        s.SetLongInt(TSource::fSourceTermClipID, 3);
        s.SetLongInt(TSource::fDryingBufferID, 2);
        s.SetString(TSource::fDryingBufferMonths, QStringLiteral("TTTFFFFFFFFF"));
        s.SetLongInt(TSource::fTransientID, 0);
        s.SetLongInt(TSource::fAchOriginID, 1);
        // Each scalar gets its own field number as text, for example 13 in field 13, so two
        // scalars swapped while saving or loading show up as a wrong value.
        for (const auto& [field, name] : k.scalars)
            s.SetString(field, QString::number(field));
        const QString path = Path(QStringLiteral("s%1.xml").arg(k.kind));
        // Save and Load take no filer argument and work on the one that is open at the time. It
        // has to be closed before the file is parsed or opened for reading.
        OpenFiler(path, fkXML, fmCreate, QStringLiteral("VELM1D"));
        layer.Sources.Save();
        CloseFiler();

        QDomDocument doc;
        const QDomElement e = SourceElement(path, doc);
        ASSERT_FALSE(e.isNull());
        for (const auto& [name, text] : k.settings)
            EXPECT_EQ(e.firstChildElement(QLatin1String(name)).text(), QLatin1String(text)) << name;
        EXPECT_EQ(e.firstChildElement(QStringLiteral("KindID")).text(), QString::number(k.kind));
        const QDomElement scalars = e.firstChildElement(QStringLiteral("Scalars"));
        EXPECT_EQ(scalars.attribute(QStringLiteral("Count")).toInt(), int(k.scalars.size()));
        // The scalars are compared by position, so their order in the file counts as well as their
        // ids and names.
        size_t n = 0;
        for (QDomElement sc = scalars.firstChildElement(QStringLiteral("Scalar")); !sc.isNull();
             sc = sc.nextSiblingElement(QStringLiteral("Scalar")), ++n) {
            // Stops before the index runs past the expected list when the file holds more scalars
            // than the case names.
            ASSERT_LT(n, k.scalars.size());
            EXPECT_EQ(sc.attribute(QStringLiteral("id")).toInt(), k.scalars[n].first);
            EXPECT_EQ(sc.attribute(QStringLiteral("name")), QLatin1String(k.scalars[n].second));
        }

        // A separate list with the same element names receives the file, so nothing of the saved
        // source can be mistaken for loaded data.
        Tlista_TSources loaded(QStringLiteral("Sources"), QStringLiteral("Source"));
        OpenFiler(path, fkXML, fmOpenRead);
        loaded.Load();
        CloseFiler();
        ASSERT_EQ(loaded.Count(), 1);
        for (const auto& [name, text] : k.settings) {
            const int field = SettingField(name);
            // Compared with the field text of the saved source and not with the text in the file,
            // because a boolean may be spelled differently there.
            EXPECT_EQ(loaded.At(0)->GetString(field), s.GetString(field)) << name;
        }
        for (const auto& [field, name] : k.scalars)
            EXPECT_EQ(loaded.At(0)->GetString(field), QString::number(field)) << name;
        EXPECT_EQ(loaded.At(0)->Kind(), k.kind);
    }
}

TEST_F(LayerSourcesTest, OlderFileWithoutMoistureLoadElementsKeepsTheDefaults)
{
    TSchicht layer(1);
    TSource& s = AddSource(layer, TSource::kMoisture, "M");
    // Type 2 differs from the default 1 of a moisture source, so the check after loading shows
    // that the file was really read and not just a fresh source returned.
    s.SetLongInt(TSource::fTypeID, 2);
    const QString path = Path(QStringLiteral("old.xml"));
    OpenFiler(path, fkXML, fmCreate, QStringLiteral("VELM1D"));
    layer.Sources.Save();
    CloseFiler();
    QDomDocument doc;
    QDomElement e = SourceElement(path, doc);
    // Saving with the present code and then cutting out the two elements gives a file as it looked
    // before they existed.
    for (const char* name : { "MoistureLoadID", "MoistureLoadDistribution" })
        e.removeChild(e.firstChildElement(QLatin1String(name)));
    // The text of an XML element is a child node of its own, so the new value is set on the first
    // child and not on the element.
    e.firstChildElement(QStringLiteral("IsFileInIP")).firstChild().setNodeValue(QStringLiteral("True"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(doc.toByteArray());
    // Closing flushes the edited document; the filer opens the same path next.
    f.close();

    Tlista_TSources loaded(QStringLiteral("Sources"), QStringLiteral("Source"));
    OpenFiler(path, fkXML, fmOpenRead);
    loaded.Load();
    CloseFiler();
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.At(0)->Type(), 2);
    // The loaded source must keep the values its constructor gave it when an element is absent,
    // instead of being set to 0 or an empty text.
    EXPECT_EQ(loaded.At(0)->GetLongInt(TSource::fDryingBufferID), 1);
    EXPECT_EQ(loaded.At(0)->GetString(TSource::fDryingBufferMonths), QStringLiteral("TTFFFFFFFFFT"));
    EXPECT_TRUE(loaded.At(0)->GetBoolean(TSource::fIsFileInIP)); // "true" in any letter case
}

TEST_F(LayerSourcesTest, CheckMessages)
{
    // One lambda below captures this by reference, and the expected message is built from it too,
    // so it must outlive the case table.
    const QString missing = Path(QStringLiteral("missing.txt"));
    struct Case {
        const char* label;
        int kind;
        std::function<void(TSource&)> set;
        QString message; // empty: passes
    };
    // The layer under test is 0.1 m thick with ten elements, which gives the range [0..0.1 m] in
    // the depth messages. Each case changes only the fields it needs, starting from the defaults
    // of its kind.
    const Case cases[] = {
        { "depth beyond the layer", 0,
            [](TSource& s) {
                s.SetString(TSource::fDepthInLayer1, QStringLiteral("0.2"));
                s.SetLongInt(TSource::fTypeID, 1);
                s.SetString(TSource::fFraction, QStringLiteral("5"));
            },
            QStringLiteral("invalid input (Depth in Layer [0..0.1 m])") },
        { "depth inside", 0,
            [](TSource& s) {
                // The upper limit belongs to the range: a depth equal to the thickness of 0.1
                // passes.
                s.SetString(TSource::fDepthInLayer1, QStringLiteral("0.1"));
                s.SetString(TSource::fFraction, QStringLiteral("5"));
            },
            QString() },
        { "end before start", 0,
            [](TSource& s) {
                // Spread 1 uses both depths. Each lies inside the layer here, so only their order,
                // 0.03 after 0.06, is at fault.
                s.SetLongInt(TSource::fSpreadID, 1);
                s.SetString(TSource::fDepthInLayer1, QStringLiteral("0.06"));
                s.SetString(TSource::fDepthInLayer2, QStringLiteral("0.03"));
                s.SetString(TSource::fFraction, QStringLiteral("5"));
            },
            QStringLiteral("invalid input (End Depth in Layer < Start Depth in Layer)") },
        { "start missing overwrites end", 0,
            [](TSource& s) {
                // Both depths are invalid: the start is empty and the end of 0.3 lies beyond 0.1.
                // The message about the start is the one that remains.
                s.SetLongInt(TSource::fSpreadID, 1);
                s.SetString(TSource::fDepthInLayer2, QStringLiteral("0.3"));
                s.SetString(TSource::fFraction, QStringLiteral("5"));
            },
            QStringLiteral("invalid input (Start Depth in Layer [0..0.1 m])") },
        { "fraction 101", 0,
            [](TSource& s) {
                // Spread 2 covers the whole layer and needs no depth, so the fraction is the only
                // thing left to fail.
                s.SetLongInt(TSource::fSpreadID, 2);
                s.SetString(TSource::fFraction, QStringLiteral("101"));
            },
            QStringLiteral("invalid input (Fraction [0..100])") },
        { "Q50 beyond 1000", 1,
            [](TSource& s) {
                s.SetLongInt(TSource::fSpreadID, 2);
                s.SetLongInt(TSource::fTypeID, 2);
                s.SetString(TSource::fQ50Value, QStringLiteral("1001"));
            },
            QStringLiteral("invalid input (Envelope Infiltration Q50)") },
        { "later infiltration failure overwrites", 1,
            [](TSource& s) {
                // Q50 and overpressure are both out of range. The checks go on after the first
                // failure, and the later message replaces the earlier one.
                s.SetLongInt(TSource::fSpreadID, 2);
                s.SetLongInt(TSource::fTypeID, 2);
                s.SetString(TSource::fQ50Value, QStringLiteral("1001"));
                s.SetString(TSource::fAdditionalOverpressure, QStringLiteral("-1001"));
            },
            QStringLiteral("invalid input (Mechanical Ventilation Overpressure)") },
        { "moisture load text", 1,
            [](TSource& s) {
                // With preset 0 the load is taken from the text field, so a text that is not a
                // number fails. With preset 1 the field would not be used.
                s.SetLongInt(TSource::fSpreadID, 2);
                s.SetLongInt(TSource::fTypeID, 3);
                s.SetLongInt(TSource::fDryingBufferID, 0);
                s.SetString(TSource::fDryingBuffer, QStringLiteral("x"));
            },
            QStringLiteral("invalid input (Extra Moisture Load)") },
        { "clipping value", 1,
            [](TSource& s) {
                s.SetLongInt(TSource::fSpreadID, 2);
                s.SetLongInt(TSource::fSourceTermClipID, 3);
                s.SetString(TSource::fSourceTermClipValue, QStringLiteral("1000.5"));
            },
            QStringLiteral("invalid input (Source Term Clipping)") },
        { "air change rate", 2,
            [](TSource& s) {
                // Transient 0 means a constant rate from fAchValue. The default 1 reads a course
                // file instead, which the following cases rely on.
                s.SetLongInt(TSource::fTransientID, 0);
                s.SetString(TSource::fAchValue, QStringLiteral("-1"));
            },
            QStringLiteral("invalid input (Air Change Rate)") },
        { "missing course file", 2, [&](TSource& s) { s.SetString(TSource::fFileName, missing); },
            QStringLiteral("File: ") + missing + QStringLiteral(" not found.") },
        { "no course file chosen", 2, [](TSource& s) { s.SetString(TSource::fFileName, QString()); },
            QStringLiteral("No file chosen.") },
        { "blank course file name", 2,
            [](TSource& s) { s.SetString(TSource::fFileName, QStringLiteral("  ")); },
            QStringLiteral("No file chosen.") },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        auto layer = GridLayer(1, 0.1, 10);
        TSource& s = AddSource(*layer, k.kind, "Q");
        k.set(s);
        QString error;
        // The second argument is the component-wide number of the layer's first element, the third
        // the number of elements in the component. Here the layer is the whole component.
        const bool ok = CheckLayerSources(*layer, 0, 10, error, false);
        EXPECT_EQ(ok, k.message.isEmpty());
        // The source keeps the bare message, while the error handed to the caller also names the
        // source on a second line.
        EXPECT_EQ(s.ErrorText, k.message);
        if (!ok)
            EXPECT_EQ(error, k.message + QStringLiteral("\r\nSource \"Q\""));
        // The check that stops at the first failure gives a message as well.
        s.ErrorText.clear();
        // The single-source check runs on the same settings with the text cleared, and must come
        // to the same verdict as the check of the whole layer.
        EXPECT_EQ(CheckSource(s, layer->Elements, false, 0.1), k.message.isEmpty());
    }
}

TEST_F(LayerSourcesTest, ElementRangesAndDerivedValues)
{
    auto layer = GridLayer(1, 0.1, 10);
    TSource& one = AddSource(*layer, TSource::kHeat, "one");
    // With elements of 0.01, a depth of 0.035 falls into element 3, counted from 0.
    one.SetString(TSource::fDepthInLayer1, QStringLiteral("0.035"));
    one.SetString(TSource::fFraction, QStringLiteral("40"));
    TSource& run = AddSource(*layer, TSource::kMoisture, "run");
    run.SetLongInt(TSource::fSpreadID, 1);
    run.SetLongInt(TSource::fTypeID, 3);
    run.SetString(TSource::fDepthInLayer1, QStringLiteral("0"));
    run.SetString(TSource::fDepthInLayer2, QStringLiteral("0.02"));
    run.SetString(TSource::fDryingBufferMonths, QStringLiteral("TT"));
    QString error;
    // The layer starts at element 4 of a component with 20 elements, so element 3 in the layer
    // becomes 4 + 3 = 7 in the component.
    ASSERT_TRUE(CheckLayerSources(*layer, 4, 20, error, false)) << error.toStdString();
    EXPECT_EQ(one.FirstElementInLayer, 3);
    EXPECT_EQ(one.FirstElement, 7);
    EXPECT_EQ(one.LastElement, 7);
    EXPECT_DOUBLE_EQ(one.FractionValue, 0.4);
    EXPECT_EQ(run.FirstElement, 4);
    // The end depth of 0.02 is the border between elements 1 and 2. Element 1 is taken, which
    // gives 4 + 1 = 5.
    EXPECT_EQ(run.LastElement, 5); // a depth on an element boundary belongs to the element before it
    EXPECT_DOUBLE_EQ(run.MoistureLoad, 100.0); // the first preset
    // Two letters are padded with F to twelve; below, an empty mask becomes twelve times F and a
    // mask of fourteen letters is cut.
    EXPECT_EQ(run.MonthMask, QStringLiteral("TTFFFFFFFFFF"));
    EXPECT_EQ(SetMonthMask(QString()), QStringLiteral("FFFFFFFFFFFF"));
    EXPECT_EQ(SetMonthMask(QStringLiteral("TFTFTFTFTFTFTT")), QStringLiteral("TFTFTFTFTFTF"));

    // Surface elements count with half their size; depths beyond the last element stay on it.
    TkolUnterteilungEl_LS elements(QStringLiteral(".El"), QStringLiteral("El"));
    for (int i = 0; i < 3; ++i) {
        auto e = std::make_unique<TunterteilungEl>();
        e->Size = 0.02;
        // Only the first element is a surface element, so the three end at depths 0.01, 0.03 and
        // 0.05. Depth 0.01 still belongs to element 0 and 0.011 to element 1.
        e->SetBoolean(TunterteilungEl::fIsFirstLastElement, i == 0);
        elements.Add(std::move(e));
    }
    EXPECT_EQ(ElementAtDepth(elements, 0.0), 0);
    EXPECT_EQ(ElementAtDepth(elements, 0.01), 0);
    EXPECT_EQ(ElementAtDepth(elements, 0.011), 1);
    EXPECT_EQ(ElementAtDepth(elements, 1.0), 2);
    // An empty grid has no element to return, so callers have to expect -1.
    EXPECT_EQ(ElementAtDepth(TkolUnterteilungEl_LS(QStringLiteral(".El"), QStringLiteral("El")), 0.0), -1);
}

TEST_F(LayerSourcesTest, OverlappingSources)
{
    struct Case {
        const char* label;
        int kindA, kindB;
        bool overlap;
    } cases[] = {
        { "two moisture sources", 1, 1, true },
        { "two heat sources", 0, 0, true },
        { "heat and moisture", 0, 1, false },
        { "air change and heat", 2, 0, true },
        { "air change and moisture", 1, 2, true },
    };
    // Both sources sit at depth 0.05 and so in the same element. Heat and moisture may share an
    // element; two sources of the same kind may not, nor may an air change source and either of
    // the others.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        auto layer = GridLayer(1, 0.1, 10);
        for (auto [kind, name] : { std::pair { k.kindA, "A" }, std::pair { k.kindB, "B" } }) {
            TSource& s = AddSource(*layer, kind, name);
            s.SetLongInt(TSource::fSpreadID, 0);
            s.SetLongInt(TSource::fTypeID, 1);
            // A constant rate here, and type 1 above, keep the sources from needing a course file,
            // so overlap is the only reason to fail.
            s.SetLongInt(TSource::fTransientID, 0);
            s.SetString(TSource::fAchValue, QStringLiteral("1"));
            s.SetString(TSource::fFraction, QStringLiteral("10"));
            s.SetString(TSource::fDepthInLayer1, QStringLiteral("0.05"));
        }
        QString error;
        EXPECT_EQ(CheckLayerSources(*layer, 0, 10, error, false), !k.overlap);
        if (k.overlap) {
            // The source that was added later is named first. The same text is stored in that
            // source and in the layer.
            EXPECT_EQ(error, QStringLiteral("overlapping sources\r\nB\r\nA"));
            EXPECT_EQ(layer->Sources.At(1)->ErrorText, error);
            EXPECT_EQ(layer->ErrorText, error);
        }
    }

    // A source over the whole component meets the sources of the other layers.
    auto first = GridLayer(1, 0.1, 5);
    TSource& whole = AddSource(*first, TSource::kMoisture, "whole");
    // Spread 3 reaches beyond the layer: it has five elements, but the range becomes 0 to 9
    // because the component has ten.
    whole.SetLongInt(TSource::fSpreadID, 3);
    QString error;
    ASSERT_TRUE(CheckLayerSources(*first, 0, 10, error, false));
    EXPECT_EQ(whole.FirstElement, 0);
    EXPECT_EQ(whole.LastElement, 9);
}

TEST_F(LayerSourcesTest, CourseFileReader)
{
    struct Case {
        const char* label;
        QByteArray content;
        QString error; // the line part of the message; empty when the file reads
        std::vector<QPointF> series;
    };
    const Case cases[] = {
        { "step curve", "1 10\n2\t20\r\n\n5 -3\n", QString(),
            { { 0, 10 }, { 1, 10 }, { 1, 20 }, { 2, 20 }, { 2, -3 }, { 5, -3 } } },
        { "x at 0 adds no step", "0 4\n1 5\n", QString(), { { 0, 5 }, { 1, 5 } } },
        { "x repeated", "1 10\n1 20\n", QStringLiteral("2"), {} },
        { "x repeated after a blank line", "1 10\n\n   \n1 20\n", QStringLiteral("2"), {} },
        { "x rising by less than a second", "1 10\n1.0001 20\n", QStringLiteral("2"), {} },
        { "three values", "1 10\n2 20 30\n", QStringLiteral("2"), {} },
        { "one value", "1\n", QStringLiteral("1"), {} },
        { "not a number", "1 a\n", QStringLiteral("1"), {} },
        { "y too large", "1 3e9\n", QStringLiteral("1"), {} },
        { "binary bytes", QByteArray("1 10\n2 2\x01\x02\n"), QStringLiteral("2"), {} },
        { "zero byte", QByteArray("1 1\0\n", 5), QStringLiteral("1"), {} },
        { "very long line", "1 10\n2 " + QByteArray(100000, '1') + "\n", QStringLiteral("2"), {} },
        { "very long blank line", QByteArray(100000, ' ') + "\n", QStringLiteral("1"), {} },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        const QString path = WriteFile(QStringLiteral("course.txt"), k.content);
        // The list starts with a point that is in no file, which shows that old content is dropped
        // both on success and on failure.
        QList<QPointF> series { QPointF(9, 9) };
        QString error;
        EXPECT_EQ(ReadTwoColumnFile(path, &series, error), k.error.isEmpty());
        if (k.error.isEmpty()) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            ASSERT_EQ(size_t(series.size()), k.series.size());
            for (size_t i = 0; i < k.series.size(); ++i)
                EXPECT_EQ(series[qsizetype(i)], k.series[i]) << i;
        } else {
            // The parts of the message are separated by a lone carriage return, not by a line
            // feed.
            EXPECT_EQ(
                error, QStringLiteral("Read Error\rFile ") + path + QStringLiteral("\rLine ") + k.error);
            EXPECT_TRUE(series.isEmpty());
        }
    }

    QString error;
    // The list may be null when a caller only wants to know whether the file reads.
    EXPECT_FALSE(ReadTwoColumnFile(Path(QStringLiteral("none.txt")), nullptr, error));
    EXPECT_EQ(error, QStringLiteral("File not found"));
    // A user source library is not read as a course file.
    const QString library = WriteFile(QStringLiteral("Source.DLL"),
        QByteArray("\x7f"
                   "ELF\x01\x02",
            6));
    // The six bytes hold no pair of numbers, yet the reader reports success. The literal above is
    // split after \x7f because the E would otherwise be taken as another hex digit.
    EXPECT_TRUE(ReadTwoColumnFile(library, nullptr, error));
    EXPECT_TRUE(error.isEmpty());

    // The file check reads the file only when asked.
    auto layer = GridLayer(1, 0.1, 10);
    TSource& s = AddSource(*layer, TSource::kHeat, "file");
    s.SetLongInt(TSource::fTypeID, 0);
    s.SetString(TSource::fDepthInLayer1, QStringLiteral("0.01"));
    // The x value 1 is repeated, which only reading can reveal. The existence check alone
    // therefore passes and the full check fails.
    s.SetString(TSource::fFileName, WriteFile(QStringLiteral("bad.txt"), "1 1\n1 2\n"));
    EXPECT_TRUE(CheckSourceFile(s, false));
    EXPECT_FALSE(CheckSourceFile(s, true));
    EXPECT_TRUE(s.ErrorText.startsWith(QStringLiteral("Read Error\r")));
    s.ErrorText.clear();
    s.SetString(TSource::fFileName, library);
    EXPECT_TRUE(CheckSourceFile(s, true));
}

TEST_F(LayerSourcesTest, SourceDataOfTwoLayersAreComponentWideAndSI)
{
    // The same component is entered in both unit systems and must give the same SI data.
    for (const int system : { 0, 1 }) {
        SCOPED_TRACE(system);
        UnitSystemScope units(system);
        // Turns an SI value into the unit a user would type in the current system. The id names
        // the quantity, 0 being length and 48 the Q50 value.
        auto toCurrent
            = [&](int32_t id, double si) { return system == 1 ? ConvertUnits(id, false, si) : si; };
        const double t1 = toCurrent(0, 0.1), t2 = toCurrent(0, 0.05);
        TlistaSchicht layers(QStringLiteral("Layers"), QStringLiteral("Layer"));
        // Six elements of 0.1 / 6 = 0.0167 m put the heat source at 0.04 into element 2. The four
        // of the next layer measure 0.0125 m, so 0.02 to 0.05 covers its elements 1 to 3.
        layers.Add(GridLayer(1, t1, 6));
        layers.Add(GridLayer(2, t2, 4));
        TSchicht& second = *layers.At(1);
        second.Material.SetString(TDB_Material::fPorosity, QStringLiteral("0.3"));
        TSource& heat = AddSource(*layers.At(0), TSource::kHeat, "heat");
        heat.SetString(TSource::fDepthInLayer1, Text(toCurrent(0, 0.04)));
        heat.SetString(TSource::fFraction, QStringLiteral("25"));
        TSource& infiltration = AddSource(second, TSource::kMoisture, "qor");
        infiltration.SetLongInt(TSource::fTypeID, 2);
        infiltration.SetString(TSource::fQ50Value, Text(toCurrent(48, 3)));
        infiltration.SetString(TSource::fAirHeight, Text(toCurrent(18, 6)));
        infiltration.SetString(TSource::fAdditionalOverpressure, Text(toCurrent(49, -2)));
        infiltration.SetLongInt(TSource::fSourceTermClipID, 1);
        TSource& air = AddSource(second, TSource::kAirChange, "air");
        air.SetLongInt(TSource::fTransientID, 0);
        air.SetString(TSource::fAchValue, QStringLiteral("0.5"));
        air.SetLongInt(TSource::fAchOriginID, 1);
        air.SetLongInt(TSource::fSpreadID, 0);
        air.SetString(TSource::fDepthInLayer1, QStringLiteral("0"));
        // The moisture source leaves the first element of the second layer to the air change source.
        infiltration.SetLongInt(TSource::fSpreadID, 1);
        infiltration.SetString(TSource::fDepthInLayer1, Text(toCurrent(0, 0.02)));
        infiltration.SetString(TSource::fDepthInLayer2, Text(toCurrent(0, 0.05)));

        QString error;
        // A single dummy entry makes the difference visible: a build without filling has to leave
        // it, and a build with filling has to replace it by three.
        m_data.assign(1, TSourceDate {});
        // Without filling the data stay as they were.
        ASSERT_TRUE(BuildSourceData(layers, false, error)) << error.toStdString();
        EXPECT_EQ(m_data.size(), 1u);
        ASSERT_TRUE(BuildSourceData(layers, true, error)) << error.toStdString();
        ASSERT_EQ(m_data.size(), 3u);
        const TSourceDate& h = m_data[0];
        EXPECT_EQ(h.name, "heat");
        EXPECT_EQ(h.kind, 0);
        // The element numbers in the run data are the component-wide numbers counted from 0 plus
        // 2.
        EXPECT_EQ(h.firstElement, 2 + 2); // element 2 of the first layer
        EXPECT_EQ(h.lastElement, 4);
        EXPECT_DOUBLE_EQ(h.fraction, 0.25);
        EXPECT_EQ(h.limit, -1);
        EXPECT_EQ(h.monthMask, "TTFFFFFFFFFT");
        const TSourceDate& q = m_data[1];
        EXPECT_EQ(q.kind, 1);
        EXPECT_EQ(q.type, 2);
        EXPECT_EQ(q.firstElement, 6 + 1 + 2); // the second layer starts at element 6
        EXPECT_EQ(q.lastElement, 6 + 3 + 2);
        EXPECT_NEAR(q.q50, 3, 1e-6);
        EXPECT_NEAR(q.stackHeight, 6, 1e-6);
        EXPECT_NEAR(q.overpressure, -2, 1e-6);
        // Clipping option 1 limits the water content to the filled pore space: 0.3 * 1000 = 300.
        EXPECT_NEAR(q.limit, 300, 1e-6); // porosity 0.3 filled with water
        EXPECT_EQ(q.layerSourceId, 1);
        const TSourceDate& a = m_data[2];
        EXPECT_EQ(a.kind, 2);
        EXPECT_EQ(a.airChangeOrigin, 1);
        EXPECT_EQ(a.transient, 0);
        EXPECT_EQ(a.firstElement, 6 + 0 + 2);
        EXPECT_DOUBLE_EQ(a.airChangeRate, 0.5);
    }
}

TEST_F(LayerSourcesTest, ClippingWaterContentByOption)
{
    TSchicht layer(1);
    layer.Material.SetString(TDB_Material::fPorosity, QStringLiteral("0.4"));
    TSource s(TSource::kMoisture);
    // Set directly because no check runs here that would derive it from the text field.
    s.ClipValue = 55;
    const struct {
        int option;
        double expected;
    } cases[] = { { 0, -1 }, { 1, 400 }, { 2, 0.047 * 400 }, { 3, 55 } };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.option);
        s.SetLongInt(TSource::fSourceTermClipID, k.option);
        EXPECT_NEAR(ClippingWaterContent(s, layer.Material), k.expected, 1e-9);
    }
    // With a storage table in force its last point is the free saturation.
    layer.Material.CalcTables[1].Points = { { 0, 0 }, { 0.8, 9 }, { 1, 370 } };
    s.SetLongInt(TSource::fSourceTermClipID, 2);
    EXPECT_DOUBLE_EQ(ClippingWaterContent(s, layer.Material), 370);
}

TEST_F(LayerSourcesTest, SourceTableOnTheRecordingCanvas)
{
    auto layer = GridLayer(1, 0.1, 10);
    layer->Material.SetString(TDB_Material::fName, QStringLiteral("Brick"));
    RecordingCanvas empty;
    Trys_Objekt none;
    none.InitForCanvas(1, 2100, true, &empty);
    double y0 = 1;
    // A layer without sources draws nothing, not even a heading, and leaves the position where it
    // was.
    DrawSourceTable(*layer, none, 1, y0);
    EXPECT_EQ(y0, 1);
    EXPECT_TRUE(empty.TextStrings().isEmpty());

    TSource& heat = AddSource(*layer, TSource::kHeat, "Sun");
    heat.SetString(TSource::fDepthInLayer1, QStringLiteral("0.02"));
    heat.SetString(TSource::fFraction, QStringLiteral("20"));
    TSource& qor = AddSource(*layer, TSource::kMoisture, "Leak");
    qor.SetLongInt(TSource::fTypeID, 2);
    qor.SetLongInt(TSource::fSpreadID, 2);
    // Option 0 has no value to show, so the table is expected to print dashes in its place.
    qor.SetLongInt(TSource::fSourceTermClipID, 0);
    TSource& air = AddSource(*layer, TSource::kAirChange, "Cavity");
    air.SetLongInt(TSource::fTransientID, 0);
    air.SetString(TSource::fAchValue, QStringLiteral("2.5"));

    RecordingCanvas canvas;
    Trys_Objekt rys;
    rys.InitForCanvas(1, 2100, true, &canvas);
    double y = 1;
    // The position is passed by reference and moves down as rows are drawn, so a caller can
    // continue below the table.
    DrawSourceTable(*layer, rys, 1, y);
    rys.FinishDrawing();
    EXPECT_GT(y, 3);
    const QStringList texts = canvas.TextStrings();
    const QString metre = QuantityUnitText(0);
    // The list is searched for whole strings, so label, unit and value must have been drawn as one
    // text. Where they were drawn is not checked. The units are looked up, while the Q50 value of
    // 1 is the default of a new source.
    for (const QString& t : { QStringLiteral("Brick"), QStringLiteral("Name"), QStringLiteral("Type"),
             QStringLiteral("Sun"), QStringLiteral("Heat Source"),
             QStringLiteral("Depth in Layer [") + metre + QStringLiteral("]: 0.02"),
             QStringLiteral("Fraction of incident Solar Radiation [%]: 20"), QStringLiteral("Leak"),
             QStringLiteral("Moisture Source; Infiltration model QOR"), QStringLiteral("Whole Layer"),
             QStringLiteral("Envelope Infiltration Q50 [") + QuantityUnitText(48) + QStringLiteral("]: 1"),
             QStringLiteral("Source Term Clipping: No Clipping [") + QuantityUnitText(6)
                 + QStringLiteral("]: ---"),
             QStringLiteral("Air Change Source left-hand side"), QStringLiteral("Air Changes [1/h]: 2.5") })
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
}

// SPDX-License-Identifier: MIT
// Loading a case from the host's exchange files: contents, calendar months, every refusal, deletion.
#include "CaseFile.h"

#include "../../../core/xml/tests/InvalidEncodings.h"
#include "../../../core/xml/tests/SwitchedEncodings.h"
#include "DayNumbers.h"
#include "ExchangeFiles.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Forty-eight records, one per hour, with -5 outdoors and 20 indoors, so every air difference is
// 25 K. Two days from 1 January stay inside one calendar month, which keeps the expected
// MonthStarts of the short tests trivial.
std::vector<ExchangeRecord> FewRecords()
{
    return SteadyRecords(48, -5, 20, 5.0, 0.13, 0.04);
}

// The caller supplies the document, so the tree outlives this call and the returned element stays
// usable.
QDomElement RootOf(QDomDocument& document, const QString& body)
{
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
    // cannot be used in a function that returns one.
    EXPECT_TRUE(document.setContent(QStringLiteral("<Calvane>%1</Calvane>").arg(body)));
    return document.documentElement();
}

} // namespace

// Round trip of a complete pair: WriteExchangeFiles produces descriptor and data file,
// LoadCaseFile reads them back, and each field is checked against what went in.
TEST(CaseFile, LoadsTheHostsFiles)
{
    QTemporaryDir dir;
    ExchangeDescriptor d;
    d.caseName = QStringLiteral("A&B<1> \u00e9"); // escaped and Latin-1 as the host writes it
    d.rDry = QStringLiteral("5.1");
    d.rU80 = QStringLiteral("4,9"); // the host's decimal comma
    const QString xml = WriteExchangeFiles(dir.path(), QStringLiteral("Calvane_4711"), d, FewRecords());

    const CaseLoadResult r = LoadCaseFile(xml, QString());
    // ASSERT, since the next line dereferences the pointer; the streamed text tells why the load
    // was refused.
    ASSERT_TRUE(r.data) << r.errorText.toStdString();
    const TUValueData& c = *r.data;
    EXPECT_EQ(c.CaseName, QStringLiteral("A&B<1> \u00e9"));
    EXPECT_EQ(c.CaseID, QStringLiteral("4711_1"));
    EXPECT_DOUBLE_EQ(c.RDry, 5.1);
    EXPECT_DOUBLE_EQ(c.RU80, 4.9);
    // The descriptor is given no value for typical moisture here, so the field keeps -1, its mark
    // for not given.
    EXPECT_DOUBLE_EQ(c.RTyp, -1.0);
    EXPECT_TRUE(c.HasSurfaceData);
    EXPECT_TRUE(c.HasAirData);
    EXPECT_TRUE(c.IsCurrent);
    ASSERT_EQ(c.Times.Count(), 48);
    EXPECT_EQ(c.HeatFlux.Count(), 48);
    EXPECT_EQ(c.SurfaceDelta.Count(), 48);
    EXPECT_EQ(c.AirDelta.Count(), 48);
    const double start = EncodeDateTime(2001, 1, 1);
    EXPECT_DOUBLE_EQ(c.StartDate, start);
    // Record times are hours after the start and begin at 1, not 0. Record 0 is therefore 01:00,
    // and the 48th record falls exactly on start + 2 days, the EndDate checked below.
    EXPECT_DOUBLE_EQ(c.Times.GetValue(0), start + 1.0 / 24);
    EXPECT_DOUBLE_EQ(c.EndDate, start + 2.0);
    // 20 - (-5) = 25, indoor minus outdoor; the tolerance only absorbs rounding.
    EXPECT_NEAR(c.AirDelta.GetValue(5), 25.0, 1e-12);
    // A single month still gives two entries: its first record, 0, and the record count, 48, that
    // closes it. MonthCount() would return 1.
    EXPECT_EQ(c.MonthStarts, (std::vector<int> { 0, 48 }));
    EXPECT_EQ(c.Rating, QStringLiteral("N"));
}

// What a descriptor may leave out without being refused: the name, the id and one of the two
// temperature pairs.
TEST(CaseFile, OptionalPartsAndSkippedRecords)
{
    QTemporaryDir dir;
    ExchangeDescriptor d;
    d.caseName = QString(); // empty: "untitled"
    d.caseId.reset();
    // AirDelta needs both air columns, so losing the outdoor one drops the whole pair even though
    // the indoor column is still there; the surface pair is enough for the case to load.
    d.columnOutdoor.reset(); // surface data only
    d.start = QStringLiteral("03/15/01 06:30"); // the other date form, no seconds
    auto records = FewRecords();
    records[3].hours = 0; // a record at time 0 is skipped
    const QString xml = WriteExchangeFiles(dir.path(), QStringLiteral("c"), d, records);
    const CaseLoadResult r = LoadCaseFile(xml, QString());
    ASSERT_TRUE(r.data) << r.errorText.toStdString();
    EXPECT_EQ(r.data->CaseName, QStringLiteral("untitled"));
    EXPECT_TRUE(r.data->CaseID.isEmpty());
    EXPECT_TRUE(r.data->HasSurfaceData);
    EXPECT_FALSE(r.data->HasAirData);
    // 48 records less the skipped one. The case itself is not refused for it.
    EXPECT_EQ(r.data->Times.Count(), 47);
    // The course of a pair that is not given stays empty rather than being filled with zeros, so
    // HasAirData has to be checked before AirDelta is indexed.
    EXPECT_EQ(r.data->AirDelta.Count(), 0);
    // The slash form puts the month first and its two-digit year 01 means 2001; 06:30 is 6.5
    // hours.
    EXPECT_DOUBLE_EQ(r.data->StartDate, EncodeDateTime(2001, 3, 15, 6.5));
}

// Ignored is a third outcome beside loaded and refused: no data and no error text either, so a
// caller has to look at the flag to tell it from a failure.
TEST(CaseFile, NonXmlFilesAreIgnoredWithoutMessage)
{
    QTemporaryDir dir;
    const QString xml = WriteExchangeFiles(dir.path(), QStringLiteral("c"), {}, FewRecords());
    // This is the data file of the pair just written, so it exists and is passed over for its
    // extension alone.
    const QString other = dir.filePath(QStringLiteral("c.txt"));
    const CaseLoadResult r = LoadCaseFile(other, QString());
    EXPECT_TRUE(r.ignored);
    EXPECT_FALSE(r.data);
    EXPECT_TRUE(r.errorText.isEmpty());
    // The extension is compared lower-cased.
    const QString upper = dir.filePath(QStringLiteral("C.XML"));
    ASSERT_TRUE(QFile::copy(xml, upper));
    EXPECT_TRUE(LoadCaseFile(upper, QString()).data);
}

// Hourly records from 01:00 on 1 January: each record stamped 00:00 on the 1st closes the month before.
TEST(CaseFile, MonthsOfAYearOfHourlyRecords)
{
    QTemporaryDir dir;
    // 365 days of 24 hours make 8760 records, and 2001 is no leap year, so the last record is
    // stamped 00:00 on 1 January 2002.
    const QString xml = WriteExchangeFiles(
        dir.path(), QStringLiteral("year"), {}, SteadyRecords(8760, 0, 20, 2.0, 0.13, 0.04));
    const CaseLoadResult r = LoadCaseFile(xml, QString());
    ASSERT_TRUE(r.data) << r.errorText.toStdString();
    const std::vector<int>& starts = r.data->MonthStarts;
    // Twelve starts and the closing count. The last record already has the date of the next
    // January, so FindMonthStarts pushes 8759 + 1 = 8760 for it; that equals the record count, and
    // its final check then adds no second 8760.
    ASSERT_EQ(starts.size(), 13u);
    const int days[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // The difference of neighbouring entries is the number of records in a month, for January 744
    // - 0 = 24 * 31.
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(starts[size_t(m) + 1] - starts[size_t(m)], 24 * days[m]) << "month " << m + 1;
    // The last record of January is 1 February 00:00, the first of February 01:00.
    EXPECT_DOUBLE_EQ(r.data->Times.GetValue(743), EncodeDateTime(2001, 2, 1));
    // starts[1] is 744, the record after the midnight one. Its key is 2001 * 12 + 1, as MonthKey
    // counts months from 0 and February is 1.
    EXPECT_EQ(MonthKey(r.data->Times.GetValue(starts[1])), 2001 * 12 + 1);
    EXPECT_DOUBLE_EQ(r.data->EndDate, EncodeDateTime(2002, 1, 1));
}

// Checks MonthKey on single times around a month's end, then FindMonthStarts on a sum of hours
// that meets the same edge.
TEST(CaseFile, MonthIsJudgedOnTheDateTimeRoundedToTheSecond)
{
    const double feb1 = EncodeDateTime(2001, 2, 1);
    struct Case {
        double dateTime;
        int month;
    };
    // Offsets are in days. 1e-10 d is about 9 microseconds and 0.4 / 86400 is 0.4 s; both round up
    // to midnight and count as February. 0.6 s before midnight rounds to 23:59:59 and stays in
    // January, so the switch lies half a second before midnight.
    const Case cases[] = {
        { feb1, 2 },
        { feb1 - 1e-10, 2 }, // a sum that lands a hair below midnight
        { feb1 - 0.4 / 86400, 2 },
        { feb1 - 0.6 / 86400, 1 },
        { feb1 - 1.0 / 24, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MonthKey(c.dateTime), 2001 * 12 + c.month - 1) << c.dateTime;

    // The same through the data: from a start of 31 January 22:00, record 1 is midnight by summation and
    // closes January.
    TUValueData data;
    const double start = EncodeDateTime(2001, 1, 31, 22.0);
    // The constructor's 8760 is a capacity, not a count: after these three calls Times holds
    // exactly three records, 23:00, 00:00 and 01:00.
    for (int h = 1; h <= 3; ++h)
        data.Times.Add(start + h / 24.0);
    FindMonthStarts(data);
    // Record 1 is the first with a February date, so index 2 is pushed as February's start.
    // January spans records 0 and 1, February record 2 alone, and 3 closes the list.
    EXPECT_EQ(data.MonthStarts, (std::vector<int> { 0, 2, 3 }));
}

// Table test of ReadDescriptorTag: each row is a root's content, the kind asked for, whether it
// reads, and the value expected when it does.
TEST(CaseFile, DescriptorTags)
{
    struct Case {
        const char* body;
        DescriptorTagKind kind;
        bool ok;
        // Only compared when ok is true; in the failing rows it is a filler.
        DescriptorValue value;
    };
    const double dt = EncodeDateTime(2001, 1, 2, 3 + 4 / 60.0 + 5 / 3600.0);
    // Rules the rows pin down: spaces around an integer are accepted, but 1.5 is refused rather
    // than cut to 1. A float takes a point or a comma, and nan is refused although number parsers
    // often accept it. In 01/02/01 the month comes first, giving 2 January. 30 February is
    // refused, not rolled over into March. A Boolean that is present always reads: true in either
    // case is true, and other words or an empty tag are false.
    const Case cases[] = {
        { "<X>12</X>", DescriptorTagKind::Integer, true, 12 },
        { "<X> -3 </X>", DescriptorTagKind::Integer, true, -3 },
        { "<X>1.5</X>", DescriptorTagKind::Integer, false, 0 },
        { "<X>abc</X>", DescriptorTagKind::Integer, false, 0 },
        { "<Y>1</Y>", DescriptorTagKind::Integer, false, 0 }, // missing
        { "<X>0.25</X>", DescriptorTagKind::Float, true, 0.25 },
        { "<X>0,25</X>", DescriptorTagKind::Float, true, 0.25 },
        { "<X>1e-3</X>", DescriptorTagKind::Float, true, 1e-3 },
        { "<X>1.2.3</X>", DescriptorTagKind::Float, false, 0.0 },
        { "<X>nan</X>", DescriptorTagKind::Float, false, 0.0 },
        { "<X>2001-01-02 03:04:05</X>", DescriptorTagKind::DateTime, true, dt },
        { "<X>01/02/01 03:04:05</X>", DescriptorTagKind::DateTime, true, dt },
        { "<X>01/02/2001 03:04:05</X>", DescriptorTagKind::DateTime, true, dt },
        { "<X>2001-02-30 00:00:00</X>", DescriptorTagKind::DateTime, false, 0.0 },
        { "<X>yesterday</X>", DescriptorTagKind::DateTime, false, 0.0 },
        { "<X>true</X>", DescriptorTagKind::Boolean, true, true },
        { "<X>TRUE</X>", DescriptorTagKind::Boolean, true, true },
        { "<X>yes</X>", DescriptorTagKind::Boolean, true, false },
        { "<X></X>", DescriptorTagKind::Boolean, true, false },
        { "<X>a b</X>", DescriptorTagKind::Text, true, QStringLiteral("a b") },
    };
    for (const Case& c : cases) {
        QDomDocument document;
        const QDomElement root = RootOf(document, QString::fromLatin1(c.body));
        DescriptorValue v;
        EXPECT_EQ(ReadDescriptorTag(root, QStringLiteral("X"), v, c.kind), c.ok) << c.body;
        if (c.ok) {
            // Variant equality compares the type held as well as the number, so an integer tag
            // that came back as a double would fail here.
            EXPECT_EQ(v, c.value) << c.body;
        }
    }
    // The first element of that name counts.
    QDomDocument document;
    DescriptorValue v;
    ASSERT_TRUE(ReadDescriptorTag(RootOf(document, QStringLiteral("<X>1</X><X>2</X>")), QStringLiteral("X"),
        v, DescriptorTagKind::Integer));
    EXPECT_EQ(std::get<int>(v), 1);
}

// Every refusal: the message names the file, then the reason; no case comes back.
TEST(CaseFile, RefusedFiles)
{
    // One row per refusal. A null function leaves that side of the pair as WriteExchangeFiles
    // makes it, so each row spoils only what it names.
    struct Case {
        // Also the base name of the files written, and the label printed when the row fails.
        const char* name;
        std::function<void(ExchangeDescriptor&)> descriptor;
        std::function<void(QString&)> data; // edits the data file's text
        const char* message; // after "File: <name>" CR LF
        // Which path the message starts with. Refusals up to a missing DataFileName name the
        // descriptor; once the data file is known they name that file, even when the fault is a
        // tag of the descriptor such as ColumnIndex_Time.
        bool namesDataFile;
    };
    const Case cases[] = {
        { "root", [](ExchangeDescriptor& d) { d.rootName = QStringLiteral("Quenby"); }, nullptr,
            "Root Node \"Quenby\" is unknown", false },
        // A VELM project's XML, the file a user finds beside the results: what to do instead.
        { "project", [](ExchangeDescriptor& d) { d.rootName = QStringLiteral("VELM1D"); }, nullptr,
            "Root Node \"VELM1D\" is unknown\r\nThis is a VELM project, not a case for Calvane. Calculate "
            "the "
            "case in VELM and choose Calvane in VELM's menu Result Analysis; Calvane keeps every case it "
            "receives in its case folder, where Open XML File starts.",
            false },
        { "empty", [](ExchangeDescriptor& d) { d.emptyRoot = true; }, nullptr, "No Data", false },
        { "nodata", [](ExchangeDescriptor& d) { d.dataFileName = QString(); }, nullptr,
            "Tag \"DataFileName\" is missing", false },
        { "notime", [](ExchangeDescriptor& d) { d.columnTime.reset(); }, nullptr,
            "Tag \"ColumnIndex_Time\" is missing", true },
        { "notint", [](ExchangeDescriptor& d) { d.columnTime = QStringLiteral("zero"); }, nullptr,
            "Tag \"ColumnIndex_Time\" is missing", true },
        { "negative", [](ExchangeDescriptor& d) { d.columnTime = QStringLiteral("-1"); }, nullptr,
            "Tag \"ColumnIndex_Time\" is invalid", true },
        { "noflux", [](ExchangeDescriptor& d) { d.columnHeatFlux.reset(); }, nullptr,
            "Tag \"ColumnIndex_HeatFluxInterior\" is missing", true },
        { "nostart", [](ExchangeDescriptor& d) { d.start.reset(); }, nullptr,
            "Tag \"StartOfCalculation\" is missing", true },
        { "badstart", [](ExchangeDescriptor& d) { d.start = QStringLiteral("2001-13-01 00:00:00"); }, nullptr,
            "Tag \"StartOfCalculation\" is invalid", true },
        { "nopair",
            [](ExchangeDescriptor& d) {
                // Both pairs have to be broken to get this refusal: the missing outdoor column
                // takes the air pair away, and the index 0 takes the surface pair. With the
                // outdoor column alone missing the case loads, as OptionalPartsAndSkippedRecords
                // shows.
                d.columnOutdoor.reset();
                d.columnInterior = QStringLiteral("0");
            },
            nullptr, "Insufficient Data for Column Indices Temperature", true },
        { "short", nullptr,
            [](QString& t) { t.replace(QStringLiteral("\r\n2\t"), QStringLiteral("\r\n2\r\n")); },
            "Read Error in Line: 2", true },
        { "notnumber", nullptr,
            [](QString& t) { t.replace(QStringLiteral("\r\n3\t"), QStringLiteral("\r\n3x\t")); },
            "'3x' is not a valid floating point value (line 3)", true },
        { "fartime", nullptr,
            [](QString& t) { t.replace(QStringLiteral("\r\n4\t"), QStringLiteral("\r\n1e9\t")); },
            "Line 4: the time 1e9 lies outside the years 1 to 9999", true },
    };
    for (const Case& c : cases) {
        // A fresh folder for each row, so no file of an earlier row can be picked up.
        QTemporaryDir dir;
        ExchangeDescriptor d;
        if (c.descriptor)
            c.descriptor(d);
        const QString xml = WriteExchangeFiles(dir.path(), QString::fromLatin1(c.name), d, FewRecords());
        const QString dataFile = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".txt"));
        if (c.data) {
            QString text = ExchangeDataText(FewRecords());
            c.data(text);
            // Closed when this block ends, so the edited text is on disk before LoadCaseFile opens
            // the file.
            QFile f(dataFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text.toLatin1());
        }
        const CaseLoadResult r = LoadCaseFile(xml, QString());
        EXPECT_FALSE(r.data) << c.name;
        // A refused file must not look like an ignored one, or its message could be lost.
        EXPECT_FALSE(r.ignored) << c.name;
        const QString expected = QStringLiteral("File: ") + (c.namesDataFile ? dataFile : xml)
            + QStringLiteral("\r\n") + QString::fromLatin1(c.message);
        EXPECT_EQ(r.errorText, expected) << c.name;
    }

    // Outside the table because the message carries the data file's full path twice, which a fixed
    // text per row cannot hold.
    QTemporaryDir dir;
    ExchangeDescriptor d;
    d.dataFileName = QStringLiteral("elsewhere.txt");
    const QString xml = WriteExchangeFiles(dir.path(), QStringLiteral("gone"), d, FewRecords());
    const CaseLoadResult r = LoadCaseFile(xml, QString());
    EXPECT_FALSE(r.data);
    // The name in the descriptor is relative, and the path in the message shows that it is
    // resolved against the descriptor's own folder.
    EXPECT_EQ(r.errorText,
        QStringLiteral("File: %1\r\nFile \"%1\" not found.")
            .arg(dir.filePath(QStringLiteral("elsewhere.txt"))));
}

// A descriptor that declares a DOCTYPE is none the host wrote: refused before the parser would expand its
// entities, with the declarations named.
TEST(CaseFile, ADescriptorWithADoctypeIsRefusedBeforeItIsParsed)
{
    QTemporaryDir dir;
    const QString xml
        = WriteExchangeFiles(dir.path(), QStringLiteral("doctype"), ExchangeDescriptor(), FewRecords());
    QFile file(xml);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // A DOCTYPE has to stand after the XML declaration and before the root element. The search
    // therefore starts at the end of the declaration when there is one, else at 0, and the next
    // opening bracket is where the insertion goes.
    const qsizetype root = text.indexOf("<", text.startsWith("<?xml") ? text.indexOf("?>") : 0);
    ASSERT_GE(root, 0);
    text.insert(root, "<!DOCTYPE Calvane [<!ENTITY e \"" + QByteArray(4000, 'y') + "\">]>\n");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    // Line numbers count from 1: the line breaks before the insertion point, plus one. With the
    // XML declaration on a line of its own that gives 2.
    const qint64 line = text.left(root).count('\n') + 1;
    const CaseLoadResult r = LoadCaseFile(xml, QString());
    EXPECT_FALSE(r.data);
    EXPECT_EQ(r.errorText,
        QStringLiteral(
            "File: %1\r\nDOCTYPE and entity declarations are not allowed: it holds a <!DOCTYPE> with "
            "<!ENTITY> declarations (line %2)")
            .arg(xml)
            .arg(line));
}

// The same DOCTYPE behind a declaration that switches the parser to another encoding, the rest written in it:
// refused before the parser reads it, as in UTF-8.
TEST(CaseFile, ADescriptorWithADoctypeInTheEncodingItsDeclarationNamesIsRefused)
{
    QTemporaryDir dir;
    const QString body = QStringLiteral("<!DOCTYPE calvane [<!ENTITY e \"") + QString(4000, u'y')
        + QStringLiteral("\">]><calvane><DataFileName>") + QStringLiteral("&e;").repeated(10)
        + QStringLiteral("</DataFileName></calvane>");
    for (const char* encoding : SwitchedEncodings()) {
        // Adds the encoding to any failure below, since all rounds share the same assertions.
        SCOPED_TRACE(encoding);
        const QString xml = dir.filePath(QStringLiteral("case-%1.xml").arg(QLatin1String(encoding)));
        QFile file(xml);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = BehindSwitchingDeclaration(encoding, body);
        // With nothing encoded the file would be empty and would be refused for another reason
        // than the one under test.
        ASSERT_FALSE(bytes.isEmpty());
        file.write(bytes);
        file.close();
        const CaseLoadResult r = LoadCaseFile(xml, QString());
        EXPECT_FALSE(r.data);
        EXPECT_EQ(r.errorText,
            QStringLiteral(
                "File: %1\r\nDOCTYPE and entity declarations are not allowed: it holds a <!DOCTYPE> "
                "with <!ENTITY> declarations (line 1)")
                .arg(xml));
    }
}

// A descriptor with bytes that are not valid in its encoding (its case name "Müller" spoiled) is refused,
// naming the file and the line, and left as it was.
TEST(CaseFile, ADescriptorWithBytesNotValidInItsEncodingIsRefusedAtTheirLine)
{
    QTemporaryDir dir;
    ExchangeDescriptor d;
    d.caseName = QStringLiteral("Müller");
    const QString xml = WriteExchangeFiles(dir.path(), QStringLiteral("invalid"), d, FewRecords());
    QFile file(xml);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Latin-1, the encoding the host writes, maps every byte to one character, so decoding cannot
    // fail and the whole descriptor is at hand for spoiling.
    const QString text = QStringDecoder(QStringConverter::Latin1).decode(file.readAll());
    file.close();
    const std::vector<InvalidEncoding> rows = InvalidEncodings(text, QStringLiteral("Müller"));
    // Pins the number of variants, so that an empty or shortened list cannot let the loop pass
    // without testing anything.
    ASSERT_EQ(rows.size(), 6u);
    for (const InvalidEncoding& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.bytes);
        file.close();
        const CaseLoadResult r = LoadCaseFile(xml, QString());
        EXPECT_FALSE(r.data);
        // Only the start and the end of the message are compared, because the part between them
        // differs from row to row.
        EXPECT_TRUE(r.errorText.startsWith(QStringLiteral(
            "File: %1\r\nits content is incorrectly encoded: it holds bytes that are not valid ")
                                               .arg(xml)))
            << r.errorText.toStdString();
        EXPECT_TRUE(r.errorText.endsWith(QStringLiteral("(line %1)").arg(row.line)))
            << r.errorText.toStdString();
        // Read back after the refusal and compared byte for byte: loading must neither repair nor
        // rewrite the file.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), row.bytes);
        file.close();
    }
}

// Deletion needs both the descriptor's flag and a place inside the exchange folder, and the place
// is judged for each of the two files. Each block below uses its own file names, so what one
// leaves behind does not disturb the next.
TEST(CaseFile, DeleteAfterLoadOnlyInsideTheExchangeFolder)
{
    QTemporaryDir root;
    const QString exchange = root.filePath(QStringLiteral("VELM/Temp"));
    const QString other = root.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(exchange));
    ASSERT_TRUE(QDir().mkpath(other));
    ExchangeDescriptor d;
    d.deleteAfterLoad = QStringLiteral("true");

    // In the exchange folder, data with a short line: both files go, no case.
    {
        const QString xml = WriteExchangeFiles(exchange, QStringLiteral("Calvane_1"), d, FewRecords());
        const QString data = QDir(exchange).filePath(QStringLiteral("Calvane_1.txt"));
        QFile f(data);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("49\t1\r\n");
        f.close();
        const CaseLoadResult r = LoadCaseFile(xml, exchange);
        EXPECT_FALSE(r.data);
        EXPECT_TRUE(r.errorText.endsWith(QStringLiteral("Read Error in Line: 49")));
        // A refused pair is deleted as well; the flag does not depend on the load succeeding.
        EXPECT_FALSE(QFile::exists(xml));
        EXPECT_FALSE(QFile::exists(data));
    }
    // In the exchange folder, a good pair: both go, the case stays.
    {
        const QString xml = WriteExchangeFiles(exchange, QStringLiteral("Calvane_2"), d, FewRecords());
        const CaseLoadResult r = LoadCaseFile(xml, exchange);
        EXPECT_TRUE(r.data);
        EXPECT_FALSE(QFile::exists(xml));
        EXPECT_FALSE(QFile::exists(QDir(exchange).filePath(QStringLiteral("Calvane_2.txt"))));
    }
    // A descriptor from elsewhere deletes nothing, not even a data file in the exchange folder.
    {
        WriteExchangeFiles(exchange, QStringLiteral("Calvane_3"), d, FewRecords());
        ExchangeDescriptor pointing = d;
        // Relative to the folder "other": one level up to the root, then down into the exchange
        // folder, so the path really leads to the file written above.
        pointing.dataFileName = QStringLiteral("../VELM/Temp/Calvane_3.txt");
        const QString xml = WriteExchangeFiles(other, QStringLiteral("dropped"), pointing, FewRecords());
        // The case still loads. Where the files lie decides about deletion, not about reading.
        EXPECT_TRUE(LoadCaseFile(xml, exchange).data);
        EXPECT_TRUE(QFile::exists(xml));
        EXPECT_TRUE(QFile::exists(QDir(exchange).filePath(QStringLiteral("Calvane_3.txt"))));
    }
    // A descriptor in the exchange folder whose data file lies outside: only the descriptor goes.
    {
        WriteExchangeFiles(other, QStringLiteral("outside"), d, FewRecords());
        ExchangeDescriptor pointing = d;
        // From VELM/Temp two levels up is the root, so this reaches the file just written to
        // "other".
        pointing.dataFileName = QStringLiteral("../../other/outside.txt");
        const QString xml = WriteExchangeFiles(exchange, QStringLiteral("Calvane_4"), pointing, FewRecords());
        EXPECT_TRUE(LoadCaseFile(xml, exchange).data);
        EXPECT_FALSE(QFile::exists(xml));
        EXPECT_TRUE(QFile::exists(QDir(other).filePath(QStringLiteral("outside.txt"))));
    }
    // Without the flag nothing goes.
    {
        const QString xml = WriteExchangeFiles(exchange, QStringLiteral("Calvane_5"), {}, FewRecords());
        EXPECT_TRUE(LoadCaseFile(xml, exchange).data);
        EXPECT_TRUE(QFile::exists(xml));
    }
}

// A case read whole from the exchange folder is kept in the case folder before the pair there is deleted:
// a pair of its own that loads again to the same case, stays when loaded, and keeps the host's encoding.
TEST(CaseFile, CasesFromTheExchangeFolderAreKept)
{
    QTemporaryDir root;
    const QString exchange = root.filePath(QStringLiteral("VELM/Temp"));
    const QString kept = root.filePath(QStringLiteral("VELM/Calvane"));
    // Only the exchange folder is created here; the case folder has to come into being through the
    // first load.
    ASSERT_TRUE(QDir().mkpath(exchange));
    ExchangeDescriptor d;
    d.deleteAfterLoad = QStringLiteral("true");
    d.caseName = QStringLiteral("Wall \u00d6st / 2");
    // 960 hourly records reach from January into 10 February, so the MonthStarts compared after
    // reopening hold more than one month.
    const std::vector<ExchangeRecord> records = SteadyRecords(24 * 40, -2.0, 20.0, 2.5, 0.13, 0.04);

    const QString xml = WriteExchangeFiles(exchange, QStringLiteral("Calvane_1"), d, records);
    const CaseLoadResult first = LoadCaseFile(xml, exchange, kept);
    ASSERT_TRUE(first.data) << first.errorText.toStdString();
    EXPECT_FALSE(QFile::exists(xml));
    EXPECT_FALSE(QFile::exists(QDir(exchange).filePath(QStringLiteral("Calvane_1.txt"))));
    ASSERT_FALSE(first.keptFile.isEmpty());
    EXPECT_EQ(QFileInfo(first.keptFile).absolutePath(), QFileInfo(kept).absoluteFilePath());
    // Each character that is not kept becomes one underscore: the space and the Ö give two, the
    // space, slash and space three. The last underscore separates the name from what makes it
    // unique.
    EXPECT_TRUE(QFileInfo(first.keptFile).fileName().startsWith(QStringLiteral("Wall__st___2_")))
        << first.keptFile.toStdString();

    // Opened again, also twice: the same case, and the kept pair stays.
    for (int pass = 0; pass < 2; ++pass) {
        // The exchange and case folders are passed just as for the first load, so the kept pair
        // has to survive although the original descriptor asked for deletion.
        const CaseLoadResult again = LoadCaseFile(first.keptFile, exchange, kept);
        ASSERT_TRUE(again.data) << again.errorText.toStdString();
        EXPECT_TRUE(again.keptFile.isEmpty()) << "a kept case is not kept twice";
        EXPECT_EQ(again.data->CaseName, QStringLiteral("Wall \u00d6st / 2"));
        EXPECT_EQ(again.data->Times.Count(), first.data->Times.Count());
        EXPECT_EQ(again.data->MonthStarts, first.data->MonthStarts);
        EXPECT_EQ(again.data->StartDate, first.data->StartDate);
        // Compared exactly, without a tolerance: keeping a case must not lose digits of its
        // values.
        EXPECT_EQ(again.data->HeatFlux.GetValue(100), first.data->HeatFlux.GetValue(100));
        EXPECT_TRUE(QFile::exists(first.keptFile));
    }
    // One descriptor and one data file after three loads, so reopening has added no copies.
    EXPECT_EQ(QDir(kept).entryList(QDir::Files).size(), 2);

    // A second case of the same name in the same second gets a name of its own.
    const QString second = WriteExchangeFiles(exchange, QStringLiteral("Calvane_2"), d, records);
    const CaseLoadResult other = LoadCaseFile(second, exchange, kept);
    ASSERT_TRUE(other.data);
    EXPECT_NE(other.keptFile, first.keptFile);
    // Loading the first copy again shows that the second case did not overwrite it.
    EXPECT_TRUE(LoadCaseFile(first.keptFile, exchange).data) << "the first copy is untouched";

    // A pair that does not read is not kept.
    const QString broken = WriteExchangeFiles(exchange, QStringLiteral("Calvane_3"), d, records);
    QFile data(QDir(exchange).filePath(QStringLiteral("Calvane_3.txt")));
    ASSERT_TRUE(data.open(QIODevice::Append));
    // A line with two fields after 960 good ones, so the fault only shows at the very end of the
    // data, and by then nothing may have been kept.
    data.write("9999\t1\r\n");
    data.close();
    const CaseLoadResult refused = LoadCaseFile(broken, exchange, kept);
    EXPECT_FALSE(refused.data);
    EXPECT_TRUE(refused.keptFile.isEmpty());
    // Two pairs of two files; the refused case has left not even one half of a pair behind.
    EXPECT_EQ(QDir(kept).entryList(QDir::Files).size(), 4);
}

// Hands out the colours one after another, as for cases loaded in turn, then frees one from the
// middle.
TEST(CaseColours, FirstFreeColourAndItsReturn)
{
    std::vector<uint32_t> used;
    for (size_t i = 0; i < CaseColours.size(); ++i) {
        const uint32_t c = FirstFreeColour(used);
        // With the first i colours in use, the next free one is entry i, so the colours come in
        // the order of the table.
        EXPECT_EQ(c, CaseColours[i]);
        used.push_back(c);
    }
    // 0 is black, which is no entry of the table, so this result cannot be mistaken for a free
    // case colour.
    EXPECT_EQ(FirstFreeColour(used), 0u); // all 15 taken
    EXPECT_EQ(CaseColours[0], 0xFF0000u); // blue, red in the low byte
    // Red 166 is A6, green 202 is CA and blue 240 is F0; with red lowest they read in reverse
    // order.
    EXPECT_EQ(CaseColours[7], 0xF0CAA6u); // sky blue
    used.erase(used.begin() + 3); // the fourth case is deleted: its red comes back first
    // FirstFreeColour walks the table and only looks entries up in the list of used ones, so the
    // order of that list, shifted by the erase, does not matter.
    EXPECT_EQ(FirstFreeColour(used), CaseColours[3]);
}

// SPDX-License-Identifier: MIT
// Post-processor list, exchange files and the starts and notices across real processes.
#include "PostProc.h"

#include "../../../core/translation/tests/LanguageFileWriter.h"
#include "AsciiExport.h"
#include "LocalChannel.h"
#include "MemoryFilmSource.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "RegistryReader.h"
#include "ResultFileWriter.h"
#include "TOFBin2.h"
#include "TextTranslation.h"
#include "WriterSyntheticRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
void WriteText(const QString& name, const QByteArray& text)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

QByteArray ReadBytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList LogLines(const QString& name)
{
    return QString::fromUtf8(ReadBytes(name)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Every test runs with its own home, data and runtime folders, so sockets and exchange files stay apart.
class PostProcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        for (const char* sub : { "data", "run", "programs" })
            QDir(m_home.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(Path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_saved = { qgetenv("HOME"), qgetenv("XDG_DATA_HOME"), qgetenv("XDG_RUNTIME_DIR") };
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", Path("data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", Path("run").toUtf8());
        qputenv("FAKE_POSTPROC_LOG", Path("log.txt").toUtf8());
        qunsetenv("FAKE_POSTPROC_CLASS");
        qunsetenv("FAKE_POSTPROC_NOACK");
    }
    void TearDown() override
    {
        for (QProcess* p : m_tools) {
            p->kill();
            p->waitForFinished(5000);
            delete p;
        }
        qputenv("HOME", m_saved[0]);
        qputenv("XDG_DATA_HOME", m_saved[1]);
        qputenv("XDG_RUNTIME_DIR", m_saved[2]);
    }
    QString Path(const char* name) const { return QDir(m_home.path()).filePath(QString::fromLatin1(name)); }

    // An installation ini of section "ID_<n>" in the programs folder.
    void WriteIni(int n, const QString& hostValue, const QString& className = {}, const QString& exe = {})
    {
        const QString section = QStringLiteral("ID_%1").arg(n);
        QString text = QStringLiteral("[%1]\r\nName=Tool%2\r\nExeName=%3\r\nforVELM1D=%4\r\n")
                           .arg(section)
                           .arg(n)
                           .arg(exe.isEmpty() ? QStringLiteral(FAKE_POSTPROC) : exe, hostValue);
        if (!className.isEmpty())
            text += QStringLiteral("WindowClassName=%1\r\n").arg(className);
        WriteText(QDir(Path("programs")).filePath(section + QStringLiteral(".ini")), text.toLatin1());
    }

    // Starts the stand-in tool listening under the class name and waits until it listens.
    void StartTool(const QString& className, bool acknowledge = true)
    {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FAKE_POSTPROC_CLASS"), className);
        if (!acknowledge)
            env.insert(QStringLiteral("FAKE_POSTPROC_NOACK"), QStringLiteral("1"));
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(FAKE_POSTPROC), {});
        m_tools.push_back(p);
        ASSERT_TRUE(p->waitForStarted(5000));
        ASSERT_TRUE(WaitForLog(QStringLiteral("listening\t") + className));
    }

    bool WaitForLog(const QString& line, int count = 1)
    {
        // Up to 20 s: a sanitized tool on a loaded machine can take seconds to start listening.
        for (int i = 0; i < 800; ++i) {
            if (LogLines(Path("log.txt")).count(line) >= count)
                return true;
            QThread::msleep(25);
        }
        return false;
    }

    QTemporaryDir m_home;
    std::vector<QByteArray> m_saved;
    std::vector<QProcess*> m_tools;
    ScopedMachineRegistryFile m_registry { QStringLiteral("/nonexistent/registry.ini") };
};

TEST_F(PostProcTest, HostKeyValuesDecideTheList)
{
    struct Case {
        const char* value;
        bool on;
    };
    for (const Case& c : { Case { "True", true }, { "t", true }, { "tRUE", true }, { "yes", false },
             { "1", false }, { "", false } }) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PostProcIniBoolean(QString::fromLatin1(c.value)), c.on);
        WriteIni(1, QString::fromLatin1(c.value));
        TPostProcs list;
        list.Build(0, Path("programs"));
        ASSERT_EQ(list.Count(), c.on ? 2 : 1);
        EXPECT_EQ(list.Entry(0).Name, QStringLiteral("Plintor"));
        EXPECT_FALSE(list.Entry(0).IsEnabled()); // no viewer beside the program
    }
    EXPECT_EQ(PostProcHostKey(0), QStringLiteral("forVELM1D"));
    EXPECT_EQ(PostProcHostKey(5), QStringLiteral("forPlintor"));
    EXPECT_TRUE(PostProcHostKey(6).isEmpty());
}

TEST_F(PostProcTest, ListKeepsOrderWithAToolMissing)
{
    // ID_1 on, ID_2 missing, ID_3 on: Plintor, Calvane, Talvik. A value with backslashes and commas is read
    // verbatim, and a missing program keeps a tool out.
    WriteIni(1, QStringLiteral("True"), QStringLiteral("A\\B,C"));
    WriteIni(3, QStringLiteral("true"));
    WriteText(Path("programs/plintor"), "#!/bin/sh\n");
    TPostProcs list;
    list.Build(0, Path("programs"));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.Entry(0).IsEnabled());
    EXPECT_EQ(list.Entry(1).Name, QStringLiteral("Tool1"));
    EXPECT_EQ(list.Entry(1).WindowClassName, QStringLiteral("A\\B,C"));
    EXPECT_NE(dynamic_cast<TTalvik*>(&list.Entry(2)), nullptr);
    EXPECT_EQ(list.ExchangeFolder, Path("data") + QStringLiteral("/VELM/Temp/"));
    EXPECT_TRUE(QDir(list.ExchangeFolder).exists());

    WriteIni(2, QStringLiteral("True"), {}, Path("programs/missing"));
    list.Build(0, Path("programs"));
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(PostProcTest, DirPostProcReplacesTheDescriptionsFolder)
{
    QDir(m_home.path()).mkpath(QStringLiteral("descriptions"));
    WriteText(Path("registry.ini"),
        QStringLiteral("[Software\\QOR-Software]\nDirPostProc=%1\n").arg(Path("descriptions")).toUtf8());
    ScopedMachineRegistryFile registry(Path("registry.ini"));
    WriteIni(1, QStringLiteral("True")); // in the program folder: not looked at
    TPostProcs list;
    list.Build(0, Path("programs"));
    EXPECT_EQ(list.DescriptionsFolder, Path("descriptions"));
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(PostProcTest, NoticeAndArgumentTexts)
{
    EXPECT_EQ(PostProcCaseId(512, 7), QStringLiteral("512_7"));
    EXPECT_EQ(PostProcCopyDataText(512, 7, QStringLiteral("NewData")),
        QStringLiteral("/CaseID=512_7 /Action=NewData"));
    EXPECT_EQ(
        PostProcArguments(QStringLiteral("/a b/F.dat"), QStringLiteral("open"), QStringLiteral("512_7")),
        (QStringList {
            QStringLiteral("/a b/F.dat"), QStringLiteral("/Action=open"), QStringLiteral("/CaseID=512_7") }));
}

TEST_F(PostProcTest, NumbersAreWrittenAsTheCLocaleWritesPercentG)
{
    struct Case {
        double value;
        const char* point;
        const char* comma;
    };
    const Case cases[] = {
        { 0, "0", "0" },
        { -8.25, "-8.25", "-8,25" },
        { 1e-5, "1e-05", "1e-05" },
        { 0.0001234567, "0.000123457", "0,000123457" },
        { 123456, "123456", "123456" },
        { 1234567, "1.23457e+06", "1,23457e+06" },
        { 20.000001, "20", "20" },
        { 1.0 / 3.0, "0.333333", "0,333333" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PostProcNumber(c.value, QLatin1Char('.')), QString::fromLatin1(c.point)) << c.value;
        EXPECT_EQ(PostProcNumber(c.value, QLatin1Char(',')), QString::fromLatin1(c.comma)) << c.value;
    }
}

CalvaneCourses TwoHours()
{
    CalvaneCourses c;
    c.startOfCalculation = QStringLiteral("2001-10-01 00:00:00");
    c.time = { 1, 2 };
    c.heatFluxInterior = { -8.25, -8.5 };
    c.tOutdoor = { 0, -0.5 };
    c.tExterior = { 0.375, 1e-5 };
    c.tInterior = { 18.5, 18.25 };
    c.tIndoor = { 20, 20 };
    c.rDry = 2.5;
    c.rU80 = 2.25;
    c.rTyp = 2.125;
    return c;
}

TEST_F(PostProcTest, CalvaneDescriptorAndDataFile)
{
    // A comma system: the data file keeps ".", the R-values take ",".
    ScopedDecimalSeparator comma(QLatin1Char(','));
    TPostProcs list;
    list.ProcessId = 512;
    list.Host.caseName = QStringLiteral("A&B<1>");
    list.Host.workingFolder = QStringLiteral("/work/velm");
    TCalvane calvane(list);
    const QByteArray xml = PostProcDescriptor(
        QStringLiteral("Calvane"), calvane.DescriptorElements(TwoHours(), 7), PostProcEscapes::Numeric);
    EXPECT_EQ(xml,
        QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Calvane version=\"1.0\">\r\n"
                   "<DataFileName>Calvane_512.txt</DataFileName>\r\n"
                   "<ColumnIndex_Time>0</ColumnIndex_Time>\r\n"
                   "<ColumnIndex_HeatFluxInterior>1</ColumnIndex_HeatFluxInterior>\r\n"
                   "<ColumnIndex_TOutdoor>2</ColumnIndex_TOutdoor>\r\n"
                   "<ColumnIndex_TExterior>3</ColumnIndex_TExterior>\r\n"
                   "<ColumnIndex_TInterior>4</ColumnIndex_TInterior>\r\n"
                   "<ColumnIndex_TIndoor>5</ColumnIndex_TIndoor>\r\n"
                   "<StartOfCalculation>2001-10-01 00:00:00</StartOfCalculation>\r\n"
                   "<R-Value_dry>2,5</R-Value_dry>\r\n<R-Value_u80>2,25</R-Value_u80>\r\n"
                   "<R-Value_utyp>2,125</R-Value_utyp>\r\n<CaseID>512_7</CaseID>\r\n"
                   "<CaseName>A&#038;B&#060;1&#062;</CaseName>\r\n"
                   "<SaveFolderName>/work/velm</SaveFolderName>\r\n"
                   "<DeleteAfterLoad>true</DeleteAfterLoad>\r\n</Calvane>\r\n"));
    EXPECT_EQ(CalvaneDataText(TwoHours()),
        QByteArray("1\t-8.25\t0\t0.375\t18.5\t20\r\n2\t-8.5\t-0.5\t1e-05\t18.25\t20\r\n"));
}

TEST_F(PostProcTest, CaseNamesOutsideLatin1BecomeReferences)
{
    const QByteArray xml = PostProcDescriptor(QStringLiteral("Quenby"),
        { { QStringLiteral("CaseName"), QStringLiteral("Стена ä 1") } }, PostProcEscapes::Named);
    EXPECT_TRUE(xml.contains("<CaseName>&#1057;&#1090;&#1077;&#1085;&#1072; \xE4 1</CaseName>\r\n"));
    EXPECT_EQ(
        PostProcEscape(QStringLiteral("a&b<c>"), PostProcEscapes::Named), QStringLiteral("a&amp;b&lt;c&gt;"));
}

FilmCourses ThreeElements()
{
    // Element bounds 0, 0.01, 0.03, 0.06 m: widths 1, 2, 3 cm. Values per element: T, w, RH %.
    FilmCourses film;
    film.caseName = QStringLiteral("Wall <west>");
    film.startOfFilm = QStringLiteral("2001-10-01 00:00:00");
    film.firstElementIndex = 1;
    film.elementCount = 3;
    film.elementBounds = { 0, 0.01, 0.03, 0.06 };
    film.records
        = { { 0.5, 10, 100, 50, 16, 40, 65, 4, 10, 80 }, { 1.5, 12, 90, 60, 14, 30, 70, 7, 40, 90 } };
    return film;
}

TEST_F(PostProcTest, QuenbyAndGeneralCourseDescriptors)
{
    ScopedDecimalSeparator comma(QLatin1Char(','));
    TPostProcs list;
    list.ProcessId = 42;
    list.Host.workingFolder = QStringLiteral("/w");
    list.Host.lastLayerName = QStringLiteral("Plaster");
    list.Host.totalThickness = 0.36549;
    TQuenby quenby(list);
    quenby.Name = QStringLiteral("Quenby");
    const QString head = QStringLiteral(
        "<DataFileName>Quenby_42.txt</DataFileName>\r\n"
        "<ColumnIndex_Time>0</ColumnIndex_Time>\r\n<ColumnIndex_Temp>1</ColumnIndex_Temp>\r\n"
        "<ColumnIndex_RH>2</ColumnIndex_RH>\r\n"
        "<StartOfCalculation>2001-10-01 00:00:00</StartOfCalculation>\r\n"
        "<CaseID>42_3</CaseID>\r\n<CaseName>Wall &lt;west&gt;</CaseName>\r\n"
        "<SaveFolderName>/w</SaveFolderName>\r\n<DeleteAfterLoad>true</DeleteAfterLoad>\r\n");
    const QStringList pick { QStringLiteral("LayerName=Brick"), QStringLiteral("Depth=0,12"),
        QStringLiteral("ElementIndex=1") };
    struct Case {
        const QStringList* pick;
        QString tail;
    };
    for (const Case& c :
        { Case { nullptr,
              QStringLiteral(
                  "<LayerName>Plaster ;Interior Surface</LayerName>\r\n<Depth>0,3655</Depth>\r\n") },
            Case { &pick, QStringLiteral("<LayerName>Brick</LayerName>\r\n<Depth>0,12</Depth>\r\n") } }) {
        EXPECT_EQ(PostProcDescriptor(quenby.Name, quenby.DescriptorElements(ThreeElements(), 3, c.pick),
                      PostProcEscapes::Named),
            (QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Quenby version=\"1.0\">\r\n")
                + head + c.tail + QStringLiteral("</Quenby>\r\n"))
                .toLatin1());
    }

    // The text of the interior surface is the program's own, in the user's language.
    {
        QTemporaryDir dir;
        const QString german = dir.filePath(QStringLiteral("VELM.ger"));
        SetCollectMissing(false);
        WriteLanguageFile(german, { QStringLiteral("Interior Surface\tInnenoberfläche") });
        SetLanguageFile(german);
        const QString descriptor = QString::fromLatin1(PostProcDescriptor(
            quenby.Name, quenby.DescriptorElements(ThreeElements(), 3, nullptr), PostProcEscapes::Named));
        SetLanguageFile(QString());
        EXPECT_TRUE(descriptor.contains(QStringLiteral("<LayerName>Plaster ;Innenoberfl")))
            << descriptor.toStdString();
    }

    TGeneralCourse general(list, 50);
    const QStringList base { QStringLiteral("LayerName=Brick"), QStringLiteral("BulkDensity=1650"),
        QStringLiteral("Depth=0,1"), QStringLiteral("ElementIndex=0") };
    for (const bool withDepth2 : { false, true }) {
        const QStringList p = withDepth2 ? base + QStringList { QStringLiteral("Depth2=0,2") } : base;
        const QByteArray xml = PostProcDescriptor(QStringLiteral("GeneralCourse"),
            general.DescriptorElements(ThreeElements(), 3, p), PostProcEscapes::Named);
        EXPECT_TRUE(xml.contains("<ColumnIndex_WaterContent>3</ColumnIndex_WaterContent>\r\n"));
        EXPECT_FALSE(xml.contains("SaveFolderName"));
        EXPECT_TRUE(xml.endsWith("<LayerName>Brick</LayerName>\r\n<BulkDensity>1650</BulkDensity>\r\n"
                                 "<Depth>0,1</Depth>\r\n"
            + QByteArray(withDepth2 ? "<Depth2>0,2</Depth2>\r\n" : "") + "</GeneralCourse>\r\n"));
    }
}

TEST_F(PostProcTest, CourseDataFilesAndWidthWeightedMeans)
{
    const FilmCourses film = ThreeElements();
    EXPECT_EQ(
        ElementCourseDataText(film, 2, QLatin1Char('.')), QByteArray("0.5\t4\t0.8\t\r\n1.5\t7\t0.9\t\r\n"));
    EXPECT_EQ(
        ElementCourseDataText(film, 2, QLatin1Char(',')), QByteArray("0,5\t4\t0,8\t\r\n1,5\t7\t0,9\t\r\n"));
    EXPECT_TRUE(ElementCourseDataText(film, 3, QLatin1Char('.')).isEmpty());
    // Record 1, widths 1:2:3 -> T = (10 + 32 + 12) / 6 = 9, w = (100 + 80 + 30) / 6 = 35,
    // RH = (0.5 + 1.3 + 2.4) / 6 = 0.7. Record 2: T = (12 + 28 + 21) / 6, w = (90 + 60 + 120) / 6 = 45,
    // RH = (0.6 + 1.4 + 2.7) / 6.
    EXPECT_EQ(AreaCourseDataText(film, 0, 2, QLatin1Char('.')),
        QByteArray("0.5\t9\t0.7\t35\r\n1.5\t10.1667\t0.783333\t45\r\n"));
    // A range given backwards is the same range; a single element is its own values.
    EXPECT_EQ(
        AreaCourseDataText(film, 2, 0, QLatin1Char('.')), AreaCourseDataText(film, 0, 2, QLatin1Char('.')));
    EXPECT_EQ(AreaCourseDataText(film, 1, 1, QLatin1Char(',')),
        QByteArray("0,5\t16\t0,65\t40\r\n1,5\t14\t0,7\t30\r\n"));
    EXPECT_TRUE(AreaCourseDataText(film, 0, 3, QLatin1Char('.')).isEmpty());
}

TEST_F(PostProcTest, AreaMeansOverAFilmOfTheFilmEngine)
{
    // Elements 4..6 of the memory film straddle its two layers, 2 cm each: T = 20 - 2 i - r, w = 30 + i,
    // RH 50 %, so the means are those of the middle element.
    MemorySource source(3);
    source.LastRecordIndex = 2; // as the file sources set it on opening
    const FilmCourses film = FilmCoursesOf(source);
    EXPECT_EQ(film.startOfFilm, QStringLiteral("2001-01-01 00:00:00"));
    ASSERT_EQ(film.records.size(), 3u);
    EXPECT_DOUBLE_EQ(film.elementBounds[9], 0.18);
    EXPECT_EQ(AreaCourseDataText(film, 4, 6, QLatin1Char('.')),
        QByteArray("12\t10\t0.5\t35\r\n36\t9\t0.5\t35\r\n60\t8\t0.5\t35\r\n"));
    EXPECT_TRUE(ElementCourseDataText(film, 8, QLatin1Char('.')).startsWith("12\t4\t0.5\t\r\n36\t3\t"));
}

TEST_F(PostProcTest, GeneralCourseAveragesAFilmOfTheFilmWriter)
{
    // A film as a run writes it: six elements of uneven width over two materials (nodes 2..7, elements
    // 0..5 at nodes e + 2, element e from x[e + 1] to x[e + 2]). The general-course tool gets elements 2..4,
    // across the material change, averaged by width: mean = sum(width_e * value_e) / sum(width_e).
    using namespace writertest;
    writertest::SyntheticRun run({ 1, 1, 1, 2, 2, 2 });
    const QString filmFile = Path("wall.fid");
    {
        std::ofstream out(filmFile.toStdString(), std::ios::binary | std::ios::trunc);
        TOFBin2 writer(run, &out);
        DriveRun(writer, run, { 3600.0, 3600.0, 1800.0, 3600.0 });
    }
    WriteText(QDir(Path("programs")).filePath(QStringLiteral("ID_50.ini")),
        QStringLiteral("[ID_50]\r\nName=Averager\r\nExeName=%1\r\nforPlintor=True\r\nAreaSelection=T\r\n")
            .arg(QStringLiteral(FAKE_POSTPROC))
            .toLatin1());
    ScopedDecimalSeparator comma(QLatin1Char(','));
    TPostProcs list;
    list.Build(5, Path("programs"));
    ASSERT_EQ(list.Count(), 2);
    ASSERT_NE(dynamic_cast<TGeneralCourse*>(&list.Entry(1)), nullptr);
    EXPECT_TRUE(list.Entry(1).AreaSelection);
    const QStringList pick { QStringLiteral("LayerName=Kalkm\u00f6rtel"), QStringLiteral("BulkDensity=1601"),
        QStringLiteral("ElementIndex=2"), QStringLiteral("Depth=1,5"), QStringLiteral("ElementIndex2=4"),
        QStringLiteral("Depth2=4,5") };
    ASSERT_TRUE(list.Entry(1).Start(0, QStringLiteral("open"), &pick, filmFile));
    ASSERT_TRUE(WaitForLog(QStringLiteral("argv\t/CaseID=%1_0").arg(list.ProcessId)));

    const QString base
        = list.ExchangeFolder + QStringLiteral("GeneralCourse_") + QString::number(list.ProcessId);
    const QStringList lines = QString::fromLatin1(ReadBytes(base + QStringLiteral(".txt")))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), qsizetype(run.history.size()));
    const double hours[] = { 0.0, 1.0, 2.0, 2.5, 3.5 };
    const std::vector<double>& x = run.m_x;
    for (size_t k = 0; k < run.history.size(); ++k) {
        SCOPED_TRACE(k);
        const Snapshot& s = run.history[k];
        double width = 0, t = 0, rh = 0, w = 0;
        for (int e = 2; e <= 4; ++e) {
            const double b = x[size_t(e) + 2] - x[size_t(e) + 1];
            const size_t node = size_t(e) + 2;
            width += b;
            t += b * s.theta[node];
            rh += b * std::min(s.phi[node], 1.0); // the film holds percent, capped at saturation
            w += b * s.w[node];
        }
        const QStringList cells = lines[qsizetype(k)].split(QLatin1Char('\t'));
        ASSERT_EQ(cells.size(), 4);
        const double expected[] = { hours[k], t / width, rh / width, w / width };
        for (int c = 0; c < 4; ++c) {
            // "%g" keeps six significant digits; the film stores singles.
            const double value = QString(cells[c]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            EXPECT_NEAR(value, expected[c], 1e-5 * std::abs(expected[c]) + 1e-6) << "column " << c;
        }
    }
    const QByteArray xml = ReadBytes(base + QStringLiteral(".xml"));
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<GeneralCourse version"));
    EXPECT_TRUE(xml.contains("<CaseName>Wall \xD6st</CaseName>\r\n"));
    EXPECT_TRUE(xml.contains("<LayerName>Kalkm\xF6rtel</LayerName>\r\n"));
    EXPECT_TRUE(xml.contains("<Depth2>4,5</Depth2>\r\n"));
}

TEST_F(PostProcTest, TheShippedDescriptionListsTheBuiltUValueToolForVelmOnly)
{
    // The build puts "ID_1.ini" beside this test as beside the host programs.
    TPostProcs velm;
    velm.Build(0);
    ASSERT_EQ(velm.Count(), 2);
    EXPECT_EQ(velm.Entry(1).Name, QStringLiteral("Calvane"));
    EXPECT_EQ(velm.Entry(1).ExeName, QStringLiteral(CALVANE_PROGRAM));
    EXPECT_EQ(velm.Entry(1).WindowClassName, QStringLiteral("TFormMainCalvane"));
    EXPECT_TRUE(velm.Entry(1).IsEnabled());
    TPostProcs viewer;
    viewer.Build(5);
    EXPECT_EQ(viewer.Count(), 1);
    // Enabled for the viewer too, the U-value tool stays out of its list: the viewer holds no case results.
    WriteText(QDir(Path("programs")).filePath(QStringLiteral("ID_1.ini")),
        QStringLiteral("[ID_1]\nName=Calvane\nExeName=%1\nforPlintor=True\n")
            .arg(QStringLiteral(CALVANE_PROGRAM))
            .toLatin1());
    viewer.Build(5, Path("programs"));
    EXPECT_EQ(viewer.Count(), 1);
}

TEST_F(PostProcTest, CalvaneCoursesFromTheCourseFileTakeTheLastMatch)
{
    using namespace testresults;
    ScriptedMessageHost host;
    ScopedMessageHost installed(host);
    // Two records of 6 floats after the 14-byte head: time, then curves 0..4 in file order.
    ResultFilesLayout layout;
    layout.courseFile = Path("V");
    layout.computingDateStamp = 45000.5;
    layout.elementCountCourses = 2;
    layout.blockCountCourses = 24;
    for (int i = 0; i < 6; ++i)
        layout.courseCurves.push_back({ QStringLiteral("c%1").arg(i), 18 + 4 * std::min(i, 4), false, 1, 1 });
    WriteBytes(layout.courseFile,
        Head(45000.5) + Floats({ 1, -8, 0, 0.5, 18, 20 }) + Floats({ 2, -9, -1, -0.5, 17, 21 }));
    // Outdoor air is listed twice: the later entry (index 5, which reads the indoor column here) wins.
    std::vector<CourseCurveKey> keys { { 4, 1, 0 }, { 1, 3, 0 }, { 1, 9, 1 }, { 1, 9, 2 }, { 1, 5, 0 },
        { 1, 3, 0 } };
    const std::optional<CalvaneCourses> c
        = CollectCalvaneCourses(layout, keys, QStringLiteral("2001-10-01 00:00:00"), 1, 2, 3);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->time, (std::vector<double> { 1, 2 }));
    EXPECT_EQ(c->heatFluxInterior, (std::vector<double> { -8, -9 }));
    EXPECT_EQ(c->tOutdoor, (std::vector<double> { 20, 21 }));
    EXPECT_EQ(c->tExterior, (std::vector<double> { 0.5, -0.5 }));
    EXPECT_EQ(c->tInterior, (std::vector<double> { 18, 17 }));
    // With a monitor position of the component's own, position 2 lies inside the wall: the interior surface
    // is the last position (3, index 5 here).
    keys[5] = { 1, 9, 3 };
    const std::optional<CalvaneCourses> monitored
        = CollectCalvaneCourses(layout, keys, QStringLiteral("2001-10-01 00:00:00"), 1, 2, 3);
    ASSERT_TRUE(monitored);
    EXPECT_EQ(monitored->tExterior, (std::vector<double> { 0.5, -0.5 }));
    EXPECT_EQ(monitored->tInterior, (std::vector<double> { 20, 21 }));
    // No indoor curve: nothing to start, without a message.
    keys[4].curveTypeId = 7;
    EXPECT_FALSE(CollectCalvaneCourses(layout, keys, {}, 0, 0, 0));
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(PostProcTest, StartPassesExactArgumentsAndWritesTheExchangeFiles)
{
    WriteIni(1, QStringLiteral("True"));
    TPostProcs list;
    list.Build(0, Path("programs"));
    ASSERT_EQ(list.Count(), 2);
    list.Host.caseName = QStringLiteral("Case 1");
    list.Host.calvaneCourses = [](int) { return std::optional<CalvaneCourses>(TwoHours()); };
    ASSERT_TRUE(list.Entry(1).Start(7, QStringLiteral("open"), nullptr, {}));
    const QString base = list.ExchangeFolder + QStringLiteral("Calvane_") + QString::number(list.ProcessId);
    const QString caseId = QString::number(list.ProcessId) + QStringLiteral("_7");
    ASSERT_TRUE(WaitForLog(QStringLiteral("argv\t/CaseID=") + caseId));
    EXPECT_EQ(LogLines(Path("log.txt")),
        (QStringList { QStringLiteral("argv\t") + base + QStringLiteral(".xml"),
            QStringLiteral("argv\t/Action=open"), QStringLiteral("argv\t/CaseID=") + caseId }));
    EXPECT_EQ(ReadBytes(base + QStringLiteral(".txt")), CalvaneDataText(TwoHours()));
    EXPECT_TRUE(
        ReadBytes(base + QStringLiteral(".xml")).contains("<CaseID>" + caseId.toLatin1() + "</CaseID>"));

    // Missing courses: the old pair is deleted and nothing starts.
    list.Host.calvaneCourses = [](int) { return std::optional<CalvaneCourses>(); };
    EXPECT_FALSE(list.Entry(1).Start(7, QStringLiteral("open"), nullptr, {}));
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".xml")));
    QString error;
    list.Host.showError = [&error](const QString& m) { error = m; };
    EXPECT_FALSE(list.Entry(0).Start(7, QStringLiteral("open"), nullptr, Path("F-missing.dat")));
    EXPECT_EQ(error, QStringLiteral("No calculation results available."));

    // A program that cannot be started is reported, not passed over in silence.
    list.Host.calvaneCourses = [](int) { return std::optional<CalvaneCourses>(TwoHours()); };
    const QString notRunnable = Path("programs/not-runnable");
    {
        QFile file(notRunnable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no program\n");
    }
    QFile::setPermissions(notRunnable, QFile::ReadOwner | QFile::WriteOwner);
    list.Entry(1).ExeName = notRunnable;
    error.clear();
    EXPECT_FALSE(list.Entry(1).Start(7, QStringLiteral("open"), nullptr, {}));
    EXPECT_EQ(error, QStringLiteral("File: \"%1\" can not be opened.").arg(notRunnable));
}

TEST_F(PostProcTest, NoticesReachRunningToolsInListOrder)
{
    WriteIni(1, QStringLiteral("True"), QStringLiteral("FakeCalvane"));
    WriteIni(3, QStringLiteral("True"), QStringLiteral("FakeTalvik")); // listed but not running
    TPostProcs list;
    list.ProcessId = 512;
    list.Build(0, Path("programs"));
    ASSERT_EQ(list.Count(), 3);
    StartTool(QStringLiteral("FakeCalvane"));
    StartTool(QStringLiteral("TFormMainPlintor"));
    list.Notify(QStringLiteral("NewData"), 7);
    list.Notify(QStringLiteral("Closed"), 7);
    list.Notify(QStringLiteral("Closed"), 8);
    QStringList frames;
    for (const QString& line : LogLines(Path("log.txt")))
        if (line.startsWith(QStringLiteral("frame")))
            frames << line;
    EXPECT_EQ(frames,
        (QStringList { QStringLiteral("frame\tTFormMainPlintor\t101\t/CaseID=512_7 /Action=NewData"),
            QStringLiteral("frame\tFakeCalvane\t101\t/CaseID=512_7 /Action=NewData"),
            QStringLiteral("frame\tTFormMainPlintor\t101\t/CaseID=512_7 /Action=Closed"),
            QStringLiteral("frame\tFakeCalvane\t101\t/CaseID=512_7 /Action=Closed"),
            QStringLiteral("frame\tTFormMainPlintor\t101\t/CaseID=512_8 /Action=Closed"),
            QStringLiteral("frame\tFakeCalvane\t101\t/CaseID=512_8 /Action=Closed") }));
}

TEST_F(PostProcTest, HungOrStaleReceiversDoNotBlockTheNotices)
{
    WriteIni(1, QStringLiteral("True"), QStringLiteral("HungTool"));
    WriteIni(3, QStringLiteral("True"), QStringLiteral("StaleTool"));
    TPostProcs list;
    list.ProcessId = 9;
    list.NoticeTimeoutMs = 300;
    list.Build(0, Path("programs"));
    ASSERT_EQ(list.Count(), 3);
    StartTool(QStringLiteral("HungTool"), false);
    StartTool(QStringLiteral("TFormMainPlintor"));

    // A socket file nobody listens on, as a crashed tool leaves it.
    const QByteArray stale = QFile::encodeName(LocalChannelName(QStringLiteral("StaleTool")));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(stale.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, stale.constData(), size_t(stale.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);

    list.Notify(QStringLiteral("NewData"), 1);
    // The hung tool got its notice; the stale one was skipped and the call came back.
    EXPECT_TRUE(WaitForLog(QStringLiteral("frame\tHungTool\t101\t/CaseID=9_1 /Action=NewData")));
    EXPECT_TRUE(WaitForLog(QStringLiteral("frame\tTFormMainPlintor\t101\t/CaseID=9_1 /Action=NewData")));
    EXPECT_FALSE(SendLocalText(QStringLiteral("StaleTool"), QStringLiteral("x"), InstructionCode, 300));
}
} // namespace

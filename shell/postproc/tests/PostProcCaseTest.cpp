// SPDX-License-Identifier: MIT
// A case of the open project handed to the post-processors: its result check, the U-value tool's courses
// and R-values in both unit systems, and the exchange files a start for the case writes.
#include "PostProcCase.h"

#include "DayNumbers.h"
#include "GlobalSettings.h"
#include "MessageHost.h"
#include "RegistryReader.h"
#include "ResultFileWriter.h"
#include "TBauteil_LSR.h"
#include "TGrafika_TypLS.h"
#include "TVariante_LSR.h"
#include "UnitSystem.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace testresults;

constexpr double Stamp = 45000.5;
constexpr double InchPerMetre = 1 / 0.0254;
constexpr double WattPerBtuFoot = 1.730735; // 1 Btu/(h·ft·°F) in W/(m·K)

struct Layer {
    double thickness; // [m]
    double conductivity; // [W/(m·K)]; 0: none entered
    const char* material;
};

class PostProcCaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_work.localDataFolder = m_dir.path();
        m_work.processIdText = QStringLiteral("4711");
        m_saved = { qgetenv("HOME"), qgetenv("XDG_DATA_HOME") };
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
    }
    void TearDown() override
    {
        qputenv("HOME", m_saved[0]);
        qputenv("XDG_DATA_HOME", m_saved[1]);
    }

    // A case of two course records at list position 0: curves of interior heat flux, outdoor air, exterior
    // and interior surface and indoor air, stored as floats after the time of each record. Layer texts in
    // the current unit system.
    void MakeCase(TVariante_LSR& v, const std::vector<Layer>& layers)
    {
        v.Position = 0;
        v.SetString(TVariante_LSR::fName, QStringLiteral("North wall"));
        v.SetLongInt(TVariante_LSR::fCaseID, 3);
        TBauteil_LS& c = v.Component();
        c.Layers.ClearItems();
        for (const Layer& l : layers) {
            auto layer = std::make_unique<TSchicht>(c.Layers.Count() + 1);
            const double d = IsIPUnits() ? l.thickness * InchPerMetre : l.thickness;
            layer->SetString(TSchicht::fThickness, QString::number(d, 'g', 10));
            if (l.conductivity > 0) {
                const double lambda = IsIPUnits() ? l.conductivity / WattPerBtuFoot : l.conductivity;
                layer->Material.SetString(
                    TDB_Material::fDesignConductivity, QString::number(lambda, 'g', 10));
            }
            layer->Material.SetString(TDB_Material::fName, QString::fromUtf8(l.material));
            c.Layers.Add(std::move(layer));
        }
        TGrafika_TypLS& g = v.Graphs();
        g.SetLongInt(TGrafika_TypLS::fElementCountCourses, 2);
        g.SetSmallInt(TGrafika_TypLS::fStampByteCountCourses, 14);
        g.SetSmallInt(TGrafika_TypLS::fBlockCountCourses, 24);
        g.SetDouble(TGrafika_TypLS::fComputingDateStamp, Stamp);
        g.SetDouble(TGrafika_TypLS::fStartDateCalc, EncodeDateTime(2001, 10, 1));
        struct Key {
            int16_t unit, type, position;
        };
        const Key keys[] = { { 4, 1, 0 }, { 1, 3, 0 }, { 1, 9, 1 }, { 1, 9, 2 }, { 1, 5, 0 } };
        g.CoursesCurves().ClearItems();
        for (size_t i = 0; i < std::size(keys); ++i) {
            auto curve = std::make_unique<TKurve_TypLS>();
            curve->SetLongInt(TKurve_TypLS::fPosition, int32_t(18 + 4 * i));
            curve->SetSmallInt(TKurve_TypLS::fCurveUnitID, keys[i].unit);
            curve->SetSmallInt(TKurve_TypLS::fCurveTypeID, keys[i].type);
            curve->SetSmallInt(TKurve_TypLS::fCurvePositionIndex, keys[i].position);
            g.CoursesCurves().Add(std::move(curve));
        }
    }
    void WriteCourseFile(double stamp = Stamp)
    {
        WriteBytes(CaseResultFileName(CourseFileLetter, 0),
            Head(stamp) + Floats({ 1, -8, 0, 0.5, 18, 20 }) + Floats({ 2, -9, -1, -0.5, 17, 21 }));
    }

    QTemporaryDir m_dir;
    WorkFolderSettings m_work;
    ScopedWorkFolderSettings m_scopedWork { m_work };
    ScriptedMessageHost m_host;
    ScopedMessageHost m_scopedHost { m_host };
    ScopedMachineRegistryFile m_registry { QStringLiteral("/nonexistent/registry.ini") };
    std::vector<QByteArray> m_saved;
};

TEST_F(PostProcCaseTest, CoursesStartAndRValuesOfTheCaseInEitherUnitSystem)
{
    // R = sum d / lambda = 0.2 / 0.04 + 0.175 / 0.8 = 5.21875 m²K/W; a design conductivity holds at every
    // moisture, so dry, 80 % and typical agree. The IP case enters the same wall in inches and
    // Btu/(h·ft·°F) and must hand over the same SI values.
    struct Case {
        int system;
        std::vector<Layer> layers;
        double r; // [m²K/W], -1: not available
        double thickness; // [m]
    };
    const Case cases[] = {
        { 0, { { 0.2, 0.04, "Mineral wool" }, { 0.175, 0.8, "Brick" } }, 5.21875, 0.375 },
        { 1, { { 0.2, 0.04, "Mineral wool" }, { 0.175, 0.8, "Brick" } }, 5.21875, 0.375 },
        { 0, { { 0.2, 0.04, "Mineral wool" }, { 0.1, 0, "Unknown" } }, -1, 0.3 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.system);
        SCOPED_TRACE(k.r);
        UnitSystemScope system(k.system);
        TVariante_LSR v;
        MakeCase(v, k.layers);
        WriteCourseFile();
        const std::optional<CalvaneCourses> c = CalvaneCoursesOfCase(v);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->startOfCalculation, QStringLiteral("2001-10-01 00:00:00"));
        EXPECT_EQ(c->time, (std::vector<double> { 1, 2 }));
        EXPECT_EQ(c->heatFluxInterior, (std::vector<double> { -8, -9 }));
        EXPECT_EQ(c->tOutdoor, (std::vector<double> { 0, -1 }));
        EXPECT_EQ(c->tExterior, (std::vector<double> { 0.5, -0.5 }));
        EXPECT_EQ(c->tInterior, (std::vector<double> { 18, 17 }));
        EXPECT_EQ(c->tIndoor, (std::vector<double> { 20, 21 }));
        for (const double r : { c->rDry, c->rU80, c->rTyp })
            EXPECT_NEAR(r, k.r, 1e-4 * std::abs(k.r));

        TPostProcs list;
        SetPostProcCase(list, v);
        EXPECT_EQ(list.Host.caseName, QStringLiteral("North wall"));
        EXPECT_EQ(list.Host.lastLayerName, QString::fromUtf8(k.layers.back().material));
        EXPECT_NEAR(list.Host.totalThickness, k.thickness, 1e-9);
        EXPECT_EQ(list.Host.workingFolder, WorkFolder());
        EXPECT_FALSE(list.Host.maintenanceMode);
    }
    EXPECT_TRUE(m_host.messages.isEmpty());
}

TEST_F(PostProcCaseTest, ResultsMissingOrOfAnotherRunAreRefused)
{
    struct Case {
        const char* label;
        bool writeFile;
        int32_t records;
        double stampOffset;
        const char* message; // nullptr: accepted
    };
    const Case cases[] = {
        { "no course file", false, 2, 0, "No calculation results available." },
        { "no course records", true, 0, 0, "No calculation results available." },
        { "stamp 2e-4 off", true, 2, 2e-4, "Result file could not be opened" },
        { "stamp 5e-5 off", true, 2, 5e-5, nullptr },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        m_host.messages.clear();
        QFile::remove(CaseResultFileName(CourseFileLetter, 0));
        TVariante_LSR v;
        MakeCase(v, { { 0.2, 0.04, "Mineral wool" } });
        v.Graphs().SetLongInt(TGrafika_TypLS::fElementCountCourses, k.records);
        if (k.writeFile)
            WriteCourseFile(Stamp + k.stampOffset);
        const std::optional<CalvaneCourses> c = CalvaneCoursesOfCase(v);
        EXPECT_EQ(c.has_value(), k.message == nullptr);
        if (!k.message) {
            EXPECT_TRUE(m_host.messages.isEmpty());
            continue;
        }
        ASSERT_EQ(m_host.messages.size(), 1);
        EXPECT_EQ(m_host.messages[0].text, QString::fromLatin1(k.message));
        EXPECT_EQ(m_host.messages[0].caption, QStringLiteral("Error"));
    }
}

TEST_F(PostProcCaseTest, StartForTheCaseWritesItsExchangeFiles)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("programs"));
    {
        QFile ini(m_dir.filePath(QStringLiteral("programs/ID_1.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[ID_1]\r\nName=Calvane\r\nExeName=/bin/true\r\nforVELM1D=True\r\n");
    }
    GlobalSettings settings;
    settings.superUserMode = 2; // the hidden maintenance mode keeps the exchange files after loading
    ScopedGlobalSettings scopedSettings(settings);
    TVariante_LSR v;
    MakeCase(v, { { 0.2, 0.04, "Mineral wool" }, { 0.175, 0.8, "Brick & <Co>" } });
    v.SetString(TVariante_LSR::fName, QStringLiteral("A&B<1>"));
    WriteCourseFile();
    TPostProcs list;
    list.ProcessId = 512;
    list.Build(0, m_dir.filePath(QStringLiteral("programs")));
    ASSERT_EQ(list.Count(), 2);
    ASSERT_TRUE(StartPostProcForCase(list, 1, v));
    EXPECT_FALSE(list.Host.calvaneCourses); // no reference to the case is kept

    const QString base = list.ExchangeFolder + QStringLiteral("Calvane_512");
    QFile txt(base + QStringLiteral(".txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_EQ(txt.readAll(), QByteArray("1\t-8\t0\t0.5\t18\t20\r\n2\t-9\t-1\t-0.5\t17\t21\r\n"));
    QFile xml(base + QStringLiteral(".xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QByteArray descriptor = xml.readAll();
    for (const QByteArray& line :
        { QByteArray("<StartOfCalculation>2001-10-01 00:00:00</StartOfCalculation>"),
            QByteArray("<R-Value_dry>5.21875</R-Value_dry>"), QByteArray("<CaseID>512_3</CaseID>"),
            QByteArray("<CaseName>A&#038;B&#060;1&#062;</CaseName>"),
            QByteArray("<SaveFolderName>") + QFile::encodeName(WorkFolder()) + "</SaveFolderName>" })
        EXPECT_TRUE(descriptor.contains(line + "\r\n")) << line.toStdString();
    EXPECT_FALSE(descriptor.contains("DeleteAfterLoad"));

    // The viewer's entry on a case without a film: the user is told, nothing starts.
    EXPECT_FALSE(StartPostProcForCase(list, 0, v));
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_EQ(m_host.messages[0].text, QStringLiteral("No calculation results available."));
    EXPECT_EQ(m_host.messages[0].caption, QStringLiteral("Error"));
}

TEST(PostProcDateTime, TextsToTheNearestSecond)
{
    struct Case {
        double dateTime;
        const char* text;
    };
    const Case cases[] = {
        { 0.0, "1899-12-30 00:00:00" },
        { EncodeDateTime(2001, 10, 1, 13.5), "2001-10-01 13:30:00" },
        // Sums of step lengths land a hair off a whole second, also just below midnight.
        { EncodeDateTime(2001, 10, 1, 13.5) - 1e-9, "2001-10-01 13:30:00" },
        { EncodeDateTime(2001, 12, 31, 24.0) - 2e-9, "2002-01-01 00:00:00" },
        { EncodeDateTime(2000, 2, 29, 23.0 + 59.0 / 60 + 59.0 / 3600), "2000-02-29 23:59:59" },
        { std::nan(""), "" },
        { 1e12, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PostProcDateTimeText(c.dateTime), QString::fromLatin1(c.text)) << c.dateTime;
}

} // namespace

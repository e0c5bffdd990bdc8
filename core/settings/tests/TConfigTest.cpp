// SPDX-License-Identifier: MIT
// Placement records and the placement file: registration by name, round trip through the XML filer,
// damaged files that leave records unchanged, sections of unregistered windows kept by a save, and a save
// that fails without touching the old file.
#include "TConfig.h"

#include "ProgramContext.h"
#include "TPTFiler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Values {
    int32_t width, height, left, top, state;
};

Values Of(const TConfigOptions& o)
{
    return { o.Width, o.Height, o.Left, o.Top, o.WindowState };
}

bool operator==(const Values& a, const Values& b)
{
    return a.width == b.width && a.height == b.height && a.left == b.left && a.top == b.top
        && a.state == b.state;
}

void WriteFile(const QString& name, const QByteArray& content)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray ReadFile(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TConfigTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    TConfig m_config { m_dir.path() };
};

} // namespace

TEST(TConfigOptionsTest, DefaultsArePrimaryScreenLessFourMaximised)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const TConfigOptions o;
    EXPECT_TRUE((Of(o) == Values { screen.width() - 4, screen.height() - 4, 0, 0, 2 }));
    // The five fields in the order of the file.
    QStringList names;
    for (const TPT& pt : o.GetFieldTable())
        names << pt.name;
    EXPECT_EQ(names, QStringList({ "Width", "Height", "Left", "Top", "WindowState" }));
}

TEST_F(TConfigTest, RegistrationIgnoresCaseAndKeepsTheFirst)
{
    EXPECT_EQ(m_config.FileName(), QDir(m_dir.path()).filePath("VELM1D.xml"));
    TConfigOptions a(1, 2, 3, 4, 0), b(5, 6, 7, 8, 1);
    m_config.RegisterOptions("TForm_Test", &a);
    m_config.RegisterOptions("TFORM_TEST", &b);
    EXPECT_EQ(m_config.FindOptions("tform_test"), &a);
    EXPECT_EQ(m_config.FindOptions("TForm_Other"), nullptr);

    // An adopted record does not replace a registered one.
    EXPECT_EQ(m_config.AdoptOptions("tform_test", std::make_unique<TConfigOptions>()), &a);
    TConfigOptions* kept
        = m_config.AdoptOptions("TForm_Kept", std::make_unique<TConfigOptions>(9, 9, 9, 9, 0));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(m_config.FindOptions("tform_kept"), kept);

    m_config.UnregisterOptions(&a);
    EXPECT_EQ(m_config.FindOptions("TForm_Test"), nullptr);
}

TEST_F(TConfigTest, SaveAllWritesEverySectionAndLoadOneReadsItBack)
{
    TConfigOptions a(640, 480, 10, 20, 0), b(300, 200, -5, 7, 2);
    m_config.RegisterOptions("TForm_Hauptfenster", &a);
    m_config.RegisterOptions("TForm_Datenbank_Help_Materialien", &b);
    m_config.SaveAll();

    // Read back with the filer: root "CONFIG", sections in registration order, the five fields each.
    ScopedFilerSlot slot;
    OpenFiler(m_config.FileName(), fkXML, fmOpenRead);
    TPTFiler& filer = RequireCurrentFiler();
    QDomElement root = filer.GetCurrentNode();
    EXPECT_EQ(root.tagName(), "CONFIG");
    QStringList sections;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        sections << e.tagName();
    EXPECT_EQ(sections, QStringList({ "TForm_Hauptfenster", "TForm_Datenbank_Help_Materialien" }));
    ASSERT_TRUE(filer.BeginSection("TForm_Datenbank_Help_Materialien"));
    TConfigOptions read(0, 0, 0, 0, 0);
    read.LoadFields(filer);
    filer.EndSection();
    AbandonFiler();
    EXPECT_TRUE((Of(read) == Values { 300, 200, -5, 7, 2 }));

    // A second configuration on the same folder finds the sections without regard to case.
    TConfig other(m_dir.path());
    TConfigOptions x(1, 1, 1, 1, 1);
    EXPECT_TRUE(other.LoadOne("tform_hauptfenster", x));
    EXPECT_TRUE((Of(x) == Values { 640, 480, 10, 20, 0 }));
    EXPECT_FALSE(other.LoadOne("TForm_Missing", x));
    EXPECT_TRUE((Of(x) == Values { 640, 480, 10, 20, 0 }));

    TConfigOptions y(0, 0, 0, 0, 0), z(0, 0, 0, 0, 0);
    other.RegisterOptions("TFORM_HAUPTFENSTER", &y);
    other.RegisterOptions("TForm_Datenbank_Help_Materialien", &z);
    other.LoadAll();
    EXPECT_TRUE((Of(y) == Values { 640, 480, 10, 20, 0 }));
    EXPECT_TRUE((Of(z) == Values { 300, 200, -5, 7, 2 }));
}

TEST_F(TConfigTest, NamesThatNoElementCanHoldAreWrittenWithUnderscores)
{
    TConfigOptions a(100, 100, 1, 2, 0);
    m_config.RegisterOptions("velm::TForm_Inner", &a);
    m_config.SaveAll();
    EXPECT_TRUE(ReadFile(m_config.FileName()).contains("<velm__TForm_Inner>"));
    TConfigOptions b(0, 0, 0, 0, 0);
    EXPECT_TRUE(m_config.LoadOne("velm::TForm_Inner", b));
    EXPECT_EQ(b.Left, 1);
}

TEST_F(TConfigTest, MissingOrDamagedFilesLeaveTheRecordUnchanged)
{
    struct Case {
        const char* what;
        QByteArray content; // empty: no file
    };
    const Case cases[] = {
        { "no file", {} },
        { "not XML", "\x01\x02garbage<<" },
        { "truncated", "<?xml version=\"1.0\"?>\r\n<CONFIG>\r\n <TForm_Test>\r\n  <Width>12" },
        { "foreign root",
            "<?xml version=\"1.0\"?><PROJECT><TForm_Test><Left>5</Left></TForm_Test></PROJECT>" },
        { "section missing",
            "<?xml version=\"1.0\"?><CONFIG><TForm_Other><Left>5</Left></TForm_Other></CONFIG>" },
        // The second field is no number: the first one read before it is not applied either.
        { "not a number",
            "<?xml "
            "version=\"1.0\"?><CONFIG><TForm_Test><Width>5</Width><Height>x</Height></TForm_Test></CONFIG>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(m_config.FileName());
        if (!c.content.isEmpty())
            WriteFile(m_config.FileName(), c.content);
        TConfigOptions o(11, 22, 33, 44, 1);
        EXPECT_FALSE(m_config.LoadOne("TForm_Test", o));
        EXPECT_TRUE((Of(o) == Values { 11, 22, 33, 44, 1 }));
        m_config.RegisterOptions("TForm_Test", &o);
        m_config.LoadAll();
        EXPECT_TRUE((Of(o) == Values { 11, 22, 33, 44, 1 }));
        m_config.UnregisterOptions(&o);
    }
}

TEST_F(TConfigTest, AFailedSaveNamesTheFile)
{
    // A folder below a plain file can never be made, whoever runs the test.
    const QString blocker = QDir(m_dir.path()).filePath("blocker");
    WriteFile(blocker, "x");
    TConfig blocked(QDir(blocker).filePath("sub"));
    TConfigOptions a(1, 2, 3, 4, 0);
    blocked.RegisterOptions("TForm_Test", &a);
    try {
        blocked.SaveAll();
        FAIL() << "saved into a folder below a file";
    } catch (const EFilerError& e) {
        EXPECT_TRUE(e.Message().contains(blocked.FileName())) << e.Message().toStdString();
    }
}

TEST(ProgramDataFoldersTest, ContextFoldersAreMadeWhenMissing)
{
    QTemporaryDir dir;
    ProgramContext context;
    context.userDataFolder = QDir(dir.path()).filePath("user/VELM/VELM1D/");
    context.commonDataFolder = QDir(dir.path()).filePath("common/VELM/VELM1D");
    ScopedProgramContext installed(context);
    EXPECT_EQ(UserDataFolder(), QDir(dir.path()).filePath("user/VELM/VELM1D"));
    EXPECT_TRUE(QDir(UserDataFolder()).exists());
    EXPECT_TRUE(QDir(CommonDataFolder()).exists());

    FormConfigs configs(UserDataFolder(), CommonDataFolder());
    ScopedFormConfigs scoped(configs);
    EXPECT_EQ(&UserConfig(), &configs.user);
    EXPECT_EQ(&CommonConfig(), &configs.common);
}

TEST_F(TConfigTest, ASaveKeepsThePlacesOfWindowsNotRegisteredInThisRun)
{
    // A first run stores two windows.
    {
        TConfigOptions main(640, 480, 10, 20, 0), browser(300, 200, 50, 60, 0);
        m_config.RegisterOptions("TForm_Hauptfenster", &main);
        m_config.RegisterOptions("TForm_Datenbank_Help_Materialien", &browser);
        m_config.SaveAll();
    }
    // The next run closes the main window before the browser was ever opened: its place stays.
    TConfig next(m_dir.path());
    TConfigOptions main(800, 600, 1, 2, 2);
    next.RegisterOptions("tform_hauptfenster", &main);
    next.SaveAll();
    TConfig third(m_dir.path());
    TConfigOptions browser(0, 0, 0, 0, 0), readMain(0, 0, 0, 0, 0);
    EXPECT_TRUE(third.LoadOne("TForm_Datenbank_Help_Materialien", browser));
    EXPECT_TRUE((Of(browser) == Values { 300, 200, 50, 60, 0 }));
    EXPECT_TRUE(third.LoadOne("TForm_Hauptfenster", readMain));
    EXPECT_TRUE((Of(readMain) == Values { 800, 600, 1, 2, 2 }));
    // Each section once: the registered one is written from its record, not kept as well.
    const QByteArray file = ReadFile(m_config.FileName());
    EXPECT_EQ(file.count("TForm_Hauptfenster>") + file.count("tform_hauptfenster>"), 2);
    EXPECT_EQ(file.count("TForm_Datenbank_Help_Materialien>"), 2);

    // A damaged section of an unregistered window is dropped; the save itself goes through.
    WriteFile(m_config.FileName(),
        "<?xml version=\"1.0\"?><CONFIG><TForm_Broken><Width>x</Width></TForm_Broken></CONFIG>");
    next.SaveAll();
    EXPECT_FALSE(ReadFile(m_config.FileName()).contains("TForm_Broken"));
    EXPECT_TRUE(third.LoadOne("TForm_Hauptfenster", readMain));
}

// SPDX-License-Identifier: MIT
// Windows that remember their place, on the display: the limits applied to stored
// places, two windows that come back where they were closed, a window maximised at its first showing,
// damaged files and a save that fails.
#include "MessageHost.h"
#include "TConfig.h"
#include "TPTFiler.h"
#include "TPersistentForm.h"
#include "WindowFrame.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// Geometries told as a reader writes them when a check fails.
void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.width() << " x " << r.height() << " at (" << r.x() << ", " << r.y() << ")";
}
void PrintTo(const QSize& s, std::ostream* os)
{
    *os << s.width() << " x " << s.height();
}

// Two window classes, each with the section name of its placements beside it.
class TForm_Test : public QWidget {
    Q_OBJECT
public:
    static constexpr char PlacementKey[] = "TForm_Test";
    TForm_Test()
    {
        setGeometry(50, 60, 400, 300);
        m_placement = new TPersistentForm(this, QString::fromLatin1(PlacementKey));
    }
    TPersistentForm* m_placement;
};

class TForm_Other : public QWidget {
    Q_OBJECT
public:
    static constexpr char PlacementKey[] = "TForm_Other";
    TForm_Other()
    {
        setGeometry(10, 10, 200, 150);
        m_placement = new TPersistentForm(this, QString::fromLatin1(PlacementKey));
    }
    TPersistentForm* m_placement;
};

// TForm_Test under a new class name: it keeps the stored spelling of its key.
class RenamedTestForm : public QWidget {
    Q_OBJECT
public:
    static constexpr char PlacementKey[] = "TForm_Test";
    RenamedTestForm()
    {
        setGeometry(0, 0, 640, 480);
        m_placement = new TPersistentForm(this, QString::fromLatin1(PlacementKey));
    }
    TPersistentForm* m_placement;
};

// A window that opens maximised until it is given a place of its own, its content laid out over it.
// A window of content whose stored place is another size than it is built with.
class TForm_Placed : public QWidget {
    Q_OBJECT
public:
    static constexpr char PlacementKey[] = "TForm_Placed";
    TForm_Placed()
    {
        auto* layout = new QVBoxLayout(this);
        content = new QPushButton(QStringLiteral("content"), this);
        content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(content);
        resize(400, 300);
        m_placement = new TPersistentForm(this, QString::fromLatin1(PlacementKey));
    }
    QPushButton* content;
    TPersistentForm* m_placement;
};

class TForm_Maximised : public QWidget {
    Q_OBJECT
public:
    static constexpr char PlacementKey[] = "TForm_Maximised";
    TForm_Maximised()
    {
        auto* layout = new QVBoxLayout(this);
        content = new QPushButton(QStringLiteral("content"), this);
        content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(content);
        setMinimumSize(500, 350);
        setWindowState(windowState() | Qt::WindowMaximized);
        m_placement = new TPersistentForm(this, QString::fromLatin1(PlacementKey));
    }
    QPushButton* content;
    TPersistentForm* m_placement;
};

namespace {

struct Place {
    int left, top, width, height, state;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Place& p)
{
    return os << "{" << p.left << ", " << p.top << ", " << p.width << ", " << p.height << ", " << p.state
              << "}";
}

Place Shown(const QWidget& w)
{
    const QRect g = w.frameGeometry();
    const int state = w.isMinimized() ? 1 : w.isMaximized() ? 2 : 0;
    return { g.x(), g.y(), g.width(), g.height(), state };
}

// Puts a shown window's frame at a place, as a user moving and sizing it does.
void MoveFrame(QWidget& w, const Place& p)
{
    const QSize frameExtra = w.frameGeometry().size() - w.size();
    w.move(p.left, p.top);
    w.resize(p.width - frameExtra.width(), p.height - frameExtra.height());
}

QRect Desktop()
{
    return QGuiApplication::primaryScreen()->virtualGeometry();
}

// Where a window of a size is centred on the screen.
QPoint Centred(int width, int height)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return { area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2 };
}

Place Of(const TConfigOptions& o)
{
    return { o.Left, o.Top, o.Width, o.Height, o.WindowState };
}

QByteArray PlacementFile(const QString& section, const Place& p)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CONFIG>\r\n <%1>\r\n"
                          "  <Width>%2</Width>\r\n  <Height>%3</Height>\r\n  <Left>%4</Left>\r\n"
                          "  <Top>%5</Top>\r\n  <WindowState>%6</WindowState>\r\n </%1>\r\n</CONFIG>\r\n")
        .arg(section)
        .arg(p.width)
        .arg(p.height)
        .arg(p.left)
        .arg(p.top)
        .arg(p.state)
        .toUtf8();
}

void WriteFile(const QString& name, const QByteArray& content)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Reads one section of a placement file back through the filer.
Place ReadBack(const QString& fileName, const QString& section)
{
    ScopedFilerSlot slot;
    OpenFiler(fileName, fkXML, fmOpenRead);
    TPTFiler& filer = RequireCurrentFiler();
    TConfigOptions o(-1, -1, -1, -1, -1);
    if (filer.BeginSection(section)) {
        o.LoadFields(filer);
        filer.EndSection();
    }
    AbandonFiler();
    return Of(o);
}

// Whether the screen shows in the window's lower-right corner what the window paints there. A window resized
// by the window manager is painted anew, and the paint reaches the screen some time after the resize: on a
// busy machine well after the window system has said its last about the frame.
bool ScreenShowsOwnCorner(QWidget& w)
{
    const QRect corner(w.width() - 60, w.height() - 60, 40, 40);
    const QImage own = w.grab(corner).toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = w.mapToGlobal(corner.topLeft());
    const QImage onScreen = w.screen()
                                ->grabWindow(0, at.x(), at.y(), corner.width(), corner.height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
    return own == onScreen;
}

class PersistentFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override { MakeConfigs(m_dir.path()); }
    // A new set of configurations on a folder, as a new run of the program has.
    void MakeConfigs(const QString& folder)
    {
        m_installed.reset();
        m_configs = std::make_unique<FormConfigs>(folder, folder);
        m_installed = std::make_unique<ScopedFormConfigs>(*m_configs);
    }
    QString FileName() const { return m_configs->user.FileName(); }

    QTemporaryDir m_dir;
    ScriptedMessageHost m_host;
    ScopedMessageHost m_scopedHost { m_host };
    std::unique_ptr<FormConfigs> m_configs;
    std::unique_ptr<ScopedFormConfigs> m_installed;
};

} // namespace

TEST_F(PersistentFormTest, StoredPlacesAreBroughtWithinReach)
{
    // Sizes written as these stand for the desktop's less 20 px.
    constexpr int WidthLess20 = -9001, HeightLess20 = -9002;
    const QRect desktop = Desktop();
    ASSERT_EQ(desktop.topLeft(), QPoint(0, 0));
    struct Row {
        const char* what;
        Place stored, restored;
    };
    const Row rows[] = {
        { "within reach", { 100, 50, 300, 200, 0 }, { 100, 50, 300, 200, 0 } },
        { "20 px at the left edge", { -500, 10, 400, 300, 0 }, { 0, 10, 400, 300, 0 } },
        { "30 px at the left edge", { -370, 10, 400, 300, 0 }, { -370, 10, 400, 300, 0 } },
        { "above the top", { 10, -10, 400, 300, 0 }, { 10, 0, 400, 300, 0 } },
        { "frame above the top", { 10, -4, 400, 300, 0 }, { 10, -4, 400, 300, 0 } },
        { "negative height", { 10, 20, 400, -1, 0 }, { 10, 20, 400, HeightLess20, 0 } },
        // The left edge is judged with the stored width, before the width is mended.
        { "negative width", { 10, 20, -300, 200, 0 }, { 0, 20, WidthLess20, 200, 0 } },
        { "beyond the right", { desktop.width() + 1, 20, 300, 200, 0 }, { 0, 20, 300, 200, 0 } },
        { "at the right", { desktop.width() - 10, 20, 300, 200, 0 },
            { desktop.width() - 10, 20, 300, 200, 0 } },
        { "below the bottom", { 10, desktop.height() + 1, 300, 200, 0 }, { 10, 0, 300, 200, 0 } },
        { "state 5", { 10, 20, 300, 200, 5 }, { 10, 20, 300, 200, 0 } },
        { "state -1", { 10, 20, 300, 200, -1 }, { 10, 20, 300, 200, 0 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Place expected = row.restored;
        if (expected.width == WidthLess20)
            expected.width = desktop.width() - 20;
        if (expected.height == HeightLess20)
            expected.height = desktop.height() - 20;

        TConfigOptions o(
            row.stored.width, row.stored.height, row.stored.left, row.stored.top, row.stored.state);
        LimitPlacement(o, desktop);
        EXPECT_EQ(Of(o), expected);

        // The same through a window: the section written, a new window created and shown.
        MakeConfigs(m_dir.path());
        WriteFile(FileName(), PlacementFile(QStringLiteral("TForm_Test"), row.stored));
        TForm_Test w;
        w.show();
        EXPECT_EQ(Of(w.m_placement->Options()), expected);
        EXPECT_EQ(Shown(w), expected);
    }
}

TEST_F(PersistentFormTest, TwoWindowsComeBackWhereTheyWereClosed)
{
    const Place placeA { 30, 40, 350, 250, 0 }, placeB { 500, 300, 220, 160, 0 };
    {
        TForm_Test a;
        TForm_Other b;
        // No file yet: each window is centred on the screen with its designed size.
        a.show();
        b.show();
        EXPECT_EQ(a.frameGeometry().topLeft(), Centred(400, 300));
        EXPECT_EQ(b.frameGeometry().topLeft(), Centred(200, 150));
        // The record is found under the class name without regard to case.
        EXPECT_EQ(UserConfig().FindOptions(QStringLiteral("tform_test")), &a.m_placement->Options());
        const Place recordA = Of(a.m_placement->Options());

        MoveFrame(a, placeA);
        MoveFrame(b, placeB);
        ASSERT_EQ(Shown(a), placeA);
        ASSERT_EQ(Shown(b), placeB);
        // Closing one rewrites the file with both sections: the closed window's new place and the open
        // window's record as it stands.
        b.close();
        EXPECT_FALSE(b.isVisible());
        EXPECT_EQ(ReadBack(FileName(), QStringLiteral("TForm_Other")), placeB);
        EXPECT_EQ(ReadBack(FileName(), QStringLiteral("TForm_Test")), recordA);
        a.close();
        EXPECT_EQ(ReadBack(FileName(), QStringLiteral("TForm_Test")), placeA);

        // A second window of a class while the first still exists shares its record.
        TForm_Test again;
        again.show();
        EXPECT_EQ(Shown(again), placeA);
    }

    // A new run: new configurations on the same folder, new windows of the same classes.
    {
        MakeConfigs(m_dir.path());
        TForm_Test a;
        TForm_Other b;
        a.show();
        b.show();
        EXPECT_EQ(Shown(a), placeA);
        EXPECT_EQ(Shown(b), placeB);
        // Also once the window manager has framed them: the outer bounds stay those stored.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
        QTest::qWaitFor([&] { return Shown(a) == placeA && Shown(b) == placeB; }, 2000);
        EXPECT_EQ(Shown(a), placeA);
        EXPECT_EQ(Shown(b), placeB);
    }
    // A run after the first window's class was renamed: its key finds the place stored before.
    MakeConfigs(m_dir.path());
    RenamedTestForm renamed;
    renamed.show();
    EXPECT_EQ(Shown(renamed), placeA);
    EXPECT_TRUE(m_host.messages.isEmpty());
}

TEST_F(PersistentFormTest, AMaximisedWindowKeepsItsNormalPlace)
{
    {
        TForm_Test w;
        w.show();
        MoveFrame(w, { 40, 50, 300, 200, 0 });
        w.showMaximized();
        ASSERT_TRUE(w.isMaximized());
        w.close();
        EXPECT_EQ(ReadBack(FileName(), QStringLiteral("TForm_Test")), (Place { 40, 50, 300, 200, 2 }));
    }
    MakeConfigs(m_dir.path());
    TForm_Test w;
    w.show();
    EXPECT_TRUE(w.isMaximized());
    w.showNormal();
    EXPECT_EQ(Shown(w), (Place { 40, 50, 300, 200, 0 }));
}

// A window that opens maximised without a stored place fills the screen with its own content: once the
// window system has framed it, the window keeps its state and its content follows the maximised size.
TEST_F(PersistentFormTest, AWindowMaximisedAtItsFirstShowingShowsItsContentOverTheScreen)
{
    TForm_Maximised w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect available = w.screen()->availableGeometry();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().width() >= available.width() - 2; }, 3000))
        << w.frameGeometry().width() << " of " << available.width();
    QTest::qWait(300); // what the window system still had to say about the frame
    EXPECT_TRUE(w.isMaximized());
    EXPECT_GE(w.frameGeometry().width(), available.width() - 2);
    EXPECT_GE(w.frameGeometry().height(), available.height() - 2);
    EXPECT_EQ(w.content->width(),
        w.width() - w.layout()->contentsMargins().left() - w.layout()->contentsMargins().right());
    // What the screen shows in the window's lower-right corner is the window's own content, once its paint
    // has reached the screen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScreenShowsOwnCorner(w); }, 10000))
        << "the screen shows something else than the window";

    // Back to normal, the window takes the designed size with its frame, and stores it so.
    w.showNormal();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !w.isMaximized() && w.frameGeometry().width() < available.width() - 2; }, 3000));
    w.close();
    const Place stored = ReadBack(FileName(), QStringLiteral("TForm_Maximised"));
    EXPECT_EQ(stored.state, 0);
    EXPECT_EQ(stored.width, w.frameGeometry().width());
    EXPECT_EQ(stored.height, w.frameGeometry().height());
}

// A window opened at a stored place of another size than it is built with shows its own content there: the
// place is applied once the window system has framed the window, and the window is painted at that size.
TEST_F(PersistentFormTest, AWindowOpenedAtItsStoredPlaceShowsItsContentThere)
{
    {
        TForm_Placed w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        MoveFrame(w, { 60, 70, 900, 640, 0 });
        w.close();
    }
    MakeConfigs(m_dir.path());
    TForm_Placed w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().width() == 900; }, 3000));
    QTest::qWait(300); // what the window system still had to say about the frame
    EXPECT_EQ(w.frameGeometry().width(), 900);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScreenShowsOwnCorner(w); }, 10000))
        << "the screen shows something else than the window";
}

TEST_F(PersistentFormTest, ADamagedFileLeavesTheWindowCentred)
{
    const QByteArray files[] = {
        "<CONFIG><TForm_Test><Width>12",
        "not xml at all",
        PlacementFile(QStringLiteral("TForm_Test"), { 1, 2, 3, 4, 0 })
            .replace("<Top>2</Top>", "<Top>two</Top>"),
    };
    for (const QByteArray& content : files) {
        SCOPED_TRACE(content.toStdString());
        MakeConfigs(m_dir.path());
        WriteFile(FileName(), content);
        TForm_Test w;
        w.show();
        EXPECT_EQ(w.frameGeometry().topLeft(), Centred(400, 300));
    }
}

TEST_F(PersistentFormTest, AWindowWithoutAStoredPlaceIsCentredOnTheMainWindow)
{
    QMainWindow main;
    main.setGeometry(100, 80, 500, 400);
    main.show();
    const QRect over = main.frameGeometry();
    TForm_Other w;
    w.show();
    EXPECT_EQ(w.frameGeometry().topLeft(),
        QPoint(over.x() + (over.width() - 200) / 2, over.y() + (over.height() - 150) / 2));
}

// Centred over a main window smaller than itself at the screen's left edge, a window would start off the
// screen; it starts at the edge instead, and at the top where it would rise above the screen.
TEST_F(PersistentFormTest, AWindowCentredOverASmallerOneStaysOnTheScreen)
{
    QMainWindow main;
    main.setGeometry(0, 0, 150, 100);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    TForm_Test w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect avail = w.screen()->availableGeometry();
    EXPECT_GE(w.frameGeometry().left(), avail.left());
    EXPECT_GE(w.frameGeometry().top(), avail.top());
}

TEST_F(PersistentFormTest, AFailedSaveClosesTheWindowAndWarnsOnce)
{
    // A folder below a plain file cannot be made, whoever runs the test.
    const QString blocker = QDir(m_dir.path()).filePath(QStringLiteral("blocker"));
    WriteFile(blocker, "x");
    MakeConfigs(QDir(blocker).filePath(QStringLiteral("sub")));
    TForm_Test w;
    w.show();
    w.close();
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_TRUE(m_host.messages[0].text.contains(FileName())) << m_host.messages[0].text.toStdString();
    EXPECT_EQ(m_host.messages[0].style, MessageStyle::IconWarning | MessageStyle::Ok);
}

// The frame and inside of a window as the window system reports them, taken as plain values: what the frame
// adds, the outer bounds, the inside a stored outer size gives and the place stored when the window is
// hidden. A frame that does not hold the window (openbox's frame window is 1 x 1 at first) is no frame: the
// window is restored at its stored size, not a pixel larger, and stored at its real place, not at 1 x 1.
TEST(WindowFrameRule, AFrameThatDoesNotHoldTheWindowIsNoFrame)
{
    const QRect inside(100, 90, 1400, 880);
    const QRect normal(160, 120, 900, 600); // where a maximised window returns to
    struct Row {
        const char* what;
        QRect frame;
        QRect inner;
        QSize extra;
        QRect outer;
        QRect storedMaximised;
    } rows[] = {
        { "openbox's first frame: 1 x 1 at the frame window's corner", QRect(95, 60, 1, 1), inside,
            QSize(0, 0), inside, normal },
        { "a 1 x 1 frame at the window's own corner", QRect(100, 90, 1, 1), inside, QSize(0, 0), inside,
            normal },
        { "a frame of the window's size, beside it", inside.translated(5, 30), inside, QSize(0, 0), inside,
            normal },
        { "no frame reported", QRect(), inside, QSize(0, 0), inside, normal },
        { "not framed yet: the frame is the inside", inside, inside, QSize(0, 0), inside, normal },
        { "framed: borders of 5 px and a title bar of 25 px", QRect(95, 60, 1410, 915), inside, QSize(10, 35),
            QRect(95, 60, 1410, 915), normal.adjusted(-5, -30, 5, 5) },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(FrameExtraOf(r.frame, r.inner), r.extra);
        EXPECT_EQ(OuterBoundsOf(r.frame, r.inner), r.outer);
        // Restored to the place stored from the framed window (1410 x 915 outside), or to the inside's size
        // stored while there was no frame.
        const QSize stored = r.extra.isNull() ? inside.size() : QSize(1410, 915);
        EXPECT_EQ(RestoredInnerSize(stored, r.frame, r.inner), inside.size());
        // Hidden in this state: its place as it shows, and a maximised one the place it returns to.
        EXPECT_EQ(StoredPlace(r.frame, r.inner, normal, 0), r.outer);
        EXPECT_EQ(StoredPlace(r.frame, r.inner, normal, 2), r.storedMaximised);
        EXPECT_EQ(StoredPlace(r.frame, r.inner, QRect(), 2), r.outer) << "no normal place known";
    }
    // A stored place smaller than the frame leaves the window an inside of 1 x 1.
    EXPECT_EQ(RestoredInnerSize(QSize(8, 20), QRect(95, 60, 1410, 915), inside), QSize(1, 1));
}

#include "PersistentFormTest.moc"

// SPDX-License-Identifier: MIT
// The recent-files ring on an ini store: a fresh key, overflow of the ring, re-adding a listed file and the
// most recent one, the limits of a stored slot count, and a menu entry whose name holds "&".
#include "TReOpenList.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Each test builds a list over an ini file in its own temporary folder, adds paths and compares
// the order, the latest slot and the menu entries with what is expected. The fixture's helpers
// reach the same file through separate settings objects, so a test can plant values before a list
// is built or read back what it wrote. Values must be planted first, since the tests check them
// right after construction. The fixture owns folder and menu, which outlive the lists local to a
// test body.
class ReOpenListTest : public ::testing::Test {
protected:
    QString StoreFile() const { return dir.filePath(QStringLiteral("reopen.ini")); }
    std::unique_ptr<QSettings> Store() const
    {
        return std::make_unique<QSettings>(StoreFile(), QSettings::IniFormat);
    }
    // Only the path is made, no file, so the list must keep names that do not exist on disk.
    QString File(int n) const { return dir.filePath(QStringLiteral("p%1.V5P").arg(n)); }
    void Preset(const QString& name, const QVariant& value) const
    {
        auto s = Store();
        // The settings object is destroyed on return and writes its changes out then, so a list
        // built afterwards finds the value.
        s->setValue(VelmReOpenKey + QLatin1Char('/') + name, value);
    }
    QStringList Files(std::initializer_list<int> numbers) const
    {
        QStringList files;
        for (int n : numbers)
            files << File(n);
        return files;
    }

    QTemporaryDir dir;
    QMenu menu;
};

} // namespace

TEST_F(ReOpenListTest, FreshKeyWritesDefaultsAndGivesAnEmptyMenu)
{
    TReOpenList list(VelmReOpenKey, ReOpenDefaultMaxCount, &menu, StoreFile());
    EXPECT_EQ(list.MaxCount(), 10);
    EXPECT_EQ(list.Latest(), -1);
    EXPECT_TRUE(menu.actions().isEmpty());
    auto s = Store();
    EXPECT_EQ(s->value(VelmReOpenKey + QStringLiteral("/MaxCount")).toInt(), 10);
    EXPECT_EQ(s->value(VelmReOpenKey + QStringLiteral("/Latest")).toInt(), -1);
}

TEST_F(ReOpenListTest, StoredSlotCountIsLimited)
{
    // The count is held within 1 to 200, and a latest slot of 300 falls to the last slot: 500
    // gives 200 slots and latest 199, -4 gives one slot and latest 0.
    const struct {
        int stored;
        int expected;
    } cases[] = { { 500, 200 }, { 0, 1 }, { -4, 1 }, { 7, 7 } };
    for (const auto& c : cases) {
        Preset(QStringLiteral("MaxCount"), c.stored);
        Preset(QStringLiteral("Latest"), 300);
        TReOpenList list(VelmReOpenKey, ReOpenDefaultMaxCount, nullptr, StoreFile());
        EXPECT_EQ(list.MaxCount(), c.expected) << c.stored;
        EXPECT_EQ(list.Latest(), c.expected - 1) << c.stored;
    }
}

TEST_F(ReOpenListTest, RingKeepsTheLastFilesMostRecentFirst)
{
    TReOpenList list(VelmReOpenKey, ReOpenDefaultMaxCount, &menu, StoreFile());
    // Ten files fill slots 0 to 9; the 11th wraps to slot 0 and pushes out file 1.
    for (int n = 1; n <= 11; ++n)
        list.Add(File(n));
    EXPECT_EQ(list.Latest(), 0);
    EXPECT_EQ(list.Entry(0), File(11)) << "the first file's slot holds the 11th";
    EXPECT_EQ(list.Files(), Files({ 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 }));
    ASSERT_EQ(menu.actions().size(), 10);
    EXPECT_EQ(menu.actions().first()->data().toString(), File(11));

    // A listed file moves to the top; Latest and the others' order stay.
    list.Add(File(5));
    EXPECT_EQ(list.Latest(), 0);
    EXPECT_EQ(list.Files(), Files({ 5, 11, 10, 9, 8, 7, 6, 4, 3, 2 }));
    // The most recent file again changes nothing: the store stays the same file.
    const auto inode = [this] {
        struct stat status { };
        return ::stat(QFile::encodeName(dir.filePath(QStringLiteral("reopen.ini"))).constData(), &status) == 0
            ? status.st_ino
            : 0;
    };
    const auto stored = inode();
    ASSERT_NE(stored, 0u);
    list.Add(File(5));
    EXPECT_EQ(list.Files(), Files({ 5, 11, 10, 9, 8, 7, 6, 4, 3, 2 }));
    EXPECT_EQ(inode(), stored);

    // A new list over the same store reads the same ring.
    TReOpenList again(VelmReOpenKey, ReOpenDefaultMaxCount, nullptr, StoreFile());
    EXPECT_EQ(again.Files(), list.Files());
}

TEST_F(ReOpenListTest, PartlyFilledRingMovesAListedFileToTheTop)
{
    TReOpenList list(VelmReOpenKey, ReOpenDefaultMaxCount, &menu, StoreFile());
    for (int n = 1; n <= 3; ++n)
        list.Add(File(n));
    // Slots 0 to 2 hold 1, 2, 3; afterwards they hold 2, 3, 1, with slot 2 still the latest.
    list.Add(File(1));
    EXPECT_EQ(list.Latest(), 2);
    EXPECT_EQ(list.Files(), Files({ 1, 3, 2 }));
    // An empty name is ignored and takes no slot.
    list.Add(QString());
    EXPECT_EQ(list.Files(), Files({ 1, 3, 2 }));
}

TEST_F(ReOpenListTest, AmpersandNameOpensAsNamed)
{
    TReOpenList list(PlintorReOpenKey, ReOpenDefaultMaxCount, &menu, StoreFile());
    const QString name = dir.filePath(QStringLiteral("R&D wall.V5P"));
    list.Add(name);
    int clicks = 0;
    // Set after the entry was made, so the handler has to be looked up at the click.
    list.OnClick = [&] { ++clicks; };
    ASSERT_EQ(menu.actions().size(), 1);
    QAction* action = menu.actions().first();
    // Qt takes a single ampersand in an action's text as a shortcut mark, so it is doubled for
    // display, while the selected file keeps the real name.
    EXPECT_TRUE(action->text().contains(QStringLiteral("R&&D")));
    action->trigger();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list.GetSelectedFile(), name);
}

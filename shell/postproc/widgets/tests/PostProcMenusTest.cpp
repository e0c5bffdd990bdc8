// SPDX-License-Identifier: MIT
// The post-processors' menu items and tool buttons: which entries are shown, where, with which caption,
// hint, icon and tag, what a click starts, and VELM's film-viewer item following entry 0.
#include "PostProcMenus.h"

#include "PostProc.h"
#include "RegistryReader.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

void WriteText(const QString& name, const QByteArray& text)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// One description file "ID_<n>.ini" in the programs folder.
struct Description {
    int n;
    QString hostLine; // "forVELM1D=True", ...
    bool programExists = true;
    bool withIcon = false;
};

class PostProcMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        QDir(m_home.path()).mkpath(QStringLiteral("programs"));
        QDir(m_home.path()).mkpath(QStringLiteral("data"));
        m_saved = { qgetenv("HOME"), qgetenv("XDG_DATA_HOME") };
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", Path(QStringLiteral("data")).toUtf8());
        // A tool program: any existing file serves, nothing is started here.
        WriteText(Path(QStringLiteral("tool")), "#!/bin/sh\n");
        QImage icon(16, 16, QImage::Format_RGB32);
        icon.fill(Qt::red);
        ASSERT_TRUE(icon.save(Programs(QStringLiteral("tool.png"))));

        m_window.resize(800, 600);
        m_menu = new QMenu(QStringLiteral("Result Analysis"), &m_window);
        m_bar = new QToolBar(QStringLiteral("tbrPostProc"), &m_window);
        m_existingButton = m_bar->addAction(QStringLiteral("existing"));
    }
    void TearDown() override
    {
        qputenv("HOME", m_saved[0]);
        qputenv("XDG_DATA_HOME", m_saved[1]);
    }
    QString Path(const QString& name) const { return QDir(m_home.path()).filePath(name); }
    QString Programs(const QString& name) const { return Path(QStringLiteral("programs/") + name); }

    void Describe(const Description& d)
    {
        const QString section = QStringLiteral("ID_%1").arg(d.n);
        QString text = QStringLiteral("[%1]\r\nName=Tool %2\r\nExeName=%3\r\n%4\r\n")
                           .arg(section)
                           .arg(d.n)
                           .arg(d.programExists ? Path(QStringLiteral("tool")) : Path(QStringLiteral("gone")),
                               d.hostLine);
        if (d.withIcon)
            text += QStringLiteral("Icon=tool.png\r\n");
        WriteText(Programs(section + QStringLiteral(".ini")), text.toLatin1());
    }

    QStringList MenuTexts() const
    {
        QStringList texts;
        for (QAction* a : m_menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }

    QTemporaryDir m_home;
    std::vector<QByteArray> m_saved;
    ScopedMachineRegistryFile m_registry { QStringLiteral("/nonexistent/registry.ini") };
    QMainWindow m_window;
    QMenu* m_menu = nullptr;
    QToolBar* m_bar = nullptr;
    QAction* m_existingButton = nullptr;
};

TEST_F(PostProcMenus, EnabledToolsAreShownInListOrderWithTheirTags)
{
    struct Row {
        const char* name;
        int host;
        std::vector<Description> descriptions;
        QStringList captions; // the tools' items in menu order
        std::vector<int> tags; // their list indices
    };
    const Row rows[] = {
        { "VELM: ID_1 on, ID_2 missing, ID_3 off", 0,
            { { 1, QStringLiteral("forVELM1D=True"), true, true }, { 3, QStringLiteral("forVELM1D=yes") } },
            { QStringLiteral("Tool 1") }, { 1 } },
        { "VELM: ID_1 on, ID_2 without its program, ID_3 on", 0,
            { { 1, QStringLiteral("forVELM1D=t"), true, true },
                { 2, QStringLiteral("forVELM1D=True"), false }, { 3, QStringLiteral("forVELM1D=tRUE") } },
            { QStringLiteral("Tool 1"), QStringLiteral("Tool 3") }, { 1, 2 } },
        { "viewer: general-course tools after Talvik, 50-99 before 100-199, ID_1 left out", 5,
            { { 1, QStringLiteral("forPlintor=True") }, { 3, QStringLiteral("forPlintor=True") },
                { 120, QStringLiteral("forPlintor=True") },
                { 60, QStringLiteral("forPlintor=True"), true, true },
                { 61, QStringLiteral("forVELM1D=True") } },
            { QStringLiteral("Tool 3"), QStringLiteral("Tool 60"), QStringLiteral("Tool 120") },
            { 1, 2, 3 } },
        { "viewer without descriptions", 5, {}, {}, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const QString& ini : QDir(Programs({})).entryList({ QStringLiteral("*.ini") }))
            QFile::remove(Programs(ini));
        for (const Description& d : row.descriptions)
            Describe(d);
        // A fresh "Result Analysis" menu as the windows build it: VELM has its separator, the viewer not.
        m_menu->clear();
        if (row.host == 0)
            m_menu->addSeparator();
        m_menu->addAction(QStringLiteral("More Information..."));

        TPostProcs list;
        std::vector<int> started;
        const QList<QAction*> made = FillPostProcMenus(
            list, row.host, { m_menu, m_bar, {} }, [&started](int index) { started.push_back(index); },
            Programs({}));

        QStringList expectedMenu = row.captions;
        if (!row.captions.isEmpty() || row.host == 0)
            expectedMenu << QStringLiteral("-");
        expectedMenu << QStringLiteral("More Information...");
        EXPECT_EQ(MenuTexts(), expectedMenu);

        ASSERT_EQ(made.size(), row.captions.size());
        const QList<QAction*> buttons = m_bar->actions();
        ASSERT_EQ(buttons.size(), made.size() + 1);
        EXPECT_EQ(buttons.front(), m_existingButton) << "buttons go after the existing ones";
        for (qsizetype i = 0; i < made.size(); ++i) {
            QAction* a = made[i];
            const int tag = row.tags[size_t(i)];
            EXPECT_EQ(buttons[i + 1], a);
            EXPECT_EQ(a->text(), row.captions[i]);
            EXPECT_EQ(a->toolTip(), row.captions[i]);
            EXPECT_EQ(a->data().toInt(), tag);
            EXPECT_EQ(a->property("tag").toInt(), tag);
            EXPECT_EQ(list.Entry(tag).Name, row.captions[i]);
            EXPECT_EQ(a->icon().isNull(), list.Entry(tag).ImageIndex < 0);
            a->trigger();
        }
        EXPECT_EQ(started, row.tags) << "a click starts the entry of its tag";
    }
    // The icons came from the description files that name one.
    TPostProcs list;
    Describe({ 1, QStringLiteral("forVELM1D=True"), true, true });
    const QList<QAction*> made = FillPostProcMenus(list, 0, { m_menu, m_bar, {} }, {}, Programs({}));
    ASSERT_EQ(made.size(), 1);
    EXPECT_FALSE(made.front()->icon().isNull());
}

TEST_F(PostProcMenus, ASecondFillReplacesTheItemsOfTheFirst)
{
    Describe({ 1, QStringLiteral("forPlintor=True") });
    Describe({ 50, QStringLiteral("forPlintor=True") });
    Describe({ 51, QStringLiteral("forPlintor=True") });
    m_menu->addAction(QStringLiteral("More Information..."));
    TPostProcs list;
    EXPECT_EQ(FillPostProcMenus(list, 5, { m_menu, m_bar, {} }, {}, Programs({})).size(), 2);
    EXPECT_EQ(MenuTexts(),
        (QStringList { QStringLiteral("Tool 50"), QStringLiteral("Tool 51"), QStringLiteral("-"),
            QStringLiteral("More Information...") }));
    QFile::remove(Programs(QStringLiteral("ID_50.ini")));
    EXPECT_EQ(FillPostProcMenus(list, 5, { m_menu, m_bar, {} }, {}, Programs({})).size(), 1);
    EXPECT_EQ(MenuTexts(),
        (QStringList {
            QStringLiteral("Tool 51"), QStringLiteral("-"), QStringLiteral("More Information...") }));
    EXPECT_EQ(m_bar->actions().size(), 2);
    QFile::remove(Programs(QStringLiteral("ID_51.ini")));
    EXPECT_TRUE(FillPostProcMenus(list, 5, { m_menu, m_bar, {} }, {}, Programs({})).isEmpty());
    EXPECT_EQ(MenuTexts(), QStringList { QStringLiteral("More Information...") });
    EXPECT_EQ(m_bar->actions(), QList<QAction*> { m_existingButton });
}

TEST_F(PostProcMenus, TheFilmViewerItemFollowsEntryZero)
{
    // VELM's "View &Film" item and button: enabled with the tag 0 when the viewer lies beside the program,
    // else disabled with the tag -1; the viewer's entry itself gets no item of its own.
    QAction* item = m_menu->addAction(QStringLiteral("View &Film"));
    QAction* button = m_bar->addAction(QStringLiteral("View &Film"));
    for (const bool beside : { false, true }) {
        SCOPED_TRACE(beside ? "viewer beside the program" : "no viewer");
        if (beside)
            WriteText(Programs(QStringLiteral("plintor")), "#!/bin/sh\n");
        item->setEnabled(!beside);
        button->setEnabled(!beside);
        TPostProcs list;
        EXPECT_TRUE(
            FillPostProcMenus(list, 0, { nullptr, m_bar, { item, button } }, {}, Programs({})).isEmpty());
        ASSERT_GE(list.Count(), 1);
        EXPECT_EQ(list.Entry(0).Name, QStringLiteral("Plintor"));
        for (QAction* a : { item, button }) {
            EXPECT_EQ(a->isEnabled(), beside);
            EXPECT_EQ(a->property("tag").toInt(), beside ? 0 : -1);
        }
    }
}

} // namespace

// SPDX-License-Identifier: MIT
// What the tests of the main window's pages share: a host that answers the program's questions as their user
// does and keeps every text, the shown form of a class inside the window, the widget that has the focus once
// it has come, a radio button's click, a number and a scalar as the project file holds them, and the shown
// program with a copy of a shipped example opened and its tree's nodes clicked, its pages shown, and the
// project file it saved read back (the characteristics and period pages shown through their nodes); the
// clicks on item tables, tabs and database browsers the page tests make. The test files define
// VELM_TEST_SOURCE_DIR and what ShownProgram.h asks for.
#pragma once

#include "../../../core/widgets/tests/MenuClicks.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "ProjectArchive.h"
#include "ProjectTree.h"
#include "ScreenGrab.h"
#include "ShownProgram.h"
#include "TBauteil_LSR.h"
#include "TDane.h"
#include "TForm_Bauteile.h"
#include "TForm_Hauptfenster.h"
#include "TForm_Kenndaten.h"
#include "TForm_ZeitProfileVerlaufe.h"
#include "TSteuerParameter_LSR.h"
#include "TTabela.h"
#include "TVariante_LSR.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRadioButton>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

// Answers the program's questions as the user of the page tests does: a save overwrites its file, a project
// about to be left is not saved first, a run goes ahead, an abort is answered with abortAnswer (confirmed
// unless the test says otherwise) and a question naming one of `confirmed` is confirmed. Every text is
// kept; those that only tell (refusals, errors, notes) also as notices, a question answered with Cancel as
// unanswered, so that a refusal can fail a sequence.
class AnsweringHost : public MessageHost {
public:
    int ShowMessage(const MessageRequest& request) override
    {
        texts << request.text;
        const QString& t = request.text;
        if (t.contains(QStringLiteral("Overwrite Project-File")))
            return MessageAnswer::Yes;
        if (t.contains(QStringLiteral("Do you want to save?")))
            return MessageAnswer::No;
        if (t.contains(QStringLiteral("abort the calculation")))
            return abortAnswer;
        if (t.contains(QStringLiteral("Continue ?"))
            || t.startsWith(QStringLiteral("Results already exist for current case."))
            || t.contains(QStringLiteral("Rounding errors are possible.")))
            return MessageAnswer::Yes;
        for (const QString& question : confirmed)
            if (t.contains(question))
                return MessageAnswer::Yes;
        if ((request.style & MessageStyle::ButtonMask) == MessageStyle::Ok) {
            notices << t;
            return MessageAnswer::Ok;
        }
        unanswered << t;
        return MessageAnswer::Cancel;
    }
    bool ShowWarnings(QObject*, const QStringList& lines) override
    {
        warningLists << texts.size();
        warnings << lines;
        return true;
    }
    QStringList texts;
    // The warning lists shown (each passed), by the number of texts said before each; their lines.
    QList<qsizetype> warningLists;
    QStringList warnings;
    QStringList notices; // the texts that only tell (refusals, errors, notes)
    QStringList unanswered;
    QStringList confirmed; // parts of further questions the user answers Yes
    int abortAnswer = MessageAnswer::Yes; // to "Do you want to abort the calculation now?"
};

// The shown form of its class inside the window (looked up each time: pages build their controls when shown;
// some forms carry no meta-object of their own, hence the dynamic cast).
template <class Form> Form* ShownChild(QWidget& window)
{
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (auto* form = dynamic_cast<Form*>(widget); form && form->isVisible())
            return form;
    return nullptr;
}

// The shown form of its class inside the window once it shows; null when it has not shown within two seconds.
template <class Form> Form* ShownChildOnceShown(QWidget& window)
{
    Form* form = nullptr;
    if (!QTest::qWaitFor([&] { return (form = ShownChild<Form>(window)) != nullptr; }, 2000))
        return nullptr;
    return form;
}

// The widget that has the keyboard's focus, once one inside `within` (anywhere when null) has it. A click
// sets the focus of a window only for when it is active, and after a modal window closes the window
// manager gives the activation back a while later on a busy machine: until then no widget has the focus,
// and a key sent to none stops the test. Null, with a failure, when the focus does not come.
inline QWidget* FocusOnceSet(const QWidget* within = nullptr)
{
    QWidget* focus = nullptr;
    const bool set = QTest::qWaitFor(
        [&] {
            focus = QApplication::focusWidget();
            return focus != nullptr && (within == nullptr || focus == within || within->isAncestorOf(focus));
        },
        10000);
    EXPECT_TRUE(set) << "the keyboard's focus is " << (focus ? focus->metaObject()->className() : "nowhere")
                     << (within ? std::string(", not in ") + within->metaObject()->className()
                                : std::string());
    return set ? focus : nullptr;
}

// A radio button takes a click on its circle or its text, not anywhere in its width.
inline void ClickRadio(QRadioButton* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    QTest::qWait(20);
}

// A number as shown or saved; NaN for a text that is none.
inline double Number(const QString& text)
{
    double value = NAN;
    if (!qstr::ParseFloatRange(text.trimmed(), value, -1e300, 1e300))
        return NAN;
    return value;
}

// The entry of a record's "Scalars" list by its stored name; a null element where there is none.
inline QDomElement ScalarEntry(const QDomElement& record, const QString& name)
{
    const QDomNodeList scalars = record.firstChildElement(QStringLiteral("Scalars")).childNodes();
    for (int i = 0; i < scalars.size(); ++i) {
        const QDomElement s = scalars.at(i).toElement();
        if (s.attribute(QStringLiteral("name")) == name)
            return s;
    }
    return {};
}

// A child element by path of tag names.
inline QDomElement Child(QDomElement element, std::initializer_list<const char*> path)
{
    for (const char* tag : path)
        element = element.firstChildElement(QLatin1String(tag));
    return element;
}

// The value of a "Scalars" entry (named with or without the field's leading dot) or of a field element by its
// stored name.
inline QString Stored(const QDomElement& record, QString name)
{
    if (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    const QDomElement scalar = ScalarEntry(record, name);
    return scalar.isNull() ? record.firstChildElement(name).text()
                           : scalar.attribute(QStringLiteral("value"));
}

// The project XML of a saved archive, unpacked into the folder.
inline QDomDocument SavedProjectXml(const QString& archive, const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    ExtractArchive(archive, folder);
    QFile file(QDir(folder).filePath(QStringLiteral("velm1d.xml")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << archive.toStdString();
    QDomDocument xml;
    EXPECT_TRUE(bool(xml.setContent(&file))) << archive.toStdString();
    return xml;
}

// A click on a cell of an item table, on the table itself (not on an editor shown over the cell). A cell out
// of sight is first scrolled into view by the test (scrollTo); only the click is an input event.
inline void ClickCell(QTableWidget* table, int row, int column)
{
    ASSERT_NE(table, nullptr);
    const QModelIndex index = table->model()->index(row, column);
    table->scrollTo(index);
    Click(table->viewport(), table->visualRect(index).center());
    QTest::qWait(20);
}

// The page of the tab widget chosen with a click on its tab.
inline void ClickTab(QTabWidget* pages, int page)
{
    QTabBar* tabs = pages->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    QTest::qWait(20);
}

// Selects the list's entry with a click and double-clicks it.
inline void DoubleClickItem(QListWidget* list, QListWidgetItem* item)
{
    ASSERT_NE(item, nullptr);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// The first catalogue of the user's own ("User ...") in an editor's list of all catalogues, double-clicked.
inline void AssignOwnCatalogue(QTabWidget* pages, int cataloguePage, QListWidget* all, QListWidget* assigned)
{
    ClickTab(pages, cataloguePage);
    QListWidgetItem* own = nullptr;
    for (int i = 0; i < all->count() && own == nullptr; ++i)
        if (all->item(i)->text().startsWith(QStringLiteral("User")))
            own = all->item(i);
    ASSERT_NE(own, nullptr) << "no catalogue of the user's";
    DoubleClickItem(all, own);
    ASSERT_EQ(assigned->count(), 1);
}

// A click on a database browser's row (in its first shown column). A row out of sight is first scrolled into
// view by the test (scrollTo), not by an input event: the browser's grids turn the wheel into arrow keys,
// which would move the current row, so only the click is the user's.
inline void ClickBrowserRow(QTableView* grid, int row)
{
    ASSERT_NE(grid, nullptr);
    int column = 0;
    while (grid->isColumnHidden(column))
        ++column;
    const QModelIndex index = grid->model()->index(row, column);
    grid->scrollTo(index);
    Click(grid->viewport(), grid->visualRect(index).center());
}

// A click on a database browser's row as ClickBrowserRow; the tool bar's "New" button that copies the row's
// entry.
template <class Browser> QWidget* ClickRowForNew(Browser& browser, QTableView* grid, int row)
{
    ClickBrowserRow(grid, row);
    return browser.ToolBar()->widgetForAction(browser.Action_New());
}

// The shown program of the page tests, with the steps they share. The table rows of these tests call the
// steps from outside the fixture: everything is public.
template <class Host> class ShownProjectTest : public ShownProgramTest<Host> {
public:
    ShownProjectTest()
        : ShownProgramTest<Host>(QSize(1400, 900))
    {
    }

    TForm_Hauptfenster& Window() { return *this->m_window; }
    TLista_TVariante_LSR& Cases() { return this->m_window->Document().Current().Cases(); }

    // A copy of a shipped example opened through Project > Open.
    void OpenCopy(const char* example)
    {
        const QString source
            = QStringLiteral(VELM_TEST_SOURCE_DIR "/../../examples/") + QLatin1String(example);
        m_file = this->m_home.filePath(QFileInfo(source).fileName());
        QFile::remove(m_file);
        ASSERT_TRUE(QFile::copy(source, m_file));
        QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        this->m_window->chooseOpenFileName = [this] { return m_file; };
        ClickMenuItem(*this->m_window, this->m_window->CommandAction(QStringLiteral("Laden1")));
        QTest::qWait(50);
        ASSERT_EQ(this->m_window->Context().projectFileName, QFileInfo(m_file).absoluteFilePath());
    }

    // A node of the project tree clicked as the user does (its case part opened first). The test opens the
    // node's parents and scrolls the node into view itself (arrow keys would choose the nodes on the way and
    // show their pages); only the click is an input event. False when the tree holds no such node (a typed
    // name rebuilds it) or the click did not choose it.
    bool ClickTreeNode(TreeNodeHandle node)
    {
        QTreeWidget* tree = this->m_window->TreeView_Project();
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !item; ++it)
            if (ProjectTree::HandleOf(*it) == node)
                item = *it;
        if (item == nullptr)
            return false;
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree->scrollToItem(item);
        QTest::qWait(20);
        const QRect rect = tree->visualItemRect(item);
        if (rect.isEmpty())
            return false;
        Click(tree->viewport(), rect.center());
        QTest::qWait(50);
        return tree->currentItem() == item;
    }
    void ClickNode(TreeNodeHandle node)
    {
        ASSERT_TRUE(ClickTreeNode(node)) << "the node's click did not choose it";
    }

    // A tree item named by the texts of the nodes down to it.
    static QString NodePath(QTreeWidgetItem* item)
    {
        QStringList path;
        for (QTreeWidgetItem* p = item; p; p = p->parent())
            path.prepend(p->text(0));
        return path.join(QStringLiteral(" > "));
    }

    // The child node `page` (from 0) of a tree node clicked; false, with the failure said, when the node has
    // no such child.
    bool ClickChildNode(TreeNodeHandle parent, int page)
    {
        const std::vector<TreeNodeHandle> pages = this->m_window->Children(parent);
        EXPECT_GT(pages.size(), size_t(page));
        if (pages.size() <= size_t(page))
            return false;
        ClickNode(pages[size_t(page)]);
        return true;
    }

    // A tree node's first page clicked: its first child node, or the node itself where it has none.
    void ClickFirstPage(TreeNodeHandle node)
    {
        const std::vector<TreeNodeHandle> pages = this->m_window->Children(node);
        ClickNode(pages.empty() ? node : pages.front());
    }

    TVariante_LSR& FirstCase() { return *Cases().At(0); }

    // A sub-page of the first case's component (0 assembly, 1 orientation, 2 surface transfer, 3 initial
    // conditions) through its tree node.
    TForm_Bauteile* ShowComponentPage(int page)
    {
        if (!ClickChildNode(FirstCase().Component().Node, page))
            return nullptr;
        auto* editor = ShownChildOnceShown<TForm_Bauteile>(*this->m_window);
        EXPECT_NE(editor, nullptr) << "no component editor";
        return editor;
    }

    // The assembly's tables shown: "Table" ticked.
    TForm_Bauteile* ShowAssemblyTables()
    {
        TForm_Bauteile* editor = ShowComponentPage(0);
        if (editor == nullptr)
            return nullptr;
        ClickRadio(editor->radioTable);
        EXPECT_TRUE(editor->TableMode());
        return editor;
    }

    // The assembly's tables shown and a layer (from 0) chosen with a click on its row.
    TForm_Bauteile* ShowAssemblyLayer(int layer)
    {
        TForm_Bauteile* editor = ShowAssemblyTables();
        if (editor == nullptr)
            return nullptr;
        const QRect cell = editor->Tabela4->CellRect(layer + 1, 0);
        EXPECT_TRUE(cell.isValid()) << "layer " << layer << " has no row";
        if (!cell.isValid())
            return nullptr;
        Click(editor->Tabela4, cell.center());
        QTest::qWait(30);
        EXPECT_EQ(editor->CurrentLayerIndex(), layer);
        return editor->CurrentLayerIndex() == layer ? editor : nullptr;
    }

    // The characteristics page through the project's node, the top of the tree, scrolled into view by the
    // test before the click as in ClickNode.
    TForm_Kenndaten* ShowCharacteristics()
    {
        QTreeWidget* tree = this->m_window->TreeView_Project();
        EXPECT_GT(tree->topLevelItemCount(), 0);
        if (tree->topLevelItemCount() == 0)
            return nullptr;
        QTreeWidgetItem* project = tree->topLevelItem(0);
        tree->scrollToItem(project);
        Click(tree->viewport(), tree->visualItemRect(project).center());
        auto* page = ShownChildOnceShown<TForm_Kenndaten>(*this->m_window);
        EXPECT_NE(page, nullptr) << "no characteristics page";
        return page;
    }

    TForm_ZeitProfileVerlaufe* ShowPeriodPage()
    {
        ClickFirstPage(FirstCase().ControlParameters().Node());
        auto* page = ShownChildOnceShown<TForm_ZeitProfileVerlaufe>(*this->m_window);
        EXPECT_NE(page, nullptr) << "no period page";
        return page;
    }

    // Ctrl+S; the project file saved read back.
    QDomElement SaveAndRead()
    {
        this->m_window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(this->m_window.get()));
        QTest::keyClick(this->m_window.get(), Qt::Key_S, Qt::ControlModifier);
        QTest::qWait(50);
        EXPECT_FALSE(this->m_window->Document().IsProjectModified()) << "not saved";
        m_saved = SavedProjectXml(m_file, this->m_home.filePath(QStringLiteral("saved")));
        return m_saved.documentElement();
    }

    // The saved first case's layer (from 0).
    static QDomElement SavedLayer(const QDomElement& root, int layer)
    {
        QDomElement e = Child(root, { "Cases" }).firstChildElement();
        e = Child(e, { "Component", "Layers" }).firstChildElement();
        for (int i = 0; i < layer; ++i)
            e = e.nextSiblingElement();
        return e;
    }

    // The saved first case's time profile (from 0; -1 the last).
    static QDomElement SavedProfile(const QDomElement& root, int index)
    {
        const QDomElement list = Child(root, { "Cases" })
                                     .firstChildElement()
                                     .firstChildElement(QStringLiteral("ControlParams"))
                                     .firstChildElement(QStringLiteral("TimeProfiles"));
        if (index < 0)
            return list.lastChildElement(QStringLiteral("TimeProfile"));
        QDomElement e = list.firstChildElement(QStringLiteral("TimeProfile"));
        for (int i = 0; i < index; ++i)
            e = e.nextSiblingElement(QStringLiteral("TimeProfile"));
        return e;
    }

    // Every text the host was given, in order.
    QString MessagesSaid() const { return this->m_host.texts.join(QStringLiteral(" | ")); }

    void Screenshot(const char* name) { SaveScreenshot(Window(), QLatin1String(name)); }

    QString m_file; // the project file the window saves to
    QDomDocument m_saved; // the project file last read back
};

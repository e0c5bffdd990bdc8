// SPDX-License-Identifier: MIT
// Text fields whose stored length is fixed take no more than that as it is typed or pasted on the test's
// display: the project characteristics' one-line and multi-line fields, the case's name and remarks and a
// material's name in the database editor. What the field shows is what the saved project file (or the
// database) holds, so nothing is cut later without a word.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "BoundEdits.h"
#include "Daten_Typ.h"
#include "ProjectArchive.h"
#include "ScreenGrab.h"
#include "ShownProject.h"
#include "SqlHelpers.h"
#include "TDB_Material.h"
#include "TDane.h"
#include "TForm_DB_MaterialBearbeiten.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TForm_Hauptfenster.h"
#include "TForm_Kenndaten.h"
#include "TForm_Variante.h"
#include "TKenndaten.h"
#include "TVariante_LSR.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A text of `length` characters in which every tenth character counts the tens, so that a cut shows where it
// fell: "a123456789b123456789c1...".
QString LongText(int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += i % 10 == 0 ? QChar(u'a' + (i / 10) % 26) : QChar(u'0' + i % 10);
    return text;
}

// The text a one-line edit or a memo shows.
QString Shown(QWidget* edit)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        return line->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(edit))
        return memo->toPlainText();
    return {};
}

// The whole text of the edit replaced by `text` as a user does: a click into it, Ctrl+A, then the text typed
// key by key or, when `paste`, put on the clipboard and pasted with Ctrl+V.
void TypeOver(QWidget* edit, const QString& text, bool paste)
{
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    QWidget* focus = FocusOnceSet(edit);
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    if (paste) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(focus, text);
    }
    QTest::qWait(20);
}

class TextLengthTest : public ShownProjectTest<AnsweringHost> {
public:
    TForm_Variante* ShowCase()
    {
        ClickNode(FirstCase().Node);
        auto* page = ShownChildOnceShown<TForm_Variante>(Window());
        EXPECT_NE(page, nullptr) << "no case page";
        return page;
    }
};

// One text field of the project: where it is shown, its stored length, the typed or pasted length and
// where the saved file keeps it.
struct FieldRow {
    const char* name;
    std::function<QWidget*(TextLengthTest&)> edit; // the field's edit, its page shown
    int stored; // characters the field keeps
    int entered; // characters typed or pasted
    bool paste;
    std::function<QDomElement(const QDomElement& root)> savedIn; // the saved file's element of the field
};

class TextLengthRows : public TextLengthTest, public ::testing::WithParamInterface<FieldRow> { };

// Typing (or pasting) past the stored length stops at it: the edit shows the first characters up to the
// length, and the saved file holds exactly what the edit shows.
TEST_P(TextLengthRows, StopsAtTheStoredLengthAndSavesWhatItShows)
{
    const FieldRow& row = GetParam();
    OpenCopy("wall/wall.v5p");
    QWidget* edit = row.edit(*this);
    ASSERT_NE(edit, nullptr);
    const QString entered = LongText(row.entered);
    TypeOver(edit, entered, row.paste);
    const QString shown = Shown(edit);
    EXPECT_EQ(shown.toStdString(), entered.left(row.stored).toStdString())
        << "the field took " << shown.size() << " of " << row.entered << " characters";
    SaveScreenshot(Window(), QStringLiteral("text_length_") + QLatin1String(row.name));
    const QDomElement saved = row.savedIn(SaveAndRead());
    ASSERT_FALSE(saved.isNull()) << "the field is not in the saved file";
    EXPECT_EQ(saved.text().toStdString(), shown.toStdString());
}

QWidget* CharacteristicsEdit(TextLengthTest& t, int field)
{
    TForm_Kenndaten* page = t.ShowCharacteristics();
    if (page == nullptr)
        return nullptr;
    if (field == TKenndaten::fEditor)
        return page->e9;
    if (field == TKenndaten::fRemarks)
        return page->EditM10;
    return page->Edit(field);
}

FieldRow Characteristic(const char* name, int field, const char* stored, int length, bool paste = false)
{
    return FieldRow { name, [field](TextLengthTest& t) { return CharacteristicsEdit(t, field); }, length,
        length * 2 - 5, paste,
        [stored](const QDomElement& root) {
            return Child(root, { "Characteristics", stored });
        } };
}

QDomElement SavedCaseField(const QDomElement& root, const char* name)
{
    return Child(root, { "Cases" }).firstChildElement().firstChildElement(QLatin1String(name));
}

INSTANTIATE_TEST_SUITE_P(Table, TextLengthRows,
    ::testing::Values(Characteristic("ProjectName", TKenndaten::fProjectName, "ProjectName", 50),
        Characteristic("ProjectNumber", TKenndaten::fProjectNumber, "ProjectNumber", 50),
        Characteristic("Client", TKenndaten::fCustomer, "Customer", 50),
        Characteristic("ClientPasted", TKenndaten::fCustomer, "Customer", 50, true),
        Characteristic("ContactPerson", TKenndaten::fContactPerson, "ContactPerson", 50),
        Characteristic("CityZip", TKenndaten::fAreaCode, "AreaCode", 50),
        Characteristic("Street", TKenndaten::fStreet, "Street", 50),
        Characteristic("Phone", TKenndaten::fPhone, "Phone", 50),
        Characteristic("Fax", TKenndaten::fFax, "Fax", 50),
        Characteristic("EMail", TKenndaten::fEMail, "EMail", 50),
        Characteristic("Responsible", TKenndaten::fEditor, "Editor", 200),
        Characteristic("ProjectRemarks", TKenndaten::fRemarks, "Remarks", 200),
        Characteristic("ProjectRemarksPasted", TKenndaten::fRemarks, "Remarks", 200, true),
        FieldRow { "CaseName",
            [](TextLengthTest& t) -> QWidget* {
                TForm_Variante* page = t.ShowCase();
                return page ? page->e0 : nullptr;
            },
            70, 90, false, [](const QDomElement& root) { return SavedCaseField(root, "Name"); } },
        FieldRow { "CaseRemarks",
            [](TextLengthTest& t) -> QWidget* {
                TForm_Variante* page = t.ShowCase();
                return page ? page->e1 : nullptr;
            },
            200, 263, false, [](const QDomElement& root) { return SavedCaseField(root, "Comment"); } },
        FieldRow { "CaseRemarksPasted",
            [](TextLengthTest& t) -> QWidget* {
                TForm_Variante* page = t.ShowCase();
                return page ? page->e1 : nullptr;
            },
            200, 263, true, [](const QDomElement& root) { return SavedCaseField(root, "Comment"); } }),
    [](const ::testing::TestParamInfo<FieldRow>& info) { return std::string(info.param.name); });

// Database > Materials, "New" on a stock material: a name typed (or pasted) past its 70 characters stops
// there, and the material OK stores holds the name the editor shows.
class MaterialNameRows : public TextLengthTest, public ::testing::WithParamInterface<bool> { };

TEST_P(MaterialNameRows, StopsAtTheStoredLengthAndStoresWhatItShows)
{
    const bool paste = GetParam();
    constexpr int kStored = 70;
    const QString entered = LongText(77);
    QString shown;
    bool edited = false;
    DriveModal<TForm_Datenbank_Help_Materialien>(
        [&] { ClickMenuItem(Window(), Window().CommandAction(QStringLiteral("Materialien1"))); },
        [&](TForm_Datenbank_Help_Materialien& browser) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
            QTableView* grid = browser.DBGrid_M();
            ASSERT_GT(grid->model()->rowCount(), 0);
            int column = 0;
            while (grid->isColumnHidden(column))
                ++column;
            const QModelIndex first = grid->model()->index(0, column);
            grid->scrollTo(first);
            Click(grid->viewport(), grid->visualRect(first).center());
            QWidget* newButton = browser.ToolBar()->widgetForAction(browser.Action_New());
            ASSERT_NE(newButton, nullptr);
            DriveModal<TForm_DB_MaterialBearbeiten>([&] { Click(newButton); },
                [&](TForm_DB_MaterialBearbeiten& editor) {
                    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
                    TypeOver(editor.Edit_Name(), entered, paste);
                    shown = editor.Edit_Name()->text();
                    EXPECT_EQ(shown.toStdString(), entered.left(kStored).toStdString())
                        << "the name took " << shown.size() << " of " << entered.size() << " characters";
                    SaveScreenshot(editor, QStringLiteral("text_length_material_name"));
                    // A catalogue of the user's own, so that OK may store the material.
                    QTabWidget* pages = editor.PageControl();
                    QTabBar* tabs = pages->tabBar();
                    QTest::mouseClick(tabs, Qt::LeftButton, {},
                        tabs->tabRect(TForm_DB_MaterialBearbeiten::pgCatalogues).center());
                    QListWidget* all = editor.ListBox_AllCatalogs();
                    QListWidgetItem* own = nullptr;
                    for (int i = 0; i < all->count() && own == nullptr; ++i)
                        if (all->item(i)->text().startsWith(QStringLiteral("User")))
                            own = all->item(i);
                    ASSERT_NE(own, nullptr) << "no catalogue of the user's";
                    const QPoint at = all->visualItemRect(own).center();
                    QTest::mouseClick(all->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(all->viewport(), Qt::LeftButton, {}, at);
                    ASSERT_EQ(editor.ListBox_Catalogs()->count(), 1);
                    Click(editor.Button_OK());
                    edited = true;
                });
            Click(browser.Button_Close());
        });
    ASSERT_TRUE(edited);
    QSqlQuery q
        = RunSql(QStringLiteral("SELECT Name FROM Material_Language WHERE Name LIKE ? AND Language_Nr = 1"),
            { entered.left(10) + QLatin1Char('%') }, QStringLiteral("test"));
    ASSERT_TRUE(q.next()) << "the material was not stored; messages: "
                          << m_host.texts.join(u'|').toStdString();
    EXPECT_EQ(q.value(0).toString().toStdString(), shown.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Table, MaterialNameRows, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Pasted" : "Typed"; });

} // namespace

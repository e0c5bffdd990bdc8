// SPDX-License-Identifier: MIT
// Windows of the main window that a user opens and leaves, on the test's display and driven through input
// events: Measured Data opened and left without a change leaves the project as it was saved; the period
// table's date field shows its whole date beside its calendar button.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "Daten_Typ.h"
#include "ScreenGrab.h"
#include "ShownProject.h"
#include "TForm_Hauptfenster.h"
#include "TForm_Messadaten.h"
#include "TForm_ZeitProfileVerlaufe.h"
#include "TSteuerParameter_LSR.h"
#include "TTabela.h"
#include "TVariante_LSR.h"
#include "TypedDateEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class OpenedDialogsTest : public ShownProjectTest<AnsweringHost> {
public:
    TVariante_LSR& FirstCase() { return *Cases().At(0); }
};

} // namespace

// Outputs > Measured Data... opened on a saved project and left with Abort, with Escape or with OK, nothing
// changed in it: the project is as it was saved, and closing it asks nothing.
TEST_F(OpenedDialogsTest, MeasuredDataLeftWithoutAChangeLeavesTheProjectAsSaved)
{
    OpenCopy("aachen/aachen.v5p");
    ASSERT_FALSE(Window().Document().IsProjectModified()) << "modified on opening";
    const struct {
        const char* name;
        const char* button; // the button clicked, or none for Escape
    } ways[] = { { "Abort", "BitBtn2" }, { "Escape", nullptr }, { "OK", "BitBtn1" } };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        m_host.texts.clear();
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        const bool shown = DriveModal<TForm_Messadaten>(
            [&] { ClickMenuItem(Window(), Window().CommandAction(QStringLiteral("Messdaten1"))); },
            [&](TForm_Messadaten& dialog) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
                SaveScreenshot(dialog, QStringLiteral("opened_dialogs_measured_data"));
                if (way.button != nullptr)
                    Click(dialog.findChild<QPushButton*>(QLatin1String(way.button)));
                else
                    QTest::keyClick(&dialog, Qt::Key_Escape);
            });
        ASSERT_TRUE(shown);
        QTest::qWait(20);
        EXPECT_TRUE(m_host.texts.isEmpty()) << m_host.texts.join(u'|').toStdString();
        EXPECT_FALSE(Window().Document().IsProjectModified()) << "the project counts as changed";
    }
}

// The period table's date field opened on a date cell (the column as wide as the page sets it) shows the
// whole date, its year included, left of its calendar button.
TEST_F(OpenedDialogsTest, PeriodDateFieldShowsTheWholeDateBesideItsButton)
{
    OpenCopy("aachen/aachen.v5p");
    ClickFirstPage(FirstCase().ControlParameters().Node());
    auto* page = ShownChildOnceShown<TForm_ZeitProfileVerlaufe>(Window());
    ASSERT_NE(page, nullptr) << "no period page";
    TTabela* table = page->tabela1;
    const int rows = FirstCase().ControlParameters().Profiles().Count();
    ASSERT_GE(rows, 2);
    for (const int row : { 1, 2, rows }) {
        SCOPED_TRACE(row);
        const QRect cell = table->CellRect(row, 3);
        ASSERT_TRUE(cell.isValid());
        Click(table, cell.center());
        QTest::qWait(20);
        TypedDateEdit* field = table->DateEditor();
        ASSERT_TRUE(field->isVisible());
        QLineEdit* text = field->LineEdit();
        QToolButton* button = field->CalendarButton();
        // The widest date of the field's format and the one it shows both fit in its text box, which ends
        // where the button begins.
        const QString shown = text->text();
        ASSERT_FALSE(shown.isEmpty());
        const int room = text->width() - text->textMargins().left() - text->textMargins().right() - 4;
        EXPECT_LE(text->fontMetrics().horizontalAdvance(shown), room)
            << shown.toStdString() << " in " << text->width() << " px";
        EXPECT_LE(text->fontMetrics().horizontalAdvance(QStringLiteral("28 Dec 2000")), room);
        const QRect textOnTable(text->mapTo(table, QPoint(0, 0)), text->size());
        const QRect buttonOnTable(button->mapTo(table, QPoint(0, 0)), button->size());
        EXPECT_LE(textOnTable.right(), buttonOnTable.left()) << "the button lies over the text";
        EXPECT_TRUE(table->rect().contains(buttonOnTable)) << "the button lies outside the table";
        SaveScreenshot(Window(), QStringLiteral("opened_dialogs_period_date_field"));
        QWidget* focus = FocusOnceSet(table);
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Escape);
        QTest::qWait(20);
    }
}

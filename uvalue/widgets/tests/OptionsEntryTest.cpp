// SPDX-License-Identifier: MIT
// The resistances of Calvane's "Calculation Options" typed into on the test's display as a user types: the
// dialog opened with its toolbar button, a double click into a resistance, keys typed, OK clicked; the
// options the window then holds and the user's settings file it writes.
#include "../../../core/widgets/tests/KeyTyping.h"
#include "../../../core/widgets/tests/PointerClicks.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "CalvaneDialogs.h"
#include "CalvaneFolders.h"
#include "MessageHost.h"
#include "TFormMainCalvane.h"
#include "ValidatingEdits.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

enum class Field { Exterior, Interior };

struct EntryRow {
    const char* name;
    Field field;
    const char* typed;
    double exterior; // [m²K/W] held after OK
    double interior; // [m²K/W] held after OK
    const char* message; // a message that holds this text is shown; empty: no message at all
};

// The defaults the dialog opens with: exterior 0.04, interior 0.13.
const EntryRow kRows[] = {
    { "a double click selects the whole number, which the typed one replaces", Field::Interior, "0.25", 0.04,
        0.25, "" },
    { "a second decimal point is refused with its message, naming the resistance that stood before the "
      "entry; the keys after it replace that resistance",
        Field::Exterior, "0.0.25", 25, 0.13,
        "Exterior: \"0.0.\" is not a number.\nThe field keeps \"0.04\"." },
    { "a sign before the number is read at OK as the field reads it", Field::Interior, "+0.25", 0.04, 0.25,
        "" },
    { "a comma is the decimal separator at OK as in the field", Field::Exterior, "0,05", 0.05, 0.13, "" },
    { "a started number that is still none when the field is left for OK is told, the old value stays",
        Field::Interior, "2E", 0.04, 0.13, "Interior: \"2E\" is not a number.\nThe field keeps \"0.13\"." },
    { "a lone sign left for OK is told as well", Field::Exterior, "+", 0.04, 0.13,
        "Exterior: \"+\" is not a number.\nThe field keeps \"0.04\"." },
};

class OptionsEntry : public ::testing::TestWithParam<EntryRow> {
protected:
    void SetUp() override { m_folders.LayOut(); }

    CalvaneFolders m_folders;
    ScriptedMessageHost m_host;
    ScopedMessageHost m_scopedHost { m_host };
};

TEST_P(OptionsEntry, TypedResistance)
{
    const EntryRow& row = GetParam();
    TFormMainCalvane window(m_folders.Paths());
    window.Start({});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_DOUBLE_EQ(window.Options().Ra, 0.04);
    ASSERT_DOUBLE_EQ(window.Options().Ri, 0.13);
    auto* button = window.findChild<QToolButton*>(QStringLiteral("btbOptions"));
    ASSERT_NE(button, nullptr);

    bool driven = false;
    QString selected;
    QString shown;
    QTimer::singleShot(0, [&] {
        TFormOptions* dialog = nullptr;
        (void)QTest::qWaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TFormOptions*>(w); d && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        });
        if (dialog == nullptr) {
            ADD_FAILURE() << "no options dialog";
            return;
        }
        driven = true;
        const auto close = [&] {
            if (dialog->isVisible())
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        };
        if (!QTest::qWaitForWindowExposed(dialog) || !QTest::qWaitForWindowActive(dialog)) {
            ADD_FAILURE() << "the dialog is not shown";
            close();
            return;
        }
        QLineEdit* edit = row.field == Field::Exterior ? dialog->ExteriorEdit() : dialog->InteriorEdit();
        // Onto the last digits, behind the decimal point that ends a word of text.
        const QFontMetrics metrics(edit->font());
        const int textLeft = edit->contentsRect().left() + edit->textMargins().left() + 2;
        DoubleClickAt(edit,
            QPoint(textLeft + metrics.horizontalAdvance(edit->text()) - metrics.averageCharWidth() / 2,
                edit->rect().center().y()));
        selected = edit->selectedText();
        TypeKeys(QString::fromLatin1(row.typed));
        QTest::qWait(50);
        shown = edit->text();
        SaveScreenshot(*dialog, QStringLiteral("calvane_options_entry"));
        ClickAt(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
        close();
    });
    ClickAt(button);
    (void)QTest::qWaitFor([&] { return window.BusyState() == TFormMainCalvane::Idle; });
    ASSERT_TRUE(driven);

    EXPECT_EQ(selected.toStdString(), row.field == Field::Exterior ? "0.04" : "0.13")
        << "what the double click selected";
    QStringList said;
    for (const MessageRequest& m : m_host.messages)
        said << m.text;
    if (*row.message == '\0') {
        EXPECT_TRUE(said.isEmpty()) << said.join(QStringLiteral(" | ")).toStdString();
    } else {
        EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QString::fromUtf8(row.message)))
            << said.join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_DOUBLE_EQ(window.Options().Ra, row.exterior) << "shown before OK: " << shown.toStdString();
    EXPECT_DOUBLE_EQ(window.Options().Ri, row.interior) << "shown before OK: " << shown.toStdString();
    // What a changed value leaves in the user's settings file is read back as it was taken.
    if (QFile::exists(m_folders.Paths().userIniFile)) {
        TOptions reread(m_folders.Paths().programIniFile, m_folders.Paths().userIniFile);
        EXPECT_DOUBLE_EQ(reread.Ra, row.exterior);
        EXPECT_DOUBLE_EQ(reread.Ri, row.interior);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, OptionsEntry, ::testing::ValuesIn(kRows),
    [](const ::testing::TestParamInfo<EntryRow>& info) { return "Row" + std::to_string(info.index); });

} // namespace

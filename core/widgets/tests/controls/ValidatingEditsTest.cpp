// SPDX-License-Identifier: MIT
// The number edit and the pick-only combo box on real widgets (offscreen), driven by keys and pastes.
#include "ValidatingEdits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A shown, active window with one edit that has the focus.
class EditForm {
public:
    EditForm()
    {
        auto* layout = new QVBoxLayout(&m_window);
        m_edit = new TVELMEdit(&m_window);
        layout->addWidget(m_edit);
    }
    TVELMEdit& Edit() { return *m_edit; }
    // The order matters: a widget gets the focus only in an active window, so the window is shown,
    // activated and waited for before setFocus. False means that the wait ran out or the edit did
    // not take the focus; the tests stop there with ASSERT_TRUE.
    bool Focus()
    {
        m_window.show();
        m_window.activateWindow();
        if (!QTest::qWaitForWindowActive(&m_window))
            return false;
        m_edit->setFocus();
        return m_edit->hasFocus();
    }

private:
    QWidget m_window;
    // A Qt child of m_window, which deletes it, so the form itself must not.
    TVELMEdit* m_edit;
};

// One key of a typed sequence: a key with modifiers, or (key 0) the characters of a text.
struct Key {
    // 0 sends Press to the text branch, where text must not be null; with another value text is
    // not read.
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    const char* text = nullptr;
};
Key Text(const char* text)
{
    return Key { 0, Qt::NoModifier, text };
}

// Sends a text as one key click per character, so the edit judges each character by itself. A
// refused character does not stop the ones after it, which is why a case can end with a text
// shorter than what was typed.
void Press(TVELMEdit& edit, const std::vector<Key>& keys)
{
    for (const Key& k : keys) {
        if (k.key == 0)
            QTest::keyClicks(&edit, QString::fromLatin1(k.text));
        else
            QTest::keyClick(&edit, Qt::Key(k.key), k.modifiers);
    }
}

struct KeyCase {
    const char* name;
    TVELMEdit::TEditType type;
    bool allowNegativ;
    std::vector<Key> keys;
    // The text after the last key, so it also holds what was typed after a refusal.
    const char* expected;
};

TEST(TVELMEdit, KeysAndTheTextCheck)
{
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    // In "1aE2" the 1 is taken, the a is refused and empties the edit again, the E is refused too,
    // and the 2 starts a new entry: "2". In "1E2.5" the point is refused after "1E2", which leaves
    // only the "5" typed behind it. Where the refused key is the last one, as in "5-" or "1E2E",
    // the edit ends up empty.
    const KeyCase cases[] = {
        { "integer: minus at position 0", TVELMEdit::etInteger, true, { Text("-5") }, "-5" },
        { "integer: minus after Home", TVELMEdit::etInteger, true, { Text("5"), { Qt::Key_Home }, Text("-") },
            "-5" },
        { "integer: minus after a digit", TVELMEdit::etInteger, true, { Text("5-") }, "" },
        { "integer: minus without AllowNegativ", TVELMEdit::etInteger, false, { Text("-5") }, "5" },
        { "integer: letters and E", TVELMEdit::etInteger, true, { Text("1aE2") }, "2" },
        { "integer: pad digits", TVELMEdit::etInteger, true, { { Qt::Key_4, pad }, { Qt::Key_2, pad } },
            "42" },
        { "float: mantissa with comma and exponent", TVELMEdit::etFloat, false, { Text("1,5E-3") },
            "1,5E-3" },
        { "float: lower-case e shows upper case", TVELMEdit::etFloat, false, { Text("2e+4") }, "2E+4" },
        { "float: unfinished exponent", TVELMEdit::etFloat, false, { Text("1E") }, "1E" },
        { "float: E first has no mantissa", TVELMEdit::etFloat, false, { Text("E5") }, "5" },
        { "float: second E", TVELMEdit::etFloat, false, { Text("1E2E") }, "" },
        { "float: decimal point in the exponent", TVELMEdit::etFloat, false, { Text("1E2.5") }, "5" },
        { "float: minus without AllowNegativ", TVELMEdit::etFloat, false, { Text("-2") }, "2" },
        { "float: minus with AllowNegativ", TVELMEdit::etFloat, true, { Text("-2.5") }, "-2.5" },
        { "float: pad minus and decimal as the main keyboard's, a plus after the point refused",
            TVELMEdit::etFloat, true,
            { { Qt::Key_Minus, pad }, { Qt::Key_1, pad }, { Qt::Key_Period, pad }, { Qt::Key_Plus, pad },
                { Qt::Key_5, pad } },
            "5" },
        { "float: pad minus without AllowNegativ", TVELMEdit::etFloat, false,
            { { Qt::Key_Minus, pad }, { Qt::Key_7, pad }, { Qt::Key_Comma, pad }, { Qt::Key_5, pad } },
            "7,5" },
        { "integer: pad minus at position 0", TVELMEdit::etInteger, true,
            { { Qt::Key_Minus, pad }, { Qt::Key_4, pad }, { Qt::Key_Period, pad } }, "" },
        { "float: the last digit deleted empties the field", TVELMEdit::etFloat, false,
            { Text("7"), { Qt::Key_Backspace } }, "" },
        { "string: everything, upper case", TVELMEdit::etString, false, { Text("a-b,1") }, "A-B,1" },
    };
    // A refused key ends the entry: the edit gets back the text it began from (here the empty edit's), all of
    // it selected, and the keys after it start another.
    for (const KeyCase& c : cases) {
        // A new form for each case, because the text a refusal brings back depends on what the
        // edit held before.
        EditForm form;
        // Type and sign rule are set before the first key, since they decide which keys are taken.
        form.Edit().SetEditType(c.type);
        form.Edit().SetAllowNegativ(c.allowNegativ);
        ASSERT_TRUE(form.Focus());
        Press(form.Edit(), c.keys);
        EXPECT_EQ(form.Edit().text(), QString::fromLatin1(c.expected)) << c.name;
    }
}

struct PasteCase {
    TVELMEdit::TEditType type;
    bool allowNegativ;
    const char* pasted;
    const char* expected;
};

// A paste reaches the check as one piece, so it is taken or refused whole. "-3" without
// AllowNegativ leaves nothing, whereas the same characters typed one by one would lose the minus
// and keep the digit. "E5" likewise gives "" here and "5" when typed.
TEST(TVELMEdit, PastedTextGoesThroughTheSameCheck)
{
    // "1e" is accepted as an unfinished exponent and shown in upper case, as it is when typed.
    const PasteCase cases[] = {
        { TVELMEdit::etInteger, false, "-3", "" },
        { TVELMEdit::etInteger, true, "-3", "-3" },
        { TVELMEdit::etInteger, true, "12a", "" },
        { TVELMEdit::etFloat, false, "1,5E-3", "1,5E-3" },
        { TVELMEdit::etFloat, false, "E5", "" },
        { TVELMEdit::etFloat, false, "1e", "1E" },
        { TVELMEdit::etFloat, false, "-1e5", "" },
    };
    for (const PasteCase& c : cases) {
        EditForm form;
        form.Edit().SetEditType(c.type);
        form.Edit().SetAllowNegativ(c.allowNegativ);
        ASSERT_TRUE(form.Focus());
        // The clipboard belongs to the whole application and keeps the text of the case before, so
        // it is set anew ahead of each Ctrl+V.
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(&form.Edit(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(form.Edit().text(), QString::fromLatin1(c.expected)) << c.pasted;
    }
}

// The signal spy counts textChanged through the whole test. The three digits give three signals,
// and neither the refused paste nor RestoreText may add a fourth of its own.
TEST(TVELMEdit, ARefusedChangePutsBackTextAndCaretWithoutAChangeSignal)
{
    EditForm form;
    TVELMEdit& edit = form.Edit();
    edit.SetEditType(TVELMEdit::etInteger);
    ASSERT_TRUE(form.Focus());
    QSignalSpy changes(&edit, &QLineEdit::textChanged);
    QTest::keyClicks(&edit, QStringLiteral("123"));
    ASSERT_EQ(changes.count(), 3);
    // Taken with Enter: a refusal after it has no typed part to undo.
    QTest::keyClick(&edit, Qt::Key_Return);

    // The caret is put inside the text, away from both ends, so that a restore which merely moved
    // it to the start or the end would be noticed.
    edit.setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral("x"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("123"));
    EXPECT_EQ(edit.cursorPosition(), 1);
    EXPECT_EQ(changes.count(), 3);

    // RestoreText puts back the state of the last key, silently.
    QTest::keyClick(&edit, Qt::Key_End);
    // setText stands for a change made by the program, not by a key. It emits textChanged itself,
    // so the count to compare with is taken after it and before RestoreText.
    edit.setText(QStringLiteral("999"));
    const int before = changes.count();
    edit.RestoreText();
    EXPECT_EQ(edit.text(), QStringLiteral("123"));
    // The caret returns to 1, where it stood when End was pressed, and not to 3, where End moved
    // it.
    EXPECT_EQ(edit.cursorPosition(), 1);
    EXPECT_EQ(changes.count(), before);
}

// SetEditType applies the new type's check to the text already there. A text that fails is dropped
// completely, not cut down to its valid part: "1,5" becomes "" as an integer, not "1" or "15".
TEST(TVELMEdit, ChangingTheTypeChecksTheTextAgain)
{
    struct Case {
        TVELMEdit::TEditType from, to;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { TVELMEdit::etString, TVELMEdit::etFloat, "ABC", "" },
        { TVELMEdit::etFloat, TVELMEdit::etInteger, "1,5", "" },
        { TVELMEdit::etFloat, TVELMEdit::etInteger, "15", "15" },
        { TVELMEdit::etInteger, TVELMEdit::etFloat, "15", "15" },
    };
    for (const Case& c : cases) {
        // No window or focus is needed here, as the text comes from setText and not from keys.
        TVELMEdit edit;
        edit.SetEditType(c.from);
        edit.setText(QString::fromLatin1(c.text));
        edit.SetEditType(c.to);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected)) << c.text;
    }
}

TEST(TVELMEdit, ReadOnlyColourSequence)
{
    TVELMEdit edit;
    EXPECT_EQ(edit.EditType(), TVELMEdit::etFloat);
    EXPECT_EQ(edit.ColorReadOnly(), QColor(0xC0, 0xC0, 0xC0));
    const QColor red(255, 0, 0), yellow(255, 255, 0), blue(0, 0, 255);

    // The two colours are kept apart and the read-only state decides which one is shown. Setting
    // the hidden one must not change the display, but it must not be lost either: blue, set while
    // yellow shows, appears once read-only ends.
    edit.SetColor(red);
    EXPECT_EQ(edit.ShownColor(), red);
    edit.SetReadOnly(true);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.ShownColor(), QColor(0xC0, 0xC0, 0xC0));
    // While read-only, ColorReadOnly shows at once and Color waits for the end of read-only.
    edit.SetColorReadOnly(yellow);
    EXPECT_EQ(edit.ShownColor(), yellow);
    edit.SetReadOnly(false);
    EXPECT_EQ(edit.ShownColor(), red);

    edit.SetReadOnly(true);
    edit.SetColor(blue);
    EXPECT_EQ(edit.ShownColor(), yellow);
    edit.SetReadOnly(false);
    EXPECT_EQ(edit.ShownColor(), blue);
}

TEST(TVELMEdit, OwnEmptyContextMenuUntilAnotherIsAssigned)
{
    TVELMEdit edit;
    // A QPointer turns null when its object is deleted, which lets the last check see that the
    // edit's own menu is gone after another was assigned, without touching a dangling pointer.
    QPointer<QMenu> own = edit.PopupMenu();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isEmpty());
    EXPECT_EQ(own->parent(), &edit);

    QMenu other;
    edit.SetPopupMenu(&other);
    EXPECT_EQ(edit.PopupMenu(), &other);
    EXPECT_TRUE(own.isNull());
}

TEST(CommaTextToFloat, ReadsBothDecimalSeparatorsWithoutTheLocale)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // "-2,5E-3" reads as -2.5 times 10 to the power -3, which is -0.0025. "1e" fails here although
    // the float edit accepts it while typing, so a caller must look at the result even for text
    // from such an edit. Group blanks, a second separator and "inf" fail as well.
    const Case cases[] = {
        { "1,5", true, 1.5 },
        { "1.5", true, 1.5 },
        { "-2,5E-3", true, -0.0025 },
        { ",5", true, 0.5 },
        { "", false, 0 },
        { "1,5,3", false, 0 },
        { "1 000", false, 0 },
        { "1e", false, 0 },
        { "abc", false, 0 },
        { "inf", false, 0 },
    };
    // A process locale with a decimal comma and a thousands point must not change the reading.
    const QLocale saved;
    // The default locale is shared by the whole process, so it is put back after the loop. The
    // checks inside are EXPECTs, which do not leave the test early and skip that.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) {
        // No case expects -1, so a call that reports success without writing the value fails the
        // comparison.
        double value = -1.0;
        EXPECT_EQ(CommaTextToFloat(QString::fromLatin1(c.text), value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
    QLocale::setDefault(saved);
}

// ---------------------------------------------------------------------------------------------------------
// TComboBox_Auswahl_Edit
// ---------------------------------------------------------------------------------------------------------

TEST(TComboBoxAuswahlEdit, ReadonlyTakesNoTypingAndALeftPressDropsTheList)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* combo = new TComboBox_Auswahl_Edit(&window);
    layout->addWidget(combo);
    combo->addItems({ QStringLiteral("Brick"), QStringLiteral("Plaster"), QStringLiteral("Insulation") });
    // The middle entry, so that the Down key later has a next one to go to.
    combo->setCurrentIndex(1);
    combo->SetReadonly(true);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    combo->setFocus();

    // Typing, deleting in both directions and pasting are each tried, as each could change the
    // text in its own way.
    QTest::keyClicks(combo, QStringLiteral("xyz"));
    QTest::keyClick(combo, Qt::Key_Delete);
    QTest::keyClick(combo, Qt::Key_Backspace);
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(combo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Plaster"));
    combo->lineEdit()->selectAll();
    EXPECT_FALSE(combo->lineEdit()->hasSelectedText());

    // Picking from the list still works.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Insulation"));

    // Only a press, without a release: the list must open on the press already.
    QTest::mousePress(combo->lineEdit(), Qt::LeftButton);
    EXPECT_TRUE(combo->view()->isVisible());
    // Closed before the next step, because an open popup would take the keys meant for the edit
    // field.
    combo->hidePopup();

    // Without readonly the edit field is an ordinary one.
    combo->SetReadonly(false);
    // Selecting everything works again, and it makes "Wood" replace "Insulation" instead of being
    // added to it.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, QStringLiteral("Wood"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Wood"));
}

} // namespace

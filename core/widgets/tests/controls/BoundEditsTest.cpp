// SPDX-License-Identifier: MIT
// The bound edit, memo, radio group and check box on real widgets (offscreen): what reaches the record.
#include "BoundEdits.h"

#include "FieldKind.h"
#include "FieldSweep.h"
#include "MessageHost.h"
#include "TLS_Typ.h"
#include "TTabela.h"
#include "TypedSpinBox.h"
#include "UnitSystem.h"
#include "ValidatingEdits.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

// Field indexes of the test record.
enum : int {
    fNumber = 0, // text of 10 characters
    fNote = 1, // text of 40 characters
    fChoice = 2, // 16-bit integer
    fFlag = 3, // Boolean
};

std::unique_ptr<TLS_Typ> MakeRecord(const QString& name)
{
    auto record = std::make_unique<TLS_Typ>(name);
    record->AddTypedField(lkText, 10, false, QStringLiteral("Number"));
    record->AddTypedField(lkText, 40, false, QStringLiteral("Note"));
    record->AddTypedField(lkSmallInt, 2, false, QStringLiteral("Choice"));
    record->AddTypedField(lkBoolean, 1, false, QStringLiteral("Flag"));
    return record;
}

// A shown, active window holding the controls of a test; Focus gives one of them the keyboard focus
// (the bound edit checks focused input only).
class Form {
public:
    Form() { new QVBoxLayout(&m_window); }
    template <class T> T& Add()
    {
        auto* control = new T(&m_window);
        m_window.layout()->addWidget(control);
        return *control;
    }
    bool Focus(QWidget& control)
    {
        m_window.show();
        m_window.activateWindow();
        if (!QTest::qWaitForWindowActive(&m_window))
            return false;
        control.setFocus();
        return control.hasFocus();
    }
    QWidget& Window() { return m_window; }

private:
    QWidget m_window;
};

// ---------------------------------------------------------------------------------------------------------
// tedit_typ
// ---------------------------------------------------------------------------------------------------------

struct ValidCase {
    EditCheckKind kind;
    double minimum, maximum;
    const char* text;
    bool valid;
};

TEST(TeditTyp, IsValidInputOfAFocusedEdit)
{
    const ValidCase cases[] = {
        // Floating point in [0.1, 10]: 0 starts an input such as 0.5; "," is a decimal point.
        { ckFloat, 0.1, 10, "0", true },
        { ckFloat, 0.1, 10, "0.5", true },
        { ckFloat, 0.1, 10, "0,5", true },
        { ckFloat, 0.1, 10, "11", false },
        { ckFloat, 0.1, 10, "1,5", true },
        { ckFloat, 0.1, 10, "10", true },
        { ckFloat, 0.1, 10, "0.05", false },
        { ckFloat, 0.1, 10, "1e", true }, // unfinished exponent
        { ckFloat, 0.1, 10, "1E-", true },
        { ckFloat, 0.1, 10, "1e1", true },
        { ckFloat, 0.1, 10, "1e2", false },
        { ckFloat, 0.1, 10, "1e1e", false }, // two exponent marks
        { ckFloat, 0.1, 10, "0.3-", false }, // a minus after a number is no exponent's sign
        { ckFloat, -3, 3, "1.5-", false },
        { ckFloat, 0.1, 10, "1,5,", false },
        { ckFloat, 0.1, 10, "abc", false },
        { ckFloat, 0.1, 10, "nan", false },
        { ckFloat, 0.1, 10, "----", true }, // a missing value, whatever the kind
        { ckFloat, 0.1, 10, "", true },
        { ckFloat, -3, 3, "-", true },
        // A sign before a range of no negative numbers: "-0." would otherwise stand as a started zero.
        { ckFloat, 1e-9, 1e30, "-", false },
        { ckFloat, 0.1, 10, "-0.", false },
        { ckFloat, 0, 10, "-", false },
        { ckFloat, -3, 3, "-2.5", true },
        { ckFloat, -3, 3, "-4", false },
        // Integer in [-5, 5]: a lone "-" starts a negative input.
        { ckInteger, -5, 5, "-", true },
        { ckInteger, -5, 5, "-7", false },
        { ckInteger, -5, 5, "-5", true },
        { ckInteger, -5, 5, "5", true },
        { ckInteger, -5, 5, "6", false },
        { ckInteger, -5, 5, "1.5", false },
        { ckInteger, -5, 5, "----", true },
        { ckInteger, 0, 5, "-", false },
        // The range ends are rounded half to even: [0.5, 2.5] is [0, 2].
        { ckInteger, 0.5, 2.5, "0", true },
        { ckInteger, 0.5, 2.5, "3", false },
        // No check: anything goes.
        { ckNone, 0, 0, "abc", true },
    };
    Form form;
    auto& edit = form.Add<tedit_typ>();
    ASSERT_TRUE(form.Focus(edit));
    for (const ValidCase& c : cases) {
        edit.SetRange(c.kind, c.minimum, c.maximum);
        EXPECT_EQ(edit.IsValidInput(QString::fromLatin1(c.text)), c.valid)
            << "kind " << c.kind << " [" << c.minimum << ", " << c.maximum << "] text '" << c.text << "'";
    }
}

// A range of a quantity given in SI is checked in the unit system the edit shows: the temperature's -270 to
// 1000 °C is -454 to 1832 °F in IP (points converted, not the difference), a water content's 0 to 1000
// kg/m³ is 0 to 62.43 lb/ft³.
TEST(TeditTyp, AQuantitysRangeIsCheckedInTheUnitShown)
{
    struct Case {
        int32_t system;
        int32_t quantity;
        double minimum, maximum;
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        { 0, 14, -270, 1000, "1200", false },
        { 0, 14, -270, 1000, "-270", true },
        { 1, 14, -270, 1000, "1200", true },
        { 1, 14, -270, 1000, "1832", true },
        { 1, 14, -270, 1000, "1833", false },
        { 1, 14, -270, 1000, "-454", true },
        { 1, 14, -270, 1000, "-455", false },
        { 1, 6, 0, 1000, "62.4", true },
        { 1, 6, 0, 1000, "62.5", false },
        { 0, 6, 0, 1000, "62.5", true },
    };
    Form form;
    auto& edit = form.Add<tedit_typ>();
    ASSERT_TRUE(form.Focus(edit));
    for (const Case& c : cases) {
        UnitSystemScope system(c.system);
        edit.SetRange(ckFloat, c.minimum, c.maximum, c.quantity);
        EXPECT_EQ(edit.IsValidInput(QString::fromLatin1(c.text)), c.valid)
            << "system " << c.system << ", quantity " << c.quantity << ", '" << c.text << "'";
    }
    UnitSystemScope ip(1);
    edit.SetRange(ckFloat, -270, 1000, 14);
    const auto [minimum, maximum] = edit.CheckedRange();
    EXPECT_EQ(RangeRefusal(ckFloat, minimum, maximum, QStringLiteral("1900")).toStdString(),
        "\"1900\" is not a number from -454 to 1832.");
}

TEST(TeditTyp, AnEditWithoutFocusAcceptsEverything)
{
    tedit_typ edit;
    edit.SetRange(ckFloat, 0.1, 10);
    EXPECT_TRUE(edit.IsValidInput(QStringLiteral("11")));
    EXPECT_TRUE(edit.IsValidInput(QStringLiteral("abc")));
}

struct TypingCase {
    EditCheckKind kind;
    double minimum, maximum;
    const char* keys;
    const char* shown; // text of the edit afterwards
    const char* selected; // its selected text (a refused key selects nothing)
    int writes; // ValueWritten signals
};

TEST(TeditTyp, TypingWritesAcceptedTextAndRestoresRefusedText)
{
    const TypingCase cases[] = {
        { ckFloat, 0.1, 10, "0.5", "0.5", "", 3 },
        // The second "1" refused: the entry goes back to the empty text that stood before it, in the record
        // too.
        { ckFloat, 0.1, 10, "11", "", "", 2 },
        { ckFloat, 0.1, 10, "1,5", "1,5", "", 3 }, // stored as typed
        { ckInteger, -5, 5, "-7", "", "", 2 },
        { ckInteger, -5, 5, "-3", "-3", "", 2 },
    };
    for (const TypingCase& c : cases) {
        auto record = MakeRecord(QStringLiteral("Layer"));
        Form form;
        auto& edit = form.Add<tedit_typ>();
        edit.AttachData(record.get(), fNumber);
        edit.SetRange(c.kind, c.minimum, c.maximum);
        QSignalSpy writes(&edit, &tedit_typ::ValueWritten);
        ASSERT_TRUE(form.Focus(edit));
        QTest::keyClicks(&edit, QString::fromLatin1(c.keys));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.keys;
        EXPECT_EQ(edit.selectedText(), QString::fromLatin1(c.selected)) << c.keys;
        EXPECT_EQ(record->GetString(fNumber), QString::fromLatin1(c.shown)) << c.keys;
        EXPECT_EQ(writes.count(), c.writes) << c.keys;
    }
}

// A paste that the check refuses is told whichever way it comes, the middle button's X selection or the Paste
// of the edit's own menu, as a typed one is; the record keeps its text.
TEST(TeditTyp, APasteByTheMouseThatTheCheckRefusesIsTold)
{
    for (const bool middleButton : { true, false }) {
        const char* way = middleButton ? "middle button" : "menu's Paste";
        ScriptedMessageHost host;
        host.fallbackAnswer = MessageAnswer::Ok;
        ScopedMessageHost scoped { host };
        auto record = MakeRecord(QStringLiteral("Layer"));
        record->SetString(fNumber, QStringLiteral("5"));
        Form form;
        auto& edit = form.Add<tedit_typ>();
        edit.AttachData(record.get(), fNumber);
        edit.SetRange(ckFloat, 0.1, 10);
        ASSERT_TRUE(form.Focus(edit));
        QTest::keyClick(&edit, Qt::Key_End);
        if (middleButton) {
            ASSERT_TRUE(QApplication::clipboard()->supportsSelection()) << "no X selection on this display";
            QApplication::clipboard()->setText(QStringLiteral("5"), QClipboard::Selection);
            QTest::mouseClick(&edit, Qt::MiddleButton, {}, QPoint(edit.width() - 4, edit.height() / 2));
        } else {
            QApplication::clipboard()->setText(QStringLiteral("5"));
            ASSERT_TRUE(fieldsweep::PasteFromContextMenu(&edit)) << "no Paste in the edit's menu";
        }
        QTest::qWait(50);
        EXPECT_EQ(edit.text(), QStringLiteral("5")) << way;
        EXPECT_EQ(record->GetString(fNumber), QStringLiteral("5")) << way;
        EXPECT_EQ(host.messages.size(), 1) << way;
        if (!host.messages.isEmpty()) {
            EXPECT_TRUE(host.messages[0].text.contains(QStringLiteral("55")))
                << way << ": " << host.messages[0].text.toStdString();
        }
    }
}

TEST(TeditTyp, BindingShowsTheFieldLimitsItsLengthAndSendsNothing)
{
    auto record = MakeRecord(QStringLiteral("Layer"));
    record->SetString(fNumber, QStringLiteral("2,5"));
    Form form;
    auto& edit = form.Add<tedit_typ>();
    QSignalSpy writes(&edit, &tedit_typ::ValueWritten);
    edit.AttachData(record.get(), fNumber);
    EXPECT_EQ(edit.text(), QStringLiteral("2,5"));
    EXPECT_EQ(edit.maxLength(), 10);
    EXPECT_EQ(writes.count(), 0);

    // Typing beyond the field's size is cut at the size.
    ASSERT_TRUE(form.Focus(edit));
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("abcdefghijklm"));
    EXPECT_EQ(record->GetString(fNumber), QStringLiteral("abcdefghij"));

    // Binding none empties the edit and leaves the record alone.
    edit.AttachData(nullptr);
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_EQ(record->GetString(fNumber), QStringLiteral("abcdefghij"));
    QTest::keyClicks(&edit, QStringLiteral("x"));
    EXPECT_EQ(record->GetString(fNumber), QStringLiteral("abcdefghij"));
}

TEST(TeditTyp, SetTextValueWritesTheFieldEvenWhenTheFocusedCheckWouldRefuseIt)
{
    auto record = MakeRecord(QStringLiteral("Layer"));
    Form form;
    auto& edit = form.Add<tedit_typ>();
    edit.AttachData(record.get(), fNumber);
    edit.SetRange(ckFloat, 0.1, 10);
    ASSERT_TRUE(form.Focus(edit));
    QSignalSpy writes(&edit, &tedit_typ::ValueWritten);
    // The program's own value is shown as written: the field and the edit never disagree.
    edit.SetTextValue(QStringLiteral("25"));
    EXPECT_EQ(record->GetString(fNumber), QStringLiteral("25"));
    EXPECT_EQ(edit.text(), QStringLiteral("25"));
    EXPECT_EQ(writes.count(), 1);

    tedit_typ unbound;
    unbound.SetTextValue(QStringLiteral("free"));
    EXPECT_EQ(unbound.text(), QStringLiteral("free"));
}

TEST(TeditTyp, KeepsWritingIntoItsRecordAfterTheRecordsFieldsWereRebuilt)
{
    auto shown = MakeRecord(QStringLiteral("Layer"));
    auto source = MakeRecord(QStringLiteral("Layer"));
    source->SetString(fNumber, QStringLiteral("7,25"));
    Form form;
    auto& edit = form.Add<tedit_typ>();
    edit.AttachData(shown.get(), fNumber);
    edit.SetRange(ckFloat, 0, 100);

    // KopiujNaP frees the destination's fields and builds new ones.
    source->KopiujNaP(*shown);
    edit.ShowBuffer();
    EXPECT_EQ(edit.text(), QStringLiteral("7,25"));

    ASSERT_TRUE(form.Focus(edit));
    edit.end(false);
    QTest::keyClicks(&edit, QStringLiteral("5"));
    EXPECT_EQ(shown->GetString(fNumber), QStringLiteral("7,255"));
    EXPECT_EQ(source->GetString(fNumber), QStringLiteral("7,25"));
}

TEST(TeditTyp, EditableStateColourAndCursor)
{
    QWidget parent;
    QPalette parentPalette = parent.palette();
    parentPalette.setColor(QPalette::Window, QColor(200, 180, 120));
    parent.setPalette(parentPalette);
    auto* edit = new tedit_typ(&parent);
    const QColor window = QApplication::palette(edit).color(QPalette::Base);

    edit->SetEditable(true, false);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(200, 180, 120));
    EXPECT_EQ(edit->cursor().shape(), Qt::ArrowCursor);

    edit->SetEditable(true, true);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(edit->palette().color(QPalette::Base), window);
    EXPECT_EQ(edit->cursor().shape(), Qt::IBeamCursor);

    edit->SetEditable(false, true);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(200, 180, 120));
}

TEST(TeditTyp, BoldWhileFocusedOrAlways)
{
    Form form;
    auto& edit = form.Add<tedit_typ>();
    auto& other = form.Add<tedit_typ>();
    EXPECT_TRUE(edit.FontBoldFocused());
    EXPECT_FALSE(edit.font().bold());
    ASSERT_TRUE(form.Focus(edit));
    EXPECT_TRUE(edit.font().bold());
    ASSERT_TRUE(form.Focus(other));
    EXPECT_FALSE(edit.font().bold());

    edit.SetFontBoldImmer(true);
    EXPECT_TRUE(edit.font().bold());
    ASSERT_TRUE(form.Focus(edit));
    ASSERT_TRUE(form.Focus(other));
    EXPECT_TRUE(edit.font().bold());

    // Without FontBoldFocused the focus leaves the font alone.
    other.SetFontBoldFocused(false);
    ASSERT_TRUE(form.Focus(edit));
    ASSERT_TRUE(form.Focus(other));
    EXPECT_FALSE(other.font().bold());
}

// ---------------------------------------------------------------------------------------------------------
// TEditM
// ---------------------------------------------------------------------------------------------------------

TEST(TEditM, EnterIsRefusedAtTheLineLimitWhileCharactersStillGoIn)
{
    auto record = MakeRecord(QStringLiteral("Case"));
    record->SetString(fNote, QStringLiteral("one\ntwo\nthree"));
    Form form;
    auto& memo = form.Add<TEditM>();
    memo.AttachData(record.get(), fNote);
    memo.SetMaxZeilen(3);
    ASSERT_TRUE(form.Focus(memo));
    memo.moveCursor(QTextCursor::End);

    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClick(&memo, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(memo.LineCount(), 3);
    QTest::keyClicks(&memo, QStringLiteral("!"));
    EXPECT_EQ(record->GetString(fNote), QStringLiteral("one\ntwo\nthree!"));

    // Below the limit Enter adds a line.
    memo.SetMaxZeilen(4);
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, QStringLiteral("4"));
    EXPECT_EQ(record->GetString(fNote), QStringLiteral("one\ntwo\nthree!\n4"));
}

TEST(TEditM, CopiesEveryChangeCutToTheFieldsSize)
{
    auto record = MakeRecord(QStringLiteral("Case"));
    Form form;
    auto& memo = form.Add<TEditM>();
    memo.AttachData(record.get(), fNumber); // 10 characters
    EXPECT_EQ(memo.MaxLength(), 10);
    ASSERT_TRUE(form.Focus(memo));
    QTest::keyClicks(&memo, QStringLiteral("123456789012"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("1234567890"));
    EXPECT_EQ(record->GetString(fNumber), QStringLiteral("1234567890"));

    // An insertion in the middle loses its own end, not the text behind it.
    memo.setPlainText(QStringLiteral("abcdefgh"));
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(2);
    memo.setTextCursor(cursor);
    QTest::keyClicks(&memo, QStringLiteral("XYZ"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("abXYcdefgh"));
    EXPECT_EQ(record->GetString(fNumber), QStringLiteral("abXYcdefgh"));

    memo.AttachData(nullptr);
    EXPECT_TRUE(memo.toPlainText().isEmpty());
    EXPECT_EQ(memo.MaxLength(), -1);
    EXPECT_EQ(record->GetString(fNumber), QStringLiteral("abXYcdefgh"));
}

TEST(TEditM, ReadOnlyThroughSetEditableTakesNoTyping)
{
    auto record = MakeRecord(QStringLiteral("Case"));
    record->SetString(fNote, QStringLiteral("fixed"));
    Form form;
    auto& memo = form.Add<TEditM>();
    memo.AttachData(record.get(), fNote);
    memo.SetEditable(true, false);
    ASSERT_TRUE(form.Focus(memo));
    QTest::keyClicks(&memo, QStringLiteral("xy"));
    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_EQ(record->GetString(fNote), QStringLiteral("fixed"));
    EXPECT_EQ(memo.viewport()->cursor().shape(), Qt::ArrowCursor);
}

// ---------------------------------------------------------------------------------------------------------
// TRadioG
// ---------------------------------------------------------------------------------------------------------

TEST(TRadioG, AClickHandlerSeesThePreviousValueThenTheIndexIsStored)
{
    auto record = MakeRecord(QStringLiteral("Source"));
    record->SetSmallInt(fChoice, 1);
    Form form;
    auto& group = form.Add<TRadioG>();
    group.SetItems({ QStringLiteral("Heat"), QStringLiteral("Moisture"), QStringLiteral("Air") });
    QSignalSpy stored(&group, &TRadioG::IndexStored);
    group.AttachData(record.get(), fChoice);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_TRUE(group.Button(1)->isChecked());
    EXPECT_EQ(stored.count(), 0);

    std::vector<int> seenInRecord;
    std::vector<int> clickedIndexes;
    QObject::connect(&group, &TRadioG::ItemClicked, [&](int index) {
        clickedIndexes.push_back(index);
        seenInRecord.push_back(record->GetSmallInt(fChoice));
    });
    QObject::connect(
        &group, &TRadioG::IndexStored, [&] { seenInRecord.push_back(record->GetSmallInt(fChoice)); });

    form.Window().show();
    QTest::mouseClick(group.Button(2), Qt::LeftButton);
    EXPECT_EQ(record->GetSmallInt(fChoice), 2);
    EXPECT_EQ(clickedIndexes, std::vector<int>({ 2 }));
    EXPECT_EQ(seenInRecord, std::vector<int>({ 1, 2 }));
    EXPECT_EQ(stored.count(), 1);

    // Clicking the checked item again changes nothing and sends nothing.
    QTest::mouseClick(group.Button(2), Qt::LeftButton);
    EXPECT_EQ(stored.count(), 1);

    // The program's own change runs the same sequence.
    group.SetItemIndex(0);
    EXPECT_EQ(record->GetSmallInt(fChoice), 0);
    EXPECT_EQ(seenInRecord, std::vector<int>({ 1, 2, 2, 0 }));
    EXPECT_EQ(stored.count(), 2);
}

TEST(TRadioG, BindingNoneOrAValueOutsideTheItemsChecksNothing)
{
    auto record = MakeRecord(QStringLiteral("Source"));
    record->SetSmallInt(fChoice, 7);
    TRadioG group;
    group.SetItems({ QStringLiteral("a"), QStringLiteral("b") });
    group.AttachData(record.get(), fChoice);
    EXPECT_TRUE(group.isEnabled());
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_FALSE(group.Button(0)->isChecked() || group.Button(1)->isChecked());

    record->SetSmallInt(fChoice, 1);
    group.AttachData(record.get(), fChoice);
    EXPECT_TRUE(group.Button(1)->isChecked());
    group.AttachData(nullptr);
    EXPECT_FALSE(group.isEnabled());
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_FALSE(group.Button(0)->isChecked() || group.Button(1)->isChecked());
    EXPECT_EQ(record->GetSmallInt(fChoice), 1);
}

// ---------------------------------------------------------------------------------------------------------
// TcheckB
// ---------------------------------------------------------------------------------------------------------

TEST(TcheckB, UnboundIsUncheckedAndDisabled)
{
    auto record = MakeRecord(QStringLiteral("Options"));
    record->SetBoolean(fFlag, true);
    TcheckB box;
    box.AttachData(record.get(), fFlag);
    EXPECT_TRUE(box.isChecked());
    EXPECT_TRUE(box.isEnabled());
    box.AttachData(nullptr);
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(box.isEnabled());
    EXPECT_TRUE(record->GetBoolean(fFlag));
}

TEST(TcheckB, EachChangingClickStoresThenNotifiesOnceThenFiresTheClick)
{
    auto record = MakeRecord(QStringLiteral("Options"));
    Form form;
    auto& box = form.Add<TcheckB>();
    QSignalSpy changed(&box, &TcheckB::BooleanChanged);
    box.AttachData(record.get(), fFlag);
    EXPECT_EQ(changed.count(), 0);

    std::vector<bool> seenByClick;
    QObject::connect(&box, &QCheckBox::clicked, [&] { seenByClick.push_back(record->GetBoolean(fFlag)); });
    form.Window().show();
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(record->GetBoolean(fFlag));
    EXPECT_EQ(changed.count(), 1);
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_FALSE(record->GetBoolean(fFlag));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(seenByClick, std::vector<bool>({ true, false }));

    // Binding a set field shows it without a notification.
    record->SetBoolean(fFlag, true);
    box.AttachData(record.get(), fFlag);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(changed.count(), 2);
}

TEST(BoundControls, BindingAFieldOfTheWrongKindIsRefused)
{
    auto record = MakeRecord(QStringLiteral("Layer"));
    tedit_typ edit;
    TEditM memo;
    TRadioG group;
    TcheckB box;
    EXPECT_THROW(edit.AttachData(record.get(), fChoice), std::invalid_argument);
    EXPECT_THROW(memo.AttachData(record.get(), fFlag), std::invalid_argument);
    EXPECT_THROW(group.AttachData(record.get(), fNumber), std::invalid_argument);
    EXPECT_THROW(box.AttachData(record.get(), fChoice), std::invalid_argument);
    EXPECT_THROW(box.AttachData(record.get(), 99), std::invalid_argument);
    EXPECT_FALSE(box.Binding().IsBound());
}

} // namespace

// The sweep's rule for a number kept after a digit was pasted past those a field shows: the kept value must
// be the whole number typed; one cut or rounded to the digits shown is a fault, whichever way it rounds.
TEST(FieldSweepRules, ADigitPastTheShownOnesMustBeKeptWhole)
{
    struct Row {
        const char* kept;
        const char* named;
        bool whole;
    };
    const Row rows[] = {
        { "1.0235", "1.0235", true },
        { "1,0235", "1.0235", true }, // the comma read as the point
        { "1.02350", "1.0235", true }, // the same number with a trailing zero
        { "1.024", "1.0235", false }, // rounded half up
        { "1.023", "1.0235", false }, // cut, or rounded half down: both lose the digit typed
        { "1.023", "1.0231", false }, // a last digit of 1 cut
        { "1.023", "1.0238", false },
        { "1.02", "1.0235", false },
        { "102", "1023", false }, // another number
        { "", "1.0235", false },
        { "1.024", "", false },
    };
    for (const Row& row : rows)
        EXPECT_EQ(
            fieldsweep::KeptWhole(QString::fromLatin1(row.kept), QString::fromLatin1(row.named)), row.whole)
            << row.kept << " for " << row.named;
}

// Every field a user types into declares a kind the programs check; a plain edit that declares none fails the
// sweep, named, wherever it stands: shown, or reached through the choice that makes it editable.
TEST(FieldSweepRules, AFieldOfNoCheckedKindFailsTheSweep)
{
    ScriptedMessageHost host;
    host.fallbackAnswer = MessageAnswer::Ok;
    ScopedMessageHost scoped { host };
    auto record = MakeRecord(QStringLiteral("Layer"));
    record->SetString(fNumber, QStringLiteral("2.5"));
    record->SetString(fNote, QStringLiteral("Wall"));
    // A window of the checked kinds; with `plain`, a plain line edit and a read-only one a check box makes
    // editable beside them.
    const auto sweepOf = [&](bool plain) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        const auto add = [&](QWidget* field, const char* name) {
            field->setAccessibleName(QLatin1String(name));
            layout->addWidget(field);
        };
        auto* number = new tedit_typ(&window);
        number->AttachData(record.get(), fNumber);
        number->SetRange(ckFloat, 0, 100);
        add(number, "Thickness");
        auto* note = new tedit_typ(&window);
        note->AttachData(record.get(), fNote);
        add(note, "Note");
        auto* count = new TypedSpinBox(&window);
        count->setRange(1, 50);
        count->setValue(10);
        add(count, "Layers");
        auto* name = new QLineEdit(QStringLiteral("Sample"), &window);
        MarkFieldKind(name, PlainFieldKind::FreeText);
        add(name, "Name");
        if (plain) {
            add(new QLineEdit(QStringLiteral("7"), &window), "Plain count");
            auto* own = new QCheckBox(QStringLiteral("User defined"), &window);
            auto* elements = new QLineEdit(QStringLiteral("20"), &window);
            elements->setReadOnly(true);
            QObject::connect(
                own, &QCheckBox::toggled, elements, [elements](bool on) { elements->setReadOnly(!on); });
            layout->addWidget(own);
            add(elements, "Elements");
        }
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        fieldsweep::Sweep sweep([&] { return host.messages.size(); },
            [&](qsizetype since) {
                QStringList texts;
                for (qsizetype i = since; i < host.messages.size(); ++i)
                    texts << host.messages[i].text;
                return texts;
            });
        fieldsweep::WalkWindow(sweep, QStringLiteral("Test window"), &window, true);
        std::ostringstream out;
        const QStringList faults = sweep.Report(out);
        return std::make_pair(faults, out.str());
    };

    const auto [checkedFaults, checkedOut] = sweepOf(false);
    EXPECT_TRUE(checkedFaults.isEmpty()) << checkedOut;

    const auto [faults, out] = sweepOf(true);
    for (const char* field : { "Plain count (a QLineEdit)", "Elements (a QLineEdit)" }) {
        const QString named = QStringLiteral("Test window > ") + QLatin1String(field);
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
            [&](const QString& f) {
                return f.startsWith(named) && f.contains(QStringLiteral("no checked kind"));
            }))
            << field << " is not named as of no kind:\n"
            << out;
    }
    for (const char* field : { "Thickness", "Note", "Layers", "Name" })
        EXPECT_FALSE(std::any_of(faults.begin(), faults.end(),
            [&](const QString& f) {
                return f.contains(QLatin1String(field)) && f.contains(QStringLiteral("no checked kind"));
            }))
            << field << " is named as of no kind:\n"
            << out;
}

namespace {

// What the sweep made of a window: the faults, and its whole output for the failure's message.
struct SweepOutcome {
    QStringList faults;
    std::string out;
    std::vector<fieldsweep::Finding> findings;
};

SweepOutcome SweepWindow(QWidget& window, ScriptedMessageHost& host,
    const std::function<void(QWidget*, fieldsweep::Field&)>& shaper = {})
{
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    fieldsweep::Sweep sweep([&] { return host.messages.size(); },
        [&](qsizetype since) {
            QStringList texts;
            for (qsizetype i = since; i < host.messages.size(); ++i)
                texts << host.messages[i].text;
            return texts;
        });
    if (shaper)
        sweep.SetShaper(shaper);
    fieldsweep::WalkWindow(sweep, QStringLiteral("Test window"), &window, true);
    std::ostringstream out;
    SweepOutcome outcome;
    outcome.faults = sweep.Report(out);
    outcome.out = out.str();
    outcome.findings = sweep.Findings();
    return outcome;
}

class Rows : public TLista_Typ {
public:
    Rows()
        : TLista_Typ(QStringLiteral("Rows"), QStringLiteral("Row"))
    {
    }

protected:
    std::unique_ptr<TLS_Typ> NewItem() const override { return MakeRecord(QStringLiteral("Row")); }
};

} // namespace

// The sweep's own rule for a kept value: numbers by value, texts as written, and a field that was empty and
// is empty still has kept its value (a refusal leaves an empty field empty).
TEST(FieldSweepRules, AKeptValueIsComparedByItsKind)
{
    using fieldsweep::Kind;
    struct Row {
        Kind kind;
        const char* kept;
        const char* named;
        bool same;
    };
    const Row rows[] = {
        { Kind::Number, "", "", true },
        { Kind::Number, " ", "", true },
        { Kind::Number, "0.5", "0,5", true },
        { Kind::Number, "0.50", "0.5", true },
        { Kind::Number, "", "0", false },
        { Kind::Number, "0", "", false },
        { Kind::Number, "0.5", "0.51", false },
        { Kind::Text, "", "", true },
        { Kind::Text, "Wall", "Wall", true },
        { Kind::Text, "", "Wall", false },
        { Kind::Date, "", "2023-07-15", false },
    };
    for (const Row& row : rows)
        EXPECT_EQ(
            fieldsweep::SameValue(row.kind, QString::fromLatin1(row.kept), QString::fromLatin1(row.named)),
            row.same)
            << fieldsweep::KindName(row.kind) << " \"" << row.kept << "\" against \"" << row.named << "\"";
}

// The click by which the sweep finds a table cell's editor is none of its entries. Where the editor stands
// over the cell already (the table's only cell), that click selects the whole value and a second click would
// place the caret; every entry must still begin with the whole value selected, so that each typed number
// replaces it: none is joined to the old one and refused.
TEST(FieldSweepRules, TheClickThatFindsACellIsNoneOfItsEntries)
{
    ScriptedMessageHost host;
    host.fallbackAnswer = MessageAnswer::Ok;
    ScopedMessageHost scoped { host };
    auto first = MakeRecord(QStringLiteral("Layer"));
    first->SetString(fNumber, QStringLiteral("2.5"));
    Rows rows;
    rows.Add(MakeRecord(QStringLiteral("Row"))).SetString(fNumber, QStringLiteral("0.25"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // A field before the table, which has the focus when the table is reached.
    auto* thickness = new tedit_typ(&window);
    thickness->AttachData(first.get(), fNumber);
    thickness->SetRange(ckFloat, 0, 100);
    thickness->setAccessibleName(QStringLiteral("Thickness"));
    layout->addWidget(thickness);
    auto* table = new TTabela(&window);
    table->SetileZeile(2);
    table->SetileSpalten(1);
    table->SetOpisKolumn({ QStringLiteral("No."), QStringLiteral("Depth") });
    table->SetszerSpalte(1, 120);
    for (int k = TTabela::bkNew; k <= TTabela::bkInsert; ++k)
        table->SetButtonShown(k, false);
    table->OnGetAdres_pC = [](TTabela& t) {
        if (t.pEl != nullptr && t.Spalte == 1)
            t.pC = { t.pEl, fNumber };
    };
    table->OnUstawPar_ED = [](TTabela& t) { t.EditFeld->SetRange(ckFloat, 0, 1); };
    table->SetDataList(&rows);
    table->setMinimumHeight(table->sizeHint().height());
    layout->addWidget(table);

    const SweepOutcome outcome = SweepWindow(window, host);
    EXPECT_NE(outcome.out.find("driven: table / Depth"), std::string::npos) << outcome.out;
    EXPECT_TRUE(outcome.faults.isEmpty()) << outcome.out;
}

// A number above a field's maximum that the field takes as that maximum by its own rule, written for its
// users (a grid's element count), is no fault where the sweep is told of the rule and the field keeps the
// maximum; a field that keeps another value, or one that puts its maximum in without a rule, is.
TEST(FieldSweepRules, ANumberAboveTheMaximumIsTakenAsItOnlyByTheFieldsRule)
{
    ScriptedMessageHost host;
    host.fallbackAnswer = MessageAnswer::Ok;
    ScopedMessageHost scoped { host };
    struct Row {
        bool fieldClamps; // the field puts its maximum in for a count above it
        bool ruleKnown; // the sweep is told of the rule
        bool fault;
    };
    const Row rows[] = {
        { true, true, false }, { false, true, true }, // kept above the maximum
        { true, false, true }, // the maximum put in without a word and without a rule
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "clamps " << row.fieldClamps << ", rule known " << row.ruleKnown);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* count = new TVELMEdit(&window);
        count->SetEditType(TVELMEdit::etInteger);
        count->setText(QStringLiteral("46"));
        count->setAccessibleName(QStringLiteral("Elements"));
        layout->addWidget(count);
        if (row.fieldClamps)
            QObject::connect(count, &QLineEdit::textEdited, count, [count](const QString& text) {
                if (text.toInt() > 100) {
                    count->setText(QStringLiteral("100"));
                    count->selectAll();
                }
            });
        const SweepOutcome outcome
            = SweepWindow(window, host, [&](QWidget* widget, fieldsweep::Field& field) {
                  if (widget != count)
                      return;
                  field.minimum = 0;
                  field.maximum = 100;
                  field.clampsAbove = row.ruleKnown;
              });
        // The middle button's paste puts a digit after the count: a number above 100.
        EXPECT_TRUE(std::any_of(outcome.findings.begin(), outcome.findings.end(),
            [](const fieldsweep::Finding& f) {
                return f.way == fieldsweep::Way::MiddlePaste && f.expected.toDouble() > 100;
            }))
            << outcome.out;
        EXPECT_EQ(!outcome.faults.isEmpty(), row.fault) << outcome.out;
        EXPECT_TRUE(std::all_of(outcome.faults.begin(), outcome.faults.end(), [](const QString& f) {
            return f.contains(QStringLiteral("middle-button paste"));
        })) << outcome.out;
    }
}

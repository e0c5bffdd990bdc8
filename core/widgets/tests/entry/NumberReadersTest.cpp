// SPDX-License-Identifier: MIT
// The program's number readers held against a reading written here: generated texts (signs, "." and ",",
// exponents, blanks, units, a leading ".", the number pad's keys, the missing value "----" and its
// beginnings) typed key by key and pasted into the bound edit, the validating edit and the number cells of
// both table kinds, on the display, each stored text compared with what the reading below says the edit
// keeps.
#include "BoundEdits.h"
#include "MessageHost.h"
#include "NumberOracle.h"
#include "TLS_Typ.h"
#include "TTabela.h"
#include "TypedCellTable.h"
#include "ValidatingEdits.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace number_oracle;

// ---- generated texts
// ---------------------------------------------------------------------------------------

struct Key {
    QChar ch;
    bool pad = false; // the number pad's key
};
using Keys = std::vector<Key>;

std::string Text(const Keys& keys)
{
    std::string s;
    for (const Key& k : keys)
        s += char(k.ch.toLatin1());
    return s;
}

// Texts built as a user types numbers, and with the slips a user makes: a sign, digits with "." or ",", a
// leading ".", an exponent with or without its sign, a blank and a unit after the number, stray signs and
// points; digits, the decimal point and the signs now and then from the number pad. Every beginning of "----"
// and of the surface transfer's " ----" too.
std::vector<Keys> GeneratedTexts(std::mt19937& random, int count)
{
    auto pick = [&](int n) { return int(random() % uint32_t(n)); };
    auto chance = [&](int percent) { return pick(100) < percent; };
    std::vector<Keys> texts;
    for (const char* fixed : { "-", "--", "---", "----", " ----", ".5", ",5", "-.5", "1e-2", "0.02 m", "0,02",
             "1E5", "+3", "5-", "0.3-", "1e--", "e5" }) {
        Keys k;
        for (const char* c = fixed; *c != '\0'; ++c)
            k.push_back({ QLatin1Char(*c), false });
        texts.push_back(k);
    }
    // The number pad's decimal key and minus, its digits.
    texts.push_back({ { QLatin1Char('1'), true }, { QLatin1Char('.'), true }, { QLatin1Char('5'), false } });
    texts.push_back({ { QLatin1Char('-'), true }, { QLatin1Char('2'), true }, { QLatin1Char(','), false },
        { QLatin1Char('5'), true } });
    while (int(texts.size()) < count) {
        Keys k;
        auto add = [&](char c, bool padAllowed = false) {
            k.push_back({ QLatin1Char(c), padAllowed && chance(25) });
        };
        if (chance(8))
            add(' ');
        if (chance(30))
            add(chance(75) ? '-' : '+', true);
        if (chance(10))
            add('-', true);
        const int whole = chance(15) ? 0 : 1 + pick(4);
        for (int i = 0; i < whole; ++i)
            add(char('0' + pick(10)), true);
        if (chance(55)) {
            add(chance(60) ? '.' : ',', true);
            for (int i = pick(4); i > 0; --i)
                add(char('0' + pick(10)), true);
        }
        if (chance(10))
            add('.', true);
        if (chance(30)) {
            add(chance(50) ? 'e' : 'E');
            if (chance(50))
                add(chance(70) ? '-' : '+', true);
            for (int i = pick(3); i > 0; --i)
                add(char('0' + pick(10)), true);
        }
        if (chance(8))
            add('-', true);
        if (chance(10)) {
            add(' ');
            add('m');
        }
        if (chance(5))
            add('x');
        if (!k.empty())
            texts.push_back(k);
    }
    return texts;
}

// How many generated texts a test types: on the display every key takes milliseconds, so the typed counts are
// small; VELM_NUMBER_COUNT types that many instead.
int TypedCount(int count)
{
    if (const char* s = std::getenv("VELM_NUMBER_COUNT"))
        return std::max(1, std::atoi(s));
    return count;
}

unsigned Seed()
{
    if (const char* s = std::getenv("VELM_NUMBER_SEED"))
        return unsigned(std::strtoul(s, nullptr, 10));
    return 20261216u;
}

// ---- the editors
// ---------------------------------------------------------------------------------------------

void PressKey(QWidget* target, const Key& key)
{
    QTest::keyClick(target, key.ch.toLatin1(), key.pad ? Qt::KeypadModifier : Qt::NoModifier);
    QApplication::processEvents();
}

void Paste(QWidget* target, const std::string& text)
{
    QApplication::clipboard()->setText(QString::fromStdString(text));
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
}

class NumberReaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host.fallbackAnswer = MessageAnswer::Ok;
        new QVBoxLayout(&m_window);
        m_window.resize(420, 420);
    }

    void ShowWindow()
    {
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    int Told() const { return int(m_host.messages.size()); }

    // What an edit holds as keys and pastes come. An entry begins with the first of them after the edit was
    // given its text by the program, took an entry or refused one; a refusal ends it, and the edit gets back
    // the text the entry began from, all of it selected (where it holds that text already, nothing changes).
    struct Entry {
        std::string text;
        bool selected = false; // the whole text
        bool open = false;
        std::string start; // the text the open entry began from
        int refused = 0;

        void Set(const std::string& t)
        {
            text = t;
            selected = false;
            open = false;
        }
        void Begin()
        {
            if (!open) {
                open = true;
                start = text;
            }
        }
        void Refuse()
        {
            ++refused;
            open = false;
            if (text != start) {
                text = start;
                selected = true;
            }
        }
        void Put(const std::string& t)
        {
            text = t;
            selected = false;
        }
        void Paste(const std::string& t, bool takes)
        {
            Begin();
            if (takes)
                Put(t);
            else
                Refuse();
        }
        // The entry ends (Enter): a text typed since the entry began that is no value is refused, and the
        // text the entry began from comes back.
        template <typename ValueTakes> void End(ValueTakes valueTakes)
        {
            if (open && text != start && !valueTakes(text)) {
                ++refused;
                text = start;
                selected = true;
            }
            open = false;
        }
    };

    // Keys typed into the edit; what the edit should keep after each, and how many refusals it should tell,
    // worked out key by key with the check given.
    template <typename Takes, typename KeyPasses>
    void ExpectTyped(const Keys& keys, Takes takes, KeyPasses keyPasses, Entry& entry, bool upper = false)
    {
        for (const Key& k : keys) {
            entry.Begin();
            if (!keyPasses(k, entry.selected ? 0 : int(entry.text.size()))) {
                entry.Refuse();
                continue;
            }
            char c = char(k.ch.toLatin1());
            if (upper)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            const std::string typed = entry.selected ? std::string(1, c) : entry.text + c;
            if (takes(typed))
                entry.Put(typed);
            else
                entry.Refuse();
        }
    }

    ScriptedMessageHost m_host;
    ScopedMessageHost m_scope { m_host };
    QWidget m_window;
};

struct Range {
    EditCheckKind kind;
    double minimum;
    double maximum;
};

const Range kRanges[] = {
    { ckFloat, 0.001, 2.0 }, // a layer's thickness
    { ckFloat, -1e30, 1e30 }, // an sd value
    { ckFloat, 0.0, 1e30 },
    { ckInteger, 1, 1000000 }, // a grid's element count
    { ckInteger, -5, 5 },
};

std::string RangeName(const Range& r)
{
    return std::string(r.kind == ckInteger ? "integer " : "float ") + std::to_string(r.minimum) + ".."
        + std::to_string(r.maximum);
}

// The bound edit over a record's field: each text typed key by key into the emptied edit, then pasted over
// it.
TEST_F(NumberReaders, BoundEditKeepsWhatItsCheckTakes)
{
    TLS_Typ record(QStringLiteral("Layer"));
    record.AddTypedField(lkText, 24, false, QStringLiteral("Value"));
    auto* edit = new tedit_typ(&m_window);
    m_window.layout()->addWidget(edit);
    ShowWindow();
    edit->AttachData(&record, 0);
    edit->setFocus();
    std::mt19937 random(Seed());
    const std::vector<Keys> texts = GeneratedTexts(random, TypedCount(36));
    // The Delete, the keys and the paste of the texts after it are one entry until a refusal ends it.
    Entry entry;
    for (const Range& range : kRanges) {
        edit->SetRange(range.kind, range.minimum, range.maximum);
        for (const Keys& keys : texts) {
            const std::string text = Text(keys);
            SCOPED_TRACE(RangeName(range) + " '" + text + "' seed " + std::to_string(Seed()));
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            ASSERT_TRUE(record.GetString(0).isEmpty());
            entry.Begin();
            entry.Put({});
            const auto takes = [&](const std::string& t) {
                return BoundTakes(range.kind, range.minimum, range.maximum, t);
            };
            const int refusedBefore = entry.refused;
            ExpectTyped(
                keys, takes, [](const Key&, int) { return true; }, entry);
            const int told = Told();
            for (const Key& k : keys)
                PressKey(edit, k);
            EXPECT_EQ(edit->text().toStdString(), entry.text);
            EXPECT_EQ(record.GetString(0).toStdString(), entry.text) << "stored";
            EXPECT_EQ(Told() - told, entry.refused - refusedBefore) << "refusals told";
            // The same text pasted over the whole text.
            edit->selectAll();
            entry.selected = true;
            const int toldBeforePaste = Told();
            Paste(edit, text);
            entry.Paste(text, takes(text));
            EXPECT_EQ(record.GetString(0).toStdString(), entry.text) << "pasted";
            EXPECT_EQ(Told() - toldBeforePaste, takes(text) ? 0 : 1) << "pasted";
            // A number it keeps is the number the text reads.
            if (const std::optional<double> value = NumberOf(record.GetString(0).toStdString())) {
                double read = 0.0;
                EXPECT_TRUE(CommaTextToFloat(record.GetString(0), read));
                EXPECT_EQ(read, *value);
            }
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// The validating edit for numbers with and without a fraction, negative ones taken or not.
TEST_F(NumberReaders, ValidatingEditKeepsWhatItsCheckTakes)
{
    auto* edit = new TVELMEdit(&m_window);
    m_window.layout()->addWidget(edit);
    ShowWindow();
    edit->setFocus();
    std::mt19937 random(Seed() + 1);
    const std::vector<Keys> texts = GeneratedTexts(random, TypedCount(36));
    for (const bool integer : { false, true })
        for (const bool negative : { true, false }) {
            edit->SetEditType(integer ? TVELMEdit::etInteger : TVELMEdit::etFloat);
            edit->SetAllowNegativ(negative);
            for (const Keys& keys : texts) {
                std::string text = Text(keys);
                SCOPED_TRACE(std::string(integer ? "integer" : "float") + (negative ? " negative" : "") + " '"
                    + text + "' seed " + std::to_string(Seed() + 1));
                edit->clear();
                Entry entry;
                ExpectTyped(
                    keys, [&](const std::string& t) { return ValidatingTakes(integer, negative, t); },
                    [&](const Key& k, int caret) { return ValidatingKeyPasses(integer, k.ch, caret); }, entry,
                    true);
                const int told = Told();
                for (const Key& k : keys)
                    PressKey(edit, k);
                EXPECT_EQ(edit->text().toStdString(), entry.text);
                EXPECT_EQ(Told() - told, entry.refused) << "refusals told";
                // Pasted over the whole text: taken as a whole (in capitals) or not at all.
                edit->selectAll();
                entry.selected = true;
                const int toldBeforePaste = Told();
                Paste(edit, text);
                for (char& c : text)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
                const bool takes = ValidatingTakes(integer, negative, text);
                entry.Paste(text, takes);
                EXPECT_EQ(edit->text().toStdString(), entry.text) << "pasted";
                EXPECT_EQ(Told() - toldBeforePaste, takes ? 0 : 1) << "pasted";
                if (::testing::Test::HasFailure())
                    return;
            }
        }
}

// The table control's number cell: the in-place edit bound to the record's field, opened with F2 on the
// emptied cell, the text typed, Enter.
TEST_F(NumberReaders, TableCellKeepsWhatItsCheckTakes)
{
    struct Values : TLista_Typ {
        Values()
            : TLista_Typ(QStringLiteral("Values"), QStringLiteral("Value"))
        {
        }
        std::unique_ptr<TLS_Typ> NewItem() const override
        {
            auto r = std::make_unique<TLS_Typ>(QStringLiteral("Value"));
            r->AddTypedField(lkText, 24, false, QStringLiteral("Value"));
            return r;
        }
    } list;
    list.Add(list.NewItem());
    Range range = kRanges[1];
    auto* table = new TTabela(&m_window);
    table->SetileSpalten(1);
    table->SetszerSpalte(1, 160);
    table->OnGetAdres_pC = [](TTabela& t) {
        if (t.pEl != nullptr && t.Spalte == 1)
            t.pC = { t.pEl, 0 };
    };
    table->OnUstawPar_ED
        = [&range](TTabela& t) { t.EditFeld->SetRange(range.kind, range.minimum, range.maximum); };
    m_window.layout()->addWidget(table);
    table->SetDataList(&list);
    ShowWindow();
    TLS_Typ& record = *list.Item(0);
    std::mt19937 random(Seed() + 2);
    const std::vector<Keys> texts = GeneratedTexts(random, TypedCount(30));
    for (const Range& r : { kRanges[1], kRanges[0], kRanges[3] }) {
        range = r;
        for (const Keys& keys : texts) {
            const std::string text = Text(keys);
            SCOPED_TRACE(RangeName(range) + " '" + text + "' seed " + std::to_string(Seed() + 2));
            record.SetString(0, QString());
            QTest::mouseClick(table, Qt::LeftButton, {}, table->CellRect(1, 1).center());
            ASSERT_EQ(QApplication::focusWidget(), table->EditFeld);
            Entry entry;
            ExpectTyped(
                keys,
                [&](const std::string& t) { return BoundTakes(range.kind, range.minimum, range.maximum, t); },
                [](const Key&, int) { return true; }, entry);
            entry.End([&](const std::string& t) {
                return BoundValueTakes(range.kind, range.minimum, range.maximum, t);
            });
            const int told = Told();
            for (const Key& k : keys)
                PressKey(table->EditFeld, k);
            QTest::keyClick(table->EditFeld, Qt::Key_Return);
            // A refusal is told once the key has been handled.
            QApplication::processEvents();
            EXPECT_EQ(record.GetString(0).toStdString(), entry.text) << "stored";
            EXPECT_EQ(Told() - told, entry.refused) << "refusals told";
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// An item table's number cell: its editor opened with F2 on the emptied cell, the text typed, Enter; pasted
// into the editor opened again.
TEST_F(NumberReaders, ItemTableCellKeepsWhatItsCheckTakes)
{
    auto* table = new TypedCellTable(1, 2, &m_window);
    bool negative = true;
    table->SetEntryRule([&negative](const QModelIndex& index) {
        return CellEntryRule { index.column() == 1, false, negative };
    });
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("x")));
    table->setItem(0, 1, new QTableWidgetItem);
    table->horizontalHeader()->setStretchLastSection(true);
    m_window.layout()->addWidget(table);
    ShowWindow();
    std::mt19937 random(Seed() + 3);
    const std::vector<Keys> texts = GeneratedTexts(random, TypedCount(24));
    const QRect cell = table->visualRect(table->model()->index(0, 1));
    for (const bool neg : { true, false }) {
        negative = neg;
        const double minimum = neg ? -std::numeric_limits<double>::max() : 0.0;
        const double maximum = std::numeric_limits<double>::max();
        auto takes = [&](const std::string& t) { return BoundTakes(ckFloat, minimum, maximum, t); };
        auto isValue = [&](const std::string& t) { return BoundValueTakes(ckFloat, minimum, maximum, t); };
        for (const Keys& keys : texts) {
            const std::string text = Text(keys);
            SCOPED_TRACE(
                std::string(neg ? "negative " : "") + "'" + text + "' seed " + std::to_string(Seed() + 3));
            table->item(0, 1)->setText(QString());
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::keyClick(table->viewport(), Qt::Key_F2);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr) << "no editor";
            Entry entry;
            ExpectTyped(
                keys, takes, [](const Key&, int) { return true; }, entry);
            entry.End(isValue);
            const std::string kept = entry.text;
            const int told = Told();
            for (const Key& k : keys)
                PressKey(editor, k);
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(table->item(0, 1)->text().toStdString(), kept) << "stored";
            EXPECT_EQ(Told() - told, entry.refused) << "refusals told";
            // Pasted over the cell's whole text in its editor.
            QTest::keyClick(table->viewport(), Qt::Key_F2);
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr) << "no editor";
            editor->selectAll();
            const int toldBeforePaste = Told();
            Paste(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            // A paste the cell takes that is no value yet is refused when Enter ends the entry.
            const bool stands = takes(text) && (text == kept || isValue(text));
            EXPECT_EQ(table->item(0, 1)->text().toStdString(), stands ? text : kept) << "pasted";
            EXPECT_EQ(Told() - toldBeforePaste, stands ? 0 : 1) << "pasted";
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// The checks themselves on many more texts than are typed on the display, each text and every beginning of it
// (what a text typed key by key passes through).
TEST(NumberReading, TheChecksAgreeWithTheReadingOnManyTexts)
{
    std::mt19937 random(Seed() + 4);
    const std::vector<Keys> texts = GeneratedTexts(random, 4000);
    TVELMEdit validating;
    for (const Keys& keys : texts) {
        const std::string text = Text(keys);
        for (size_t length = 1; length <= text.size(); ++length) {
            const std::string t = text.substr(0, length);
            const QString q = QString::fromStdString(t);
            for (const Range& r : kRanges) {
                ASSERT_EQ(RangeAcceptsTypedText(r.kind, r.minimum, r.maximum, q),
                    BoundTakes(r.kind, r.minimum, r.maximum, t))
                    << RangeName(r) << " '" << t << "' seed " << Seed() + 4;
                ASSERT_EQ(RangeRefusalOfValue(r.kind, r.minimum, r.maximum, q).isEmpty(),
                    BoundValueTakes(r.kind, r.minimum, r.maximum, t))
                    << "as a value: " << RangeName(r) << " '" << t << "' seed " << Seed() + 4;
            }
            std::string upper = t;
            for (char& c : upper)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            for (const bool integer : { false, true })
                for (const bool negative : { true, false }) {
                    validating.SetEditType(integer ? TVELMEdit::etInteger : TVELMEdit::etFloat);
                    validating.SetAllowNegativ(negative);
                    ASSERT_EQ(validating.TextPasses(QString::fromStdString(upper)),
                        ValidatingTakes(integer, negative, upper))
                        << (integer ? "integer" : "float") << (negative ? " negative" : "") << " '" << upper
                        << "' seed " << Seed() + 4;
                }
        }
    }
}

// The reading's own corners, so that a fault in it shows here and not as a fault of the edits.
TEST(NumberReading, TheReadingOfTheseTests)
{
    EXPECT_EQ(NumberOf(".5"), 0.5);
    EXPECT_EQ(NumberOf("0,02"), 0.02);
    EXPECT_EQ(NumberOf(" -1e-2"), -0.01);
    EXPECT_FALSE(NumberOf("0.02 m"));
    EXPECT_FALSE(NumberOf("1e"));
    EXPECT_FALSE(NumberOf("."));
    EXPECT_TRUE(BoundTakes(ckFloat, -1e30, 1e30, "--"));
    EXPECT_TRUE(BoundTakes(ckFloat, -1e30, 1e30, "---"));
    EXPECT_FALSE(BoundTakes(ckFloat, -1e30, 1e30, "-----"));
    EXPECT_FALSE(BoundTakes(ckFloat, 0, 1e30, "--"));
    EXPECT_TRUE(BoundTakes(ckFloat, 0, 1e30, "----"));
    EXPECT_FALSE(BoundTakes(ckFloat, 0.001, 2, "0.3-"));
    EXPECT_TRUE(BoundTakes(ckFloat, 0.001, 2, "0"));
    EXPECT_FALSE(ValidatingTakes(false, true, "--"));
    EXPECT_TRUE(ValidatingTakes(false, true, "1,5E-3"));
    EXPECT_FALSE(ValidatingTakes(false, true, "E5"));
}

} // namespace

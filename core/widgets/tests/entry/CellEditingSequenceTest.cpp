// SPDX-License-Identifier: MIT
// The cell editors' clicks and keys held against a small model of how every cell editor takes them: seeded
// random sequences of clicks, double clicks, F2, keys of either keyboard and pastes the cell takes or
// refuses, Paste and Delete of the editor's menu, drops, turns of the wheel, caret keys, Enter, Tab and
// Escape on the table control's number cell, in ranges with and without negative numbers, on the display;
// after every event the editor's text, selection and what its next click selects are compared with the model,
// and the stored value is read back from the record. VELM_SEQUENCE_SEED runs other seeds, VELM_SEQUENCE_COUNT
// more sequences (an event takes a few milliseconds on the display, so that the count of the CI run is kept
// to a few seconds).
#include "../KeyTyping.h"
#include "../MenuClicks.h"
#include "../PointerClicks.h"
#include "CellEditing.h"
#include "MessageHost.h"
#include "NumberOracle.h"
#include "TLS_Typ.h"
#include "TTabela.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using number_oracle::BoundTakes;
using number_oracle::BoundValueTakes;

// The rule of a cell editor as its user knows it:
// - placed over its cell (a click on the cell, the focus coming back to the table) it shows the stored text,
//   all of it selected, and its next click selects all of it again;
// - such a click has done its work: a further click places the caret where it falls;
// - a double click selects the whole number;
// - a key or paste the cell takes replaces the selection (or goes in at the caret) and is typed: the next
//   click places the caret; the caret keys count as typed too;
// - a key or paste the cell refuses is told once and ends the entry it belongs to (the keys, pastes, caret
//   keys, menu items and drops since the editor was placed or took its last entry): the text that entry began
//   from comes back, all of it selected (where the editor holds it already, neither text nor caret nor
//   selection change); it counts as nothing typed: the next click selects the whole text;
// - the number pad's keys are the main keyboard's, and Num Lock around them types nothing;
// - the menu's Paste and Delete are a paste and a deletion of the selection; a menu that changes nothing
//   leaves what the next click does as it was;
// - a drop goes in where it falls (in place of nothing selected): taken as a paste is, or refused with text,
//   caret and selection as before the drag came;
// - a turn of the wheel changes nothing;
// - Enter takes the entry (the next click selects the whole text); Tab takes it and leaves the table; an
//   entry of the user's that ends holding no number of the range (an input only begun, "-", "1e") is refused
//   there, told once, and the text it began from comes back, all of it selected;
// - Escape gives back the text of the placement or of the last entry taken, all of it selected, and the next
//   click selects all of it; with nothing to give back it changes nothing;
// - F2 changes nothing.
struct Model {
    std::string text;
    int selectionStart = -1; // -1: nothing selected
    int selectionLength = 0;
    int caret = 0;
    bool armed = false; // the next click selects the whole text
    bool shown = false; // the editor stands over the cell with the focus
    std::string taken; // for Escape
    int told = 0; // refusals told
    bool open = false; // an entry is under way
    std::string start; // the text it began from
    bool users = false; // the text shown is the user's (typed, pasted or dropped since the program set one)

    void SelectAll()
    {
        selectionStart = text.empty() ? -1 : 0;
        selectionLength = int(text.size());
        caret = int(text.size());
    }
    void Deselect(int at)
    {
        selectionStart = -1;
        selectionLength = 0;
        caret = at;
    }
    void Placed(const std::string& stored)
    {
        text = stored;
        SelectAll();
        armed = true;
        shown = true;
        taken = stored;
        open = false;
        users = false;
    }
    // A key, paste, menu item or drop comes: an entry begins unless one is under way.
    void Begin()
    {
        if (!open) {
            open = true;
            start = text;
        }
    }
    // A refusal: told, typed nothing, and the entry's text back.
    void Refuse()
    {
        ++told;
        armed = true;
        open = false;
        if (text != start) {
            text = start;
            SelectAll();
            users = false;
        }
    }
    // The entry ends (Enter, Tab): a text of the user's that is no value of the cell is refused.
    template <typename ValueTakes> void EndEntry(ValueTakes valueTakes)
    {
        if (users && text != start && !valueTakes(text)) {
            ++told;
            text = start;
            SelectAll();
            users = false;
        }
        open = false;
    }
    // A change of the user's: the text with the selection (or nothing at the caret) replaced. From the menu,
    // a change that leaves the text as it was types nothing.
    void Edit(const std::string& replacement, bool erase, bool takes, bool menu = false)
    {
        int from = caret;
        int length = 0;
        if (selectionStart >= 0) {
            from = selectionStart;
            length = selectionLength;
        } else if (erase && replacement.empty()) {
            if (caret == 0) {
                // Nothing to erase: no change, but typed.
                armed = false;
                return;
            }
            from = caret - 1;
            length = 1;
        }
        std::string result = text;
        result.replace(size_t(from), size_t(length), replacement);
        if (result == text) {
            Deselect(from + int(replacement.size()));
            if (!menu)
                armed = false;
            return;
        }
        if (!takes) {
            Refuse();
            return;
        }
        text = result;
        Deselect(from + int(replacement.size()));
        armed = false;
        users = true;
    }
    std::string Result(const std::string& replacement, bool erase) const
    {
        int from = caret;
        int length = 0;
        if (selectionStart >= 0) {
            from = selectionStart;
            length = selectionLength;
        } else if (erase) {
            if (caret == 0)
                return text;
            from = caret - 1;
            length = 1;
        }
        std::string result = text;
        result.replace(size_t(from), size_t(length), replacement);
        return result;
    }
};

unsigned SequenceSeed()
{
    if (const char* s = std::getenv("VELM_SEQUENCE_SEED"))
        return unsigned(std::strtoul(s, nullptr, 10));
    return 1216u;
}

int SequenceCount()
{
    if (const char* s = std::getenv("VELM_SEQUENCE_COUNT"))
        return std::max(1, std::atoi(s));
    return 120;
}

// A one-row table with one number cell bound to a record, and a field after it for Tab to go to.
struct Values : TLista_Typ {
    Values()
        : TLista_Typ(QStringLiteral("Values"), QStringLiteral("Value"))
    {
    }
    std::unique_ptr<TLS_Typ> NewItem() const override
    {
        auto r = std::make_unique<TLS_Typ>(QStringLiteral("Value"));
        r->AddTypedField(lkText, 60, false, QStringLiteral("Value"));
        return r;
    }
};

class CellEditingSequence : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host.fallbackAnswer = MessageAnswer::Ok;
        m_list.Add(m_list.NewItem());
        m_list.Item(0)->SetString(0, QStringLiteral("0.24"));
        new QVBoxLayout(&m_window);
        m_table = new TTabela(&m_window);
        // One row without buttons or copy row: the table paints little, so that more sequences fit the time.
        m_table->SetileSpalten(1);
        m_table->SetileZeile(1);
        m_table->SetKopierZeile(false);
        m_table->SetWysLabel(0);
        for (int kind = TTabela::bkNew; kind <= TTabela::bkInsert; ++kind)
            m_table->SetButtonShown(kind, false);
        m_table->SetszerSpalte(1, 200);
        m_table->SetOpisKolumn({ QStringLiteral("No."), QStringLiteral("Value\\[m]") });
        m_table->OnGetAdres_pC = [](TTabela& t) {
            if (t.pEl != nullptr && t.Spalte == 1)
                t.pC = { t.pEl, 0 };
        };
        m_table->OnUstawPar_ED = [this](TTabela& t) { t.EditFeld->SetRange(ckFloat, m_minimum, 1e30); };
        m_table->SetDataList(&m_list);
        m_after = new QLineEdit(&m_window);
        m_window.layout()->addWidget(m_table);
        m_window.layout()->addWidget(m_after);
        m_window.resize(260, 120);
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    QLineEdit* Editor() const { return m_table->EditFeld; }
    QString Stored() const { return m_list.Item(0)->GetString(0); }

    // The editor against the model; a difference is described, or an empty text.
    std::string Compare(const Model& m) const
    {
        std::ostringstream out;
        QLineEdit* e = Editor();
        const bool shown = QApplication::focusWidget() == e;
        if (shown != m.shown)
            out << " shown " << shown << " (model " << m.shown << ")";
        if (!m.shown)
            return out.str();
        if (e->text().toStdString() != m.text)
            out << " text '" << e->text().toStdString() << "' (model '" << m.text << "')";
        const int start = e->hasSelectedText() ? int(e->selectionStart()) : -1;
        const int length = e->hasSelectedText() ? int(e->selectedText().size()) : 0;
        if (start != m.selectionStart || length != m.selectionLength)
            out << " selection " << start << "+" << length << " (model " << m.selectionStart << "+"
                << m.selectionLength << ")";
        if (e->cursorPosition() != m.caret)
            out << " caret " << e->cursorPosition() << " (model " << m.caret << ")";
        const CellEditing* editing = CellEditing::Find(*e);
        const bool armed = editing != nullptr && editing->Armed();
        if (armed != m.armed)
            out << " next click selects all " << armed << " (model " << m.armed << ")";
        if (Stored().toStdString() != m.text)
            out << " stored '" << Stored().toStdString() << "' (model '" << m.text << "')";
        if (int(m_host.messages.size()) != m.told)
            out << " refusals told " << m_host.messages.size() << " (model " << m.told << ")";
        return out.str();
    }

    ScriptedMessageHost m_host;
    ScopedMessageHost m_scope { m_host };
    Values m_list;
    QWidget m_window;
    TTabela* m_table = nullptr;
    QLineEdit* m_after = nullptr;
    double m_minimum = 0.0; // of the cell's range, from its next placement on
};

void Settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

// Text dragged from another program over the widget and dropped at a point of it, handed to its window as the
// window system hands a drag: the widget under the pointer takes it.
void DropText(QWidget* widget, QPoint at, const QString& text)
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    const QPointF point(widget->mapTo(top, at));
    QMimeData mime;
    mime.setText(text);
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDragMoveEvent move(point.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    QDropEvent drop(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
}

// A single click on the widget, never taken with the click before it for a double click.
void SingleClick(QWidget* widget, QPoint at)
{
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
}

TEST_F(CellEditingSequence, EveryEventAsTheModelSays)
{
    const unsigned seed = SequenceSeed();
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % uint32_t(n)); };
    const char keys[] = "0123456789.,-ex ";
    const char padKeys[] = "0123456789.-+";
    const char* const pastes[]
        = { "0,02", "0.02 m", "1e-2", "5", "-1", "2.5e3", "x", "0.3-", "7", "-300", "-0.5" };
    auto takes = [this](const std::string& t) { return BoundTakes(ckFloat, m_minimum, 1e30, t); };
    auto valueTakes = [this](const std::string& t) { return BoundValueTakes(ckFloat, m_minimum, 1e30, t); };
    const int sequences = SequenceCount();
    Model m;
    int lastDoubleClick = -1000;
    for (int sequence = 0; sequence < sequences; ++sequence) {
        std::vector<std::string> events;
        // Each sequence starts at a click on the cell from outside the table; every other one in a range that
        // allows negative numbers down to -273.15. Leaving the table ends the entry of the sequence before.
        if (m.shown)
            m.EndEntry(valueTakes);
        m_after->setFocus(Qt::OtherFocusReason);
        Settle();
        m.shown = false;
        m_minimum = sequence % 2 == 1 ? -273.15 : 0.0;
        if (!takes(Stored().toStdString())) {
            // A negative number the sequence before left in the cell, which this range has not: the
            // sequence starts from 0.24.
            m_list.Item(0)->SetString(0, QStringLiteral("0.24"));
        }
        const int length = 4 + pick(10);
        for (int step = 0; step < length; ++step) {
            std::string event;
            int choice = m.shown ? pick(125) : 0;
            // A long text is put away whole by a paste over it.
            if (m.shown && m.text.size() > 24) {
                Editor()->selectAll();
                m.SelectAll();
                choice = 60;
            }
            if (choice < 14) {
                // A click on the cell: onto the editor where it stands, else onto the table.
                if (!m.shown) {
                    event = "click on the table";
                    SingleClick(m_table, m_table->CellRect(1, 1).center());
                    m.Placed(Stored().toStdString());
                } else {
                    // Away from the last double click: a line edit takes a click there at once after it for
                    // a triple click, which selects the whole line.
                    QPoint at;
                    do
                        at = QPoint(2 + pick(std::max(1, Editor()->width() - 4)), Editor()->height() / 2);
                    while (std::abs(at.x() - lastDoubleClick) < 2 * QApplication::startDragDistance());
                    const int position = Editor()->cursorPositionAt(at);
                    event = "click at " + std::to_string(position);
                    SingleClick(Editor(), at);
                    if (m.armed) {
                        m.SelectAll();
                        m.armed = false;
                    } else {
                        m.Deselect(position);
                    }
                }
            } else if (choice < 20) {
                const QPoint at(2 + pick(std::max(1, Editor()->width() - 4)), Editor()->height() / 2);
                event = "double click";
                DoubleClickThroughWindow(Editor(), at);
                lastDoubleClick = at.x();
                m.SelectAll();
                m.armed = false;
            } else if (choice < 24) {
                event = "F2";
                QTest::keyClick(Editor(), Qt::Key_F2);
            } else if (choice < 54) {
                const char c = keys[pick(int(sizeof(keys) - 1))];
                event = std::string("key '") + c + "'";
                const bool take = takes(m.Result(std::string(1, c), false));
                QTest::keyClick(Editor(), c);
                m.Begin();
                m.Edit(std::string(1, c), false, take);
            } else if (choice < 58) {
                event = "Backspace";
                const bool take = takes(m.Result(std::string(), true));
                QTest::keyClick(Editor(), Qt::Key_Backspace);
                m.Begin();
                m.Edit(std::string(), true, take);
            } else if (choice < 70) {
                const std::string text = pastes[pick(int(std::size(pastes)))];
                event = "paste '" + text + "'";
                const bool take = takes(m.Result(text, false));
                QApplication::clipboard()->setText(QString::fromStdString(text));
                QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
                m.Begin();
                m.Edit(text, false, take);
            } else if (choice < 80) {
                const Qt::Key caretKeys[]
                    = { Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Up, Qt::Key_Down };
                const Qt::Key key = caretKeys[pick(6)];
                event = "caret key " + std::to_string(int(key));
                const int size = int(m.text.size());
                const bool selected = m.selectionStart >= 0;
                m.Begin();
                switch (key) {
                case Qt::Key_Left:
                    m.Deselect(selected ? m.selectionStart : std::max(0, m.caret - 1));
                    break;
                case Qt::Key_Right:
                    m.Deselect(selected ? m.selectionStart + m.selectionLength : std::min(size, m.caret + 1));
                    break;
                case Qt::Key_Home:
                    m.Deselect(0);
                    break;
                case Qt::Key_End:
                    m.Deselect(size);
                    break;
                default:
                    break; // Up and Down have nowhere to go in a one-row table
                }
                QTest::keyClick(Editor(), key);
                m.armed = false;
            } else if (choice < 88) {
                event = "Enter";
                QTest::keyClick(Editor(), Qt::Key_Return);
                m.EndEntry(valueTakes);
                m.taken = m.text;
                m.armed = true;
            } else if (choice < 93) {
                event = "Escape";
                QTest::keyClick(Editor(), Qt::Key_Escape);
                if (m.text != m.taken) {
                    m.text = m.taken;
                    m.SelectAll();
                    m.armed = true;
                    m.open = false;
                    m.users = false;
                }
            } else if (choice < 100) {
                event = "Tab";
                QTest::keyClick(Editor(), Qt::Key_Tab);
                m.EndEntry(valueTakes);
                m.shown = false;
            } else if (choice < 108) {
                const char c = padKeys[pick(int(sizeof(padKeys) - 1))];
                event = std::string("the pad's '") + c + "'";
                const bool take = takes(m.Result(std::string(1, c), false));
                TypePadKeys(QString(QLatin1Char(c)));
                m.Begin();
                m.Edit(std::string(1, c), false, take);
            } else if (choice < 110) {
                event = "the pad's Enter";
                TypePadKeys(QStringLiteral("\n"));
                m.EndEntry(valueTakes);
                m.taken = m.text;
                m.armed = true;
            } else if (choice < 115) {
                // The menu's Paste, or its Delete where something is selected.
                const bool erase = m.selectionStart >= 0 && pick(2) == 0;
                const std::string text = erase ? std::string() : pastes[pick(int(std::size(pastes)))];
                event = erase ? std::string("the menu's Delete") : "the menu's Paste of '" + text + "'";
                const bool take = takes(m.Result(text, false));
                if (!erase)
                    QApplication::clipboard()->setText(QString::fromStdString(text));
                const QPoint at(2 + pick(std::max(1, Editor()->width() - 4)), Editor()->height() / 2);
                EXPECT_TRUE(ChooseInContextMenu(
                    Editor(), at, erase ? QStringLiteral("Delete") : QStringLiteral("Paste")))
                    << event;
                m.Begin();
                m.Edit(text, false, take, true);
            } else if (choice < 120) {
                const std::string text = pastes[pick(int(std::size(pastes)))];
                QPoint at(2 + pick(std::max(1, Editor()->width() - 4)), Editor()->height() / 2);
                const int position = Editor()->cursorPositionAt(at);
                event = "drop of '" + text + "' at " + std::to_string(position);
                // Where it falls, in place of nothing.
                Model dropped = m;
                dropped.Deselect(position);
                const bool take = takes(dropped.Result(text, false));
                DropText(Editor(), at, QString::fromStdString(text));
                m.Begin();
                if (take) {
                    dropped.open = m.open;
                    dropped.start = m.start;
                    m = dropped;
                    m.Edit(text, false, true);
                } else {
                    // The selection before the drag comes back, and the entry's text; told, and typed
                    // nothing.
                    m.Refuse();
                }
            } else {
                event = "a turn of the wheel";
                WheelAt(Editor(),
                    QPoint(2 + pick(std::max(1, Editor()->width() - 4)), Editor()->height() / 2),
                    pick(2) == 0 ? 1 : -1);
            }
            Settle();
            events.push_back(event);
            const std::string difference = Compare(m);
            if (!difference.empty()) {
                std::string list;
                for (const std::string& e : events)
                    list += "\n  " + e;
                ADD_FAILURE() << "seed " << seed << ", sequence " << sequence << ", after:" << list << "\n"
                              << difference;
                return;
            }
        }
        // What the record holds is what the editor showed last.
        ASSERT_EQ(Stored().toStdString(), m.text) << "seed " << seed << ", sequence " << sequence;
    }
}

// The faults the model is there for, as a user met them: a paste after a refused paste joined the old number.
TEST_F(CellEditingSequence, APasteAfterARefusedPasteReplacesTheNumber)
{
    auto paste = [this](const char* text) {
        QApplication::clipboard()->setText(QString::fromLatin1(text));
        QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
        Settle();
    };
    auto clickCell = [this] {
        if (QApplication::focusWidget() == Editor())
            SingleClick(Editor(), Editor()->rect().center());
        else
            SingleClick(m_table, m_table->CellRect(1, 1).center());
        Settle();
    };
    clickCell();
    paste("0,02");
    EXPECT_EQ(Stored().toStdString(), "0,02");
    // Taken with Enter, then clicked again: the refused paste gives back the value of that entry.
    QTest::keyClick(Editor(), Qt::Key_Return);
    Settle();
    clickCell();
    paste("0.02 m");
    EXPECT_EQ(m_host.messages.size(), 1);
    EXPECT_EQ(Stored().toStdString(), "0,02");
    clickCell();
    EXPECT_EQ(Editor()->selectedText().toStdString(), "0,02") << "the click selects the whole number";
    paste("1e-2");
    EXPECT_EQ(Stored().toStdString(), "1e-2");
    EXPECT_EQ(m_host.messages.size(), 1);
}

} // namespace

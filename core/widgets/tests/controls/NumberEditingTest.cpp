// SPDX-License-Identifier: MIT
// The program's number edits (the bound edit with a range, the validating edit) on the display, driven
// through input events: a double click into a number selects the whole number, so that a decimal typed over
// it is taken whole, and a key the edit refuses leaves text, caret and selection as they were and is told
// once.
#include "../KeyTyping.h"
#include "../PointerClicks.h"
#include "BoundEdits.h"
#include "MessageHost.h"
#include "TLS_Typ.h"
#include "ValidatingEdits.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One of the number edits on a shown, active window, holding "0.24"; the bound one writes into a record.
struct EditBench {
    EditBench(bool bound)
    {
        new QVBoxLayout(&window);
        record->AddTypedField(lkText, 12, false, QStringLiteral("Thickness"));
        record->SetString(0, QStringLiteral("0.24"));
        if (bound) {
            auto* edit = new tedit_typ(&window);
            edit->AttachData(record.get(), 0);
            edit->SetRange(ckFloat, 1e-9, 1e30);
            line = edit;
        } else {
            auto* edit = new TVELMEdit(&window);
            edit->SetEditType(TVELMEdit::etFloat);
            edit->setText(QStringLiteral("0.24"));
            line = edit;
        }
        window.layout()->addWidget(line);
        window.resize(240, 60);
        window.show();
        window.activateWindow();
    }

    // The end of the text, where a double click falls on its last characters.
    QPoint TextEnd() const
    {
        const QRect contents = line->contentsRect();
        return QPoint(
            contents.left() + line->fontMetrics().horizontalAdvance(line->text()), contents.center().y());
    }

    QWidget window;
    std::unique_ptr<TLS_Typ> record = std::make_unique<TLS_Typ>(QStringLiteral("Layer"));
    QLineEdit* line = nullptr;
};

struct Case {
    const char* name;
    std::function<void(EditBench&)> start; // how the user comes to type
    const char* typed;
    const char* text; // the edit's text afterwards
    const char* selected; // its selected text
    int caret; // the caret's position (-1: not checked)
    int told; // messages that tell a refusal
};

const Case kCases[] = {
    { "double click then a decimal", [](EditBench& b) { DoubleClickAt(b.line, b.TextEnd()); }, "0.3", "0.3",
        "", 3, 0 },
    { "double click then a smaller decimal", [](EditBench& b) { DoubleClickAt(b.line, b.TextEnd()); }, "0.05",
        "0.05", "", 4, 0 },
    // The refusal ends the entry that typed 0.0: the number that stood before it comes back, all of it
    // selected.
    { "a second point after 0.0",
        [](EditBench& b) {
            ClickAt(b.line);
            QTest::keyClick(b.line, Qt::Key_A, Qt::ControlModifier);
            TypeKeys(QStringLiteral("0.0"));
        },
        ".", "0.24", "0.24", 4, 1 },
    { "a sign over the whole number",
        [](EditBench& b) {
            ClickAt(b.line);
            QTest::keyClick(b.line, Qt::Key_A, Qt::ControlModifier);
        },
        "-", "0.24", "0.24", -1, 1 },
    { "a letter at the end",
        [](EditBench& b) {
            ClickAt(b.line);
            QTest::keyClick(b.line, Qt::Key_End);
        },
        "x", "0.24", "", 4, 1 },
};

class NumberEditing : public ::testing::TestWithParam<bool> { };

TEST_P(NumberEditing, DoubleClickTakesTheNumberWholeAndARefusedKeyChangesNothing)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageHost host;
        host.fallbackAnswer = MessageAnswer::Ok;
        const ScopedMessageHost scope(host);
        EditBench bench(GetParam());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&bench.window));
        c.start(bench);
        const int toldBefore = int(host.messages.size());
        TypeKeys(QString::fromLatin1(c.typed));
        QTest::qWait(20);
        EXPECT_EQ(bench.line->text().toStdString(), c.text);
        EXPECT_EQ(bench.line->selectedText().toStdString(), c.selected);
        if (c.caret >= 0) {
            EXPECT_EQ(bench.line->cursorPosition(), c.caret);
        }
        EXPECT_EQ(int(host.messages.size()) - toldBefore, c.told);
        if (GetParam()) {
            EXPECT_EQ(bench.record->GetString(0).toStdString(), c.text);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, NumberEditing, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "BoundEdit" : "ValidatingEdit"; });

} // namespace

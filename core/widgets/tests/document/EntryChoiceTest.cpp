// SPDX-License-Identifier: MIT
// The entry choice of shared V4P files driven offscreen: texts, preselection, OK, Abort, help and a
// screenshot in the build folder.
#include "../ModalDriver.h"
#include "TForm_GemDateiAuswahl.h"
#include "TVELMDialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Stands in for the help system and keeps the requested numbers in order, so a test can compare
// them.
class RecordingHelp final : public ContextHelp {
public:
    void ShowContext(int helpContext) override { shown.push_back(helpContext); }
    std::vector<int> shown;
};

// Calls `choose` and, from inside the modal loop it opens, runs `act` on the shown entry choice.
int DriveEntryChoice(
    const std::function<int()>& choose, const std::function<void(TForm_GemDateiAuswahl&)>& act)
{
    // Filled when `choose` returns, which is after the modal loop has ended. `act` therefore has
    // to close the form, here by clicking a button.
    int result = 0;
    DriveModal<TForm_GemDateiAuswahl>([&] { result = choose(); }, act);
    return result;
}

} // namespace

TEST(EntryChoiceTest, ThePreselectedEntryIsTakenWithOkAndNothingWithAbort)
{
    const QStringList entries { QStringLiteral("CALVANE"), QStringLiteral("VELM1D"),
        QStringLiteral("OTHER") };
    // The expected value is the row of the chosen entry, or -1 after Abort whatever is selected. A
    // preselection outside the three entries, -1 or 7, falls back to row 0.
    const struct {
        int preselected;
        int pick; // -1: keep the preselection
        bool ok;
        int expected;
    } rows[] = { { 1, -1, true, 1 }, { 1, 2, true, 2 }, { 1, -1, false, -1 }, { -1, -1, true, 0 },
        { 7, -1, true, 0 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.preselected << " " << row.pick << " " << row.ok);
        const int chosen = DriveEntryChoice(
            [&] {
                return ChooseSharedProjectEntry(QStringLiteral("/data/shared.v4p"), entries, row.preselected);
            },
            [&](TForm_GemDateiAuswahl& form) {
                EXPECT_TRUE(form.isModal());
                EXPECT_EQ(form.windowTitle(), QStringLiteral("Reading from shared Project File"));
                EXPECT_EQ(form.FileNameLabel()->text(), QStringLiteral("/data/shared.v4p"));
                ASSERT_EQ(form.EntryList()->count(), 3);
                // Rows with a pick move the selection away from the preselected entry first, so {
                // 1, 2, true, 2 } shows that OK takes the current row and not the one passed in.
                if (row.pick >= 0)
                    form.EntryList()->setCurrentRow(row.pick);
                (row.ok ? form.OkButton() : form.AbortButton())->click();
            });
        EXPECT_EQ(chosen, row.expected);
    }
}

TEST(EntryChoiceTest, HelpOpensContext80AndTheFormIsShown)
{
    RecordingHelp help;
    ScopedContextHelp scoped(help);
    // Built directly and not through ChooseSharedProjectEntry, so no modal loop runs and the test
    // can go on using the form after the click.
    TForm_GemDateiAuswahl form(
        QStringLiteral("/data/shared.v4p"), { QStringLiteral("VELM1D"), QStringLiteral("OTHER") }, 0);
    EXPECT_EQ(form.OkButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.AbortButton()->text(), QStringLiteral("Abort"));
    // The ampersand marks the shortcut letter; Qt does not draw it as such but keeps it in the
    // text.
    EXPECT_EQ(form.HelpButton()->text(), QStringLiteral("&Help"));
    form.HelpButton()->click();
    // The click is handled before it returns, so the number is already recorded here.
    EXPECT_EQ(help.shown, std::vector<int>({ 80 }));
    form.show();
    // The path is relative, so the picture lands in the working directory of the run; the check
    // fails if it cannot be written.
    EXPECT_TRUE(form.grab().toImage().save(QStringLiteral("core_widgets_entry_choice.png")));
}

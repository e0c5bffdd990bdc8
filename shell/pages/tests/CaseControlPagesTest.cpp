// SPDX-License-Identifier: MIT
// The case and control pages offscreen: the copy box rules and Copy Over, renaming the case's node, the
// numerics bindings and visibility rules, the step lists' mapping, renumbering the profiles after New and
// Delete, and one screenshot of each page in the build folder.
#include "BoundEdits.h"
#include "MessageHost.h"
#include "ProgramContext.h"
#include "RecordingShell.h"
#include "TBauteil_LSR.h"
#include "TForm_Variante.h"
#include "TForm_ZeitProfileVerlaufe.h"
#include "TInfo.h"
#include "TSteuerParameter_LSR.h"
#include "TTabela.h"
#include "TVariante_LSR.h"
#include "UnitSystem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(22, 0)); };
        MessageInfo().Reset(nullptr);
    }
    TVariante_LSR& AddCase(const QString& name)
    {
        auto& c = static_cast<TVariante_LSR&>(cases.Add(std::make_unique<TVariante_LSR>()));
        c.SetString(TVariante_LSR::fName, name);
        c.Position = cases.Count() - 1;
        return c;
    }
    void Save(QWidget& w, const char* file)
    {
        w.resize(760, 560);
        w.show();
        QTest::qWait(20);
        EXPECT_TRUE(
            w.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(file))));
    }

    ProgramContext context;
    ScopedProgramContext scopedContext { context };
    RecordingShell shell;
    ScopedShell scopedShell { shell };
    ScriptedMessageHost host;
    ScopedMessageHost scopedHost { host };
    TLista_TVariante_LSR cases;
    ScopedOpenProjectCases scopedCases { cases };
};

} // namespace

TEST_F(PagesTest, CopyBoxFollowsTheCasesFlagsAndSource)
{
    TForm_Variante page;
    EXPECT_EQ(page.Kind(), InputPageKind::Case);
    TVariante_LSR& first = AddCase(QStringLiteral("Wall A"));
    page.Bind(&first);
    EXPECT_TRUE(page.GroupBox1->isHidden()) << "one case: no copy box";

    TVariante_LSR& second = AddCase(QStringLiteral("Wall B"));
    AddCase(QStringLiteral("Wall C"));
    page.Bind(&second);
    EXPECT_FALSE(page.GroupBox1->isHidden());
    ASSERT_EQ(page.ListBox1->count(), 2);
    EXPECT_EQ(page.ListBox1->item(0)->text(), QStringLiteral("Case 1: Wall A"));
    EXPECT_EQ(page.ListBox1->item(1)->text(), QStringLiteral("Case 3: Wall C"));
    EXPECT_EQ(page.ListBox1->currentRow(), 0);
    EXPECT_TRUE(page.Button1->isEnabled());
    for (QCheckBox* c : page.checkBoxes)
        EXPECT_TRUE(c->isChecked());

    // The flags and the source live in the case; all boxes cleared disables Copy Over.
    page.ListBox1->setCurrentRow(1);
    EXPECT_EQ(second.CopySourcePosition, 1);
    for (QCheckBox* c : page.checkBoxes)
        c->setChecked(false);
    EXPECT_FALSE(page.Button1->isEnabled());
    EXPECT_FALSE(second.CopyFlags[0]);
    page.checkBoxes[0]->setChecked(true);
    EXPECT_TRUE(page.Button1->isEnabled());

    // Rebinding shows the remembered state; a position beyond the list selects entry 0.
    page.Bind(&first);
    page.Bind(&second);
    EXPECT_EQ(page.ListBox1->currentRow(), 1);
    EXPECT_TRUE(page.checkBoxes[0]->isChecked());
    EXPECT_FALSE(page.checkBoxes[1]->isChecked());
    second.CopySourcePosition = 7;
    page.Bind(&second);
    EXPECT_EQ(page.ListBox1->currentRow(), 0);

    // Copy Over of the assembly from "Wall A" takes the component name only with its group.
    first.Component().SetString(TBauteil_LS::fName, QStringLiteral("Brick"));
    first.Component().SetLongInt(TBauteil_LS::fOrientationID, 5);
    page.Button1->click();
    EXPECT_EQ(second.Component().GetString(TBauteil_LS::fName), QStringLiteral("Brick"));
    EXPECT_NE(second.Component().GetLongInt(TBauteil_LS::fOrientationID), 5);
    Save(page, "case_page.png");
    page.Bind(nullptr);
}

TEST_F(PagesTest, CaseNameEditRenamesTheRecordAndItsNode)
{
    TForm_Variante page;
    TVariante_LSR& c = AddCase(QStringLiteral("Wall A"));
    c.AddToTree(0, TreeNodeHandle());
    page.SetCase(&c);
    EXPECT_EQ(page.e0->text(), QStringLiteral("Wall A"));
    page.e0->setFocus();
    page.e0->selectAll();
    QTest::keyClicks(page.e0, QStringLiteral("Roof"));
    EXPECT_EQ(c.CaseName(), QStringLiteral("Roof"));
    EXPECT_TRUE(shell.NodeCaption(c.Node).contains(QStringLiteral("Roof")))
        << shell.NodeCaption(c.Node).toStdString();
    page.SetCase(nullptr);
}

// Beside "Time Steps[h]" the page says what a step longer than the climate data's interval does: the run
// divides each data interval into whole steps, so 6 h with hourly data runs hourly.
TEST_F(PagesTest, TheTimeStepFieldSaysWhatALongerStepDoes)
{
    TForm_ZeitProfileVerlaufe page;
    TVariante_LSR& c = AddCase(QStringLiteral("Wall A"));
    TSteuerParameter_LSR& control = c.ControlParameters();
    page.Bind(&control);
    page.resize(760, 560);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.tedit_typ2->setFocus();
    page.tedit_typ2->selectAll();
    QTest::keyClicks(page.tedit_typ2, QStringLiteral("6"));
    EXPECT_EQ(control.Numerik().GetString(TNumerik_LSR::fTimestep), QStringLiteral("6"));

    auto* note = page.findChild<QLabel*>(QStringLiteral("lblTimeStepNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("interval"))) << note->text().toStdString();
    // Beside the field, on its row, and read whole.
    const QRect field = page.tedit_typ2->geometry();
    const QRect text = note->geometry();
    EXPECT_GE(text.left(), field.right());
    EXPECT_LT(text.top(), field.bottom());
    EXPECT_LE(note->heightForWidth(note->width()), note->height());
    EXPECT_TRUE(page.rect().contains(note->mapTo(&page, note->rect().bottomRight())));
    EXPECT_TRUE(page.grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("time_step_note.png"))));
}

TEST_F(PagesTest, ControlPageBindsNumericsAndRenumbersProfiles)
{
    TForm_ZeitProfileVerlaufe page;
    TVariante_LSR& c = AddCase(QStringLiteral("Wall A"));
    TSteuerParameter_LSR& control = c.ControlParameters();
    TNumerik_LSR& n = control.Numerik();
    page.Bind(&control);
    EXPECT_EQ(page.tabela1->ileSpalten(), 4);
    EXPECT_EQ(page.tabela1->OpisKolumn().value(4), QStringLiteral("Hour"));
    EXPECT_EQ(page.tabela1->LabelText(), QStringLiteral("Start & End / Profiles"));

    // A new case shows "3" steps and "5" stages; the lists store position + 2 and position + 1.
    EXPECT_EQ(page.coxSteps->currentText(), QStringLiteral("3"));
    EXPECT_EQ(page.coxMaxStage->currentText(), QStringLiteral("5"));
    page.coxSteps->setCurrentIndex(0);
    EXPECT_EQ(n.ATSCStepCount(), 2);
    // The list shows the stored counts, so the entry is the count a run uses.
    page.coxSteps->setCurrentText(QStringLiteral("15"));
    EXPECT_EQ(n.ATSCStepCount(), 15);
    EXPECT_EQ(page.coxSteps->itemText(page.coxSteps->count() - 1), QStringLiteral("16"));
    page.coxMaxStage->setCurrentIndex(0);
    EXPECT_EQ(n.ATSCMaxStageCount(), 1);

    // Visibility and enable rules follow the boxes; the dependent value stays.
    page.show();
    n.SetBoolean(TNumerik_LSR::fHeatOfEvaporationTempDep, true);
    page.Bind(&control);
    page.checkB7->setChecked(true);
    EXPECT_FALSE(page.rdgThermalCondID->isHidden());
    page.checkB7->setChecked(false);
    EXPECT_FALSE(n.GetBoolean(TNumerik_LSR::fHeatTransport));
    EXPECT_TRUE(page.rdgThermalCondID->isHidden());
    page.checkB10->setChecked(true);
    EXPECT_FALSE(page.checkB14->isEnabled());
    EXPECT_TRUE(page.checkB14->isChecked());
    page.cbxUseATSC->setChecked(false);
    EXPECT_TRUE(page.pnlATSC->isHidden());
    page.cbxUseATSC->setChecked(true);
    EXPECT_FALSE(page.pnlATSC->isHidden());
    page.rdgGeometry->SetItemIndex(1);
    EXPECT_EQ(n.GetLongInt(TNumerik_LSR::fCoordSysID), 1);
    EXPECT_FALSE(page.pnlCircular->isHidden());
    page.rdgGeometry->SetItemIndex(0);
    EXPECT_TRUE(page.pnlCircular->isHidden());
    EXPECT_TRUE(page.lblR0->text().startsWith(QStringLiteral("R0 [")));

    // Out-of-range text is refused by the focused edits.
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.tedit_typ2->setFocus();
    EXPECT_FALSE(page.tedit_typ2->IsValidInput(QStringLiteral("2000")));
    EXPECT_TRUE(page.tedit_typ2->IsValidInput(QStringLiteral("0.5")));
    page.PageControl1->setCurrentIndex(1);
    page.rdgGeometry->SetItemIndex(1);
    page.ettR0->setFocus();
    EXPECT_FALSE(page.ettR0->IsValidInput(QStringLiteral("0.0001")));
    {
        // In IP R0 shows inches and checks 0.001 to 100000 m in inches: 0.01 in (0.25 mm) is refused and
        // 1000000 in (25.4 km) taken, the other way round than in SI.
        constexpr double kMetreToInch = 1.0 / 0.0254;
        EXPECT_TRUE(page.ettR0->IsValidInput(QStringLiteral("0.01")));
        EXPECT_FALSE(page.ettR0->IsValidInput(QStringLiteral("1000000")));
        UnitSystemScope ip(1);
        const auto [minimum, maximum] = page.ettR0->CheckedRange();
        EXPECT_NEAR(minimum, 0.001 * kMetreToInch, 1e-12);
        EXPECT_NEAR(maximum, 100000 * kMetreToInch, 1e-6);
        EXPECT_FALSE(page.ettR0->IsValidInput(QStringLiteral("0.01")));
        EXPECT_TRUE(page.ettR0->IsValidInput(QStringLiteral("1000000")));
        EXPECT_EQ(RangeRefusal(ckFloat, minimum, maximum, QStringLiteral("0.01")).toStdString(),
            QStringLiteral("\"0.01\" is not a number from %1 to %2.")
                .arg(QString::number(0.001 * kMetreToInch, 'g', 6),
                    QString::number(100000 * kMetreToInch, 'g', 6))
                .toStdString());
    }

    // Renumbering after New and Delete: first "Start", last "End", others empty.
    auto labels = [&] {
        QStringList l;
        for (int i = 0; i < control.Profiles().Count(); ++i)
            l << control.Profiles().Profile(i)->GetString(TZeitProfil_LSR::fStartEndLabel);
        return l;
    };
    ASSERT_EQ(control.Profiles().Count(), 2);
    page.tabela1->ButtonAction(TTabela::bkNew);
    ASSERT_EQ(control.Profiles().Count(), 3);
    EXPECT_EQ(labels(), (QStringList { QStringLiteral("Start"), QString(), QStringLiteral("End") }));
    host.fallbackAnswer = MessageAnswer::Yes;
    page.tabela1->ButtonAction(TTabela::bkDelete);
    page.tabela1->ButtonAction(TTabela::bkDelete);
    ASSERT_EQ(control.Profiles().Count(), 1);
    EXPECT_EQ(labels(), QStringList { QStringLiteral("Start") });
    page.tabela1->ButtonAction(TTabela::bkNew);
    page.SetActivePageIndex(1);
    Save(page, "control_page.png");
    page.SetActivePageIndex(0);
    Save(page, "control_page_profiles.png");
    page.Bind(nullptr);
}

// R0 typed into with real keys and left with Tab. An input only begun ("e", "1e-", "0" below 0.001 m) is
// no radius: the field and the record keep the radius that stood before the entry, and a message tells it.
TEST_F(PagesTest, RadiusLeftWithAnInputOnlyBegunKeepsTheOneThatStood)
{
    TForm_ZeitProfileVerlaufe page;
    TVariante_LSR& c = AddCase(QStringLiteral("Wall A"));
    TSteuerParameter_LSR& control = c.ControlParameters();
    TNumerik_LSR& n = control.Numerik();
    page.Bind(&control);
    page.resize(760, 560);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.PageControl1->setCurrentIndex(1);
    page.rdgGeometry->SetItemIndex(1); // radial: R0 shown
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.ettR0->isVisible(); }, 2000));

    struct Row {
        const char* typed;
        const char* kept; // in the field and the record afterwards
        bool told;
    };
    const Row rows[] = {
        { "Sweep A", "0.5", true }, // letters refused on the way; the "e" they let through is no radius
        { "Swe", "0.5", true },
        { "e", "0.5", true },
        { "1e-", "0.5", true },
        { "0", "0.5", true },
        { "2.5", "2.5", false },
        { "1e-2", "1e-2", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        n.SetString(TNumerik_LSR::fR0, QStringLiteral("0.5"));
        page.ettR0->ShowBuffer();
        QTest::mouseClick(page.ettR0, Qt::LeftButton, {}, page.ettR0->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.ettR0->hasFocus(); }, 2000));
        QTest::keyClick(page.ettR0, Qt::Key_A, Qt::ControlModifier);
        const qsizetype before = host.messages.size();
        QTest::keyClicks(page.ettR0, QLatin1String(row.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::qWait(40);
        EXPECT_FALSE(page.ettR0->hasFocus());
        EXPECT_EQ(n.GetString(TNumerik_LSR::fR0).toStdString(), row.kept);
        EXPECT_EQ(page.ettR0->text().toStdString(), row.kept);
        if (!row.told) {
            EXPECT_EQ(host.messages.size(), before);
            continue;
        }
        ASSERT_GT(host.messages.size(), before);
        EXPECT_TRUE(host.messages.back().text.contains(QStringLiteral("The field keeps \"0.5\".")))
            << host.messages.back().text.toStdString();
    }
}

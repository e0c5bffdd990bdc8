// SPDX-License-Identifier: MIT
// The options page driven offscreen: the unit switch asked and carried out through a spy main window that
// converts the project, declining, the heat-transfer form, the defaults, Abort and a screenshot.
#include "BoundEdits.h"
#include "DatabaseServices.h"
#include "MessageHost.h"
#include "ProgramContext.h"
#include "RecordingShell.h"
#include "TBauteil_LSR.h"
#include "TDane.h"
#include "TForm_Einstellungen.h"
#include "TInfo.h"
#include "TOptionen.h"
#include "TPQTable.h"
#include "TPTFiler.h"
#include "TSchicht.h"
#include "TVariante_LSR.h"
#include "Tstan.h"
#include "UnitSystem.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A main window that does what the real one does after a switch: the project follows the unit system
// and the surface transfer selection. It records its calls and whether the wait cursor was up.
class SpyShell final : public ApplicationShell {
public:
    // The project is held by reference and not owned, so it must outlive the shell; the fixture
    // declares it first for that reason.
    explicit SpyShell(TDaneR& project)
        : m_project(project)
    {
    }
    // The tree part of the shell is inert: empty handles and null records are enough, since these
    // tests read only the two recorded calls and the project.
    TreeNodeHandle AddChild(TreeNodeHandle, const QString&, int, int, TLS_Typ*) override { return {}; }
    void SetNodeCaption(TreeNodeHandle, const QString&) override { }
    QString NodeCaption(TreeNodeHandle) const override { return {}; }
    TLS_Typ* NodeRecord(TreeNodeHandle) const override { return nullptr; }
    TreeNodeHandle NodeParent(TreeNodeHandle) const override { return {}; }
    std::vector<TreeNodeHandle> Children(TreeNodeHandle) const override { return {}; }
    void SelectNode(TreeNodeHandle) override { }
    TreeNodeHandle SelectedNode() const override { return {}; }
    void ClearProjectPopupMenu() override { }
    void EnableControls(bool) override { }
    // Stands in for the main window's reaction. The order is call name, cursor sample, surface
    // transfer, then conversion, so the cursor is seen as the page left it when calling.
    void UnitSystemChanged() override
    {
        calls << QStringLiteral("UnitSystemChanged");
        // overrideCursor() is null while no override is set, so it is tested before its shape is
        // read. Every call overwrites the flag.
        waitCursor = QGuiApplication::overrideCursor()
            && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        m_project.UpdateSurfaceTransfer();
        // Converts only when the project's stored system differs from the one in force. A change
        // of the heat-transfer form alone also ends up here, with 0 on both sides, and must leave
        // the layer's numbers as they are.
        if (m_project.GetSmallInt(TDane::fSystemUnitID) != GetUnitSystem())
            m_project.ApplyUnitSystem();
    }
    bool ActivateSelectedNode() override
    {
        calls << QStringLiteral("ActivateSelectedNode");
        return true;
    }
    void UpdateProjectCaption() override { }
    void NotifyPostProcsClosed() override { }
    // A reference has to be returned, so a RecordingShell member supplies the page.
    InputPage& InputPageOf(InputPageKind kind) override { return m_recording.InputPageOf(kind); }
    void DockInputPage(InputPage&) override { }

    QStringList calls;
    bool waitCursor = false;

private:
    TDaneR& m_project;
    RecordingShell m_recording;
};

// Member order matters here: each scope object is declared after the object it installs and is
// therefore destroyed before it, and the shell comes after the project it refers to.
class OptionsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Counts how often the page asks for the database help windows to be released; the rows
        // below expect this only when the unit system really changes.
        services.releaseDatabaseHelpWindows = [this] { ++released; };
        // Relies on a fresh project already having one case, whose component becomes the current
        // one that the page reads and writes.
        TVariante_LSR& first = *project.Cases().At(0);
        context.currentComponent = &first.Component();
        // The list takes ownership through the unique_ptr; the fixture keeps a plain pointer to
        // the layer so that tests can look at its thickness after a conversion.
        layer = &static_cast<TSchicht&>(first.Component().Layers.Add(std::make_unique<TSchicht>(1)));
        // Chosen for an even result: 0.254 m divided by 0.0254 m per inch gives 10.
        layer->SetString(TSchicht::fThickness, QStringLiteral("0.254"));
        MessageInfo().Reset(nullptr);
    }
    TOberflacheUbergang_LSR& Surface() { return context.currentComponent->Surface; }
    int SurfaceForm() { return Surface().GetSmallInt(TOberflacheUbergang_LSR::fHeatTransferForm); }

    UnitSystemScope si { 0 };
    ProgramContext context;
    ScopedProgramContext scopedContext { context };
    DatabaseServices services;
    ScopedDatabaseServices scopedServices { services };
    int released = 0;
    ScriptedMessageHost host;
    ScopedMessageHost scopedHost { host };
    ScopedFilerSlot slot;
    TDaneR project;
    SpyShell shell { project };
    ScopedShell scopedShell { shell };
    Tstan state;
    TSchicht* layer = nullptr;
};

} // namespace

TEST_F(OptionsPageTest, ThePageShowsTheCurrentSystemAndTheComponentsHeatTransferForm)
{
    // Set before the page is built, because the constructor takes its selection from the
    // component.
    Surface().SetSmallInt(TOberflacheUbergang_LSR::fHeatTransferForm, 0);
    TForm_Einstellungen page(&state);
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Options : Unit System"));
    EXPECT_TRUE(page.RadioButtonSI()->isChecked());
    EXPECT_EQ(page.RadioButtonSI()->text(), QStringLiteral("SI (International System of Units)"));
    EXPECT_EQ(page.RadioButtonIP()->text(), QStringLiteral("IP (Inch-Pound System of Units)"));
    EXPECT_EQ(page.HeatTransfer()->title(), QStringLiteral("Heat Transfer"));
    EXPECT_EQ(page.UseAsDefault()->text(), QStringLiteral("Use as default"));
    EXPECT_EQ(page.OkButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(page.AbortButton()->text(), QStringLiteral("Abort"));
    EXPECT_EQ(page.HelpButton()->text(), QStringLiteral("&Help"));
    EXPECT_EQ(TForm_Einstellungen::HelpContextId, 1014);
    EXPECT_EQ(page.HeatTransfer()->ItemIndex(), 0);
    // The second argument of PQUnitText is the unit system, 0 here and 1 for the IP list below.
    // Building the expected texts from the same table keeps the test independent of the exact unit
    // spelling.
    const QStringList si { QStringLiteral("Coefficient [") + PQUnitText(13, 0, false) + u']',
        QStringLiteral("Resistance [") + PQUnitText(10, 0, false) + u']' };
    EXPECT_EQ(page.HeatTransfer()->Items(), si);

    // Clicking IP rebuilds the items in IP units and keeps the selection; the system in force stays SI.
    page.RadioButtonIP()->click();
    const QStringList ip { QStringLiteral("Coefficient [") + PQUnitText(13, 1, false) + u']',
        QStringLiteral("Resistance [") + PQUnitText(10, 1, false) + u']' };
    EXPECT_EQ(page.HeatTransfer()->Items(), ip);
    // Without this check the rebuild would also seem to work if both systems gave the same texts.
    EXPECT_NE(ip, si);
    EXPECT_EQ(page.HeatTransfer()->ItemIndex(), 0);
    EXPECT_EQ(GetUnitSystem(), 0);
    page.RadioButtonSI()->click();
    EXPECT_EQ(page.HeatTransfer()->Items(), si);

    page.show();
    const QImage shot = page.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // The relative name puts the picture into the directory the test is run from.
    EXPECT_TRUE(shot.save(QStringLiteral("shell_options_page.png")));
}

TEST_F(OptionsPageTest, OkSwitchesAfterTheRoundingQuestionAndTheMainWindowConvertsTheProject)
{
    // One pass through the dialog: the scripted answer and the optional form change go in, the
    // remaining members are the state expected afterwards.
    struct Row {
        const char* what;
        int answer;
        bool changeForm; // pick coefficients instead of resistances
        int system;
        QStringList calls;
        int released;
        double thickness; // the layer's thickness text afterwards
    };
    // The expected order: the project is converted first, and only then is the selected node
    // activated again.
    const QStringList refresh { QStringLiteral("UnitSystemChanged"), QStringLiteral("ActivateSelectedNode") };
    const Row rows[] = {
        { "Yes: switched and converted", MessageAnswer::Yes, false, 1, refresh, 1, 10.0 },
        { "No: unchanged, the page still closes", MessageAnswer::No, false, 0, {}, 0, 0.254 },
        { "No with another form: only the form changes", MessageAnswer::No, true, 0, refresh, 0, 0.254 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        {
            // An earlier Yes leaves system 1 in force. The scope sets 0, and Keep makes that last
            // beyond the closing brace, so each row starts in SI.
            UnitSystemScope reset(0);
            reset.Keep();
        }
        // The first row converts the project, so its stored system and the thickness text are both
        // put back. With a stale 1 here, the shell would see a difference in the third row and
        // convert although the answer was No.
        project.SetSmallInt(TDane::fSystemUnitID, 0);
        layer->SetString(TSchicht::fThickness, QStringLiteral("0.254"));
        // Starts from resistance, index 1, so that picking index 0 below is a real change.
        Surface().SetSmallInt(TOberflacheUbergang_LSR::fHeatTransferForm, 1);
        shell.calls.clear();
        host.messages.clear();
        host.answers = { row.answer };
        released = 0;
        MessageInfo().Reset(nullptr);

        TForm_Einstellungen page(&state);
        page.RadioButtonIP()->click();
        // Follows the IP click, which rebuilds the items but keeps the selection, so only this
        // line alters the form.
        if (row.changeForm)
            page.HeatTransfer()->SetItemIndex(0);
        page.OkButton()->click();
        EXPECT_EQ(page.result(), QDialog::Accepted);
        // Must be an ASSERT, since front() on an empty list is undefined.
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_EQ(host.messages.front().text,
            QStringLiteral("Attention !\nRounding errors are possible.\nContinue ?"));
        EXPECT_EQ(GetUnitSystem(), row.system);
        EXPECT_EQ(shell.calls, row.calls);
        EXPECT_EQ(released, row.released);
        EXPECT_EQ(SurfaceForm(), row.changeForm ? 0 : 1);
        // The flag is written only inside UnitSystemChanged; in a row without calls it would still
        // hold the value of an earlier row.
        if (!row.calls.isEmpty())
            EXPECT_TRUE(shell.waitCursor);
        // Whatever the answer, the page has to take its wait cursor down again before it closes.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(project.GetSmallInt(TDane::fSystemUnitID), row.system);
        double value = 0;
        // The text is parsed back into a number and compared with a tolerance, so the number of
        // decimals written by the conversion does not matter.
        ASSERT_TRUE(CheckQuantityText(0, layer->GetString(TSchicht::fThickness), value));
        EXPECT_NEAR(value, row.thickness, 1e-6);
        // The program's defaults are untouched without "Use as default".
        EXPECT_EQ(state.Options().GetSmallInt(TOptionen::fUnitsID), 0);
        // Stays 1 even in the row where the component's own form goes to 0.
        EXPECT_EQ(state.Options().GetSmallInt(TOptionen::fHeattransferID), 1);
    }
    UnitSystemScope back(0);
    back.Keep();
}

TEST_F(OptionsPageTest, UseAsDefaultStoresSystemAndFormInTheProgramOptions)
{
    // One answer is enough: storing the defaults raises no second question.
    host.answers = { MessageAnswer::Yes };
    TForm_Einstellungen page(&state);
    page.RadioButtonIP()->click();
    page.HeatTransfer()->SetItemIndex(0);
    page.UseAsDefault()->setChecked(true);
    page.OkButton()->click();
    EXPECT_EQ(GetUnitSystem(), 1);
    EXPECT_EQ(state.Options().GetSmallInt(TOptionen::fUnitsID), 1);
    EXPECT_EQ(state.Options().GetSmallInt(TOptionen::fHeattransferID), 0);
    // The Yes left system 1 in force; 0 is set and kept for whatever runs next.
    UnitSystemScope back(0);
    back.Keep();
}

TEST_F(OptionsPageTest, AbortChangesNothing)
{
    TForm_Einstellungen page(&state);
    // No answer is scripted in this test. The empty message list below shows that clicking IP asks
    // nothing by itself and that the rounding question belongs to OK.
    page.RadioButtonIP()->click();
    page.HeatTransfer()->SetItemIndex(0);
    page.UseAsDefault()->setChecked(true);
    page.AbortButton()->click();
    EXPECT_EQ(page.result(), QDialog::Rejected);
    EXPECT_EQ(GetUnitSystem(), 0);
    // 1 is what a fresh component holds, as the test never sets it.
    EXPECT_EQ(SurfaceForm(), 1);
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(shell.calls.isEmpty());
    EXPECT_EQ(state.Options().GetSmallInt(TOptionen::fUnitsID), 0);
    EXPECT_EQ(state.Options().GetSmallInt(TOptionen::fHeattransferID), 1);
}

// SPDX-License-Identifier: MIT
// The climate record shows its sides in the real page host: a stand-in climate dialog is embedded in the
// tab sheet of the side, and a tab change goes through the project tree back to the record. The
// screenshot of the host lands beside the test program.
#include "DatabaseServices.h"
#include "FakeClimate.h"
#include "ProgramContext.h"
#include "RecordingShell.h"
#include "TForm_KlimaAuswahl.h"
#include "TKlima_LSR.h"
#include "TVELMDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// The recording shell's tree, with the real climate page host in place of its recording one.
class HostShell final : public ApplicationShell {
public:
    explicit HostShell(TForm_KlimaAuswahl& host)
        : m_host(host)
    {
    }
    TreeNodeHandle AddChild(
        TreeNodeHandle parent, const QString& caption, int image, int selectedImage, TLS_Typ* record) override
    {
        return tree.AddChild(parent, caption, image, selectedImage, record);
    }
    void SetNodeCaption(TreeNodeHandle node, const QString& caption) override
    {
        tree.SetNodeCaption(node, caption);
    }
    QString NodeCaption(TreeNodeHandle node) const override { return tree.NodeCaption(node); }
    TLS_Typ* NodeRecord(TreeNodeHandle node) const override { return tree.NodeRecord(node); }
    TreeNodeHandle NodeParent(TreeNodeHandle node) const override { return tree.NodeParent(node); }
    std::vector<TreeNodeHandle> Children(TreeNodeHandle node) const override { return tree.Children(node); }
    void SelectNode(TreeNodeHandle node) override { tree.SelectNode(node); }
    TreeNodeHandle SelectedNode() const override { return tree.SelectedNode(); }
    void ClearProjectPopupMenu() override { tree.ClearProjectPopupMenu(); }
    void EnableControls(bool enable) override { tree.EnableControls(enable); }
    void UnitSystemChanged() override { }
    bool ActivateSelectedNode() override { return tree.ActivateSelectedNode(); }
    void UpdateProjectCaption() override { }
    void NotifyPostProcsClosed() override { }
    InputPage& InputPageOf(InputPageKind kind) override
    {
        if (kind == InputPageKind::ClimateHost)
            return m_host;
        return tree.InputPageOf(kind);
    }
    void DockInputPage(InputPage& page) override
    {
        ++docked;
        page.Show();
    }

    RecordingShell tree;
    int docked = 0;

private:
    TForm_KlimaAuswahl& m_host;
};

// A climate dialog form that shows which side it edits.
class StubClimateForm : public TVELMDialogForm {
public:
    explicit StubClimateForm(TVELMDialog* dialog)
        : TVELMDialogForm(dialog)
        , side(new QLabel(this))
    {
        auto* caption = new QLabel(QStringLiteral("Climate file:"), this);
        caption->setGeometry(12, 12, 120, 24);
        side->setGeometry(140, 12, 300, 24);
        auto* file = new QLabel(QStringLiteral("(stand-in for the climate dialog)"), this);
        file->setGeometry(12, 48, 428, 24);
    }
    void SetData(const ModuleData& data) override
    {
        TVELMDialogForm::SetData(data);
        const std::shared_ptr<IClimate> climate = data.As<IClimate>();
        side->setText(climate ? climate->GetClimateFileName() : QString());
    }
    QLabel* side; // child of the form
};

class StubClimateDialog : public TVELMDialog {
protected:
    std::unique_ptr<TVELMDialogForm> CreateForm() override { return std::make_unique<StubClimateForm>(this); }
};

} // namespace

TEST(ClimateHostTest, SidesAreEmbeddedInTheirTabSheets)
{
    TForm_KlimaAuswahl host;
    HostShell shell(host);
    ScopedShell scopedShell(shell);
    ProgramContext context;
    ScopedProgramContext scopedContext(context);
    DatabaseServices services;
    auto exterior = std::make_shared<FakeClimate>(0);
    exterior->climateFileName = QStringLiteral("/climate/outdoor.epw");
    auto interior = std::make_shared<FakeClimate>(1);
    interior->climateFileName = QStringLiteral("(derived indoor climate)");
    services.exteriorClimate = exterior;
    services.interiorClimate = interior;
    ScopedDatabaseServices scopedServices(services);
    TVELMModuleFactory factory;
    ScopedModuleFactory scopedFactory(factory);
    RegisterModule<StubClimateDialog>(QStringLiteral("TClimateDialog"));

    const TreeNodeHandle caseNode = shell.AddChild({}, QStringLiteral("Case"), 1, 1, nullptr);
    TKlima_LSR record;
    record.BuildNodes(caseNode);
    const std::vector<TreeNodeHandle> sides = shell.Children(record.Node());
    ASSERT_EQ(sides.size(), 2u);

    record.NodeAction(SubPageNodeAction);
    EXPECT_TRUE(host.isVisible());
    EXPECT_EQ(host.Record(), &record);
    EXPECT_EQ(context.currentInputPage, &host);
    EXPECT_EQ(shell.SelectedNode(), sides[0]);
    EXPECT_EQ(host.ActivePageIndex(), 0);
    EXPECT_EQ(host.HelpContext(), 400);
    ASSERT_EQ(factory.LiveModules().size(), 1u);
    auto* dialog = dynamic_cast<StubClimateDialog*>(factory.LiveModules().front());
    ASSERT_NE(dialog, nullptr);
    auto* form = dynamic_cast<StubClimateForm*>(dialog->Form());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parent(), host.PageParent(0));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->side->text(), QStringLiteral("/climate/outdoor.epw"));
    EXPECT_EQ(form->size(), QSize(440, 72));
    EXPECT_EQ(exterior->Record(), &record);
    EXPECT_EQ(interior->Record(), &record);

    const QString shot
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("climate_host.png"));
    EXPECT_TRUE(host.grab().save(shot));

    // The interior tab: the tree selects the interior node, whose action moves the dialog there.
    host.PageControl()->setCurrentIndex(1);
    EXPECT_EQ(shell.SelectedNode(), sides[1]);
    EXPECT_EQ(host.HelpContext(), 401);
    EXPECT_EQ(form->parent(), host.PageParent(1));
    EXPECT_EQ(form->side->text(), QStringLiteral("(derived indoor climate)"));
    EXPECT_EQ(factory.LiveModules().size(), 1u);

    // The module frees its form before the host goes.
    factory.FreeAllModules();
}

// SPDX-License-Identifier: MIT
// Dialog modules: embedded showing sized to the controls, the modal layout with its buttons and results,
// closing, help, and the climate page host switching sides through the project tree.
#include "MessageHost.h"
#include "RecordingShell.h"
#include "TForm_KlimaAuswahl.h"
#include "TInfo.h"
#include "TLS_Typ.h"
#include "TVELMDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A form with controls at fixed places; it counts its hooks.
class DemoForm : public TVELMDialogForm {
public:
    // The labels sit at fixed places with no layout, so the size a shown form should get can be
    // worked out from their geometry alone.
    explicit DemoForm(TVELMDialog* dialog)
        : TVELMDialogForm(dialog)
    {
        auto* wide = new QLabel(QStringLiteral("wide"), this);
        wide->setGeometry(10, 10, 290, 40); // right edge 300
        auto* low = new QLabel(QStringLiteral("low"), this);
        low->setGeometry(20, 100, 100, 30); // bottom edge 130
        // Larger than both visible labels on purpose: if hidden controls were measured too, the
        // form would come out 900 by 900 instead of 300 by 130.
        auto* hidden = new QLabel(QStringLiteral("hidden"), this);
        hidden->setGeometry(0, 0, 900, 900);
        hidden->hide();
    }
    void AfterTranslate() override { ++afterTranslateCalls; }
    void SetData(const ModuleData& data) override
    {
        TVELMDialogForm::SetData(data);
        ++setDataCalls;
    }
    int afterTranslateCalls = 0;
    int setDataCalls = 0;
};

// A dialog whose form creation is steered by public flags. CreateForm reads them when a form is
// made, so a test has to set them before the first call that needs a form; an existing form is not
// changed by them.
class DemoDialog : public TVELMDialog {
public:
    // Set before any form exists, so that finding 777 on the form later shows that the number was
    // handed over from the dialog.
    DemoDialog() { SetHelpContext(777); }
    using TVELMDialog::SetCloseInsteadOfHide;
    bool makesForm = true;
    bool laidOut = false; // the form arranges its controls by a layout
    int formsMade = 0;

protected:
    std::unique_ptr<TVELMDialogForm> CreateForm() override
    {
        // Returns before the counter goes up, so formsMade counts only forms that were really
        // made.
        if (!makesForm)
            return nullptr;
        ++formsMade;
        auto form = std::make_unique<DemoForm>(this);
        if (laidOut) {
            // Constructing the layout with the form as parent installs it on the form. That alone
            // turns the form into one that is arranged by a layout; the labels at fixed places
            // stay outside it.
            auto* layout = new QVBoxLayout(form.get());
            layout->addWidget(new QLabel(QStringLiteral("laid out"), form.get()));
        }
        return form;
    }
};

// Presses a button of the modal form as soon as the event loop runs.
void PressLater(DemoDialog& dialog, const char* buttonName)
{
    // ShowModal blocks until the form is closed, so the press has to be queued before that call.
    // The zero timer fires once the event loop runs, when the form exists. The dialog is captured
    // by reference and must outlive the timer.
    QTimer::singleShot(0, [&dialog, buttonName] {
        ASSERT_NE(dialog.Form(), nullptr);
        auto* button = dialog.Form()->findChild<QPushButton*>(QLatin1String(buttonName));
        ASSERT_NE(button, nullptr);
        button->click();
    });
}

class RecordingHelp final : public ContextHelp {
public:
    void ShowContext(int helpContext) override { shown.push_back(helpContext); }
    std::vector<int> shown;
};

} // namespace

TEST(DialogModuleTest, TheFactoryMakesTheFormTranslatedOnce)
{
    TVELMModuleFactory factory;
    // RegisterModule is given no factory, so the scope has to be in place before it for the lookup
    // in `factory` to find the module.
    ScopedModuleFactory scoped(factory);
    RegisterModule<DemoDialog>(QStringLiteral("TDemoDialog"));
    auto* dialog = dynamic_cast<DemoDialog*>(factory.GetModule(QStringLiteral("TDemoDialog")));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->Form(), nullptr);
    // The cast holds because DemoDialog makes no other kind of form. The form is there without a
    // GetForm call, and the count of 1 shows that it was translated on the way out of the factory
    // and not again.
    EXPECT_EQ(static_cast<DemoForm*>(dialog->Form())->afterTranslateCalls, 1);
    EXPECT_EQ(dialog->Form()->Dialog(), dialog);
    // GetForm hands back the existing form; a second one would raise formsMade to 2.
    EXPECT_EQ(dialog->GetForm(), dialog->Form());
    EXPECT_EQ(dialog->formsMade, 1);
}

TEST(DialogModuleTest, ShownInAWidgetItFillsTheParentToItsControls)
{
    DemoDialog dialog;
    dialog.AfterCreate();
    // Declared after the dialog, so it is destroyed first and takes the embedded form, its child,
    // with it while the dialog still exists.
    QWidget parent;
    parent.resize(50, 50);
    parent.show();
    auto data = std::make_shared<int>(3);
    // Data and handler are given to the dialog before it is shown; the checks after ShowIn read
    // both back from the form.
    dialog.SetData(ModuleData(data));
    int events = 0;
    dialog.SetEventHandler([&events](QObject*) { ++events; });

    EXPECT_EQ(dialog.ShowIn(&parent), 0);
    TVELMDialogForm* form = dialog.Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parentWidget(), &parent);
    EXPECT_FALSE(form->isWindow());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    // Width is the larger right edge, max(10 + 290, 20 + 100) = 300; height is the larger bottom
    // edge, max(10 + 40, 100 + 30) = 130.
    EXPECT_EQ(form->size(), QSize(300, 130)) << "hidden controls do not count";
    // The parent grows from 50 by 50 to the form's size plus 10 each way.
    EXPECT_EQ(parent.size(), QSize(310, 140));
    EXPECT_EQ(form->HelpContext(), 777);
    EXPECT_EQ(form->Data().As<int>(), data);
    ASSERT_TRUE(form->EventHandler());
    form->EventHandler()(form);
    EXPECT_EQ(events, 1);

    // A later data change reaches the shown form, and the form's data is the dialog's.
    auto other = std::make_shared<int>(4);
    dialog.SetData(ModuleData(other));
    EXPECT_EQ(form->Data().As<int>(), other);
    // The other direction: data set on the shown form is written through to the dialog.
    form->SetData(ModuleData(data));
    EXPECT_EQ(dialog.Data().As<int>(), data);
}

TEST(DialogModuleTest, ModalLayoutAndButtons)
{
    DemoDialog dialog;
    TVELMDialogForm* form = dialog.GetForm();
    ASSERT_NE(form, nullptr);
    form->resize(500, 200);
    // Has to come before AddButtons, which places the buttons by the form's width. The width is
    // cut from 500 to 300 + 19 = 319, while the height of 200 stays.
    dialog.PrepareModal();
    EXPECT_EQ(form->width(), 319) << "controls end at 300";
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->isWindow());

    dialog.AddButtons();
    QPushButton* cancel = form->CancelButton();
    QPushButton* ok = form->OkButton();
    QPushButton* help = form->HelpButton();
    ASSERT_TRUE(cancel && ok && help);
    // The added height is two button heights plus 15. With buttons 25 high the form becomes 265
    // high and the buttons start at 225, which leaves a gap of one button height above them and 15
    // below.
    EXPECT_EQ(form->height(), 200 + 2 * cancel->height() + 15);
    const int top = form->height() - cancel->height() - 15;
    for (QPushButton* b : { cancel, ok, help }) {
        EXPECT_EQ(b->y(), top) << b->objectName().toStdString();
        EXPECT_GE(b->width(), 75);
        // The width follows the caption, so a longer translated text still fits with 30 to spare.
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 30);
    }
    // 319 - 19 = 300, so the right edge of Cancel lines up with the right edge of the controls.
    EXPECT_EQ(cancel->x() + cancel->width(), form->width() - 19);
    EXPECT_EQ(ok->x() + ok->width(), cancel->x() - 4);
    EXPECT_EQ(help->x(), 15);
}

TEST(DialogModuleTest, ModalResultsAndTheFormFreedAfterwards)
{
    struct Case {
        const char* button;
        int result;
    } cases[] = { { "Button_OK", ModalResultOk }, { "Button_Cancel", ModalResultCancel } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A new dialog for each case, so that formsMade starts at 0 and the 2 below stands for the
        // modal form and the one made after it.
        DemoDialog dialog;
        dialog.AfterCreate();
        PressLater(dialog, c.button);
        EXPECT_EQ(dialog.ShowModal(), c.result);
        EXPECT_EQ(dialog.Form(), nullptr);
        // The next request makes a new form.
        EXPECT_NE(dialog.GetForm(), nullptr);
        EXPECT_EQ(dialog.formsMade, 2);
    }

    // Closing the window without a button cancels.
    DemoDialog dialog;
    // AfterCreate was not called here, so ShowModal itself has to make the form that the timer
    // reaches.
    QTimer::singleShot(0, [&dialog] { dialog.Form()->reject(); });
    EXPECT_EQ(dialog.ShowModal(), ModalResultCancel);

    // A parent that is no widget shows the form modally.
    QObject notAWidget;
    // The same dialog is used again although its form was freed, so this call needs a new one.
    PressLater(dialog, "Button_OK");
    EXPECT_EQ(dialog.ShowIn(&notAWidget), ModalResultOk);

    // Without a form the result is 1.
    DemoDialog formless;
    formless.makesForm = false;
    EXPECT_EQ(formless.ShowModal(), 1);
    EXPECT_EQ(formless.ShowIn(nullptr), 1);
}

TEST(DialogModuleTest, CloseHidesOrClosesAndDetaches)
{
    // Both ways of closing must leave the same state behind: form kept, hidden, without parent and
    // without data.
    for (const bool closeInstead : { false, true }) {
        SCOPED_TRACE(closeInstead);
        DemoDialog dialog;
        dialog.SetCloseInsteadOfHide(closeInstead);
        QWidget parent;
        parent.show();
        dialog.SetData(ModuleData(std::make_shared<int>(1)));
        dialog.ShowIn(&parent);
        TVELMDialogForm* form = dialog.Form();
        ASSERT_TRUE(form && form->isVisible());

        dialog.Close(0, 0);
        ASSERT_EQ(dialog.Form(), form) << "closing keeps the form";
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->parentWidget(), nullptr);
        // SetData on a shown form writes through to the dialog, so emptying the form on closing
        // must not take that route, or the module would lose its data as well.
        EXPECT_FALSE(form->Data());
        EXPECT_TRUE(dialog.Data()) << "the module keeps its data";

        // Shown again in the page, with the module's data.
        dialog.ShowIn(&parent);
        EXPECT_EQ(form->parentWidget(), &parent);
        EXPECT_TRUE(form->Data());
    }
    DemoDialog formless;
    formless.makesForm = false;
    // Nothing is compared here; the calls only have to get by without a form.
    formless.Close(0, 0);
    formless.Update();
}

// A form with a layout of its own (the climate form) is not cut down to its controls' places: it fills the
// page it is shown in and follows the page's size, and it leaves the page's layout when it is closed.
TEST(DialogModuleTest, ALaidOutFormFillsItsPageAndFollowsItsSize)
{
    DemoDialog dialog;
    dialog.laidOut = true;
    dialog.SetData(ModuleData(std::make_shared<int>(1)));
    QWidget page;
    page.resize(800, 600);
    page.show();
    ASSERT_EQ(dialog.ShowIn(&page), 0);
    TVELMDialogForm* form = dialog.Form();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(page.layout(), nullptr);
    // A layout may put off its work until a later event, and no event loop runs here, so it is
    // made to arrange the form now.
    page.layout()->activate();
    EXPECT_EQ(page.size(), QSize(800, 600)) << "the page keeps its size";
    EXPECT_EQ(form->geometry(), page.rect());
    page.resize(900, 650);
    page.layout()->activate();
    EXPECT_EQ(form->geometry(), page.rect());

    dialog.Close(0, 0);
    // The form's entry has to leave the layout on closing, otherwise each new showing would add
    // another.
    EXPECT_EQ(page.layout()->count(), 0);
    dialog.ShowIn(&page);
    // The second call comes without a Close between, so the form is already in the layout and must
    // not be added again.
    dialog.ShowIn(&page);
    EXPECT_EQ(page.layout()->count(), 1) << "shown again, the form is in the page's layout once";
    page.layout()->activate();
    EXPECT_EQ(form->geometry(), page.rect());
}

TEST(DialogModuleTest, APageThatDeletesTheEmbeddedFormLeavesTheDialogWithoutOne)
{
    DemoDialog dialog;
    {
        // Qt deletes a widget's children with it, so the form goes at the end of this block. The
        // dialog has to notice that and report no form instead of keeping a dangling pointer.
        QWidget parent;
        dialog.ShowIn(&parent);
        ASSERT_NE(dialog.Form(), nullptr);
    }
    EXPECT_EQ(dialog.Form(), nullptr);
    EXPECT_NE(dialog.GetForm(), nullptr);
}

TEST(DialogModuleTest, HelpShowsTheContextNumberAndOpensItsHelp)
{
    ScriptedMessageHost host;
    ScopedMessageHost scopedHost(host);
    RecordingHelp help;
    ScopedContextHelp scopedHelp(help);
    MessageInfo().Reset(nullptr);

    DemoDialog dialog;
    TVELMDialogForm* form = dialog.GetForm();
    // Set on the form and not on the dialog, whose own number is 777; the 512 below shows that
    // HelpClick uses the form's number.
    form->SetHelpContext(512);
    form->HelpClick();
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].text, QStringLiteral("512"));
    EXPECT_EQ(help.shown, std::vector<int>({ 512 }));
}

TEST(DialogModuleTest, ClimateHostPagesSelectTheSideNodes)
{
    RecordingShell shell;
    ScopedShell scopedShell(shell);
    TLS_Typ record(QStringLiteral("Climate"));
    const TreeNodeHandle caseNode = shell.AddChild({}, QStringLiteral("Case"), 1, 1, nullptr);
    // The record hangs on this node, and its two children stand for the sides in page order. The
    // host is later given just the record and has to find the children from there.
    const TreeNodeHandle climateNode = shell.AddChild(caseNode, QStringLiteral("Climate"), 0, 0, &record);
    const TreeNodeHandle outdoor = shell.AddChild(climateNode, QStringLiteral("Outdoor"), 10, 10, nullptr);
    const TreeNodeHandle indoor = shell.AddChild(climateNode, QStringLiteral("Indoor"), 10, 10, nullptr);

    TForm_KlimaAuswahl host;
    EXPECT_EQ(host.objectName(), QStringLiteral("Form_KlimaAuswahl"));
    EXPECT_EQ(host.windowTitle(), QStringLiteral("Climate"));
    EXPECT_EQ(host.size(), QSize(733, 612));
    EXPECT_EQ(host.Kind(), InputPageKind::ClimateHost);
    EXPECT_EQ(host.HelpContext(), 400);
    QTabWidget* pages = host.PageControl();
    EXPECT_EQ(pages->objectName(), QStringLiteral("PageControl1"));
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Outdoor Climate (Left Side)"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Indoor Climate (Right Side)"));
    EXPECT_EQ(host.PageParent(0)->objectName(), QStringLiteral("TabSheet1"));
    EXPECT_EQ(host.PageParent(1)->objectName(), QStringLiteral("TabSheet2"));
    // An index past the last page gives null.
    EXPECT_EQ(host.PageParent(2), nullptr);

    // Unbound: the page changes, the tree does not.
    host.SetActivePageIndex(1);
    // The help number follows the page, 400 for index 0 and 401 for index 1, whether or not a
    // record is set.
    EXPECT_EQ(host.HelpContext(), 401);
    EXPECT_TRUE(shell.SelectedNode().IsNull());

    host.SetRecord(&record);
    // The host stands on page 1 at this point, so going to 0 is a real change of page and selects
    // the first child.
    host.SetActivePageIndex(0);
    EXPECT_EQ(shell.SelectedNode(), outdoor);
    EXPECT_EQ(host.HelpContext(), 400);
    host.SetActivePageIndex(1);
    EXPECT_EQ(shell.SelectedNode(), indoor);
    EXPECT_EQ(host.ActivePageIndex(), 1);
    EXPECT_EQ(host.HelpContext(), 401);
}

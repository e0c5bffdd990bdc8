// SPDX-License-Identifier: MIT
// Dialog modules and their forms: embedded showing, modal showing with buttons, closing.
#include "TVELMDialog.h"

#include "TInfo.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Gives a dialog module one form that is created on demand and shown either embedded in a parent
// widget or modally with its own buttons. Both ways of showing get the form from GetForm and pass
// it the help context, event handler and data through HandOver before it appears. Dialog and form
// point at each other, so whichever goes first has to release the other's link. A modal showing
// frees the form at its end, while Close only detaches it for reuse. The installed context help is
// one pointer shared by the whole program and is not owned here.
ContextHelp* g_contextHelp = nullptr;

// The toolkit's default button size, the size the modal layout is measured from. [px]
constexpr int kDefaultButtonWidth = 75;
constexpr int kDefaultButtonHeight = 25;

} // namespace

ContextHelp* InstalledContextHelp()
{
    return g_contextHelp;
}

ContextHelp* SetContextHelp(ContextHelp* help)
{
    ContextHelp* previous = g_contextHelp;
    g_contextHelp = help;
    return previous;
}

// ---------------------------------------------------------------------------------------------------
// TVELMDialog

TVELMDialog::~TVELMDialog()
{
    // The form goes while the dialog is still whole, because the form's destructor reads the
    // dialog's m_form.
    FreeForm();
    ClearData();
}

void TVELMDialog::AfterCreate()
{
    GetForm();
}

void TVELMDialog::FreeForm()
{
    if (!m_form)
        return;
    // The form is a Qt object that a parent may also hold: detach it, then free it here.
    std::unique_ptr<TVELMDialogForm> form(m_form.data());
    // Cleared before the form is destroyed, so nothing reaches a dying form through Form().
    m_form.clear();
    // Without a parent, the unique_ptr is the sole owner and no parent can delete the form a
    // second time.
    form->setParent(nullptr);
}

TVELMDialogForm* TVELMDialog::GetForm()
{
    if (!m_form) {
        std::unique_ptr<TVELMDialogForm> form = CreateForm();
        if (!form)
            return nullptr;
        form->m_dialog = this;
        // Stored before AfterConstruction runs, so a GetForm call from AfterTranslate finds this
        // form instead of making another.
        m_form = form.release();
        m_form->AfterConstruction();
    }
    return m_form.data();
}

void TVELMDialog::SetData(const ModuleData& data)
{
    TVELMModule::SetData(data);
    if (m_form)
        m_form->SetData(data);
}

void TVELMDialog::HandOver(TVELMDialogForm& form)
{
    form.SetHelpContext(m_helpContext);
    form.SetEventHandler(EventHandler());
    form.SetData(Data());
}

int TVELMDialog::ShowIn(QObject* parent)
{
    auto* widget = qobject_cast<QWidget*>(parent);
    if (!widget)
        return ShowModal();
    TVELMDialogForm* form = GetForm();
    if (!form)
        return ShowModal();
    form->setParent(widget, Qt::Widget); // no border
    form->move(0, 0);
    // A form laid out by a layout of its own fills the page and follows its size; a form of placed
    // controls keeps the size of its controls (FitToControls).
    if (form->layout()) {
        QLayout* page = widget->layout();
        if (!page) {
            page = new QVBoxLayout(widget);
            page->setContentsMargins(0, 0, 0, 0);
        }
        // A form shown again in the same page is already in its layout and must not be added
        // twice.
        if (page->indexOf(form) < 0)
            page->addWidget(form);
    }
    // The data comes before show(), because showEvent measures the controls and loading the data
    // may change them.
    HandOver(*form);
    form->show();
    return 0;
}

void TVELMDialog::PrepareModal()
{
    TVELMDialogForm* form = Form();
    if (!form)
        return;
    form->hide();
    if (form->parentWidget())
        form->setParent(nullptr);
    form->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Controls reaching to x = 300 give a width of 319. AddButtons places Cancel and OK from this
    // width, so it has to run afterwards.
    form->resize(form->ControlsRight() + 19, form->height());
    if (QWidget* main = QApplication::activeWindow(); main && main != form) {
        form->move(main->geometry().center() - form->rect().center());
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        form->move(screen->availableGeometry().center() - form->rect().center());
    }
}

void TVELMDialog::AddButtons()
{
    TVELMDialogForm* form = Form();
    if (!form)
        return;
    auto makeButton = [form](const QString& caption, const char* name) {
        auto* button = new QPushButton(TranslateText(caption), form); // owned by the form
        button->setObjectName(QLatin1String(name));
        const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
        button->resize(std::max(textWidth + 30, kDefaultButtonWidth), kDefaultButtonHeight);
        button->show();
        return button;
    };

    QPushButton* cancel = makeButton(QStringLiteral("Cancel"), "Button_Cancel");
    // With 25-pixel buttons the form grows by 65: a height of 200 becomes 265 and the buttons
    // start at 225, leaving 25 above and 15 below them.
    form->resize(form->width(), form->height() + 2 * cancel->height() + 15);
    const int top = form->height() - cancel->height() - 15;
    cancel->move(form->width() - cancel->width() - 19, top);
    // done() carries the module's own result code, so a pressed Cancel yields 2, where QDialog's
    // plain rejection yields 0.
    QObject::connect(cancel, &QPushButton::clicked, form, [form] { form->done(ModalResultCancel); });

    QPushButton* ok = makeButton(QStringLiteral("OK"), "Button_OK");
    ok->move(cancel->x() - 4 - ok->width(), top);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, form, [form] { form->done(ModalResultOk); });

    QPushButton* help = makeButton(QStringLiteral("Help"), "Button_Help");
    help->move(15, top);
    QObject::connect(help, &QPushButton::clicked, form, [form] { form->HelpClick(); });

    form->m_cancel = cancel;
    form->m_ok = ok;
    form->m_help = help;
}

int TVELMDialog::ShowModal()
{
    TVELMDialogForm* form = GetForm();
    if (!form)
        return ModalResultOk;
    HandOver(*form);
    PrepareModal();
    AddButtons();
    const int result = form->exec();
    // Each showing adds its own buttons and height, so the form is not kept; a second AddButtons
    // on it would add another set. The result was read beforehand.
    FreeForm();
    // Closing the window without a button is a cancel.
    return result == QDialog::Rejected ? ModalResultCancel : result;
}

// Reason and code are ignored. The form survives in both branches, and a later GetForm returns the
// same one.
void TVELMDialog::Close(int, int)
{
    TVELMDialogForm* form = Form();
    if (!form)
        return;
    if (m_closeInsteadOfHide) {
        form->close();
        // closeEvent clears the data only when the close is accepted; this call clears it in
        // either case.
        form->ClearData();
    } else if (form->isVisible()) {
        // Hiding sends no close event, so the data has to be cleared here.
        form->ClearData();
        form->hide();
    }
    if (form->parentWidget()) {
        form->hide();
        // Once detached, the form is no longer deleted along with its former parent.
        form->setParent(nullptr);
    }
}

void TVELMDialog::Update()
{
    if (m_form)
        m_form->update();
}

// ---------------------------------------------------------------------------------------------------
// TVELMDialogForm

TVELMDialogForm::TVELMDialogForm(TVELMDialog* dialog)
    : QDialog(nullptr)
    , m_dialog(dialog)
{
}

TVELMDialogForm::~TVELMDialogForm()
{
    // When a parent deletes an embedded form, this empties the dialog's pointer, and the next
    // GetForm makes a new form.
    if (m_dialog && m_dialog->m_form == this)
        m_dialog->m_form.clear();
    m_data.Clear();
}

// Kept out of the constructor because AfterTranslate is virtual and a call from there would not
// reach the descendant's override.
void TVELMDialogForm::AfterConstruction()
{
    TranslateForm(this);
    AfterTranslate();
}

void TVELMDialogForm::SetData(const ModuleData& data)
{
    m_data = data;
    // The qualified call skips TVELMDialog::SetData, which would call back into this method
    // without end.
    if (m_dialog)
        m_dialog->TVELMModule::SetData(data);
    if (data && m_dialog)
        m_helpContext = m_dialog->GetHelpContext();
}

int TVELMDialogForm::ControlsRight() const
{
    int right = 0;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden() && !child->isWindow())
            right = std::max(right, child->geometry().x() + child->geometry().width());
    return right;
}

int TVELMDialogForm::ControlsBottom() const
{
    int bottom = 0;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden() && !child->isWindow())
            bottom = std::max(bottom, child->geometry().y() + child->geometry().height());
    return bottom;
}

void TVELMDialogForm::FitToControls()
{
    QWidget* parent = parentWidget();
    if (!parent || layout()) // a laid-out form takes the size its page gives it
        return;
    // Controls ending at 300 by 200 give a form of that size and a parent of 310 by 210.
    resize(ControlsRight(), ControlsBottom());
    parent->resize(width() + 10, height() + 10);
}

void TVELMDialogForm::HelpClick()
{
    TInfo& info = MessageInfo();
    info.SetMessage(10, QString::number(m_helpContext), false);
    info.Show();
    if (ContextHelp* help = InstalledContextHelp())
        help->ShowContext(m_helpContext);
}

void TVELMDialogForm::showEvent(QShowEvent* event)
{
    FitToControls();
    QDialog::showEvent(event);
}

void TVELMDialogForm::keyPressEvent(QKeyEvent* event)
{
    if (!isWindow() && event->matches(QKeySequence::Cancel)) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TVELMDialogForm::closeEvent(QCloseEvent* event)
{
    // The base class decides first whether the close is accepted; a form that stays open keeps its
    // data.
    QDialog::closeEvent(event);
    if (event->isAccepted())
        ClearData();
}

// SPDX-License-Identifier: MIT
// The main program's film window: the live film of a running calculation with the film control, the
// play actions, the properties dialog and the default properties file.
#include "TFormFilm.h"

#include "FilmCanvasProperties.h"
#include "MessageHost.h"
#include "TFilmCanvas.h"
#include "TFilmControl.h"
#include "TFormFilmProperties.h"
#include "TVELMDialog.h"
#include "TextTranslation.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Does nothing when no context help is installed, so the Help button and the help handler below
// can call it without a check.
void OpenHelp(int context)
{
    if (ContextHelp* help = InstalledContextHelp())
        help->ShowContext(context);
}
} // namespace

QString CalculationFilmPropertiesFile(const QString& installFolder)
{
    return QDir(installFolder).filePath(QStringLiteral("VELM5/Plintor.kfg"));
}

// Builds the empty frame: toolbar, key actions, film panel and status labels. The canvas and the
// calculator come later, in Prepare, so until then m_canvas and m_calculator are null and the
// slots that use them test for that.
TFormFilm::TFormFilm(QWidget* owner, TFilmControl& control, const QString& propertiesFile)
    : QMainWindow(owner, Qt::Window)
    , m_control(control)
    , m_propertiesFile(propertiesFile)
{
    setObjectName(QStringLiteral("FormFilm"));
    setWindowTitle(QStringLiteral("VELM® Plintor"));
    resize(1000, 700);

    auto* bar = addToolBar(QStringLiteral("ToolBar"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->addAction(TranslateText(QStringLiteral("Close")), this, [this] { CloseClicked(); });
    bar->addAction(TranslateText(QStringLiteral("Help")), this, [this] { HelpClicked(); });
    bar->addAction(TranslateText(QStringLiteral("Properties")), this, [this] { PropertiesClicked(); });
    bar->addAction(
        TranslateText(QStringLiteral("Save Properties")), this, [this] { SavePropertiesClicked(); });

    // F8 play forward, F7 step forward, F5 play backward, F6 step backward, F4 reset: the panel's tags.
    for (int tag = 4; tag <= 8; ++tag) {
        auto* action = new QAction(this);
        // The key follows from the tag: tag 4 gives Key_F4 + 0, tag 8 gives Key_F4 + 4, which is
        // F8. The same offset indexes m_actions, so PlayAction can find the action again.
        action->setShortcut(QKeySequence(Qt::Key_F4 + (tag - 4)));
        action->setData(tag);
        connect(action, &QAction::triggered, this, [this, tag] { m_control.Command(tag); });
        addAction(action);
        m_actions[tag - 4] = action;
    }

    m_filmPanel = new QWidget(this);
    m_filmPanel->setObjectName(QStringLiteral("FilmPanel"));
    auto* layout = new QVBoxLayout(m_filmPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(m_filmPanel);

    // Panels 0, 2 and 4 take the title, position and value texts; 1 and 3 separate them.
    const int widths[5] = { 230, 15, 120, 15, 50 };
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setFixedWidth(widths[i]);
        statusBar()->addWidget(m_panels[i]);
    }

    // The help handler is shared by the whole program. The old one is kept here and put back by
    // the destructor, so such windows must be destroyed in the reverse order of their creation for
    // the right handler to return.
    m_previousFilmHelp = FilmHelp();
    FilmHelp() = [](QWidget*) { OpenHelp(FilmHelpContext); };
}

// Repeats the clean-up of closeEvent for a window destroyed without being closed. It must run
// before the base class deletes the child widgets: OnLive holds a bare pointer to the calculator,
// which goes with the canvas. The control is undocked only if its dock still belongs to this
// window.
TFormFilm::~TFormFilm()
{
    if (m_control.Dock() && m_control.Dock()->parentWidget() == this)
        m_control.DockTo(nullptr);
    if (TFilmMaster* master = InstalledFilmMaster())
        master->OnLive = nullptr;
    FilmHelp() = m_previousFilmHelp;
}

// Gives null for a tag outside 4 to 8.
QAction* TFormFilm::PlayAction(int tag) const
{
    return tag >= 4 && tag <= 8 ? m_actions[tag - 4] : nullptr;
}

// Call it once, before Exec. The order matters: the run is attached while the calculator is still
// held here, the canvas then takes the calculator over, and the info and command handlers are in
// place before Setup starts the run.
void TFormFilm::Prepare(const LiveFilmCase& filmCase, const LiveRunFactory& makeRun)
{
    auto calculator = std::make_unique<TCalculator>(filmCase);
    // The bare pointer is taken before the move below empties the unique_ptr; it stays valid as
    // long as the canvas lives.
    TCalculator* calc = calculator.get();
    calc->AttachRun(makeRun(*calc));
    std::unique_ptr<TFilmCanvas> canvas = TFilmCanvas::CreateForSource(std::move(calculator), m_filmPanel);
    m_canvas = canvas.release(); // a child of the film panel from here on
    m_calculator = calc;
    m_filmPanel->layout()->addWidget(m_canvas);
    m_canvas->SetOnInfo(
        [this](TFilmCanvas&, const QString& title, const QString& value, const QString& position) {
            SetInfoPanelText(*m_panels[0], title);
            SetInfoPanelText(*m_panels[2], position);
            SetInfoPanelText(*m_panels[4], value);
        });
    if (TFilmMaster* master = InstalledFilmMaster())
        master->OnLive = [calc](TFilmMaster&, int command) { calc->CommandReceiver(command); };
    calc->Setup(m_canvas);
    // A faulty properties file does not stop the film: the error is shown and the window goes on
    // to CanvasResize as usual.
    try {
        ReadFilmProperties(*m_canvas, m_propertiesFile, this);
    } catch (const FilmError& error) {
        ShowMessageBox(
            this, error.Message(), QStringLiteral("Plintor"), MessageStyle::Ok | MessageStyle::IconError);
    }
    m_canvas->CanvasResize();
}

void TFormFilm::Exec()
{
    // Must be set before show(), since Qt does not apply a changed modality to a window that is
    // already visible.
    setWindowModality(Qt::ApplicationModal);
    show();
    // If the window was closed again before show() returned, closeEvent found no loop to quit, and
    // a loop started now would not end.
    if (!isVisible())
        return;
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
}

void TFormFilm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (TFilmMaster* master = InstalledFilmMaster())
        master->NotifyState(fsIdle);
    // A show event can come again for a window that already has the panel; docking it anew would
    // move it back to the right side.
    if (m_control.Dock() == nullptr || m_control.Dock()->parentWidget() != this)
        m_control.DockTo(this, Qt::RightDockWidgetArea);
}

void TFormFilm::closeEvent(QCloseEvent* event)
{
    // A run that has not reached its end is ended only when the user says so, as the calculation window's
    // Abort asks: its results would replace those of the case. No keeps the window and the run where they
    // are.
    if (m_asking) {
        // A second close request while the question is open is dropped, so the question is not
        // asked twice.
        event->ignore();
        return;
    }
    if (m_calculator && m_calculator->Run() && !m_calculator->Finished) {
        m_asking = true;
        const int answer = ShowMessageBox(this,
            TranslateText(
                QStringLiteral("You have activated \"Cancel\". Do you want to abort the calculation now?")),
            TranslateText(QStringLiteral("Confirmation")), MessageStyle::YesNo | MessageStyle::IconQuestion);
        m_asking = false;
        if (answer != MessageAnswer::Yes) {
            event->ignore();
            return;
        }
    }
    // The run ends after the step it is in; the window goes once the run has unwound.
    if (m_calculator)
        m_calculator->CommandReceiver(lcClose);
    m_control.DockTo(nullptr);
    if (TFilmMaster* master = InstalledFilmMaster())
        master->OnLive = nullptr;
    event->accept();
    // The loop is null when the window was shown by other means than Exec.
    if (m_loop)
        m_loop->quit();
}

void TFormFilm::CloseClicked()
{
    close();
}

void TFormFilm::HelpClicked()
{
    OpenHelp(CalculationFilmHelpContext);
}

void TFormFilm::PropertiesClicked()
{
    if (m_canvas)
        ShowFilmProperties(*m_canvas);
}

// Saves the state of the canvas after a question that names the target file. Any answer other than
// OK leaves the file alone.
void TFormFilm::SavePropertiesClicked()
{
    if (!m_canvas)
        return;
    const QString text = TranslateText(QStringLiteral("Save active properties as default properties ?"))
        + QStringLiteral("\n") + TranslateText(QStringLiteral("File:")) + QStringLiteral(" ")
        + m_propertiesFile;
    if (ShowMessageBox(
            this, text, QStringLiteral("Plintor"), MessageStyle::OkCancel | MessageStyle::IconQuestion)
        != MessageAnswer::Ok)
        return;
    try {
        // The folder may not exist before the first save, so it is made first.
        QDir().mkpath(QFileInfo(m_propertiesFile).absolutePath());
        WriteFilmProperties(*m_canvas, m_propertiesFile, this);
    } catch (const FilmError& error) {
        ShowMessageBox(
            this, error.Message(), QStringLiteral("Plintor"), MessageStyle::Ok | MessageStyle::IconError);
    }
}

// The form lives on this stack frame, so leaving the function frees it together with the canvas,
// the calculator and the run.
void ShowCalculationFilm(QWidget* owner, TFilmControl& control, const LiveFilmCase& filmCase,
    const LiveRunFactory& makeRun, const QString& propertiesFile)
{
    auto form = std::make_unique<TFormFilm>(owner, control, propertiesFile);
    form->Prepare(filmCase, makeRun);
    // Centres the form on its owner. For a form of 1000 x 700 the rectangle's centre is (499,
    // 349), so an owner centred at (960, 540) puts the top left corner at (461, 191).
    if (owner)
        form->move(owner->geometry().center() - form->rect().center());
    form->Exec();
}

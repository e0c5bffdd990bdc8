// SPDX-License-Identifier: MIT
// Plintor's main window: one child window per film in a multi-document area, the film control docked at
// the right, menus and actions, instructions from VELM and the loopback TCP command port.
#include "TFormMainPlintor.h"

#include "CalvaneInstruction.h"
#include "FileBounds.h"
#include "FileRoutines.h"
#include "FilmAviExport.h"
#include "FilmCanvasProperties.h"
#include "FilmCourse.h"
#include "FilmFrame.h"
#include "FilmJumpMean.h"
#include "FilmPicker.h"
#include "FilmPictureExport.h"
#include "FilmSourceOpen.h"
#include "GuideViewer.h"
#include "MessageHost.h"
#include "OptionsFileText.h"
#include "TFilmCanvas.h"
#include "TFilmControl.h"
#include "TFormCourse.h"
#include "TFormFilmProperties.h"
#include "TForm_GHLogo.h"
#include "TPQTable.h"
#include "TReOpenList.h"
#include "TVELMDialog.h"
#include "TextTranslation.h"
#include "ViewerTcpCommand.h"
#include "XmlDoctypeCheck.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QDomDocument>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstdio>

namespace {

void OpenHelp(int context)
{
    if (ContextHelp* help = InstalledContextHelp())
        help->ShowContext(context);
}

bool IsTmpFilm(const QString& fileName)
{
    return QFileInfo(fileName).suffix().compare(QLatin1String("tmp"), Qt::CaseInsensitive) == 0;
}

QString WithExtension(const QString& fileName, const QString& extension)
{
    const QFileInfo info(fileName);
    return info.dir().filePath(info.completeBaseName() + extension);
}

void Message(
    QWidget* owner, const QString& text, int style = MessageStyle::Ok | MessageStyle::IconInformation)
{
    ShowMessageBox(owner, text, QStringLiteral("Plintor"), style);
}

} // namespace

TMDIChild::TMDIChild(const QString& caseId, const QString& fileName, std::unique_ptr<TFilmCanvas> canvas)
    : CaseID(caseId)
    , FileName(fileName)
{
    Canvas = canvas.release();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Canvas); // the child owns the canvas from here on
    // Client 857 x 600: the height over 0.7.
    resize(857, 600);
    Canvas->setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(IsTmpFilm(fileName) ? Canvas->Frame().Title : QFileInfo(fileName).fileName());
}

void TMDIChild::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        OpenHelp(5050);
        return;
    }
    QWidget::keyPressEvent(event);
}

TFormMainPlintor::TFormMainPlintor(
    const PlintorPaths& paths, TFilmMaster& master, TFilmControl& control, const QString& recentSettingsFile)
    : m_paths(paths)
    , m_master(master)
    , m_control(control)
{
    setObjectName(QStringLiteral("FormMainPlintor"));
    setWindowTitle(QStringLiteral("VELM® Plintor"));
    if (m_paths.installFolder.isEmpty())
        m_paths.installFolder = m_paths.programFolder;
    ReadHostOptions();
    TranslateFilmTexts();

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    // A film window larger than the area (the main window made small) is scrolled to, not cut off: its
    // calendar stands at its right edge.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* activated) {
        // A pick waits for the mouse on the film window it began in: another film window becoming the
        // active one ends it, so that no pick is left waiting on a window the user has left.
        // (No active one while this window itself is still active: the film window was minimised or
        // left; the program losing the focus to another keeps the pick.)
        if (activated || isActiveWindow())
            for (QMdiSubWindow* sub : m_mdi->subWindowList())
                if (sub != activated)
                    if (auto* child = dynamic_cast<TMDIChild*>(sub->widget()); child && child->Canvas)
                        FilmPicker::CancelPick(*child->Canvas);
        UpdateActions(&m_master, m_positionState, m_playState);
    });

    const int widths[5] = { 230, 15, 120, 15, 50 };
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setFixedWidth(widths[i]);
        statusBar()->addWidget(m_panels[i]);
    }
    m_toolBar2 = addToolBar(QStringLiteral("ToolBar2"));
    m_toolBar2->setObjectName(QStringLiteral("ToolBar2"));
    setDockNestingEnabled(false);
    setAcceptDrops(true);

    BuildMenus();
    m_recent = std::make_unique<TReOpenList>(
        PlintorReOpenKey, ReOpenDefaultMaxCount, m_reopenMenu, recentSettingsFile);
    m_recent->OnClick = [this] { OpenFilmWindow(m_recent->GetSelectedFile(), QString()); };

    m_master.OnState = [this](TFilmMaster* m, int position, FilmPlayState state) {
        // A canvas that goes tells it from its destructor: the windows are updated once it is gone.
        if (!m) {
            QTimer::singleShot(0, this, [this] { UpdateActions(nullptr, m_positionState, m_playState); });
            return;
        }
        UpdateActions(m, position, state);
    };
    // The films stop when the program loses the focus.
    connect(qApp, &QApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && m_master.Playing)
            m_master.Stop();
    });
    FilmHelp() = [](QWidget*) { OpenHelp(5060); };
    UpdateActions(nullptr, psBetween, fsIdle);
}

TFormMainPlintor::~TFormMainPlintor()
{
    m_master.OnState = nullptr;
    FilmHelp() = nullptr;
    if (m_control.Dock() && m_control.Dock()->parentWidget() == this)
        m_control.DockTo(nullptr);
    // The canvases go before the master's handlers are gone.
    m_mdi->closeAllSubWindows();
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        delete w;
}

std::optional<HostOptions> ReadHostOptionsFile(
    const QString& fileName, const QString& programFolder, QString* refused)
{
    if (refused)
        refused->clear();
    // A pipe, a device or a file larger than any options file is refused at once.
    QByteArray bytes;
    QString problem;
    if (!ReadRegularFile(fileName, kMaxOptionsFileBytes, bytes, &problem)) {
        if (refused && (QFileInfo::exists(fileName) || QFileInfo(fileName).isSymLink()))
            *refused = RefusedFileMessage(fileName, problem);
        return std::nullopt;
    }
    // Read as VELM reads it (OptionsFileText.h): the older binary form is VELM's own, from which the viewer
    // takes nothing; a file with a DOCTYPE is none VELM wrote: it is not parsed, and the viewer says so and
    // starts with its own settings. The parser reads the text the check read, whatever encoding the file
    // names, with the white space an editor left before the declaration put behind it.
    const OptionsFileContent content = ReadOptionsFileContent(QByteArrayView(bytes));
    if (content.kind == OptionsFileContent::Kind::Refused && refused)
        *refused = QStringLiteral("%1: %2 (line %3)").arg(fileName, content.problem).arg(content.line);
    if (content.kind != OptionsFileContent::Kind::Xml)
        return std::nullopt;
    QDomDocument doc;
    if (!doc.setContent(content.text))
        return std::nullopt;
    const QDomElement first = doc.documentElement().firstChildElement();
    if (first.isNull())
        return std::nullopt;
    HostOptions options;
    const QDomElement lan = first.elementsByTagName(QStringLiteral("LanFile")).item(0).toElement();
    if (!lan.isNull() && !lan.text().trimmed().isEmpty()) {
        QString name = lan.text().trimmed();
        if (QFileInfo(name).fileName() == name)
            name = QDir(programFolder).filePath(name);
        options.languageFile = name;
    }
    const QDomElement reduced = first.elementsByTagName(QStringLiteral("ReducedUnits")).item(0).toElement();
    bool ok = false;
    const int value = reduced.text().trimmed().toInt(&ok);
    if (!reduced.isNull() && ok)
        options.reducedUnits = value != 0;
    return options;
}

void TFormMainPlintor::ReadHostOptions()
{
    QString refused;
    const std::optional<HostOptions> options
        = ReadHostOptionsFile(m_paths.hostOptionsFile, m_paths.programFolder, &refused);
    if (!refused.isEmpty()) {
        std::fprintf(stderr, "Plintor: VELM's options file is not read: %s\n", qPrintable(refused));
        // The user learns it where the viewer shows its messages: in a box as the start goes on, as VELM says
        // it.
        const QString text = TranslateText(QStringLiteral("VELM's options file is not read:")) + u'\n'
            + refused + u'\n'
            + TranslateText(
                QStringLiteral("Plintor starts with its own settings and keeps the file as it is."));
        QTimer::singleShot(0, this, [this, text] {
            ShowMessageBox(this, text, TranslateText(QStringLiteral("Warning")),
                MessageStyle::Ok | MessageStyle::IconWarning);
        });
    }
    if (!options)
        return;
    if (!options->languageFile.isEmpty())
        SetLanguageFile(options->languageFile);
    if (options->reducedUnits)
        SetReducedUnits(*options->reducedUnits);
}

QAction* TFormMainPlintor::MakeAction(QMenu* menu, const QString& name, const QString& caption,
    const QKeySequence& shortcut, int tag, std::function<void()> handler)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setData(tag);
    if (handler)
        connect(action, &QAction::triggered, this, [handler] { handler(); });
    if (menu)
        menu->addAction(action);
    addAction(action);
    return action;
}

void TFormMainPlintor::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(TranslateText("&File"));
    MakeAction(file, QStringLiteral("actOpen"), TranslateText("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O), 0,
        [this] { OpenClicked(); });
    m_reopenMenu = file->addMenu(TranslateText("Reopen"));
    MakeAction(file, QStringLiteral("actPrint"), TranslateText("&Print..."),
        QKeySequence(Qt::CTRL | Qt::Key_P), 1, [this] {
            QPrinter printer;
            const auto dialog = Dialogs.print ? Dialogs.print : [](QWidget* parent, QPrinter& p) {
                QPrintDialog d(&p, parent);
                return d.exec() == QDialog::Accepted;
            };
            if (ActiveChild() && dialog(this, printer))
                PrintActiveChild(printer);
        });
    MakeAction(file, QStringLiteral("actClose"), TranslateText("&Close"), QKeySequence(), 1,
        [this] { m_mdi->closeActiveSubWindow(); });
    QMenu* save = file->addMenu(TranslateText("Save active properties"));
    m_saveForFilm = MakeAction(save, QStringLiteral("actSaveForFilm"), TranslateText("for active film"),
        QKeySequence(Qt::CTRL | Qt::Key_S), 0, [this] { SaveActiveProperties(); });
    m_saveAsDefault
        = MakeAction(save, QStringLiteral("actSaveAsDefault"), TranslateText("as default properties"),
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), 0, [this] { SaveDefaultProperties(); });
    file->addSeparator();
    MakeAction(
        file, QStringLiteral("actExit"), TranslateText("E&xit"), QKeySequence(), 0, [this] { close(); });

    // The course, jump, mean and export commands are filled by the viewer's course and export functions.
    QMenu* edit = menuBar()->addMenu(TranslateText("&Edit"));
    MakeAction(edit, QStringLiteral("actCreateCourse"), TranslateText("Create Course..."),
        QKeySequence(Qt::CTRL | Qt::Key_C), 2, [this] {
            TMDIChild* child = ActiveChild();
            if (!child)
                return;
            // The pick waits for a click in the film: the user is told where and how to end it.
            statusBar()->showMessage(TranslateText("Create Course: click the position in the film whose "
                                                   "course you want (a right click cancels)."));
            FilmCourse course;
            const bool built = BuildCourse(*child->Canvas, course);
            statusBar()->clearMessage();
            if (!built)
                return;
            ShowCourse(
                course,
                [this](const QString& title, const QString& value, const QString& position) {
                    SetInfoPanelText(*m_panels[0], title);
                    SetInfoPanelText(*m_panels[2], position);
                    SetInfoPanelText(*m_panels[4], value);
                },
                this);
        });
    MakeAction(edit, QStringLiteral("actJumpTo"), TranslateText("&Jump To ..."),
        QKeySequence(Qt::CTRL | Qt::Key_J), 2, [this] {
            if (TMDIChild* child = ActiveChild())
                JumpToAsk(*child->Canvas);
        });
    m_meanUpTo = MakeAction(edit, QStringLiteral("actMeanUpTo"), TranslateText("Mean Up To ..."),
        QKeySequence(Qt::CTRL | Qt::Key_M), 2, [this] {
            TMDIChild* child = ActiveChild();
            if (!child)
                return;
            // Kept so that a change of the properties can build the same mean again.
            TFilmDataSource& source = child->Canvas->PlayedSource();
            const double from = source.CurrentDateTime();
            child->MeanBuilt = MeanUpToAsk(*child->Canvas);
            if (child->MeanBuilt) {
                child->MeanFrom = from;
                child->MeanTo = source.CurrentDateTime();
            }
        });
    MakeAction(edit, QStringLiteral("actDeleteHistory"), TranslateText("&Delete History"),
        QKeySequence(Qt::CTRL | Qt::Key_D), 2, [this] { DeleteHistory(); });
    MakeAction(edit, QStringLiteral("actProperties"), TranslateText("Prop&erties..."),
        QKeySequence(Qt::CTRL | Qt::Key_E), 2, [this] { ShowProperties(); });

    QMenu* exportMenu = menuBar()->addMenu(TranslateText("E&xport"));
    m_exportFilm = MakeAction(exportMenu, QStringLiteral("actExportFilm"), TranslateText("Export Film"),
        QKeySequence(Qt::CTRL | Qt::Key_X), 0, [this] {
            TMDIChild* child = ActiveChild();
            if (!child)
                return;
            const auto dialog
                = Dialogs.exportFilmFile ? Dialogs.exportFilmFile : [](QWidget* parent, const QString&) {
                      return QFileDialog::getSaveFileName(parent, QString(), QString(),
                          TranslateText("VELM-Film.Document") + QStringLiteral(" (*.fid)"));
                  };
            const QString target = dialog(this, QString());
            if (!target.isEmpty())
                ExportFilm(target);
        });
    MakeAction(exportMenu, QStringLiteral("actAscProfile"), TranslateText("ASC-Profile..."),
        QKeySequence(Qt::CTRL | Qt::Key_A), 2, [this] { ExportAscProfile(); });
    MakeAction(exportMenu, QStringLiteral("actPicture"), TranslateText("&Picture.."),
        QKeySequence(Qt::CTRL | Qt::Key_I), 2, [this] { ExportPictureFile(); });
    MakeAction(exportMenu, QStringLiteral("actAviFilm"), TranslateText("&AVI-Film..."),
        QKeySequence(Qt::CTRL | Qt::Key_F), 2, [this] { ExportAviFilm(); });

    QMenu* analysis = menuBar()->addMenu(TranslateText("Result &Analysis"));
    m_resultAnalysis = analysis;
    analysis->setObjectName(QStringLiteral("mnuResultAnalysis"));
    QAction* moreInformation = MakeAction(analysis, QStringLiteral("actMoreInformation"),
        TranslateText("More Information..."), QKeySequence(), 0, [this] {
            QString anchor;
            const QString file = MoreInformationFile(m_paths, anchor);
            if (file.isEmpty())
                return;
            if (Dialogs.openDocument) {
                Dialogs.openDocument(this, file, anchor);
            } else if (anchor.isEmpty()) {
                if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
                    Message(this, QStringLiteral("File: \"%1\" can not be opened.").arg(file),
                        MessageStyle::Ok | MessageStyle::IconError);
            } else {
                OpenGuideSection(this, file, anchor, QStringLiteral("Plintor"));
            }
        });
    // Shown only while there is something to open; the files may come or go while the viewer runs.
    const auto showMoreInformation = [this, moreInformation] {
        QString anchor;
        moreInformation->setVisible(!MoreInformationFile(m_paths, anchor).isEmpty());
    };
    showMoreInformation();
    connect(analysis, &QMenu::aboutToShow, this, showMoreInformation);

    QMenu* window = menuBar()->addMenu(TranslateText("&Window"));
    m_showControl = MakeAction(window, QStringLiteral("actShowFilmControl"),
        TranslateText("Show Film-Control"), QKeySequence(), 0, [this] {
            if (QDockWidget* dock = m_control.Dock())
                dock->setVisible(!dock->isVisible());
        });
    m_showControl->setCheckable(true);
    connect(window, &QMenu::aboutToShow, this,
        [this] { m_showControl->setChecked(m_control.Dock() && m_control.Dock()->isVisible()); });
    MakeAction(window, QStringLiteral("actCascade"), TranslateText("&Cascade"), QKeySequence(), 0,
        [this] { m_mdi->cascadeSubWindows(); });
    MakeAction(window, QStringLiteral("actTileHorizontally"), TranslateText("Tile &Horizontally"),
        QKeySequence(), 0, [this] {
            // One row per window, each over the whole width.
            const QList<QMdiSubWindow*> list = m_mdi->subWindowList();
            const QSize area = m_mdi->viewport()->size();
            for (int i = 0; i < list.size(); ++i)
                list[i]->setGeometry(
                    0, i * area.height() / list.size(), area.width(), area.height() / list.size());
        });
    MakeAction(window, QStringLiteral("actTileVertically"), TranslateText("Tile &Vertically"), QKeySequence(),
        0, [this] {
            // One column per window, each over the whole height.
            const QList<QMdiSubWindow*> list = m_mdi->subWindowList();
            const QSize area = m_mdi->viewport()->size();
            for (int i = 0; i < list.size(); ++i)
                list[i]->setGeometry(
                    i * area.width() / list.size(), 0, area.width() / list.size(), area.height());
        });
    MakeAction(
        window, QStringLiteral("actMinimizeAll"), TranslateText("&Minimize All"), QKeySequence(), 0, [this] {
            for (QMdiSubWindow* w : m_mdi->subWindowList())
                w->showMinimized();
        });
    MakeAction(window, QStringLiteral("actArrangeAll"), TranslateText("&Arrange All"), QKeySequence(), 0,
        [this] { m_mdi->tileSubWindows(); });

    QMenu* help = menuBar()->addMenu(TranslateText("&Help"));
    MakeAction(help, QStringLiteral("actAbout"), TranslateText("&About..."), QKeySequence(), 0,
        [this] { ShowAboutBox(); });

    // The play actions carry the panel's tags.
    const struct {
        int tag;
        Qt::Key key;
    } plays[]
        = { { 8, Qt::Key_F8 }, { 7, Qt::Key_F7 }, { 5, Qt::Key_F5 }, { 6, Qt::Key_F6 }, { 4, Qt::Key_F4 } };
    for (const auto& p : plays) {
        const int tag = p.tag;
        QAction* action = MakeAction(nullptr, QStringLiteral("actPlay%1").arg(tag), QString(),
            QKeySequence(p.key), 0, [this, tag] { m_control.Command(tag); });
        action->setData(100 + tag);
    }

    m_canvasMenu = new QMenu(this);
    m_canvasMenu->setObjectName(QStringLiteral("ppmFilmCanvas"));
    m_canvasMenu->addAction(Action(QStringLiteral("actProperties")));
    m_canvasMenu->addAction(Action(QStringLiteral("actDeleteHistory")));
    m_canvasMenu->addAction(Action(QStringLiteral("actPicture")));
    MakeAction(m_canvasMenu, QStringLiteral("actToClipboard"), TranslateText("To Clipboard"),
        QKeySequence(Qt::CTRL | Qt::Key_B), 2, [this] { CopyPictureToClipboard(); });
}

void TFormMainPlintor::BuildPostProcessors(const PostProcessorBuilder& builder)
{
    if (builder)
        builder(m_resultAnalysis, m_toolBar2, PostProcessorHost);
    UpdateActions(&m_master, m_positionState, m_playState);
}

QAction* TFormMainPlintor::Action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

void TFormMainPlintor::Start(const QStringList& arguments)
{
    if (!m_firstShow)
        return;
    m_firstShow = false;
    UpdateActions(nullptr, psBetween, fsIdle);
    m_control.DockTo(this, Qt::RightDockWidgetArea);
    QCoreApplication::processEvents();
    TInstruction instruction;
    ParseCalvaneInstruction(arguments, instruction);
    if (!instruction.CaseID.isEmpty()) {
        OpenFilmWindow(instruction.FileName, instruction.CaseID);
    } else {
        for (const QString& argument : arguments) {
            if (!IsCalvaneSwitch(argument))
                OpenFilmWindow(argument, QString());
        }
    }
    if (m_mdi->subWindowList().size() > 1)
        Action(QStringLiteral("actTileVertically"))->trigger();
}

bool TFormMainPlintor::StartTcp(quint16 port, int idleTimeoutMs)
{
    m_tcp = std::make_unique<ViewerTcpServer>();
    m_tcp->SetIdleTimeoutMs(idleTimeoutMs);
    m_tcp->SetHandler([this](int digit, const QString& file) { return HandleTcpCommand(digit, file); });
    if (m_tcp->Listen(port))
        return true;
    std::fprintf(stderr, "Plintor: no TCP command port: %s\n", qPrintable(m_tcp->ErrorText()));
    m_tcp.reset();
    return false;
}

QString TFormMainPlintor::HandleTcpCommand(int digit, const QString& fileName)
{
    switch (digit) {
    case 0: {
        // A command from the port opens no window of its own while it is handled: what the open would
        // show is collected, answered on the connection and shown once after the command has ended. Only
        // a regular file is opened; every refusal is answered alike (the server answers it after a fixed
        // time), so the port tells no one which files exist.
        ScriptedMessageHost collected;
        TMDIChild* opened = nullptr;
        QString text;
        if (const QString problem = TcpOpenProblem(fileName); !problem.isEmpty()) {
            text = QStringLiteral("%1: %2").arg(fileName, problem);
        } else {
            ScopedMessageHost quiet(collected);
            opened = OpenFilmWindow(fileName, QString());
            if (opened)
                return QString();
            if (collected.messages.isEmpty())
                return TcpOpenRefusal(fileName);
            text = collected.messages.front().text;
        }
        if (!m_tcpErrorPending) {
            m_tcpErrorPending = true;
            QTimer::singleShot(0, this, [this, text] {
                Message(this, text, MessageStyle::Ok | MessageStyle::IconError);
                m_tcpErrorPending = false;
            });
        }
        return TcpOpenRefusal(fileName);
    }
    case 1:
        if (!m_master.Playing) {
            if (TMDIChild* child = FindChildByFile(fileName))
                child->parentWidget()->close();
        }
        return QStringLiteral("OK");
    case 2:
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
        return QString();
    default:
        return QString();
    }
}

QList<TMDIChild*> TFormMainPlintor::Children() const
{
    QList<TMDIChild*> list;
    for (QMdiSubWindow* w : m_mdi->subWindowList()) {
        if (auto* child = dynamic_cast<TMDIChild*>(w->widget()))
            list.append(child);
    }
    return list;
}

TMDIChild* TFormMainPlintor::ActiveChild() const
{
    QMdiSubWindow* w = m_mdi->activeSubWindow();
    return w ? dynamic_cast<TMDIChild*>(w->widget()) : nullptr;
}

TMDIChild* TFormMainPlintor::FindChildByCaseId(const QString& caseId) const
{
    if (caseId.isEmpty())
        return nullptr;
    TMDIChild* found = nullptr;
    for (TMDIChild* child : Children()) {
        if (child->CaseID == caseId)
            found = child;
    }
    return found;
}

TMDIChild* TFormMainPlintor::FindChildByFile(const QString& fileName) const
{
    const QString wanted = QFileInfo(fileName).absoluteFilePath();
    for (TMDIChild* child : Children()) {
        if (QFileInfo(child->FileName).absoluteFilePath() == wanted)
            return child;
    }
    return nullptr;
}

int TFormMainPlintor::FilmKind(const TFilmCanvas* canvas)
{
    if (!canvas)
        return 4;
    const QString suffix = QFileInfo(canvas->Frame().Source().FileName).suffix().toLower();
    if (suffix == QLatin1String("tmp"))
        return 0;
    if (suffix == QLatin1String("fid"))
        return 1;
    if (suffix == QLatin1String("fex"))
        return 2;
    if (suffix == QLatin1String("dat"))
        return 3;
    return 4;
}

bool TFormMainPlintor::LoadFilmProperties(TFilmCanvas& canvas, const QString& fileName)
{
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return false;
    try {
        return ReadFilmProperties(
            canvas, fileName, canvas.parentWidget() ? canvas.parentWidget()->parentWidget() : nullptr);
    } catch (const FilmError&) {
        return false; // an unreadable file counts as missing
    }
}

TMDIChild* TFormMainPlintor::OpenFilmWindow(const QString& fileName, const QString& caseId)
{
    // A pick waiting for the mouse ends first, so that its loop does not outlive what the open changes.
    FilmPicker::CancelAllPicks();
    if (m_master.Playing) {
        m_master.Stop();
        m_master.WaitUntilStopped();
    }
    if (TMDIChild* existing = FindChildByCaseId(caseId)) {
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(existing->parentWidget()));
        return existing;
    }
    std::unique_ptr<TFilmDataSource> source = OpenFilmSource(fileName);
    if (!source)
        return nullptr;
    std::unique_ptr<TFilmCanvas> canvas;
    try {
        canvas = TFilmCanvas::CreateForSource(std::move(source));
    } catch (const FilmError& error) {
        Message(this, error.Message(), MessageStyle::Ok | MessageStyle::IconError);
        return nullptr;
    }
    TFilmCanvas* c = canvas.get();
    auto* child = new TMDIChild(caseId, fileName, std::move(canvas));
    QMdiSubWindow* sub = m_mdi->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    c->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(c, &QWidget::customContextMenuRequested, this, [this, c](const QPoint& at) {
        if (m_playState == fsIdle)
            m_canvasMenu->popup(c->mapToGlobal(at));
    });
    c->SetOnInfo([this](TFilmCanvas&, const QString& title, const QString& value, const QString& position) {
        SetInfoPanelText(*m_panels[0], title);
        SetInfoPanelText(*m_panels[2], position);
        SetInfoPanelText(*m_panels[4], value);
    });
    sub->show();
    sub->resize(sub->size() - child->size() + QSize(857, 600));
    for (const QString& candidate : { WithExtension(fileName, QStringLiteral(".kfg")),
             m_paths.userPropertiesFile, m_paths.programPropertiesFile }) {
        if (LoadFilmProperties(*c, candidate))
            break;
    }
    if (!IsTmpFilm(fileName))
        m_recent->Add(QFileInfo(fileName).absoluteFilePath());
    // An open that arrives while a course build, a mean or an export runs its loop leaves the film actions
    // as the loop set them (it frees them when it ends) and the focus with its progress window.
    if (m_playState == fslocked)
        return child;
    m_master.NotifyState(fsIdle);
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    return child;
}

void TFormMainPlintor::CloseFilmWindow(const QString& /*fileName*/, const QString& caseId)
{
    FilmPicker::CancelAllPicks();
    // Not while a film plays nor while a loop (course, mean, export) runs over one of the films.
    if (m_master.Playing || m_playState == fslocked)
        return;
    if (TMDIChild* child = FindChildByCaseId(caseId))
        child->parentWidget()->close();
}

void TFormMainPlintor::ProcessInstructionText(const QString& text)
{
    const TInstruction instruction = ParseInstructionText(text);
    switch (instruction.Action) {
    case InstructionAction::Open:
        OpenFilmWindow(instruction.FileName, instruction.CaseID);
        break;
    case InstructionAction::NewData:
    case InstructionAction::Closed:
        CloseFilmWindow(instruction.FileName, instruction.CaseID);
        break;
    default:
        break;
    }
}

void TFormMainPlintor::UpdateChildResizing(bool playing)
{
    for (QMdiSubWindow* w : m_mdi->subWindowList()) {
        if (playing)
            w->setFixedSize(w->size());
        else {
            w->setMinimumSize(0, 0);
            w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }
}

void TFormMainPlintor::UpdateActions(TFilmMaster* /*master*/, int positionState, FilmPlayState playState)
{
    m_playState = playState;
    m_positionState = positionState;
    TMDIChild* active = ActiveChild();
    const bool idle = playState == fsIdle;
    const bool enabled = idle && active;
    // The window's own actions, its direct children: a search through all of its children would also walk
    // a film window being destroyed, whose canvas reports to the film master from its destructor.
    for (QAction* action : findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
        const int tag = action->data().toInt();
        if (tag == 1 || tag == 2)
            action->setEnabled(enabled);
    }
    m_saveAsDefault->setEnabled(enabled);
    m_canvasMenu->setEnabled(enabled);
    // The post-processor items of the menu (all but "More Information...").
    for (QAction* action : m_resultAnalysis->actions())
        if (action->objectName() != QLatin1String("actMoreInformation") && !action->isSeparator())
            action->setEnabled(enabled);
    for (QAction* action : m_toolBar2->actions())
        if (action->data().toInt() > 0)
            action->setEnabled(enabled);
    m_meanUpTo->setEnabled(enabled && positionState != psAtEnd);
    const int kind = FilmKind(active ? active->Canvas : nullptr);
    m_saveForFilm->setEnabled(idle && kind == 1);
    m_exportFilm->setEnabled(idle && kind == 0);
    UpdateChildResizing(playState == fsForward || playState == fsBackward);
}

void TFormMainPlintor::OpenClicked()
{
    const auto dialog = Dialogs.openFiles ? Dialogs.openFiles : [](QWidget* parent) {
        const QString filter = TranslateText("All VELM-Films") + QStringLiteral(" (*.fid *.dat *.fex);;")
            + TranslateText("VELM-Film.Document") + QStringLiteral(" (*.fid);;")
            + TranslateText("VELM-Membrane-Results") + QStringLiteral(" (*.dat);;")
            + TranslateText("VELM 3.x Film-Export") + QStringLiteral(" (*.fex)");
        return QFileDialog::getOpenFileNames(parent, TranslateText("Open Velm®-Film"), QString(), filter);
    };
    for (const QString& file : dialog(this))
        OpenFilmWindow(file, QString());
}

void TFormMainPlintor::PrintActiveChild(QPrinter& printer)
{
    TMDIChild* child = ActiveChild();
    if (!child)
        return;
    const QImage& image = child->Canvas->Frame().Image();
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    QSize size = image.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawImage(0, 0, image);
}

void TFormMainPlintor::SaveActiveProperties()
{
    TMDIChild* child = ActiveChild();
    if (!child)
        return;
    const QString file = WithExtension(child->FileName, QStringLiteral(".kfg"));
    try {
        WriteFilmProperties(*child->Canvas, file, child->parentWidget());
        Message(
            this, TranslateText("Properties of active film saved in file:") + QStringLiteral("\r\n") + file);
    } catch (const FilmError& error) {
        Message(this, error.Message(), MessageStyle::Ok | MessageStyle::IconError);
    }
}

void TFormMainPlintor::SaveDefaultProperties()
{
    TMDIChild* child = ActiveChild();
    if (!child)
        return;
    const QString file = m_paths.userPropertiesFile;
    const QString text = TranslateText("Save active properties as default properties ?")
        + QStringLiteral("\r\n") + TranslateText("File:") + QStringLiteral(" ") + file;
    if (ShowMessageBox(
            this, text, QStringLiteral("Plintor"), MessageStyle::OkCancel | MessageStyle::IconQuestion)
        != MessageAnswer::Ok)
        return;
    try {
        QDir().mkpath(QFileInfo(file).absolutePath());
        WriteFilmProperties(*child->Canvas, file, child->parentWidget());
    } catch (const FilmError& error) {
        Message(this, error.Message(), MessageStyle::Ok | MessageStyle::IconError);
    }
}

void TFormMainPlintor::DeleteHistory()
{
    if (TMDIChild* child = ActiveChild())
        child->Canvas->CanvasResize();
}

void TFormMainPlintor::ShowProperties()
{
    TMDIChild* child = ActiveChild();
    if (!child)
        return;
    TFilmCanvas& canvas = *child->Canvas;
    // A mean still on show (nothing has moved the film or laid it out since) is built again after every
    // Apply, in the units and with the curves the properties now give; the new layout alone would show the
    // current record.
    const bool meanShown = child->MeanBuilt && canvas.Frame().MeanStart == child->MeanFrom
        && canvas.PlayedSource().CurrentDateTime() == child->MeanTo;
    // "Width" and "Height" are the film window's, not the main window's.
    TFormFilmProperties dialog(canvas, child->parentWidget());
    if (meanShown)
        dialog.applied = [&canvas, child] {
            if (JumpToDate(canvas, child->MeanFrom))
                MeanUpTo(canvas, child->MeanTo);
        };
    dialog.exec();
}

QString MoreInformationFile(const PlintorPaths& paths, QString& anchor)
{
    anchor.clear();
    const QString pdf = QDir(paths.installFolder).filePath(QStringLiteral("Doc/ResultAnalysis_in_VELM.pdf"));
    if (QFileInfo::exists(pdf))
        return pdf;
    for (const QString& folder : { paths.programFolder, paths.installFolder }) {
        const QString guide = QDir(folder).filePath(QStringLiteral("VELM_en.html"));
        if (!folder.isEmpty() && QFileInfo::exists(guide)) {
            anchor = QStringLiteral("plintor");
            return guide;
        }
    }
    return {};
}

void TFormMainPlintor::ExportFilm(const QString& chosen)
{
    TMDIChild* child = ActiveChild();
    if (!child)
        return;
    // A name without a suffix is a film document.
    const QString target = QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".fid") : chosen;
    const QString properties = WithExtension(target, QStringLiteral(".kfg"));
    try {
        // A film being shown is never the target: replacing it would pull the file from under its window.
        for (TMDIChild* open : Children())
            if (QFileInfo(open->FileName).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
                throw FilmError(
                    TranslateFormat(QStringLiteral("%s is a film being shown; choose another file"), target));
        // The earlier file is replaced only by a whole copy.
        if (!CopyFileReplacing(child->FileName, target))
            throw FilmError(TranslateFormat(QStringLiteral("%s cannot be written"), target));
        WriteFilmProperties(*child->Canvas, properties, child->parentWidget());
    } catch (const FilmError& error) {
        Message(this, error.Message(), MessageStyle::Ok | MessageStyle::IconError);
        return;
    }
    m_recent->Add(QFileInfo(target).absoluteFilePath());
    Message(this,
        TranslateText("Film exported to file:") + QStringLiteral("\r\n") + target + QStringLiteral("\r\n")
            + properties);
}

QString TFormMainPlintor::AskSaveName(
    const QString& caption, const QString& proposed, const QString& filter, const QString& suffix)
{
    if (Dialogs.saveFile)
        return Dialogs.saveFile(this, caption, proposed, filter, suffix);
    QFileDialog dialog(this, caption, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

void TFormMainPlintor::ExportAscProfile()
{
    // The film may close while the file dialog is open (an instruction or a TCP command).
    const QPointer<TMDIChild> child = ActiveChild();
    if (!child)
        return;
    const QString proposed
        = IsTmpFilm(child->FileName) ? QString() : WithExtension(child->FileName, QStringLiteral(".asc"));
    const QString target = AskSaveName(
        QString(), proposed, TranslateText("ASC-File") + QStringLiteral(" (*.asc)"), QStringLiteral("asc"));
    if (target.isEmpty() || !child)
        return;
    if (ExportTimestepAsc(*child->Canvas, target))
        ShowWritten(target);
    else
        Message(this, TranslateFormat(QStringLiteral("%s cannot be written"), target),
            MessageStyle::Ok | MessageStyle::IconError);
}

void TFormMainPlintor::ExportPictureFile()
{
    // The film may close while the file dialog is open (an instruction or a TCP command).
    const QPointer<TMDIChild> child = ActiveChild();
    if (!child)
        return;
    const QString proposed
        = IsTmpFilm(child->FileName) ? QString() : WithExtension(child->FileName, QString());
    const QString target = AskSaveName(TranslateText("Save Timestep as ..."), proposed,
        QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("bmp"));
    // Only a bitmap name is written; any other chosen name leaves nothing behind.
    if (!target.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive) || !child)
        return;
    if (ExportPicture(*child->Canvas, target))
        ShowWritten(target);
    else
        Message(this, TranslateFormat(QStringLiteral("%s cannot be written"), target),
            MessageStyle::Ok | MessageStyle::IconError);
}

void TFormMainPlintor::ExportAviFilm()
{
    // The film may close while the file dialog is open (an instruction or a TCP command).
    const QPointer<TMDIChild> child = ActiveChild();
    if (!child)
        return;
    const QString proposed
        = IsTmpFilm(child->FileName) ? QString() : WithExtension(child->FileName, QStringLiteral(".avi"));
    const QString target = AskSaveName(
        QString(), proposed, TranslateText("Avi-Film") + QStringLiteral(" (*.avi)"), QStringLiteral("avi"));
    if (!target.isEmpty() && child && AviFilmCommand(*child->Canvas, target, this))
        ShowWritten(target);
}

void TFormMainPlintor::ShowWritten(const QString& fileName)
{
    statusBar()->showMessage(TranslateText("File written: ") + fileName, WrittenMessageMs);
}

void TFormMainPlintor::CopyPictureToClipboard()
{
    if (TMDIChild* child = ActiveChild())
        ExportPicture(*child->Canvas, QString());
}

void TFormMainPlintor::ShowAboutBox()
{
    AboutInfo info;
    info.version = QCoreApplication::applicationVersion();
    info.processId = QCoreApplication::applicationPid();
    ShowAboutForm(true, info, this);
}

void TFormMainPlintor::closeEvent(QCloseEvent* event)
{
    FilmPicker::CancelAllPicks();
    m_master.Stop();
    event->accept();
}

void TFormMainPlintor::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFormMainPlintor::dropEvent(QDropEvent* event)
{
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            OpenFilmWindow(url.toLocalFile(), QString());
    }
    event->acceptProposedAction();
}

// SPDX-License-Identifier: MIT
// VELM's main window: start-up, project commands and the project tree, run commands, batch runs and closing.
#include "TForm_Hauptfenster.h"

#include "AsciiDefinitions.h"
#include "AsciiExport.h"
#include "CaseInputs.h"
#include "CaseResultFiles.h"
#include "ClimateModule.h"
#include "ClimateSummary.h"
#include "DBLookups.h"
#include "Daten_Typ.h"
#include "EndFromClimate.h"
#include "FilmFrame.h"
#include "FilmParameterLibrary.h"
#include "FilmSourceOpen.h"
#include "GlobalSettings.h"
#include "ImageLists.h"
#include "LegacyClimate.h"
#include "MessageHost.h"
#include "PostProcMenus.h"
#include "ProjectTreeImages.h"
#include "RegistryReader.h"
#include "SorvaneBinding.h"
#include "TBauteil_LSR.h"
#include "TClimateDataConnector.h"
#include "TDBClimate.h"
#include "TDane.h"
#include "TErgRechnung_LSR.h"
#include "TErgebniskurzubersicht.h"
#include "TFilmControl.h"
#include "TFormClimate.h"
#include "TFormFilm.h"
#include "TFormOptionLanguage.h"
#include "TForm_Bauteile.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TForm_GHLogo.h"
#include "TForm_GemDateiAuswahl.h"
#include "TForm_Kenndaten.h"
#include "TForm_KlimaAuswahl.h"
#include "TForm_KurzGrafik.h"
#include "TForm_RechenVerlauf.h"
#include "TForm_Variante.h"
#include "TForm_ZeitProfileVerlaufe.h"
#include "TGrafika_TypLS.h"
#include "TKenndaten.h"
#include "TKlima_LSR.h"
#include "TOberflacheUbergang_LSR.h"
#include "TOptionen.h"
#include "TPQTable.h"
#include "TPersistentForm.h"
#include "TReOpenList.h"
#include "TSteuerParameter_LSR.h"
#include "TVELMDialog.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "Tstan.h"
#include "UnitSystem.h"
#include "WarningList.h"
#include "WorkFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kHandleRole = Qt::UserRole + 1;
constexpr int kRecordRole = Qt::UserRole + 2;
constexpr int kImageRole = Qt::UserRole + 3;

// The component editor as an input page: binds the current case's component and switches its tabs.
class ComponentInputPage final : public InputPage {
public:
    explicit ComponentInputPage(TForm_Bauteile& form)
        : m_form(form)
    {
    }
    InputPageKind Kind() const override { return InputPageKind::Component; }
    void Bind(TLS_Typ* record) override { m_form.SetComponent(dynamic_cast<TBauteil_LSR*>(record)); }
    bool IsVisible() const override { return m_form.isVisible(); }
    void Show() override { m_form.show(); }
    void Hide() override { m_form.hide(); }
    int ActivePageIndex() const override
    {
        return m_form.PageControl1 ? m_form.PageControl1->currentIndex() : 0;
    }
    void SetActivePageIndex(int index) override
    {
        if (m_form.PageControl1 && index >= 0 && index < m_form.PageControl1->count())
            m_form.PageControl1->setCurrentIndex(index);
    }
    QObject* PageParent(int index) override
    {
        return m_form.PageControl1 ? m_form.PageControl1->widget(index) : nullptr;
    }

private:
    TForm_Bauteile& m_form;
};

// Draws a project tree node in the font the main window names for it (current case bold, locked italic).
class ProjectTreeDelegate final : public QStyledItemDelegate {
public:
    ProjectTreeDelegate(const TForm_Hauptfenster& window, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_window(window)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font = m_window.NodeFont(TreeNodeHandle(index.data(kHandleRole).value<quint64>()));
    }

private:
    const TForm_Hauptfenster& m_window;
};

// Draws the tabs of a page control with the main window's tab painter: the style draws the tab bar
// (shapes, frames, scroll buttons) and every tab's inside is then filled and captioned by DrawPageTab.
class PageTabPainter final : public QObject {
public:
    explicit PageTabPainter(QTabBar* bar)
        : QObject(bar)
        , m_bar(bar)
    {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_bar || event->type() != QEvent::Paint)
            return false;
        // The tab bar's own painting first (its event handler, not the filters again).
        static_cast<QObject*>(m_bar)->event(event);
        QPainter painter(m_bar);
        painter.setFont(m_bar->font());
        const QPalette& palette = m_bar->palette();
        for (int i = 0; i < m_bar->count(); ++i) {
            // Inside the frame the style drew, which stays visible around each tab.
            const QRect inside = m_bar->tabRect(i).adjusted(2, 2, -2, -1);
            if (inside.isEmpty())
                continue;
            painter.save();
            painter.setClipRect(inside);
            TForm_Hauptfenster::DrawPageTab(painter, inside, m_bar->tabText(i).remove(QLatin1Char('&')),
                i == m_bar->currentIndex(), palette.color(QPalette::Highlight),
                palette.color(QPalette::Button));
            painter.restore();
        }
        return true;
    }

private:
    QTabBar* m_bar;
};

QString JoinSummaryLines(const QStringList& labels, const QStringList& values)
{
    QStringList lines;
    for (qsizetype i = 0; i < std::max(labels.size(), values.size()); ++i) {
        QString line = (i < labels.size() ? labels[i] : QString()) + QLatin1Char(' ')
            + (i < values.size() ? values[i] : QString());
        line.replace(QStringLiteral("\r\n"), QStringLiteral("; "))
            .replace(QLatin1Char('\n'), QStringLiteral("; "));
        lines.append(line.trimmed());
    }
    return lines.join(QStringLiteral("; "));
}

// The project file name with the extension ".v5p".
QString WithV5PExtension(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".v5p"));
}

// The main window's title: the program's caption and, once the project has a file, its path. The
// application display name stays unset, so that the platform adds nothing to this or any other window's
// title.
QString MainWindowTitle(const QString& projectFile)
{
    const QString caption = CurrentGlobalSettings().mainCaption.isEmpty()
        ? QStringLiteral("VELM")
        : CurrentGlobalSettings().mainCaption;
    return projectFile.isEmpty() ? caption : caption + QStringLiteral("     ") + projectFile;
}

} // namespace

// ---------------------------------------------------------------------------------------------- creation

TForm_Hauptfenster::TForm_Hauptfenster(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent)
    , m_lookups(std::make_unique<TDBdata>())
    , m_materialBrowser(std::make_unique<MaterialBrowserHost>())
    , m_climateSettings(std::make_unique<ClimateSettingsServices>())
{
    setObjectName(QStringLiteral("TForm_Hauptfenster"));
    SetDBLookups(m_lookups.get());
    SetMaterialBrowserHost(m_materialBrowser.get());
    m_materialBrowser->parent = this;
    m_services.releaseDatabaseHelpWindows = [] { ReleaseKeptDatabaseBrowsers(); };
    m_climateSettingsScope = std::make_unique<ScopedClimateSettings>(*m_climateSettings);

    // 2. Installation settings; 4. the command line.
    InitGlobalSettings();
    // The window placements of this run on the user's data folder, and the construction browser kept for
    // the component editor, which stores its place there.
    m_formConfigs = std::make_unique<FormConfigs>(UserDataFolder(), CommonDataFolder());
    m_formConfigsScope = std::make_unique<ScopedFormConfigs>(*m_formConfigs);
    m_constructionBrowser = std::make_unique<ConstructionBrowserHost>();
    m_constructionBrowser->parent = this;
    m_constructionBrowserScope = std::make_unique<ScopedConstructionBrowserHost>(*m_constructionBrowser);
    // The cases' quick graphs come from this module from the first project on; the film windows take the
    // machine's choice of plain unit texts.
    m_quickGraphs = std::make_unique<QuickGraphModule>();
    m_quickGraphs->superUser = CurrentGlobalSettings().superUserMode == 2;
    m_quickGraphs->InstallInto(m_resultServices);
    m_filmMaster.ReducedUnits = ReadFilmReducedUnits(QStringLiteral("SOFTWARE\\QOR-Software\\VELM4"));
    // The older film files' parameter library, and the film texts through the translator once.
    BindFilmParameterLibraryFrom(ProgramFileFolder());
    TranslateFilmTexts();
    RegisterClimateDialog();
    m_parameters = TVelmParameters::FromArguments(arguments);
    m_context.runMode = m_parameters.RunMode;
    // 5. Outside a batch run the about form stands as the splash window until the start-up is done.
    if (!m_parameters.IsBatch)
        m_splash = ShowAboutForm(false, CurrentAboutInfo());

    // The program state loads the options file; the project document starts a new project.
    m_state = std::make_unique<Tstan>();
    m_state->ConnectContext(m_context);
    m_state->LoadConfiguration();
    m_document = std::make_unique<Daten_Typ>(*m_state);
    m_document->ConnectContext(m_context, m_questions);
    m_document->chooseEntry = &ChooseSharedProjectEntry;
    ConnectProjectRoot(
        m_context, [this]() -> const TDane* { return m_document ? &m_document->Current() : nullptr; });

    BuildControls();
    BuildInputPages();

    // 8. Caption and application title.
    setWindowTitle(MainWindowTitle(QString()));

    // 10. Unit system of the program's options; 11. a new project takes the program's options.
    UnitSystemScope units(m_state->Options().GetLongInt(TOptionen::fUnitsID));
    units.Keep();
    // Work folders that killed or crashed runs left behind go before this one is used.
    RemoveStaleWorkFolders();
    m_document->NewProjectData();
    m_document->CreateClipboard();
    m_state->Options().KopiujNaP(m_document->Current().Options());
    m_state->TakeProjectOptions(m_document->Current().Options());
    HasV5PName = false;

    // 14. The installation's language flag on "&Language".
    ShowLanguageFlag();
    // The window comes back where it was left (a batch run shows no window and stores no place).
    if (!m_parameters.IsBatch)
        m_placement = new TPersistentForm(this, QString::fromLatin1(PlacementKey));

    // 15. The start-up work follows once the window exists.
    QTimer::singleShot(10, this, [this] { StartUp(); });
}

TForm_Hauptfenster::~TForm_Hauptfenster()
{
    // FormDestroy: every post-processor hears "Closed" for every case, the work folder is emptied, the
    // options are saved; then the project, the climate module and the connection go.
    CloseAboutForm(m_splash);
    // A window still shown (the program ended without the close box) stores its place now; then no
    // window left open stores into the placements, which go with this window.
    if (isVisible())
        hide();
    for (TPersistentForm* placement : findChildren<TPersistentForm*>())
        delete placement;
    m_placement = nullptr;
    if (m_started && !m_startUpFailed) {
        ClearWorkFolder();
        RemoveEmptyWorkFolder();
        // The options are the last thing the program writes; a failure is said, not lost.
        QString error;
        if (!m_state->SaveConfiguration(this, false, &error) && !error.isEmpty())
            ShowMessageBox(nullptr,
                TranslateText(QStringLiteral("The options could not be saved:")) + QLatin1Char('\n') + error,
                TranslateText(QStringLiteral("Error")), MessageStyle::Ok | MessageStyle::IconError);
    }
    m_nodes.clear();
    if (m_tree) {
        const QSignalBlocker blocker(m_tree);
        m_tree->clear();
    }
    m_context.currentInputPage = nullptr;
    // The pages let go of the project's records before these go.
    for (int k = 0; k < InputPageKindCount; ++k)
        InputPageOf(InputPageKind(k)).Bind(nullptr);
    // The quick-graph panel and the film control refer to the module and the master, members that go
    // before the window's children.
    delete m_quickGraphPanel;
    m_quickGraphPanel = nullptr;
    delete m_filmControl;
    m_filmControl = nullptr;
    m_document.reset();
    m_climateSettingsScope.reset();
    m_climateSettings.reset();
    m_climateModule.reset();
    m_database.Close();
    SetMaterialBrowserHost(nullptr);
    SetDBLookups(nullptr);
    const QString folder = [] {
        try {
            return WorkFolder();
        } catch (...) {
            return QString();
        }
    }();
    if (!folder.isEmpty())
        QDir(folder).rmdir(folder);
}

void TForm_Hauptfenster::BuildControls()
{
    // Room for the project tree beside the widest input page, within the screen.
    QSize size(1400, 880);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(size);
    BuildMenus();

    auto* splitter = new QSplitter(this);
    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("TreeView_Project"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(220);
    // The node texts are never shortened: the column is as wide as its longest text, and the tree scrolls.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tree->setItemDelegate(new ProjectTreeDelegate(*this, m_tree));
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TForm_Hauptfenster::SelectionChanged);
    connect(m_tree, &QTreeWidget::itemCollapsed, this, &TForm_Hauptfenster::TreeItemCollapsed);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_projectName = new QLabel(right);
    m_projectName->setObjectName(QStringLiteral("Panel_ProjectName"));
    rightLayout->addWidget(m_projectName);
    m_pageScroll = new QScrollArea(right);
    m_pageScroll->setWidgetResizable(true);
    m_pagePanel = new QWidget;
    m_pagePanel->setObjectName(QStringLiteral("Panel_E"));
    m_pagePanel->setLayout(new QVBoxLayout);
    m_pagePanel->layout()->setContentsMargins(0, 0, 0, 0);
    m_pageScroll->setWidget(m_pagePanel);
    rightLayout->addWidget(m_pageScroll, 1);
    m_logo = new QLabel(m_pagePanel);
    m_logo->setObjectName(QStringLiteral("Image1"));
    m_logo->hide();
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ 380, size.width() - 380 });
    setCentralWidget(splitter);

    m_statusUnits = new QLabel(TranslateText(QStringLiteral("Units: ")), this);
    m_statusComponent = new QLabel(TranslateText(QStringLiteral("Component : ")), this);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(m_statusUnits);
    statusBar()->addWidget(m_statusComponent, 1);

    // 6. Recent files under the program's settings, ten entries by default.
    m_reopen = new TReOpenList(
        QStringLiteral("Software/QOR-Software/VELM5/ReOpen"), 10, m_reopenMenu, nullptr, this);
    m_reopen->OnClick = [this] {
        FileToOpen = m_reopen->GetSelectedFile();
        OpenProject(false);
    };
}

void TForm_Hauptfenster::BuildInputPages()
{
    m_casePage = new TForm_Variante(m_pagePanel);
    m_characteristicsPage = new TForm_Kenndaten(m_pagePanel);
    m_controlPage = new TForm_ZeitProfileVerlaufe(m_pagePanel);
    m_climatePage = new TForm_KlimaAuswahl(m_pagePanel);
    m_componentEditor = new TForm_Bauteile(m_pagePanel);
    m_componentEditor->showMaterialBrowser = [] { ShowMaterialBrowser(0); };
    m_componentPage = std::make_unique<ComponentInputPage>(*m_componentEditor);
    m_quickGraphPanel = new TForm_KurzGrafik(m_quickGraphs.get(), m_pagePanel);
    m_quickGraphPanel->exportFormat = [this] { return CurrentExportFormat(); };
    // The film control of the film windows, docked by them while they show.
    m_filmControl = new TFilmControl(m_filmMaster, this);
    m_filmControl->hide();
    for (QWidget* page : std::initializer_list<QWidget*> { m_casePage, m_characteristicsPage, m_controlPage,
             m_climatePage, m_componentEditor, m_quickGraphPanel }) {
        m_pagePanel->layout()->addWidget(page);
        page->hide();
    }
    for (int k = 0; k < InputPageKindCount; ++k)
        m_nullPages.push_back(std::make_unique<NullInputPage>(InputPageKind(k)));
    // The input pages with page controls draw their tabs with the main window's tab painter.
    InstallPageTabPainter(m_componentEditor->PageControl1);
    InstallPageTabPainter(m_controlPage->PageControl1);
}

void TForm_Hauptfenster::InstallPageTabPainter(QTabWidget* pages)
{
    if (pages && pages->tabBar())
        new PageTabPainter(pages->tabBar());
}

// -------------------------------------------------------------------------------------------- start-up

void TForm_Hauptfenster::StartUp()
{
    if (m_started)
        return;
    m_started = true;
    // 1. Disabled meanwhile; hidden in a batch run.
    setEnabled(false);
    if (m_parameters.IsBatch)
        hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);

    // 3. The database: the user's file named by the settings, else the one in the user's data folder.
    const GlobalSettings& settings = CurrentGlobalSettings();
    const QString databaseFile = settings.databaseFile.isEmpty()
        ? QDir(UserDataFolder()).filePath(DefaultUserDatabaseFileName())
        : settings.databaseFile;
    QString error;
    // Only the super-user mode writes the stock file; "DBEdit" merely offers a layer's material to the
    // user's database.
    bool ok = OpenDatabase(true, ProgramFileFolder(), databaseFile, settings.superUserMode == 2, m_database,
        error, &m_databaseVersion);
    // A stock file built again, a user's file that cannot be written: the program goes on, the user is told.
    if (ok && !m_database.Notice().isEmpty())
        ShowMessageBox(this, m_database.Notice(), TranslateText(QStringLiteral("Warning")),
            MessageStyle::Ok | MessageStyle::IconWarning);

    // 4. The climate module, whatever the database result (its catalogue comes from the open connection's
    // stock file); then the texts of quantities and checks.
    if (!m_climateModule) {
        m_climateModule
            = std::make_unique<ClimateModule>(LoadSorvaneBinding(ProgramFileFolder()), ClockToday().year());
        m_climateSettings->Config().SetProgramOptions(&m_state->Options());
        m_climateSettings->Config().SetHelpViewer([](int topic) {
            if (ContextHelp* help = InstalledContextHelp())
                help->ShowContext(topic);
        });
        m_climateSettings->InitClimateModule(m_services);
    }
    TranslateQuantityNames();
    TranslateInputCheckTexts();

    // 5. Lookups and the current component's defaults.
    if (ok) {
        // A database error is shown by the lookups' start itself.
        MessageInfo().Reset(this);
        InstallSurfaceTransferDefaults(*m_lookups, [this]() -> TOberflacheUbergang_LSR* {
            return m_context.currentComponent ? &m_context.currentComponent->Surface : nullptr;
        });
        ok = StartDatabaseLookups(*m_lookups, settings.languageId);
    }
    if (ok) {
        // The machine's projects folder, when one is set, is where the file dialogs begin.
        QString projects;
        if (ReadRegistryString(
                QStringLiteral("SOFTWARE\\QOR-Software\\VELM5"), QStringLiteral("Projects"), projects)
            && !projects.trimmed().isEmpty() && QFileInfo(projects.trimmed()).isDir())
            QDir::setCurrent(projects.trimmed());
        if (TBauteil_LSR* component = m_context.currentComponent)
            component->SetDefaultRainCoefficients();
    }

    // 6-7.
    QApplication::restoreOverrideCursor();
    CloseAboutForm(m_splash);
    if (!ok) {
        m_startUpFailed = true;
        SetExitCode(VelmExit::StartUpFailed);
        if (!error.isEmpty())
            ShowMessageBox(this, error.left(250), TranslateText(QStringLiteral("Error")),
                MessageStyle::Ok | MessageStyle::IconError);
        // The remaining steps need the database: the program ends here.
        Quit();
        return;
    }
    setEnabled(true);
    if (!m_parameters.IsBatch) {
        raise();
        activateWindow();
    }
    PaintLogo();
    UpdateStatusBar();
    RebuildProjectTree();

    // 8. The project of the command line.
    if (!m_parameters.ProjectFileName.isEmpty()) {
        FileToOpen = m_parameters.ProjectFileName;
        if (!OpenProject(false))
            SetExitCode(VelmExit::ProjectNotOpened);
    }

    // 9. Without its language file the program does not run.
    QString languageFile;
    if (!LanguageFileAvailable(languageFile)) {
        SetExitCode(VelmExit::StartUpFailed);
        ShowNotice(TranslateText(QStringLiteral("Translation File ")) + QLatin1Char('"') + languageFile
            + QLatin1Char('"') + QLatin1Char('\r') + TranslateText(QStringLiteral("is not available")));
        Quit();
        return;
    }

    // 10.
    StartHelpSystem();

    // 11-12. Batch actions, then the end of a batch run. A project that did not open is not run.
    if (m_parameters.IsBatch) {
        if (m_exitCode == VelmExit::Done)
            RunBatchActions();
        Quit();
        return;
    }
    if (!m_parameters.AsciiMask.isEmpty() || m_parameters.EndFromClimate)
        RunBatchActions();

    // 13. Post-processors.
    BuildPostProcMenus();
}

bool TForm_Hauptfenster::LanguageFileAvailable(QString& languageFile) const
{
    if (languageFileAvailable)
        return languageFileAvailable(languageFile);
    languageFile = SetLanguageFile(QString());
    if (languageFile.isEmpty())
        languageFile = CurrentGlobalSettings().languageFile;
    return !languageFile.isEmpty() && QFileInfo(languageFile).isFile();
}

void TForm_Hauptfenster::ShowLanguageFlag()
{
    if (!m_images)
        m_images = std::make_unique<TDataModule1>();
    const ImageList& flags = m_images->ImageList3();
    const int language = CurrentGlobalSettings().languageId;
    if (QAction* item = CommandAction(QStringLiteral("N18"));
        item && language >= 0 && language < flags.Count())
        item->setIcon(QIcon(flags.Pixmap(language)));
}

void TForm_Hauptfenster::BuildPostProcMenus()
{
    // Host 0: the film viewer (entry 0) behind "View Film", every further tool in "Result Analysis" and on
    // `tbrPostProc`, each started on the current case's film.
    PostProcMenuTargets targets;
    targets.resultAnalysis = m_resultAnalysisMenu;
    targets.toolBar = m_postProcBar;
    targets.viewerActions = { m_actViewFilm };
    FillPostProcMenus(m_postProcs, 0, targets, [this](int index) { PostprocessingClick(index); });
}

void TForm_Hauptfenster::Quit()
{
    if (quitApplication) {
        quitApplication(m_exitCode);
        return;
    }
    // Queued: the event loop may not run yet when the start-up runs.
    QMetaObject::invokeMethod(
        qApp, [code = m_exitCode] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

void TForm_Hauptfenster::SetExitCode(int code)
{
    if (m_exitCode == VelmExit::Done)
        m_exitCode = code;
}

void TForm_Hauptfenster::WriteOutput(const QString& line)
{
    if (standardOutput) {
        standardOutput(line);
        return;
    }
    const QByteArray bytes = line.toLocal8Bit();
    std::fprintf(stdout, "%s\n", bytes.constData());
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------- logo, pages

AboutInfo TForm_Hauptfenster::CurrentAboutInfo() const
{
    AboutInfo info;
    info.version = CurrentGlobalSettings().programVersion;
    info.release = QStringLiteral(VELM_RELEASE_TEXT);
    info.databaseVersion = QString::number(m_databaseVersion.version) + QLatin1Char('.')
        + QString::number(m_databaseVersion.stockNumber);
    info.databaseFile = m_database.UserFile();
    info.processId = QCoreApplication::applicationPid();
    return info;
}

void TForm_Hauptfenster::AboutClick()
{
    ShowAboutForm(true, CurrentAboutInfo(), this);
}

void TForm_Hauptfenster::PaintLogo()
{
    const AboutInfo info = CurrentAboutInfo();
    TForm_GHLogo form(info, true);
    form.adjustSize();
    form.ensurePolished();
    const QPixmap picture = form.grab();
    m_logo->setPixmap(picture);
    m_logo->resize(picture.size());
    m_logo->setVisible(!m_context.currentInputPage);
    CenterLogo();
}

void TForm_Hauptfenster::CenterLogo()
{
    if (!m_logo)
        return;
    m_logo->move(std::max(0, (m_pagePanel->width() - m_logo->width()) / 2),
        std::max(0, (m_pagePanel->height() - m_logo->height()) / 2));
}

void TForm_Hauptfenster::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    CenterLogo();
}

QColor TForm_Hauptfenster::PageTabTextColour(const QColor& fill)
{
    // The lightness on the 0..240 scale of the earlier system: (max + min) / 2 of the components, scaled.
    const int maximum = std::max({ fill.red(), fill.green(), fill.blue() });
    const int minimum = std::min({ fill.red(), fill.green(), fill.blue() });
    const int lightness = ((maximum + minimum) * 240 + 255) / (2 * 255);
    return lightness > 119 ? QColor(Qt::black) : QColor(Qt::white);
}

void TForm_Hauptfenster::DrawPageTab(QPainter& painter, const QRect& rect, const QString& caption,
    bool active, const QColor& highlight, const QColor& brush)
{
    const QColor fill = active ? highlight : brush;
    painter.fillRect(rect, fill);
    painter.setPen(PageTabTextColour(fill));
    painter.drawText(rect.left() + 4, rect.top() + 2 + painter.fontMetrics().ascent(), caption);
}

void TForm_Hauptfenster::ShowNotice(const QString& text)
{
    ShowMessageBox(this, text, windowTitle(), MessageStyle::Ok);
}

void TForm_Hauptfenster::ShowStoredMessage()
{
    if (!MessageInfo().Text().isEmpty())
        MessageInfo().Show();
}

QLabel* TForm_Hauptfenster::StatusPanel(int index) const
{
    return index == 0 ? m_statusUnits : m_statusComponent;
}

void TForm_Hauptfenster::UpdateStatusBar()
{
    m_statusUnits->setText(TranslateFormat(
        QStringLiteral("Units: %s"), IsIPUnits() ? QStringLiteral("IP") : QStringLiteral("SI")));
    const TVariante_LSR* variant = m_context.currentCase;
    if (variant && !variant->Statistics().GetString(TErgRechnung_LSR::fComputingTime).isEmpty()) {
        const double stamp = variant->Statistics().GetDouble(TErgRechnung_LSR::fComputingDateStamp);
        const QDate date = QDate(1899, 12, 30).addDays(qint64(std::floor(stamp)));
        m_statusComponent->setText(TranslateText(QStringLiteral("Last Calculation: "))
            + QLocale::c().toString(date, QStringLiteral("yyyy-MM-dd")));
    } else {
        m_statusComponent->setText(TranslateText(QStringLiteral("No calculation results available.")));
    }
}

// ------------------------------------------------------------------------------------------- projects

TVariante_LSR* TForm_Hauptfenster::CaseAt(int position) const
{
    TLista_TVariante_LSR& cases = m_document->Current().Cases();
    return position >= 0 && position < cases.Count() ? cases.At(position) : nullptr;
}

TVariante_LSR* TForm_Hauptfenster::MakeCaseCurrent(int position)
{
    TVariante_LSR* variant = CaseAt(position);
    DeactivateCases();
    variant->SetBoolean(TVariante_LSR::fIsActive, true);
    variant->MakeCurrent();
    m_context.currentCaseIndex = position;
    m_context.currentComponent = &variant->Component();
    return variant;
}

int TForm_Hauptfenster::CaseCount() const
{
    return m_document->Current().Cases().Count();
}

bool TForm_Hauptfenster::OpenProject(bool dialog)
{
    MessageInfo().Reset(this);
    if (!m_parameters.IsBatch) {
        m_document->IsProjectModified();
        bool save = false;
        if (AskSaveChanges(this, save))
            return false;
        if (save && (!HasV5PName || SaveProject() != 0))
            SaveProjectAs();
    }
    if (dialog) {
        const QString chosen = chooseOpenFileName
            ? chooseOpenFileName()
            : QFileDialog::getOpenFileName(this, TranslateText(QStringLiteral("Open Project File")),
                QString(),
                TranslateText(QStringLiteral("All VELM Project-Files"))
                    + QStringLiteral(" (*.v5p *.V5P *.v4p *.V4P *.veg *.VEG)"));
        if (chosen.isEmpty())
            return false;
        FileToOpen = chosen;
    }
    bool opened = false;
    // Only a file that is there becomes the project file: after a missing one the open project keeps its
    // own name, so that Save does not write it under the missing file's name.
    if (QFileInfo(FileToOpen).isFile()) {
        HasV5PName = QFileInfo(FileToOpen).suffix().toUpper() == QStringLiteral("V5P");
        m_context.projectFileName = QFileInfo(FileToOpen).absoluteFilePath();
        if (m_context.currentInputPage)
            m_context.currentInputPage->Hide();
        m_context.currentInputPage = nullptr;
        ClearProjectTree();
        try {
            m_document->Open();
            opened = true;
        } catch (const std::exception& e) {
            ShowNotice(TranslateText(QStringLiteral("Unknown VELM-Project-File:")) + QStringLiteral("\r\n\"")
                + FileToOpen + QStringLiteral("\"\r\n") + QString::fromUtf8(e.what()));
        } catch (...) {
            ShowNotice(TranslateText(QStringLiteral("Unknown VELM-Project-File:")) + QStringLiteral("\r\n\"")
                + FileToOpen + QStringLiteral("\""));
        }
        if (opened) {
            QDir::setCurrent(QFileInfo(m_context.projectFileName).absolutePath());
            setWindowTitle(MainWindowTitle(m_context.projectFileName));
            UnitSystemScope units(m_document->Current().GetLongInt(TDane::fSystemUnitID));
            units.Keep();
            m_reopen->Add(m_context.projectFileName);
            RebuildProjectTree();
        } else {
            // Not a project: the project of Project > New stands in its place, with its defaults, options,
            // unit system and caption.
            Neu1Click(false);
        }
    } else {
        ShowMessageBox(this,
            TranslateText(QStringLiteral("File: ")) + FileToOpen
                + TranslateText(QStringLiteral(" not found.")),
            TranslateText(QStringLiteral("Error")), MessageStyle::Ok | MessageStyle::IconError);
    }
    ShowStoredMessage();
    if (opened && m_context.currentCase)
        m_context.currentCase->Overview().Rebuild();
    // Projects of file version 33 name their climates in the older fields; the converted project counts as
    // changed, so that closing offers to save it.
    if (opened)
        ConvertLegacyClimateSettings(m_document->Current());
    return opened;
}

void TForm_Hauptfenster::ClearProjectTree()
{
    // The items point at the project's records: they go before the records do, so that a paint or a
    // selection while a project is replaced (the busy state and message boxes run events) never reaches
    // a freed record.
    const QSignalBlocker blocker(m_tree);
    m_tree->clear();
    m_nodes.clear();
}

void TForm_Hauptfenster::RebuildProjectTree()
{
    m_rebuilding = true;
    m_tree->setEnabled(false);
    TDane& project = m_document->Current();
    TLista_TVariante_LSR& cases = project.Cases();
    if (cases.Count() == 0) {
        auto variant = std::make_unique<TVariante_LSR>();
        project.AddCase(*variant);
        cases.Add(std::move(variant));
    }
    int current = 0;
    for (int i = 0; i < cases.Count(); ++i) {
        if (cases.At(i)->IsActive())
            current = i;
        cases.At(i)->SetBoolean(TVariante_LSR::fIsActive, false);
    }
    TVariante_LSR* variant = cases.At(current);
    variant->MakeCurrent();
    m_context.currentCaseIndex = current;
    m_context.currentComponent = &variant->Component();
    variant->SetBoolean(TVariante_LSR::fIsActive, true);

    ClearProjectTree();
    const TreeNodeHandle root
        = AddChild({}, TranslateText(QStringLiteral("Project")), 5, 5, &project.Characteristics());
    for (int i = 0; i < cases.Count(); ++i) {
        cases.At(i)->AddToTree(i, root);
        if (QTreeWidgetItem* item = Item(cases.At(i)->Node))
            item->setExpanded(true);
    }
    if (QTreeWidgetItem* item = Item(root))
        item->setExpanded(true);
    m_rebuilding = false;
    UpdateRemoveCaseControls();
    UpdateStatusBar();
    // The project's surface transfer and units follow the lookups of the current unit system.
    UnitSystemChanged();
    SelectNode(root);
    UpdateProjectCaption();
    // The project as it stands now counts as saved.
    m_document->Current().KopiujNaP(m_document->Saved());
    m_tree->setEnabled(true);
}

void TForm_Hauptfenster::Neu1Click(bool interactive)
{
    if (interactive) {
        MessageInfo().Reset(this);
        m_document->IsProjectModified();
        bool save = false;
        if (AskSaveChanges(this, save))
            return;
        // The new project comes also when the save was not completed.
        if (save && (!HasV5PName || SaveProject() != 0))
            SaveProjectAs();
    }
    if (m_context.currentInputPage)
        m_context.currentInputPage->Hide();
    m_context.currentInputPage = nullptr;
    ClearProjectTree();
    ClearWorkFolder();
    m_document->FreeProjectData();
    m_document->NewProjectData();
    if (TBauteil_LSR* component = m_context.currentComponent) {
        component->Surface.LoadDefaults();
        component->SetDefaultRainCoefficients();
    }
    m_state->Options().KopiujNaP(m_document->Current().Options());
    m_state->TakeProjectOptions(m_document->Current().Options());
    UnitSystemScope units(m_state->Options().GetLongInt(TOptionen::fUnitsID));
    units.Keep();
    setWindowTitle(MainWindowTitle(QString()));
    m_context.projectFileName.clear();
    HasV5PName = false;
    RebuildProjectTree();
}

int TForm_Hauptfenster::SaveProject()
{
    QString error;
    const int result = m_document->Save(true, &error);
    // A failed archive is kept as the error the save command shows afterwards.
    if (result != 0 && result != 2 && !error.isEmpty())
        MessageInfo().SetMessage(31,
            error + QLatin1Char('\n')
                + TranslateText(QStringLiteral("You need to save your file elsewhere.")),
            false);
    return result;
}

void TForm_Hauptfenster::Speichern1Click()
{
    MessageInfo().Reset(this);
    if (HasV5PName && SaveProject() == 0)
        m_reopen->Add(m_context.projectFileName);
    else
        SaveProjectAs();
    ShowStoredMessage();
}

bool TForm_Hauptfenster::SaveProjectAs()
{
    const bool remembered = HasV5PName;
    // A name the user gave up on (an overwrite declined, then Cancel) must not stay the project's file:
    // the next Save would write over the file the user chose to keep.
    const QString rememberedName = m_context.projectFileName;
    HasV5PName = false;
    bool confirmed = true;
    while (confirmed && !HasV5PName) {
        // The saved projects' extension (the earlier program proposed another one than its filter named).
        QString proposed = m_context.projectFileName;
        if (!proposed.isEmpty() && QFileInfo(proposed).suffix().toUpper() != QStringLiteral("V5P"))
            proposed = WithV5PExtension(proposed);
        QString chosen = chooseSaveFileName
            ? chooseSaveFileName(proposed)
            : QFileDialog::getSaveFileName(this, TranslateText(QStringLiteral("Save Project File ...")),
                proposed,
                TranslateText(QStringLiteral("VELM Project-File")) + QStringLiteral(" (*.v5p *.V5P)"));
        confirmed = !chosen.isEmpty();
        if (!confirmed)
            break;
        if (QFileInfo(chosen).suffix().isEmpty())
            chosen += QStringLiteral(".v5p");
        MessageInfo().Reset(this);
        m_context.projectFileName = QFileInfo(chosen).absoluteFilePath();
        TDane& project = m_document->Current();
        project.SetSmallInt(TDane::fVersionID, 0);
        project.SetSmallInt(TDane::fFileVersionID, TDane::CurrentFileVersion);
        project.SetString(TDane::fProgVersion, QStringLiteral(VELM_RELEASE_TEXT));
        if (SaveProject() == 0) {
            m_reopen->Add(m_context.projectFileName);
            HasV5PName = true;
            setWindowTitle(MainWindowTitle(m_context.projectFileName));
        }
        ShowStoredMessage();
    }
    if (!confirmed) {
        HasV5PName = remembered;
        m_context.projectFileName = rememberedName;
    }
    return confirmed;
}

void TForm_Hauptfenster::NeueVariante1Click()
{
    TDane& project = m_document->Current();
    auto owned = std::make_unique<TVariante_LSR>();
    TVariante_LSR& variant = *owned;
    for (int i = 0; i < variant.Components().Count(); ++i) {
        variant.Components().At(i)->SetDefaultRainCoefficients();
        variant.Components().At(i)->Surface.LoadDefaults();
    }
    project.AddCase(variant);
    if (IsIPUnits())
        ConvertCaseUnits(variant);
    project.Cases().Add(std::move(owned));
    const int position = project.Cases().Count() - 1;
    const std::vector<TreeNodeHandle> top = Children({});
    variant.AddToTree(position, top.empty() ? TreeNodeHandle() : top.front());
    MakeCaseCurrent(position);
    RefreshCaseNodes();
    if (QTreeWidgetItem* item = Item(variant.Node)) {
        item->setExpanded(true);
        m_tree->setCurrentItem(item);
    }
    UpdateRemoveCaseControls();
}

void TForm_Hauptfenster::AktVarianteEntfernen1Click()
{
    TLista_TVariante_LSR& cases = m_document->Current().Cases();
    const int count = cases.Count();
    const int removed = m_context.currentCaseIndex;
    if (count < 2 || removed < 0 || removed >= count)
        return;
    if (ShowMessageBox(this, TranslateText(QStringLiteral("Do you want to delete this case ?")),
            TranslateText(QStringLiteral("Confirm")), MessageStyle::YesNo | MessageStyle::IconQuestion)
        != MessageAnswer::Yes)
        return;
    RemoveCaseResultFiles(removed, count);
    TVariante_LSR* variant = cases.At(removed);
    if (m_context.currentInputPage)
        m_context.currentInputPage->Hide();
    m_context.currentInputPage = nullptr;
    for (int k = 0; k < InputPageKindCount; ++k)
        InputPageOf(InputPageKind(k)).Bind(nullptr);
    {
        const QSignalBlocker blocker(m_tree);
        DeleteNode(variant->Node);
    }
    cases.Delete(removed);
    // The case before the removed one, or the new first one.
    TVariante_LSR* current = MakeCaseCurrent(removed > 0 ? removed - 1 : 0);
    // The result files now lie at the cases' new positions.
    m_document->AssignResultFileNames();
    RefreshCaseNodes();
    if (QTreeWidgetItem* item = Item(current->Node)) {
        item->setExpanded(true);
        m_tree->setCurrentItem(item);
    }
    UpdateRemoveCaseControls();
}

void TForm_Hauptfenster::UpdateRemoveCaseControls()
{
    const bool several = CaseCount() > 1;
    m_actRemoveCase->setProperty("tag", several ? 0 : -1);
    m_actRemoveCase->setEnabled(several);
}

// ----------------------------------------------------------------------------------------------- runs

bool TForm_Hauptfenster::CheckRun(bool askOverwrite)
{
    TInfo& info = MessageInfo();
    info.Reset(this);
    SetWarningContext(m_context.currentCaseIndex);
    TVariante_LSR* variant = m_context.currentCase;
    if (!variant)
        return false;
    if (variant->Statistics().GetBoolean(TErgRechnung_LSR::fIsCalcBlocked)
        && ShowMessageBox(this,
               TranslateFormat(
                   QStringLiteral("Calculation of current case is locked.%sIgnore ?"), QStringLiteral("\n")),
               TranslateText(QStringLiteral("Warning")), MessageStyle::YesNo | MessageStyle::IconWarning)
            != MessageAnswer::Yes)
        return false;
    if (askOverwrite && QFileInfo::exists(ResultFileName(CourseFileLetter))
        && ShowMessageBox(this,
               TranslateFormat(QStringLiteral("Results already exist for current case.%sOverwrite ?"),
                   QStringLiteral("\n")),
               TranslateText(QStringLiteral("Warning")), MessageStyle::YesNo | MessageStyle::IconQuestion)
            != MessageAnswer::Yes)
        return false;
    if (!CheckCaseInputs() || info.Stopped()) {
        info.Show();
        return false;
    }
    const QString folder = ProjectFileFolder();
    if (!folder.isEmpty())
        QDir::setCurrent(folder);
    IClimate& exterior = ExteriorClimate();
    exterior.SetRecord(&variant->Climate());
    QStringList labels, values;
    ClimateSummaryText(exterior, labels, values);
    m_context.runClimateDescription = JoinSummaryLines(labels, values);
    return true;
}

CalculationOutcome TForm_Hauptfenster::CallCalculation(const CalculationWindow& window, bool moreCasesFollow)
{
    CalculationRequest request;
    request.owner = this;
    request.moreCasesFollow = moreCasesFollow;
    if (m_parameters.IsBatch) {
        // One progress line per tenth of the period at most.
        auto lastTenth = std::make_shared<int>(0);
        request.progress = [this, lastTenth](double elapsed, double period) {
            if (period <= 0)
                return;
            const int tenth = int(std::floor(10.0 * elapsed / period + 1e-9));
            if (tenth > *lastTenth && tenth <= 10) {
                *lastTenth = tenth;
                WriteOutput(QStringLiteral("  ") + QString::number(tenth * 10) + QStringLiteral(" %"));
            }
        };
    }
    if (!window) {
        CalculationOutcome none;
        none.errorText = TranslateText(QStringLiteral("The calculation is not available in this program."));
        return none;
    }
    return window(request);
}

void TForm_Hauptfenster::ReportCaseFailure(const QString& reason)
{
    SetExitCode(VelmExit::CaseNotCalculated);
    if (m_parameters.IsBatch && !reason.isEmpty())
        ShowMessageBox(
            this, reason, TranslateText(QStringLiteral("Error")), MessageStyle::Ok | MessageStyle::IconError);
}

void TForm_Hauptfenster::RunCurrentCase(bool interactive, const CalculationWindow& window)
{
    ClearWarningList();
    TVariante_LSR* variant = m_context.currentCase;
    if (CheckRun(interactive)) {
        bool go = true;
        if (!m_parameters.IsBatch)
            go = ShowWarningList(this);
        else
            for (const QString& line : WarningLines())
                ShowMessageBox(this, line, TranslateText(QStringLiteral("Warning")), MessageStyle::Ok);
        if (go) {
            NotifyPostProcs(QStringLiteral("NewData"), variant->GetLongInt(TVariante_LSR::fCaseID));
            if (m_parameters.IsBatch)
                WriteOutput(QStringLiteral("Case ") + QString::number(m_context.currentCaseIndex + 1)
                    + QStringLiteral(": ") + variant->CaseName());
            const CalculationOutcome outcome = CallCalculation(window, false);
            if (!outcome.completed)
                ReportCaseFailure(outcome.errorText);
            if (!m_parameters.IsBatch) {
                ShowRunStatus(this);
                m_tree->viewport()->update();
            }
            m_state->modified = true;
        }
    } else {
        ShowStoredMessage();
        ReportCaseFailure(QString());
    }
    if (variant)
        variant->Overview().Rebuild();
    UpdateStatusBar();
    if (m_componentEditor->isVisible())
        m_componentEditor->RefreshAssembly();
}

void TForm_Hauptfenster::Rechnen2Click(bool interactive)
{
    RunCurrentCase(interactive, calculationWindow);
}

void TForm_Hauptfenster::RechnenFilm1ClickNew(bool interactive)
{
    RunCurrentCase(interactive, filmWindow);
}

void TForm_Hauptfenster::mniRunAllClick(bool interactive)
{
    ClearWarningList();
    TLista_TVariante_LSR& cases = m_document->Current().Cases();
    auto blocked
        = [](const TVariante_LSR* v) { return v->Statistics().GetBoolean(TErgRechnung_LSR::fIsCalcBlocked); };

    // Check pass: the first failing case ends it; nothing to run when no case passed.
    bool anyChecked = false;
    for (int i = 0; i < cases.Count(); ++i) {
        TVariante_LSR* variant = MakeCaseCurrent(i);
        if (blocked(variant)) {
            if (m_parameters.IsBatch)
                ShowMessageBox(this,
                    TranslateText(QStringLiteral("Calculation of current case is locked."))
                        + QStringLiteral(" ") + variant->CaseName(),
                    TranslateText(QStringLiteral("Warning")), MessageStyle::Ok);
            SetExitCode(VelmExit::CaseNotCalculated);
            continue;
        }
        if (!CheckRun(false)) {
            ShowStoredMessage();
            SetExitCode(VelmExit::CaseNotCalculated);
            break;
        }
        anyChecked = true;
    }
    if (!anyChecked)
        return;
    if (m_context.runMode == 0 && !ShowWarningList(this))
        return;
    if (m_parameters.IsBatch)
        for (const QString& line : WarningLines())
            ShowMessageBox(this, line, TranslateText(QStringLiteral("Warning")), MessageStyle::Ok);
    if (interactive
        && ShowMessageBox(this,
               TranslateFormat(QStringLiteral("existing results of all cases my be overwritten.%sContinue ?"),
                   QStringLiteral("\n")),
               TranslateText(QStringLiteral("Confirm")), MessageStyle::YesNo | MessageStyle::IconQuestion)
            != MessageAnswer::Yes)
        return;

    m_state->modified = true;
    int last = -1;
    for (int i = 0; i < cases.Count(); ++i)
        if (!blocked(cases.At(i)))
            last = i;
    for (int i = 0; i < cases.Count(); ++i) {
        TVariante_LSR* variant = MakeCaseCurrent(i);
        if (blocked(variant))
            continue;
        // The check builds the run's climate text; its answer was given in the check pass.
        const bool checked = CheckRun(false);
        NotifyPostProcs(QStringLiteral("NewData"), variant->GetLongInt(TVariante_LSR::fCaseID));
        if (m_parameters.EndFromClimate)
            SetEndFromClimateFile();
        if (m_parameters.IsBatch)
            WriteOutput(QStringLiteral("Case ") + QString::number(i + 1) + QStringLiteral(": ")
                + variant->CaseName());
        if (!checked) {
            ShowStoredMessage();
            SetExitCode(VelmExit::CaseNotCalculated);
            continue;
        }
        const CalculationOutcome outcome = CallCalculation(calculationWindow, i < last);
        variant->Overview().Rebuild();
        const bool aborted
            = outcome.modalResult == kCalculationAbortedCase || outcome.modalResult == kCalculationAbortedAll;
        if (aborted || !outcome.completed)
            ReportCaseFailure(aborted ? QString() : outcome.errorText);
        if (!aborted) {
            if (!m_parameters.AsciiMask.isEmpty() && !ExportAsciiUnattended())
                SetExitCode(VelmExit::SaveOrExportFailed);
            if (m_parameters.ExportFilmAfterRun && !ExportFilmUnattended())
                SetExitCode(VelmExit::SaveOrExportFailed);
        }
        if (outcome.modalResult == kCalculationAbortedAll)
            break;
    }
    if (m_parameters.SaveAfterRun && !SaveAfterRun())
        SetExitCode(VelmExit::SaveOrExportFailed);
    if (m_context.currentInputPage)
        if (auto* widget = dynamic_cast<QWidget*>(m_context.currentInputPage))
            widget->update();
}

void TForm_Hauptfenster::RunBatchActions()
{
    if (m_parameters.RunMode == 2) {
        mniRunAllClick(false);
        return;
    }
    if (m_parameters.EndFromClimate)
        SetEndFromClimateFile();
    if (m_parameters.RunMode == 1)
        Rechnen2Click(false);
    if (m_parameters.SaveAfterRun && !SaveAfterRun())
        SetExitCode(VelmExit::SaveOrExportFailed);
    if (!m_parameters.AsciiMask.isEmpty() && !ExportAsciiUnattended())
        SetExitCode(VelmExit::SaveOrExportFailed);
    if (m_parameters.ExportFilmAfterRun && !ExportFilmUnattended())
        SetExitCode(VelmExit::SaveOrExportFailed);
}

bool TForm_Hauptfenster::SetEndFromClimateFile()
{
    TVariante_LSR* variant = m_context.currentCase;
    if (!variant)
        return false;
    // The exterior side of a current project names its file by select type and file name; opening a
    // project converts the fields of older ones into these.
    IClimate& exterior = ExteriorClimate();
    exterior.SetRecord(&variant->Climate());
    if (exterior.GetClimateSelectTypeID() != 1)
        return false;
    const QString file = GetClimateFileName(exterior);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    const std::optional<double> hours = ClimateFileLastHours(file);
    return hours && SetEndAfterHours(variant->ControlParameters(), *hours);
}

bool TForm_Hauptfenster::ExportAsciiUnattended()
{
    TVariante_LSR* variant = m_context.currentCase;
    if (!variant)
        return false;
    const TGrafika_TypLS& graphs = variant->Graphs();
    const ResultFilesLayout layout = ResultLayoutOf(graphs);
    if (layout.courseCurves.empty() && layout.profileCurves.empty()) {
        ShowMessageBox(this, TranslateText(QStringLiteral("No calculation results available.")),
            TranslateText(QStringLiteral("Error")), MessageStyle::Ok | MessageStyle::IconError);
        return false;
    }
    AsciiSelection selection = AsciiSelectionOf(graphs.AusgabeASCII());
    const ExportFormat format = CurrentExportFormat();
    const double start = graphs.GetDouble(TGrafika_TypLS::fStartDateCalc);
    const AsciiExportResult result = ExportBatch(layout, selection, m_parameters.AsciiMask,
        m_context.projectFileName, m_context.currentCaseIndex, format, start);
    if (result != AsciiExportResult::Written)
        return false;
    if (m_parameters.IsBatch) {
        WriteOutput(selection.coursesFileName.isEmpty()
                ? BatchCoursesFileName(m_context.projectFileName, m_context.currentCaseIndex)
                : selection.coursesFileName);
        if (!selection.profilesColumns.empty() && !selection.profilesFileName.isEmpty())
            WriteOutput(selection.profilesFileName);
    }
    return true;
}

bool TForm_Hauptfenster::ExportFilmUnattended()
{
    return Filmexportieren1Click(false);
}

bool TForm_Hauptfenster::SaveAfterRun()
{
    m_context.projectFileName
        = WithV5PExtension(m_context.projectFileName.isEmpty() ? FileToOpen : m_context.projectFileName);
    QString error;
    const int result = m_document->Save(false, &error);
    if (result != 0) {
        ShowMessageBox(this,
            TranslateText(QStringLiteral("The project could not be saved:")) + QLatin1Char('\n')
                + m_context.projectFileName + (error.isEmpty() ? QString() : QStringLiteral("\n") + error),
            TranslateText(QStringLiteral("Error")), MessageStyle::Ok | MessageStyle::IconError);
        return false;
    }
    HasV5PName = true;
    if (m_parameters.IsBatch)
        WriteOutput(m_context.projectFileName);
    return true;
}

void TForm_Hauptfenster::NotifyPostProcs(const QString& action, int caseId)
{
    m_postProcs.Notify(action, caseId);
}

void TForm_Hauptfenster::NotifyPostProcsClosed()
{
    TLista_TVariante_LSR& cases = m_document->Current().Cases();
    for (int i = 0; i < cases.Count(); ++i)
        NotifyPostProcs(QStringLiteral("Closed"), cases.At(i)->GetLongInt(TVariante_LSR::fCaseID));
}

// ------------------------------------------------------------------------------------- language, help

QString TForm_Hauptfenster::HelpFile() const
{
    const QString configured = CurrentGlobalSettings().helpFilePath;
    if (!configured.isEmpty() && QFileInfo(configured).isFile())
        return configured;
    return QDir(ProgramFileFolder()).filePath(QStringLiteral("VELM_en.html"));
}

void TForm_Hauptfenster::StartHelpSystem()
{
    const QString file = HelpFile();
    if (!QFileInfo(file).isFile())
        ShowMessageBox(this, TranslateText(QStringLiteral("Help-File not found")) + QLatin1Char('\r') + file,
            windowTitle(), MessageStyle::Ok | MessageStyle::IconWarning);
}

void TForm_Hauptfenster::N18Click()
{
    if (!m_images)
        m_images = std::make_unique<TDataModule1>();
    TFormOptionLanguage dialog(
        m_lookups->LanguageNames(), m_state->Options(), *m_images, ProgramFileName(), this);
    if (dialog.exec() != QDialog::Accepted || !FormCloseQuery())
        return;
    m_state->SaveConfiguration(this, false);
    const QString project = m_context.projectFileName;
    const QString folder = project.isEmpty() ? QDir::currentPath() : QFileInfo(project).absolutePath();
    const QStringList arguments = project.isEmpty() ? QStringList() : QStringList { project };
    const bool started = restartProgram ? restartProgram(ProgramFileName(), arguments, folder)
                                        : QProcess::startDetached(ProgramFileName(), arguments, folder);
    if (!started) {
        // The program goes on in the old language; the user learns why it did not start again.
        ShowMessageBox(this,
            TranslateText(QStringLiteral("The program could not be started again:")) + QLatin1Char('\n')
                + ProgramFileName(),
            TranslateText(QStringLiteral("Error")), MessageStyle::Ok | MessageStyle::IconError);
        return;
    }
    m_closing = true;
    Quit();
}

// -------------------------------------------------------------------------------------------- closing

bool TForm_Hauptfenster::FormCloseQuery()
{
    // While a project is read or saved the project menu is disabled and the window stays.
    if (!m_projectMenu->isEnabled())
        return false;
    if (!m_started || m_startUpFailed || m_parameters.IsBatch)
        return true;
    MessageInfo().Reset(this);
    m_document->IsProjectModified();
    for (;;) {
        bool save = false;
        if (AskSaveChanges(this, save))
            return false;
        if (!save)
            return true;
        if (HasV5PName) {
            const int result = SaveProject();
            if (result == 0)
                return true;
            if (result != 2) {
                // Not saved: the reason is shown and the question comes again.
                ShowStoredMessage();
                continue;
            }
            // The user would not overwrite the file: another name is asked for.
        }
        // A new project, or another name: a completed Save As lets the window close; a cancelled one
        // brings the question back, whose Cancel keeps the window and the changes.
        if (SaveProjectAs())
            return true;
    }
}

void TForm_Hauptfenster::closeEvent(QCloseEvent* event)
{
    if (m_closing || FormCloseQuery()) {
        m_closing = true;
        event->accept();
    } else {
        event->ignore();
    }
}

// ---------------------------------------------------------------------------------- application shell

QTreeWidgetItem* TForm_Hauptfenster::Item(TreeNodeHandle node) const
{
    const auto it = m_nodes.find(node.Id());
    return it == m_nodes.end() ? nullptr : it->second;
}

TreeNodeHandle TForm_Hauptfenster::AddChild(
    TreeNodeHandle parent, const QString& caption, int imageIndex, int selectedImageIndex, TLS_Typ* record)
{
    QTreeWidgetItem* item = nullptr;
    if (parent.IsNull()) {
        item = new QTreeWidgetItem(m_tree);
    } else if (QTreeWidgetItem* p = Item(parent)) {
        item = new QTreeWidgetItem(p);
    } else {
        return {};
    }
    const TreeNodeHandle handle(m_nextNode++);
    item->setText(0, caption);
    item->setData(0, kHandleRole, QVariant::fromValue(handle.Id()));
    item->setData(0, kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
    SetItemImages(item, imageIndex, selectedImageIndex);
    m_nodes.emplace(handle.Id(), item);
    return handle;
}

void TForm_Hauptfenster::SetNodeCaption(TreeNodeHandle node, const QString& caption)
{
    if (QTreeWidgetItem* item = Item(node))
        item->setText(0, caption);
}

QString TForm_Hauptfenster::NodeCaption(TreeNodeHandle node) const
{
    const QTreeWidgetItem* item = Item(node);
    return item ? item->text(0) : QString();
}

TLS_Typ* TForm_Hauptfenster::NodeRecord(TreeNodeHandle node) const
{
    const QTreeWidgetItem* item = Item(node);
    return item ? reinterpret_cast<TLS_Typ*>(item->data(0, kRecordRole).value<quintptr>()) : nullptr;
}

TreeNodeHandle TForm_Hauptfenster::NodeParent(TreeNodeHandle node) const
{
    const QTreeWidgetItem* item = Item(node);
    if (!item || !item->parent())
        return {};
    return TreeNodeHandle(item->parent()->data(0, kHandleRole).value<quint64>());
}

std::vector<TreeNodeHandle> TForm_Hauptfenster::Children(TreeNodeHandle node) const
{
    std::vector<TreeNodeHandle> children;
    if (node.IsNull()) {
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
            children.emplace_back(m_tree->topLevelItem(i)->data(0, kHandleRole).value<quint64>());
    } else if (const QTreeWidgetItem* item = Item(node)) {
        for (int i = 0; i < item->childCount(); ++i)
            children.emplace_back(item->child(i)->data(0, kHandleRole).value<quint64>());
    }
    return children;
}

void TForm_Hauptfenster::SelectNode(TreeNodeHandle node)
{
    QTreeWidgetItem* item = Item(node);
    if (!item)
        return;
    // A record that selects its own node while it is being activated is not activated again.
    if (m_tree->currentItem() == item) {
        if (!m_activating)
            SelectionChanged(item, nullptr);
    } else
        m_tree->setCurrentItem(item);
}

TreeNodeHandle TForm_Hauptfenster::SelectedNode() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    return item ? TreeNodeHandle(item->data(0, kHandleRole).value<quint64>()) : TreeNodeHandle();
}

void TForm_Hauptfenster::SelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_rebuilding)
        return;
    // While a project is read or saved the selection stays.
    if (!m_projectMenu->isEnabled() && previous && previous != current) {
        const QSignalBlocker blocker(m_tree);
        m_tree->setCurrentItem(previous);
        return;
    }
    // The node left behind shows its record's caption again.
    if (previous && previous != current && !IsQuickGraphImage(ItemImage(previous)))
        if (TLS_Typ* record = reinterpret_cast<TLS_Typ*>(previous->data(0, kRecordRole).value<quintptr>()))
            record->NodeAction(1);
    if (ActivateSelectedNode())
        m_context.helpContextId = UpdateNodeHelpContext(*this, SelectedNode());
    // The current case may have changed: its node is drawn bold.
    m_tree->viewport()->update();
}

void TForm_Hauptfenster::TreeItemCollapsed(QTreeWidgetItem* item)
{
    // A selection hidden inside a collapsed case part (levels 2 and 3 below the root's level 0) moves to
    // the collapsed node's parent.
    int level = 0;
    for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        ++level;
    if (level != 2 && level != 3)
        return;
    for (const QTreeWidgetItem* p = m_tree->currentItem(); p; p = p->parent())
        if (p->parent() == item) {
            m_tree->setCurrentItem(item->parent());
            return;
        }
}

bool TForm_Hauptfenster::eventFilter(QObject* watched, QEvent* event)
{
    // F1 in the project tree shows the help of the selected node, not the contents.
    if (watched == m_tree && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
            ShowNodeHelp();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

int TForm_Hauptfenster::ItemImage(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kImageRole).toInt() : -1;
}

void TForm_Hauptfenster::SetItemImages(QTreeWidgetItem* item, int imageIndex, int selectedImageIndex)
{
    // The index stays with the item: quick-graph nodes are told apart by it.
    item->setData(0, kImageRole, imageIndex);
    item->setIcon(0, ProjectTreeImages::NodeIcon(imageIndex, selectedImageIndex));
}

TVariante_LSR* TForm_Hauptfenster::CaseOfItem(const QTreeWidgetItem* item) const
{
    for (const QTreeWidgetItem* i = item; i; i = i->parent())
        if (auto* variant = dynamic_cast<TVariante_LSR*>(
                reinterpret_cast<TLS_Typ*>(i->data(0, kRecordRole).value<quintptr>())))
            return variant;
    return nullptr;
}

QFont TForm_Hauptfenster::NodeFont(TreeNodeHandle node) const
{
    QFont font = m_tree->font();
    const QTreeWidgetItem* item = Item(node);
    // The root is never marked.
    if (!item || !item->parent())
        return font;
    const TVariante_LSR* variant = CaseOfItem(item);
    if (!variant)
        return font;
    if (variant == m_context.currentCase && variant->Node == node)
        font.setBold(true);
    if (variant->Statistics().GetBoolean(TErgRechnung_LSR::fIsCalcBlocked))
        font.setItalic(true);
    return font;
}

void TForm_Hauptfenster::MakeCaseOfSubPageCurrent(QTreeWidgetItem* item)
{
    TVariante_LSR* variant = CaseOfItem(item);
    if (!variant || variant == m_context.currentCase)
        return;
    const TLista_TVariante_LSR& cases = m_document->Current().Cases();
    for (int i = 0; i < cases.Count(); ++i)
        if (cases.At(i) == variant) {
            MakeCaseCurrent(i);
            RefreshCaseNodes();
            UpdateStatusBar();
            return;
        }
}

void TForm_Hauptfenster::ClearProjectPopupMenu() { }

void TForm_Hauptfenster::DeleteNode(TreeNodeHandle node)
{
    QTreeWidgetItem* item = Item(node);
    if (!item)
        return;
    std::function<void(QTreeWidgetItem*)> forget = [&](QTreeWidgetItem* i) {
        m_nodes.erase(i->data(0, kHandleRole).value<quint64>());
        for (int k = 0; k < i->childCount(); ++k)
            forget(i->child(k));
    };
    forget(item);
    QTreeWidgetItem* parent = item->parent();
    const QTreeWidgetItem* before = m_tree->currentItem();
    bool selectionInside = false;
    for (const QTreeWidgetItem* p = before; p; p = p->parent())
        selectionInside = selectionInside || p == item;
    {
        const QSignalBlocker blocker(m_tree);
        delete item;
    }
    // A selection that went with the node moves to its parent, as a click there would.
    if (selectionInside && parent)
        m_tree->setCurrentItem(parent);
}

void TForm_Hauptfenster::EnableControls(bool enable)
{
    for (QAction* action : m_toolBar->actions())
        if (action->property("tag").toInt() >= -1)
            action->setEnabled(enable && action->property("tag").toInt() != -1);
    // Every main menu entry but the sixth ("Database").
    const QList<QAction*> menus = menuBar()->actions();
    for (int i = 0; i < menus.size(); ++i)
        if (i != 5)
            menus[i]->setEnabled(enable && menus[i]->property("tag").toInt() != -1);
    m_projectMenu->setEnabled(enable);
    for (QAction* action : m_postProcBar->actions())
        action->setEnabled(enable && action->property("tag").toInt() != -1);
    QCoreApplication::processEvents();
}

void TForm_Hauptfenster::UnitSystemChanged()
{
    m_lookups->LoadComponentLookups();
    m_document->UpdateSurfaceTransfer();
    m_document->ApplyUnitSystem();
    m_componentEditor->UnitSystemChanged();
    m_controlPage->UpdateUnitCaptions();
    UpdateStatusBar();
}

bool TForm_Hauptfenster::ActivateSelectedNode()
{
    const TreeNodeHandle node = SelectedNode();
    if (node.IsNull())
        return true;
    QTreeWidgetItem* item = Item(node);
    if (item && IsQuickGraphImage(ItemImage(item))) {
        ShowQuickGraphNode();
        return false;
    }
    m_quickGraphPanel->hide();
    {
        const QScopedValueRollback<bool> activating(m_activating, true);
        ActivateNode(*this, node);
    }
    // The record's action may have rebuilt part of the tree (quick graphs): look the node up again.
    item = Item(node);
    if (item && !NodeRecord(node) && NodeRecord(NodeParent(node))) {
        // A sub-page: its own image, and its case becomes the current one.
        SetItemImages(item, 8, 8);
        MakeCaseOfSubPageCurrent(item);
    }
    m_logo->setVisible(!m_context.currentInputPage && !m_quickGraphPanel->isVisible());
    UpdateProjectCaption();
    return true;
}

void TForm_Hauptfenster::UpdateProjectCaption()
{
    const QString project = m_document->Current().Characteristics().GetString(TKenndaten::fProjectName);
    const QString caseName = m_context.currentCase ? m_context.currentCase->CaseName() : QString();
    const ProjectCaption caption = MakeProjectCaption(project, caseName);
    m_projectName->setText(caption.heading + caption.name);
}

InputPage& TForm_Hauptfenster::InputPageOf(InputPageKind kind)
{
    switch (kind) {
    case InputPageKind::Case:
        return *m_casePage;
    case InputPageKind::Characteristics:
        return *m_characteristicsPage;
    case InputPageKind::ControlParameters:
        return *m_controlPage;
    case InputPageKind::ClimateHost:
        return *m_climatePage;
    case InputPageKind::Component:
        return *m_componentPage;
    }
    return *m_nullPages.at(size_t(kind));
}

void TForm_Hauptfenster::DockInputPage(InputPage& page)
{
    m_logo->hide();
    m_quickGraphPanel->hide();
    page.Show();
}

QString TForm_Hauptfenster::FilmPropertiesFile() const
{
    const QString install = CurrentGlobalSettings().installFolder;
    return CalculationFilmPropertiesFile(install.isEmpty() ? ProgramFileFolder() : install);
}

QString BatchFilmFileName(const QString& projectFileName, int casePosition, bool fexLayout)
{
    const QFileInfo project(projectFileName);
    return project.dir().filePath(project.completeBaseName() + QLatin1Char('_')
        + QString::number(casePosition) + (fexLayout ? QStringLiteral(".fex") : QStringLiteral(".fid")));
}

// --------------------------------------------------------------------------------------- wheel filter

bool WheelToArrowKeys::IsDataGrid(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent()) {
        if (o->property("velmDataGrid").toBool() || o->objectName().startsWith(QStringLiteral("DBGrid")))
            return qobject_cast<const QAbstractItemView*>(o) != nullptr;
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow())
            break;
    }
    return false;
}

bool WheelToArrowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !IsDataGrid(watched))
        return false;
    QObject* grid = watched;
    while (grid && !qobject_cast<QAbstractItemView*>(grid))
        grid = grid->parent();
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // A turn towards the user (negative delta) moves down one row, away from the user up one row.
    const int key = wheel->angleDelta().y() < 0 ? Qt::Key_Down : Qt::Key_Up;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &press);
    return true;
}

// SPDX-License-Identifier: MIT
// VELM's main window: creation and the controls, the input pages, logo and status bar, the application shell
// over the project tree, and closing; the commands it hands on to its parts.
#include "TForm_Hauptfenster.h"

#include "ClimateModule.h"
#include "DBLookups.h"
#include "Daten_Typ.h"
#include "FilmFrame.h"
#include "FilmParameterLibrary.h"
#include "GlobalSettings.h"
#include "ImageLists.h"
#include "LanguageChoice.h"
#include "MessageHost.h"
#include "PostProcMenus.h"
#include "ProjectCommands.h"
#include "ProjectTree.h"
#include "ProjectTreeImages.h"
#include "TBauteil_LSR.h"
#include "TClimateDataConnector.h"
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
#include "TForm_Variante.h"
#include "TForm_ZeitProfileVerlaufe.h"
#include "TKenndaten.h"
#include "TOberflacheUbergang_LSR.h"
#include "TOptionen.h"
#include "TPersistentForm.h"
#include "TReOpenList.h"
#include "TVELMDialog.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "Tstan.h"
#include "UnitSystem.h"
#include "WorkFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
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
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// The component editor as an input page: binds the current case's component and switches its tabs.
class ComponentInputPage final : public InputPage {
public:
    explicit ComponentInputPage(TForm_Bauteile& form)
        : m_form(form)
    {
    }
    InputPageKind Kind() const override { return InputPageKind::Component; }
    void Bind(TLS_Typ* record) override { m_form.SetComponent(dynamic_cast<TBauteil_LSR*>(record)); }
    TLS_Typ* BoundRecord() const override;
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

TLS_Typ* ComponentInputPage::BoundRecord() const
{
    return m_form.BoundComponent();
}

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

} // namespace

// ---------------------------------------------------------------------------------------------- creation

TForm_Hauptfenster::TForm_Hauptfenster(const QStringList& arguments, QWidget* parent)
    : TForm_Hauptfenster(TVelmParameters::FromArguments(arguments), parent)
{
}

TForm_Hauptfenster::TForm_Hauptfenster(const TVelmParameters& parameters, QWidget* parent)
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
    m_parameters = parameters;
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
    BuildParts();
    BuildInputPages();

    // 8. Caption and application title.
    setWindowTitle(ProjectCommands::MainWindowTitle(QString()));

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

    // 15. The start-up work follows once the window exists (and is shown: a batch run shows none and
    // starts at the first round of the event loop).
    QTimer::singleShot(m_parameters.IsBatch ? 0 : 10, this, [this] { StartUp(); });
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
    if (m_startUp->Started() && !m_startUp->Failed()) {
        ClearWorkFolder();
        RemoveEmptyWorkFolder();
        // The options are the last thing the program writes; a failure is said, not lost (a file kept for a
        // reason the start said already is not said again).
        QString error;
        if (!m_state->SaveConfiguration(this, false, &error) && !error.isEmpty()
            && !m_state->SaveKeptWhatTheLoadTold())
            ShowMessageBox(nullptr,
                TranslateText(QStringLiteral("The options could not be saved:")) + QLatin1Char('\n') + error,
                TranslateText(QStringLiteral("Error")), MessageStyle::Ok | MessageStyle::IconError);
    }
    m_projectTree->Clear();
    m_context.currentInputPage = nullptr;
    // The pages let go of the project's records before these go.
    UnbindInputPages(*this);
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
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TForm_Hauptfenster::SelectionChanged);
    connect(m_tree, &QTreeWidget::itemCollapsed, this,
        [this](QTreeWidgetItem* item) { m_projectTree->ItemCollapsed(item); });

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
        QStringLiteral("Software/QOR-Software/VELM5/ReOpen"), 10, m_reopenMenu, QString(), this);
    m_reopen->OnClick = [this] {
        FileToOpen = m_reopen->GetSelectedFile();
        OpenProject(false);
    };
}

void TForm_Hauptfenster::BuildInputPages()
{
    // The film control of the film windows, docked by them while they show.
    m_filmControl = new TFilmControl(m_filmMaster, this);
    m_filmControl->hide();
    for (int k = 0; k < InputPageKindCount; ++k) {
        const auto kind = InputPageKind(k);
        m_inputPages.push_back(std::make_unique<LazyInputPage>(
            kind, [this, kind]() -> InputPage& { return BuildInputPage(kind); }));
        m_nullPages.push_back(std::make_unique<NullInputPage>(kind));
    }
}

InputPage& TForm_Hauptfenster::BuildInputPage(InputPageKind kind)
{
    switch (kind) {
    case InputPageKind::Case:
        m_casePage = new TForm_Variante(m_pagePanel);
        AddToPagePanel(m_casePage);
        return *m_casePage;
    case InputPageKind::Characteristics:
        m_characteristicsPage = new TForm_Kenndaten(m_pagePanel);
        AddToPagePanel(m_characteristicsPage);
        return *m_characteristicsPage;
    case InputPageKind::ControlParameters:
        m_controlPage = new TForm_ZeitProfileVerlaufe(m_pagePanel);
        AddToPagePanel(m_controlPage);
        // The input pages with page controls draw their tabs with the main window's tab painter.
        InstallPageTabPainter(m_controlPage->PageControl1);
        return *m_controlPage;
    case InputPageKind::ClimateHost:
        m_climatePage = new TForm_KlimaAuswahl(m_pagePanel);
        AddToPagePanel(m_climatePage);
        return *m_climatePage;
    case InputPageKind::Component:
        ComponentEditor();
        return *m_componentPage;
    }
    return *m_nullPages.at(size_t(kind));
}

TForm_Bauteile& TForm_Hauptfenster::ComponentEditor()
{
    if (!m_componentEditor) {
        m_componentEditor = new TForm_Bauteile(m_pagePanel);
        m_componentEditor->showMaterialBrowser = [] { ShowMaterialBrowser(0); };
        m_componentPage = std::make_unique<ComponentInputPage>(*m_componentEditor);
        AddToPagePanel(m_componentEditor);
        InstallPageTabPainter(m_componentEditor->PageControl1);
    }
    return *m_componentEditor;
}

TForm_KurzGrafik& TForm_Hauptfenster::BuiltQuickGraphPanel()
{
    if (!m_quickGraphPanel) {
        m_quickGraphPanel = new TForm_KurzGrafik(m_quickGraphs.get(), m_pagePanel);
        m_quickGraphPanel->exportFormat = [this] { return CurrentExportFormat(); };
        AddToPagePanel(m_quickGraphPanel);
    }
    return *m_quickGraphPanel;
}

void TForm_Hauptfenster::AddToPagePanel(QWidget* page)
{
    m_pagePanel->layout()->addWidget(page);
    page->hide();
}

void TForm_Hauptfenster::InstallPageTabPainter(QTabWidget* pages)
{
    if (pages && pages->tabBar())
        new PageTabPainter(pages->tabBar());
}

void TForm_Hauptfenster::BuildParts()
{
    m_projectTree = std::make_unique<ProjectTree>(*m_tree, m_context, *m_document);
    m_projectCommands = std::make_unique<ProjectCommands>(ProjectCommands::Services {
        .window = *this,
        .shell = *this,
        .document = *m_document,
        .state = *m_state,
        .context = m_context,
        .parameters = m_parameters,
        .tree = *m_projectTree,
        .reopen = *m_reopen,
        .removeCase = *m_actRemoveCase,
        .fileToOpen = FileToOpen,
        .hasV5PName = HasV5PName,
        .chooseSaveFileName = chooseSaveFileName,
        .chooseOpenFileName = chooseOpenFileName,
        .rebuildTree = [this] { RebuildProjectTree(); },
        .writeOutput = [this](const QString& line) { m_startUp->WriteOutput(line); },
    });
    m_runCommands = std::make_unique<RunCommands>(RunCommands::Services {
        .window = *this,
        .document = *m_document,
        .state = *m_state,
        .context = m_context,
        .parameters = m_parameters,
        .tree = *m_projectTree,
        .project = *m_projectCommands,
        .postProcs = m_postProcs,
        .calculationWindow = calculationWindow,
        .filmWindow = filmWindow,
        .chooseFilmExportFileName = chooseFilmExportFileName,
        .setExitCode = [this](int code) { m_startUp->SetExitCode(code); },
        .writeOutput = [this](const QString& line) { m_startUp->WriteOutput(line); },
        .caseRun =
            [this] {
                UpdateStatusBar();
                if (m_componentEditor && m_componentEditor->isVisible())
                    m_componentEditor->RefreshAssembly();
            },
    });
    m_startUp = std::make_unique<VelmStartUp>(VelmStartUp::Services {
        .window = *this,
        .parameters = m_parameters,
        .context = m_context,
        .state = *m_state,
        .database = m_database,
        .databaseVersion = m_databaseVersion,
        .databaseServices = m_services,
        .lookups = *m_lookups,
        .climateSettings = *m_climateSettings,
        .climateModule = m_climateModule,
        .fileToOpen = FileToOpen,
        .project = *m_projectCommands,
        .runs = *m_runCommands,
        .languageFileAvailable = languageFileAvailable,
        .quitApplication = quitApplication,
        .standardOutput = standardOutput,
        .closeSplash = [this] { CloseAboutForm(m_splash); },
        .showStarted =
            [this] {
                // A batch run never shows the logo, and the tree it uses is built when its project opens.
                UpdateStatusBar();
                if (m_parameters.IsBatch)
                    return;
                PaintLogo();
                RebuildProjectTree();
            },
        .startHelpSystem = [this] { StartHelpSystem(); },
        .buildPostProcMenus = [this] { BuildPostProcMenus(); },
        .recentFilesRefused = m_reopen->Refused(),
    });
}

// ------------------------------------------------------------------------------------ handed-on commands

void TForm_Hauptfenster::StartUp()
{
    m_startUp->Run();
}

bool TForm_Hauptfenster::Started() const
{
    return m_startUp->Started();
}

int TForm_Hauptfenster::ExitCode() const
{
    return m_startUp->ExitCode();
}

void TForm_Hauptfenster::SetExitCode(int code)
{
    m_startUp->SetExitCode(code);
}

bool TForm_Hauptfenster::OpenProject(bool dialog)
{
    return m_projectCommands->Open(dialog);
}

void TForm_Hauptfenster::Neu1Click(bool interactive)
{
    m_projectCommands->New(interactive);
}

void TForm_Hauptfenster::Laden1Click()
{
    m_projectCommands->Open(true);
}

void TForm_Hauptfenster::Speichern1Click()
{
    m_projectCommands->Save();
}

bool TForm_Hauptfenster::SaveProjectAs()
{
    return m_projectCommands->SaveAs();
}

bool TForm_Hauptfenster::SaveAfterRun()
{
    return m_projectCommands->SaveAfterRun();
}

// The status bar follows the case that becomes current.
void TForm_Hauptfenster::NeueVariante1Click()
{
    m_projectCommands->NewCase();
    UpdateStatusBar();
}

void TForm_Hauptfenster::AktVarianteEntfernen1Click()
{
    m_projectCommands->RemoveCurrentCase();
    UpdateStatusBar();
}

void TForm_Hauptfenster::UpdateRemoveCaseControls()
{
    m_projectCommands->UpdateRemoveCaseControls();
}

bool TForm_Hauptfenster::CheckRun(bool askOverwrite)
{
    return m_runCommands->CheckRun(askOverwrite);
}

void TForm_Hauptfenster::Rechnen2Click(bool interactive)
{
    m_runCommands->Run(interactive);
}

void TForm_Hauptfenster::RechnenFilm1ClickNew(bool interactive)
{
    m_runCommands->RunWithFilm(interactive);
}

void TForm_Hauptfenster::mniRunAllClick(bool interactive)
{
    m_runCommands->RunAll(interactive);
}

bool TForm_Hauptfenster::SetEndFromClimateFile()
{
    return m_runCommands->SetEndFromClimateFile();
}

bool TForm_Hauptfenster::ExportAsciiUnattended()
{
    return m_runCommands->ExportAsciiUnattended();
}

bool TForm_Hauptfenster::ExportFilmUnattended()
{
    return m_runCommands->ExportFilmUnattended();
}

void TForm_Hauptfenster::LetzterRechenverlauf1Click()
{
    m_runCommands->ShowRunStatus();
}

void TForm_Hauptfenster::QuickGraph1Click()
{
    m_runCommands->SelectQuickGraphs();
}

void TForm_Hauptfenster::Grafik1Click()
{
    m_runCommands->ShowResultGraphs();
}

void TForm_Hauptfenster::Filmdarstellung1Click()
{
    m_runCommands->ViewFilm();
}

void TForm_Hauptfenster::PostprocessingClick(int index)
{
    m_runCommands->StartPostProcessor(index);
}

void TForm_Hauptfenster::MeasuredDataClick()
{
    m_runCommands->EditMeasuredData();
}

bool TForm_Hauptfenster::ASCIIAusgabe1Click(bool interactive)
{
    return m_runCommands->ExportAscii(interactive);
}

bool TForm_Hauptfenster::Filmexportieren1Click(bool interactive)
{
    return m_runCommands->ExportFilm(interactive);
}

ExportFormat TForm_Hauptfenster::CurrentExportFormat() const
{
    return RunCommands::ExportFormatOf(*m_state);
}

// ---------------------------------------------------------------------------------------- start-up parts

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

// ----------------------------------------------------------------------------------------- project tree

void TForm_Hauptfenster::ClearProjectTree()
{
    m_projectTree->Clear();
}

void TForm_Hauptfenster::RebuildProjectTree()
{
    m_tree->setEnabled(false);
    const TreeNodeHandle root = m_projectTree->Rebuild();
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
        LanguageNamesByNumber(*m_lookups), m_state->Options(), *m_images, ProgramFileName(), this);
    if (dialog.exec() != QDialog::Accepted || !FormCloseQuery())
        return;
    // The language lives in the options file: one that is refused (or cannot be written) keeps the old
    // one, and a restart would start in it again. The program goes on and says why.
    QString error;
    if (!m_state->SaveConfiguration(this, false, &error)) {
        ShowMessageBox(this,
            TranslateText(QStringLiteral("The options could not be saved:")) + QLatin1Char('\n') + error
                + QLatin1Char('\n')
                + TranslateText(QStringLiteral(
                    "The language chosen is not kept: the program is not started again in it.")),
            TranslateText(QStringLiteral("Error")), MessageStyle::Ok | MessageStyle::IconError);
        return;
    }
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
    m_startUp->Quit();
}

// -------------------------------------------------------------------------------------------- closing

bool TForm_Hauptfenster::FormCloseQuery()
{
    // While a project is read or saved the project menu is disabled and the window stays.
    if (!m_projectMenu->isEnabled())
        return false;
    if (!m_startUp->Started() || m_startUp->Failed() || m_parameters.IsBatch)
        return true;
    return m_projectCommands->OfferSaveBeforeClose();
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

TreeNodeHandle TForm_Hauptfenster::AddChild(
    TreeNodeHandle parent, const QString& caption, int imageIndex, int selectedImageIndex, TLS_Typ* record)
{
    return m_projectTree->AddChild(parent, caption, imageIndex, selectedImageIndex, record);
}

void TForm_Hauptfenster::SetNodeCaption(TreeNodeHandle node, const QString& caption)
{
    m_projectTree->SetNodeCaption(node, caption);
}

QString TForm_Hauptfenster::NodeCaption(TreeNodeHandle node) const
{
    return m_projectTree->NodeCaption(node);
}

TLS_Typ* TForm_Hauptfenster::NodeRecord(TreeNodeHandle node) const
{
    return m_projectTree->NodeRecord(node);
}

TreeNodeHandle TForm_Hauptfenster::NodeParent(TreeNodeHandle node) const
{
    return m_projectTree->NodeParent(node);
}

std::vector<TreeNodeHandle> TForm_Hauptfenster::Children(TreeNodeHandle node) const
{
    return m_projectTree->Children(node);
}

void TForm_Hauptfenster::SelectNode(TreeNodeHandle node)
{
    QTreeWidgetItem* item = m_projectTree->Item(node);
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
    return m_projectTree->SelectedNode();
}

void TForm_Hauptfenster::SelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_projectTree->Rebuilding())
        return;
    // While a project is read or saved the selection stays.
    if (!m_projectMenu->isEnabled() && previous && previous != current) {
        const QSignalBlocker blocker(m_tree);
        m_tree->setCurrentItem(previous);
        return;
    }
    // The node left behind shows its record's caption again.
    if (previous && previous != current && !IsQuickGraphImage(ProjectTree::ItemImage(previous)))
        if (TLS_Typ* record = ProjectTree::RecordOf(previous))
            record->NodeAction(1);
    if (ActivateSelectedNode())
        m_context.helpContextId = UpdateNodeHelpContext(*this, SelectedNode());
    // The current case may have changed: its node is drawn bold.
    m_tree->viewport()->update();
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

QFont TForm_Hauptfenster::NodeFont(TreeNodeHandle node) const
{
    return m_projectTree->NodeFont(node);
}

void TForm_Hauptfenster::MakeCaseOfSubPageCurrent(QTreeWidgetItem* item)
{
    if (!m_projectTree->MakeCaseOfItemCurrent(item))
        return;
    RefreshCaseNodes();
    UpdateStatusBar();
}

void TForm_Hauptfenster::ClearProjectPopupMenu() { }

void TForm_Hauptfenster::DeleteNode(TreeNodeHandle node)
{
    m_projectTree->DeleteNode(node);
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
    // A page built later takes the unit system when it is built.
    if (m_componentEditor)
        m_componentEditor->UnitSystemChanged();
    if (m_controlPage)
        m_controlPage->UpdateUnitCaptions();
    UpdateStatusBar();
}

bool TForm_Hauptfenster::ActivateSelectedNode()
{
    const TreeNodeHandle node = SelectedNode();
    if (node.IsNull())
        return true;
    QTreeWidgetItem* item = m_projectTree->Item(node);
    if (item && IsQuickGraphImage(ProjectTree::ItemImage(item))) {
        ShowQuickGraphNode();
        return false;
    }
    if (m_quickGraphPanel)
        m_quickGraphPanel->hide();
    {
        const QScopedValueRollback<bool> activating(m_activating, true);
        ActivateNode(*this, node);
    }
    // The record's action may have rebuilt part of the tree (quick graphs): look the node up again.
    item = m_projectTree->Item(node);
    if (item && !NodeRecord(node) && NodeRecord(NodeParent(node))) {
        // A sub-page: its own image, and its case becomes the current one.
        ProjectTree::SetItemImages(item, 8, 8);
        MakeCaseOfSubPageCurrent(item);
    }
    m_logo->setVisible(!m_context.currentInputPage && !(m_quickGraphPanel && m_quickGraphPanel->isVisible()));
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
    const auto k = size_t(kind);
    if (k < m_inputPages.size())
        return *m_inputPages[k];
    return *m_nullPages.at(k);
}

void TForm_Hauptfenster::DockInputPage(InputPage& page)
{
    m_logo->hide();
    if (m_quickGraphPanel)
        m_quickGraphPanel->hide();
    page.Show();
}

QString TForm_Hauptfenster::FilmPropertiesFile() const
{
    const QString install = CurrentGlobalSettings().installFolder;
    return CalculationFilmPropertiesFile(install.isEmpty() ? ProgramFileFolder() : install);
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

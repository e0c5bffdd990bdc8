// SPDX-License-Identifier: MIT
// VELM's main window: the database connection, the program state, the project document, the menus, tool
// bars, input pages and status bar, the output, option, database and help commands, and an orderly close.
// The start-up and batch run, the project commands, the project tree and the run commands are classes of
// their own that the window owns and hands its commands to.
#pragma once

#include "ApplicationShell.h"
#include "CalculationLauncher.h"
#include "DatabaseConnection.h"
#include "DatabaseOpening.h"
#include "DatabaseServices.h"
#include "LazyInputPage.h"
#include "PostProc.h"
#include "ProgramContext.h"
#include "ResultServices.h"
#include "RunCommands.h"
#include "TClimateDataConnector.h"
#include "TConfig.h"
#include "TFilmMaster.h"
#include "TForm_Datenbank_Help_Bauteile.h"
#include "TInfo.h"
#include "TVelmParameters.h"
#include "VelmStartUp.h"

#include <QColor>
#include <QFont>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

struct AboutInfo;
class ClimateModule;
class Daten_Typ;
class MaterialBrowserHost;
class QAction;
class QLabel;
class QMenu;
class QPainter;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;
class ProjectCommands;
class ProjectTree;
class QuickGraphModule;
struct ExportFormat;
class TDBdata;
class TDataModule1;
class TForm_Bauteile;
class TForm_GHLogo;
class TFilmControl;
class TForm_Kenndaten;
class TForm_KurzGrafik;
class TForm_KlimaAuswahl;
class TForm_Variante;
class TForm_ZeitProfileVerlaufe;
class TPersistentForm;
class TReOpenList;
class Tstan;

// Owns the program state, the project document, the database connection, the climate module and the
// input pages, and installs itself as the application shell and its context, services, connection and
// question switches as the process-wide ones for its lifetime (only one may exist at a time). Outside a
// batch run questions go to the installed message host; a batch run asks nothing and reports through
// `standardOutput` and the message host.
class TForm_Hauptfenster : public QMainWindow, public ApplicationShell {
    Q_OBJECT
public:
    // The section of the window's placement (stored spelling; kept when the class is renamed).
    static constexpr char PlacementKey[] = "TForm_Hauptfenster";

    // FormCreate: settings, command line, program state, project document, controls. The start-up work
    // follows 10 ms later on the event loop (StartUp), or when a caller runs StartUp itself. The command line
    // comes read once by the program (a batch run stays one whatever becomes of the project's name since).
    explicit TForm_Hauptfenster(const TVelmParameters& parameters, QWidget* parent = nullptr);
    // The same with the command line read here.
    explicit TForm_Hauptfenster(const QStringList& arguments, QWidget* parent = nullptr);
    ~TForm_Hauptfenster() override;

    // The start-up timer's work; runs once (a second call does nothing). A failed start or the end of a
    // batch run quits the application.
    void StartUp();
    bool Started() const;

    const TVelmParameters& Parameters() const { return m_parameters; }
    int ExitCode() const;
    // Records a failure; only the first one counts.
    void SetExitCode(int code);

    Tstan& ProgramState() { return *m_state; }
    Daten_Typ& Document() { return *m_document; }
    ProgramContext& Context() { return m_context; }
    DatabaseConnection& Database() { return m_database; }

    // Hooks. The calculation window and the film window of a running calculation; the main window cannot
    // run a case while its hook is empty. `standardOutput` gets the progress and file lines of a batch run
    // (default: the process's standard output).
    CalculationWindow calculationWindow;
    CalculationWindow filmWindow;
    std::function<void(const QString& line)> standardOutput;
    // Answers whether the language file exists (default: the translator's file name and the file system).
    std::function<bool(QString& languageFile)> languageFileAvailable;
    // Ends the application with the exit code (default: the event loop ends with it).
    std::function<void(int exitCode)> quitApplication;

    // The file `OpenProject` without dialog opens.
    QString FileToOpen;
    // The project was opened from, or last saved to, a V5P file under its present name.
    bool HasV5PName = false;

    // Opens a project: with the dialog the file the user chooses, else FileToOpen. False when the file is
    // missing, was not a project (a new project stands then) or the command was cancelled.
    bool OpenProject(bool dialog);
    // The project commands. `interactive`: called from the menu (asks to save a modified project first).
    void Neu1Click(bool interactive);
    void Laden1Click();
    void Speichern1Click();
    // Asks for a name until the project is saved or the dialog is cancelled; true when saved. The project
    // is stamped with version 0, file version 53 and the release text.
    bool SaveProjectAs();
    void NeueVariante1Click();
    // Removes the current case after the question, with its result files; the files of the later cases
    // move one position down.
    void AktVarianteEntfernen1Click();
    // "Remove Selected Case" only with more than one case (tag -1 otherwise).
    void UpdateRemoveCaseControls();
    QAction* RemoveCaseAction() const { return m_actRemoveCase; }
    // The file dialogs (tests answer them): the chosen file, or empty for Cancel.
    std::function<QString(const QString& proposed)> chooseSaveFileName;
    std::function<QString()> chooseOpenFileName;
    // The target of Export Film (default: a save dialog with the filter and suffix, asking before it
    // overwrites); empty for Cancel.
    std::function<QString(const QString& filter, const QString& suffix)> chooseFilmExportFileName;
    // Opens a document or web address in the desktop's program (default: QDesktopServices); false when
    // nothing opened it.
    std::function<bool(const QUrl& url)> openUrl;

    // The commands of the Outputs, Options, Database, Result Analysis and "?" menus. `interactive` as
    // for the run commands: false is the unattended call of a batch run.
    void Eingabedaten1Click(); // input data summary in the output window
    void LetzterRechenverlauf1Click(); // status of the last calculation
    void QuickGraph1Click(); // selects the current case's "Quick Graph" node
    void Grafik1Click(); // result graphs window
    void Filmdarstellung1Click(); // the film viewer on the current case's film
    void MeasuredDataClick();
    bool ASCIIAusgabe1Click(bool interactive);
    // Copies the current case's film result file to a ".fid" (".fex" for the older layout) target: the
    // chosen one, or in a batch run the project file's name with "_" and the case position. False when
    // there was no film, the dialog was cancelled or the copy failed.
    bool Filmexportieren1Click(bool interactive);
    void UnitSystemClick();
    void WarningsClick();
    void ResultDataClick();
    void ExportFormatClick();
    void MaterialsClick();
    void ConstructionsClick();
    void AboutClick();
    void JointhePostProcComm1Click(); // "More Information...": the result analysis guide
    // Starts the post-processor of a list index on the current case's film.
    void PostprocessingClick(int index);
    // The web addresses of "%s on the Web" and "VELM Forum" from the program's ini file ("WebAddress",
    // "ForumAddress"; the caption's name "WebName"); empty: the item stays disabled.
    QString WebAddress() const;
    QString ForumAddress() const;
    // Opens a file or address; a failure gives the notice "File: "<target>" can not be opened.".
    bool OpenDocument(const QUrl& url);
    // The help topic of the selected node (a quick graph's own while one is shown).
    void ShowNodeHelp();
    // A quick-graph node: a graph node shows its graph, making its case current; a list node selects its
    // first child.
    void ShowQuickGraphNode();
    // The menu items and tool buttons by object name (the control names of the earlier program).
    QAction* CommandAction(const QString& objectName) const;

    // The font a tree node is drawn with: the current case's node bold, every node of a locked case
    // italic, the root plain.
    QFont NodeFont(TreeNodeHandle node) const;
    QLabel* Panel_ProjectName() const { return m_projectName; }

    QuickGraphModule& QuickGraphs() { return *m_quickGraphs; }
    TForm_KurzGrafik* QuickGraphPanel() const { return m_quickGraphPanel; }
    TFilmMaster& FilmMaster() { return m_filmMaster; }
    TFilmControl& FilmControl() { return *m_filmControl; }
    // The film properties file of the film window of a running calculation: "VELM5/Plintor.kfg" in the
    // installation folder (the program's folder when none is set).
    QString FilmPropertiesFile() const;
    // The run commands; `interactive` stands for a call from the menu or tool bar (the earlier program's
    // non-nil sender) and enables their questions.
    void Rechnen2Click(bool interactive);
    void mniRunAllClick(bool interactive);
    void RechnenFilm1ClickNew(bool interactive);
    // The checks before the current case is run (see the message object for a stored stop).
    bool CheckRun(bool askOverwrite);
    // "-e" on the current case: its exterior climate file's last line gives the hours of the period.
    bool SetEndFromClimateFile();
    // Unattended exports of the current case after a run; false when an export was wanted and failed.
    bool ExportAsciiUnattended();
    bool ExportFilmUnattended();
    // Saves under the project file name with the extension ".v5p", without the overwrite question.
    bool SaveAfterRun();
    // "&Language": the language dialog; after OK and an allowed close the program starts again with the
    // current project file. `restartProgram` starts it (default: a detached process).
    void N18Click();
    std::function<bool(const QString& program, const QStringList& arguments, const QString& folder)>
        restartProgram;
    // The user guide the help opens; "Help-File not found" when it is missing (start-up goes on).
    void StartHelpSystem();
    QString HelpFile() const;
    // FormCloseQuery: whether the window may close. A modified project is offered for saving: under its
    // own name, or through Save As when it has none or the user declines to overwrite; a completed save
    // lets the window close, a failed or cancelled one asks again.
    bool FormCloseQuery();
    // A notice without icon and with one OK button, over this window.
    void ShowNotice(const QString& text);

    // Tells the running post-processors about a case.
    void NotifyPostProcs(const QString& action, int caseId);
    TPostProcs& PostProcs() { return m_postProcs; }

    // The splash window shown from creation until the start-up is done (none in a batch run).
    TForm_GHLogo* Splash() const { return m_splash.get(); }
    // The window's placement (none in a batch run).
    TPersistentForm* Placement() const { return m_placement; }

    // The project tree and status bar.
    void RebuildProjectTree();
    // Empties the tree before the records its items point at are freed.
    void ClearProjectTree();
    void UpdateStatusBar();
    QTreeWidget* TreeView_Project() const { return m_tree; }
    QLabel* StatusPanel(int index) const;
    QWidget* Panel_E() const { return m_pagePanel; }
    QLabel* Image1() const { return m_logo; }
    QToolBar* ToolBar1() const { return m_toolBar; }
    QToolBar* tbrPostProc() const { return m_postProcBar; }
    QMenu* ProjectMenu() const { return m_projectMenu; }
    QAction* RunAction() const { return m_actRun; }
    QAction* RunAllAction() const { return m_actRunAll; }
    QAction* RunFilmAction() const { return m_actRunFilm; }
    // Draws the logo with the release and database version into the page area.
    void PaintLogo();

    // The text colour of a page tab: black on a fill whose lightness exceeds 119 of 240, else white.
    static QColor PageTabTextColour(const QColor& fill);
    // Owner drawing of a page-control tab (installed for the input pages).
    static void DrawPageTab(QPainter& painter, const QRect& rect, const QString& caption, bool active,
        const QColor& highlight, const QColor& brush);

    // ApplicationShell
    TreeNodeHandle AddChild(TreeNodeHandle parent, const QString& caption, int imageIndex,
        int selectedImageIndex, TLS_Typ* record) override;
    void SetNodeCaption(TreeNodeHandle node, const QString& caption) override;
    QString NodeCaption(TreeNodeHandle node) const override;
    TLS_Typ* NodeRecord(TreeNodeHandle node) const override;
    TreeNodeHandle NodeParent(TreeNodeHandle node) const override;
    std::vector<TreeNodeHandle> Children(TreeNodeHandle node) const override;
    void SelectNode(TreeNodeHandle node) override;
    TreeNodeHandle SelectedNode() const override;
    void ClearProjectPopupMenu() override;
    void DeleteNode(TreeNodeHandle node) override;
    void EnableControls(bool enable) override;
    void UnitSystemChanged() override;
    bool ActivateSelectedNode() override;
    void UpdateProjectCaption() override;
    void NotifyPostProcsClosed() override;
    InputPage& InputPageOf(InputPageKind kind) override;
    void DockInputPage(InputPage& page) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void BuildInputPages();
    // The input pages and the quick-graph panel are built on their first use (a batch run shows none and
    // builds none); each joins the page panel hidden.
    InputPage& BuildInputPage(InputPageKind kind);
    TForm_Bauteile& ComponentEditor();
    TForm_KurzGrafik& BuiltQuickGraphPanel();
    void AddToPagePanel(QWidget* page);
    // The window's parts of its own: the project tree, the project and run commands and the start-up, each
    // with the services it uses of the window.
    void BuildParts();
    // Builds the post-processor list for host 0 and fills the "Result Analysis" menu, `tbrPostProc` and the
    // state of "View Film" from it.
    void BuildPostProcMenus();
    // The installation's language flag as the picture of "&Language" (none for a language without one).
    void ShowLanguageFlag();
    // The tabs of an input page's page control are drawn by DrawPageTab.
    static void InstallPageTabPainter(QTabWidget* pages);
    void CenterLogo();
    AboutInfo CurrentAboutInfo() const;
    void ShowStoredMessage();
    void SelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    // A selected sub-page node of another case's record makes that case the current one.
    void MakeCaseOfSubPageCurrent(QTreeWidgetItem* item);
    // The export format of the ASCII exports as the program state holds it.
    ExportFormat CurrentExportFormat() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Process-wide state installed for the window's lifetime (constructed first, released last).
    ProgramContext m_context;
    ScopedProgramContext m_contextScope { m_context };
    // The window placements of this run, on the data folders of the settings; they outlive every window
    // that stores its place in them.
    std::unique_ptr<FormConfigs> m_formConfigs;
    std::unique_ptr<ScopedFormConfigs> m_formConfigsScope;
    QuestionSwitches m_questions;
    ScopedQuestionOptions m_questionsScope { m_questions };
    DatabaseServices m_services;
    ScopedDatabaseServices m_servicesScope { m_services };
    DatabaseConnection m_database;
    ScopedDatabaseConnection m_databaseScope { m_database };
    std::unique_ptr<TDBdata> m_lookups;
    std::unique_ptr<TDataModule1> m_images;
    std::unique_ptr<MaterialBrowserHost> m_materialBrowser;
    // The construction browser kept for the component editor's assignment.
    std::unique_ptr<ConstructionBrowserHost> m_constructionBrowser;
    std::unique_ptr<ScopedConstructionBrowserHost> m_constructionBrowserScope;
    std::unique_ptr<ClimateSettingsServices> m_climateSettings;
    std::unique_ptr<ScopedClimateSettings> m_climateSettingsScope;
    std::unique_ptr<ClimateModule> m_climateModule;
    ScopedShell m_shellScope { *this };
    // The window's parts (made once the controls exist; they go after every member declared below them).
    std::unique_ptr<ProjectTree> m_projectTree;
    std::unique_ptr<ProjectCommands> m_projectCommands;
    std::unique_ptr<RunCommands> m_runCommands;
    std::unique_ptr<VelmStartUp> m_startUp;
    // The quick graphs' shared settings, installed as the maker of the cases' overviews before any
    // project exists; the film master of the film windows.
    ResultServices m_resultServices;
    ScopedResultServices m_resultServicesScope { m_resultServices };
    std::unique_ptr<QuickGraphModule> m_quickGraphs;
    TFilmMaster m_filmMaster;
    ScopedFilmMaster m_filmMasterScope { m_filmMaster };

    TVelmParameters m_parameters;
    std::unique_ptr<Tstan> m_state;
    std::unique_ptr<Daten_Typ> m_document;
    TPostProcs m_postProcs;
    DatabaseVersion m_databaseVersion;
    bool m_closing = false;

    // Controls (owned by the window through Qt parents).
    QMenu* m_projectMenu = nullptr;
    QMenu* m_reopenMenu = nullptr;
    QMenu* m_resultAnalysisMenu = nullptr;
    QAction* m_actViewFilm = nullptr;
    QAction* m_actWeb = nullptr;
    QAction* m_actForum = nullptr;
    QAction* m_actNew = nullptr;
    QAction* m_actNewCase = nullptr;
    QAction* m_actRemoveCase = nullptr;
    QAction* m_actOpen = nullptr;
    QAction* m_actSave = nullptr;
    QAction* m_actRun = nullptr;
    QAction* m_actRunAll = nullptr;
    QAction* m_actRunFilm = nullptr;
    QToolBar* m_toolBar = nullptr;
    QToolBar* m_postProcBar = nullptr;
    QTreeWidget* m_tree = nullptr;
    QScrollArea* m_pageScroll = nullptr;
    QWidget* m_pagePanel = nullptr;
    QLabel* m_logo = nullptr;
    QLabel* m_statusUnits = nullptr;
    QLabel* m_statusComponent = nullptr;
    QLabel* m_projectName = nullptr;
    TReOpenList* m_reopen = nullptr;
    std::unique_ptr<TForm_GHLogo> m_splash;
    TPersistentForm* m_placement = nullptr; // child of the window

    // Input pages (owned by the page panel; null until first used) and the shell's view of them.
    TForm_Variante* m_casePage = nullptr;
    TForm_Kenndaten* m_characteristicsPage = nullptr;
    TForm_ZeitProfileVerlaufe* m_controlPage = nullptr;
    TForm_KlimaAuswahl* m_climatePage = nullptr;
    TForm_Bauteile* m_componentEditor = nullptr;
    TForm_KurzGrafik* m_quickGraphPanel = nullptr;
    TFilmControl* m_filmControl = nullptr; // deleted by the window (a closed film window unparents it)
    std::unique_ptr<InputPage> m_componentPage;
    std::vector<std::unique_ptr<LazyInputPage>> m_inputPages; // by kind
    std::vector<std::unique_ptr<NullInputPage>> m_nullPages;

    bool m_activating = false; // a node's record is acting on its activation
};

// Rewrites a mouse-wheel notch over a data grid (a view whose object name starts with "DBGrid", or that
// carries the property "velmDataGrid") into one press of the arrow key: down for a turn towards the user,
// up otherwise. The event itself passes on.
class WheelToArrowKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
    static bool IsDataGrid(const QObject* object);
};

// SPDX-License-Identifier: MIT
// VELM's main window: the menus and tool bars and the commands of the Options, Database and "?" menus and
// the input data summary; the project, run and result commands go to the window's parts.
#include "AsciiExport.h"
#include "Daten_Typ.h"
#include "GlobalSettings.h"
#include "MessageHost.h"
#include "PendingEdit.h"
#include "ProjectTree.h"
#include "TBauteil_LSR.h"
#include "TDane.h"
#include "TErgebniskurzubersicht.h"
#include "TFilmControl.h"
#include "TForm_AusgabeFenster.h"
#include "TForm_Bauteile.h"
#include "TForm_Datenbank_Help_Bauteile.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TForm_Einstellungen.h"
#include "TForm_Einstellungen_ExportFormat.h"
#include "TForm_Hauptfenster.h"
#include "TForm_KurzGrafik.h"
#include "TForm_OpcjeSpeichern.h"
#include "TForm_OpcjeWarnung.h"
#include "TKlima_LSR.h"
#include "TOptionen.h"
#include "TSteuerParameter_LSR.h"
#include "TVELMDialog.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "Tstan.h"
#include "WorkFolder.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Does nothing when no context help is installed, so callers need no test of their own. The topic
// is a plain number: the "?" menu passes the fixed topics 1 and 0, ShowNodeHelp passes the context
// of the selected node.
void ShowHelpTopic(int topic)
{
    if (ContextHelp* help = InstalledContextHelp())
        help->ShowContext(topic);
}

// Reads the ini file anew on each call, so a changed entry takes effect without a restart. With no
// ini file the result is an empty string, and an entry that holds only blanks is trimmed to the
// same empty string; callers treat empty as "not configured".
QString ProgramIniValue(const QString& name)
{
    const QString ini = ProgramIniFile();
    return ini.isEmpty() ? QString() : IniValue(ReadIniLines(ini), name, QString()).trimmed();
}

} // namespace

// ------------------------------------------------------------------------------------- menus, tool bars

void TForm_Hauptfenster::BuildMenus()
{
    // A tag of -1 keeps a control disabled in EnableControls; -2 leaves it out there.
    const auto action
        = [this](QMenu* menu, const char* name, const QString& caption, std::function<void()> handler,
              QStyle::StandardPixmap icon = QStyle::SP_CustomBase, const QString& toolCaption = QString()) {
              // SP_CustomBase, the default of the icon parameter, stands for "no icon" here. The
              // icon overload is chosen only when a caller names a real standard pixmap.
              QAction* a = icon == QStyle::SP_CustomBase
                  ? menu->addAction(TranslateText(caption))
                  : menu->addAction(style()->standardIcon(icon), TranslateText(caption));
              // The object name is the key by which CommandAction finds the action again, so it
              // must stay unique within the window and must not be translated along with the
              // caption.
              a->setObjectName(QString::fromLatin1(name));
              a->setProperty("tag", 0);
              // Without a text of its own Qt derives the tool tip from the caption. The tool bar
              // commands pass a separate one, as their captions can be longer or differently
              // worded.
              if (!toolCaption.isEmpty())
                  a->setToolTip(TranslateText(toolCaption));
              // A command works on what the pages show, including a field still being typed into; a typed
              // text that is refused stops it before it reads anything.
              if (handler)
                  connect(a, &QAction::triggered, this, [run = std::move(handler)] {
                      if (CommitFocusedEdit())
                          run();
                  });
              return a;
          };
    // Both steps are needed: setEnabled greys the item now, and the tag stops EnableControls from
    // switching it back on later. Code that makes such an item available has to change the tag as
    // well as the enabled state.
    const auto disable = [](QAction* a) {
        a->setProperty("tag", -1);
        a->setEnabled(false);
    };

    m_projectMenu = menuBar()->addMenu(TranslateText(QStringLiteral("&Project")));
    m_projectMenu->setObjectName(QStringLiteral("Projekt1"));
    m_actNew = action(
        m_projectMenu, "Neu1", QStringLiteral("&New Project"), [this] { Neu1Click(true); },
        QStyle::SP_FileIcon, QStringLiteral("New Project"));
    m_actNewCase = action(
        m_projectMenu, "NeueVariante1", QStringLiteral("New &Case"), [this] { NeueVariante1Click(); },
        QStyle::SP_FileDialogNewFolder, QStringLiteral("New Case"));
    m_actRemoveCase = action(
        m_projectMenu, "AktVarianteEntfernen1", QStringLiteral("Remove Selected Case"),
        [this] { AktVarianteEntfernen1Click(); }, QStyle::SP_TrashIcon,
        QStringLiteral("Remove Selected Case"));
    m_actOpen = action(
        m_projectMenu, "Laden1", QStringLiteral("&Open"), [this] { Laden1Click(); },
        QStyle::SP_DialogOpenButton, QStringLiteral("Open Project File"));
    // Holds no entries yet when the menus are built; the member is kept so that they can be added
    // later.
    m_reopenMenu = m_projectMenu->addMenu(TranslateText(QStringLiteral("Reopen")));
    m_reopenMenu->setObjectName(QStringLiteral("Reopen1"));
    m_actSave = action(
        m_projectMenu, "Speichern1", QStringLiteral("&Save"), [this] { Speichern1Click(); },
        QStyle::SP_DialogSaveButton, QStringLiteral("Save Project File"));
    m_actSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // A completed Save As adds the file to the recent files itself.
    action(m_projectMenu, "Speichernals1", QStringLiteral("Save &as..."), [this] { SaveProjectAs(); });
    m_projectMenu->addSeparator();
    // Goes through the window's close event, as the title bar button does, so whatever that event
    // asks or refuses applies here too.
    action(m_projectMenu, "Ende1", QStringLiteral("&Close"), [this] { close(); });

    QMenu* inputs = menuBar()->addMenu(TranslateText(QStringLiteral("&Inputs")));
    inputs->setObjectName(QStringLiteral("Eingaben1"));
    // Node actions of the current case's records: -1000 their first page, -999 the second, ...
    const auto pageOf = [this](int which, int page) {
        // Returns a handler that carries only the two numbers. pageOf(1, 1), used for Numerics,
        // picks the control parameters and sends -1000 + 1 = -999; pageOf(0, 2), used for the
        // transfer coefficients, sends -998 to the component.
        return [this, which, page] {
            // The case is looked up when the command is triggered, not when the menu is built, so
            // the items follow a change of the current case. With no current case the command does
            // nothing.
            TVariante_LSR* variant = m_context.currentCase;
            if (!variant)
                return;
            // The three records have different types, so the casts to the common base give the
            // conditional one result type. Any value of which other than 0 and 1 ends at the
            // climate record.
            TLS_Typ* record = which == 0 ? static_cast<TLS_Typ*>(&variant->Component())
                : which == 1             ? static_cast<TLS_Typ*>(&variant->ControlParameters())
                                         : static_cast<TLS_Typ*>(&variant->Climate());
            record->NodeAction(SubPageNodeAction + page);
        };
    };
    // The second argument is a position in the record's own page order. Reordering the pages of a
    // record means changing these numbers too, while the order of the menu items is free.
    action(inputs, "Aufbau1", QStringLiteral("&Assembly/Monitor Positions"), pageOf(0, 0));
    action(inputs, "Orientierung1", QStringLiteral("&Orientation/Inclination/Height"), pageOf(0, 1));
    action(inputs, "Uebergang1", QStringLiteral("&Surface Transfer Coefficients"), pageOf(0, 2));
    action(inputs, "Anfangsbedingungen1", QStringLiteral("Initial &Conditions"), pageOf(0, 3));
    inputs->addSeparator();
    action(inputs, "Zeitraum1", QStringLiteral("Calculation &Period/Profiles"), pageOf(1, 0));
    action(inputs, "Numerik1", QStringLiteral("&Numerics"), pageOf(1, 1));
    inputs->addSeparator();
    action(inputs, "KlimaAussen1", QStringLiteral("Climate: &Outdoor (Left Side)"), pageOf(2, 0));
    action(inputs, "KlimaInnen1", QStringLiteral("Climate: &Indoor (Right Side)"), pageOf(2, 1));

    QMenu* runMenu = menuBar()->addMenu(TranslateText(QStringLiteral("&Run")));
    runMenu->setObjectName(QStringLiteral("Rechnen1"));
    m_actRun = action(
        runMenu, "Rechnen2", QStringLiteral("&Run Calculation"), [this] { Rechnen2Click(true); },
        QStyle::SP_MediaPlay, QStringLiteral("Run"));
    m_actRun->setShortcut(QKeySequence(Qt::Key_F5));
    m_actRunAll = action(
        runMenu, "mniRunAll", QStringLiteral("Run all Calculations"), [this] { mniRunAllClick(true); },
        QStyle::SP_MediaSeekForward, QStringLiteral("Run All"));
    m_actRunFilm = action(
        runMenu, "RechnenFilm1", QStringLiteral("Run Calculation with &Film"),
        [this] { RechnenFilm1ClickNew(true); }, QStyle::SP_MediaSkipForward,
        QStringLiteral("Run Calculation with Film"));
    m_actRunFilm->setShortcut(QKeySequence(Qt::Key_F6));

    QMenu* outputs = menuBar()->addMenu(TranslateText(QStringLiteral("&Outputs")));
    outputs->setObjectName(QStringLiteral("Ausgabe1"));
    // A local pointer is enough for the actions that are needed again only further down in this
    // method, for the tool bar or a shortcut. Those used elsewhere in the window are kept in
    // members.
    QAction* summary = action(
        outputs, "Eingabedaten1", QStringLiteral("&Input Data Summary/Last Calculation"),
        [this] { Eingabedaten1Click(); }, QStyle::SP_FileDialogDetailedView,
        QStringLiteral("Input Data Summary/Last Calculation"));
    QAction* status = action(
        outputs, "LetzterRechenverlauf1", QStringLiteral("&Status: Last Calculation"),
        [this] { LetzterRechenverlauf1Click(); }, QStyle::SP_MessageBoxInformation,
        QStringLiteral("Status of Last Calculation"));
    action(outputs, "QuickGraph1", QStringLiteral("Quick Graph"), [this] { QuickGraph1Click(); });
    QAction* graphs = action(
        outputs, "Grafik1", QStringLiteral("Result &Graphs"), [this] { Grafik1Click(); },
        QStyle::SP_FileDialogContentsView, QStringLiteral("Show Graphs"));
    graphs->setShortcut(QKeySequence(Qt::Key_F9));
    // Enabled once the film viewer is found among the post-processors.
    m_actViewFilm = action(
        outputs, "Filmdarstellung1", QStringLiteral("View &Film"), [this] { Filmdarstellung1Click(); },
        QStyle::SP_ComputerIcon, QStringLiteral("Film data"));
    m_actViewFilm->setShortcut(QKeySequence(Qt::Key_F10));
    disable(m_actViewFilm);
    action(outputs, "Messdaten1", QStringLiteral("&Measured Data..."), [this] { MeasuredDataClick(); });
    action(outputs, "ASCIIAusgabe1", QStringLiteral("&ASCII-Export"), [this] { ASCIIAusgabe1Click(true); });
    action(
        outputs, "Filmexportieren1", QStringLiteral("Export Film"), [this] { Filmexportieren1Click(true); });

    QMenu* options = menuBar()->addMenu(TranslateText(QStringLiteral("Op&tions")));
    options->setObjectName(QStringLiteral("Optionen1"));
    action(options, "Einheiten1", QStringLiteral("Unit &System..."), [this] { UnitSystemClick(); });
    action(options, "Warnungen1", QStringLiteral("&Warnings..."), [this] { WarningsClick(); });
    action(options, "Ergebnisdaten1", QStringLiteral("&Result Data..."), [this] { ResultDataClick(); });
    action(options, "ExportFormat1", QStringLiteral("Export &Format..."), [this] { ExportFormatClick(); });
    action(options, "N18", QStringLiteral("&Language"), [this] { N18Click(); });

    // The sixth menu stays out of EnableControls.
    QMenu* database = menuBar()->addMenu(TranslateText(QStringLiteral("&Database")));
    // Counted along the menu bar: Project, Inputs, Run, Outputs, Options, Database. A menu
    // inserted ahead of this one shifts that position.
    database->setObjectName(QStringLiteral("Datenbank1"));
    action(database, "Materialien1", QStringLiteral("Materials"), [this] { MaterialsClick(); });
    action(database, "Bauteile1", QStringLiteral("Constructions"), [this] { ConstructionsClick(); });

    // The post-processors' items go ahead of the separator and "More Information...".
    m_resultAnalysisMenu = menuBar()->addMenu(TranslateText(QStringLiteral("Result &Analysis")));
    m_resultAnalysisMenu->setObjectName(QStringLiteral("ResultAnalysis1"));
    m_resultAnalysisMenu->addSeparator();
    action(m_resultAnalysisMenu, "JointhePostProcComm1", QStringLiteral("More Information..."),
        [this] { JointhePostProcComm1Click(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("?"));
    help->setObjectName(QStringLiteral("Hilfe1"));
    // The two help topics capture nothing, since ShowHelpTopic is a free function and needs no
    // window.
    action(help, "Allgemein1", QStringLiteral("General"), [] { ShowHelpTopic(1); });
    // The menu item opens the guide at its top. F1, which the item shows, opens it at the section of the
    // page in view, as it does in the tree: the item's own shortcut counts only inside the open menu.
    QAction* content = action(help, "Inhalt1", QStringLiteral("Content"), [] { ShowHelpTopic(0); });
    content->setShortcut(QKeySequence(Qt::Key_F1));
    content->setShortcutContext(Qt::WidgetShortcut);
    // This key is valid in the whole window. If the menu item's F1 were too, Qt would find the key
    // ambiguous and trigger neither of them, which is why the item is narrowed to its own widget
    // above.
    auto* pageHelp = new QShortcut(QKeySequence(Qt::Key_F1), this);
    pageHelp->setObjectName(QStringLiteral("PageHelpKey"));
    connect(pageHelp, &QShortcut::activated, this, [this] { ShowNodeHelp(); });
    // The help finder and the help on help belong to a help system this program does not use.
    action(help, "IndexSearch1", QStringLiteral("Index/Search"), {})->setVisible(false);
    action(help, "UseHelp1", QStringLiteral("Use Help"), {})->setVisible(false);
    help->addSeparator();
    const QString webName = ProgramIniValue(QStringLiteral("WebName"));
    // The caption given here is only the raw pattern; setText below replaces it with the text that
    // has the name filled in. With no WebName entry the name becomes VELM.
    m_actWeb = action(help, "Web1", QStringLiteral("%s on the Web"),
        [this] { OpenDocument(QUrl::fromUserInput(WebAddress())); });
    m_actWeb->setText(TranslateFormat(
        QStringLiteral("%s on the Web"), webName.isEmpty() ? QStringLiteral("VELM") : webName));
    m_actForum = action(help, "Forum1", QStringLiteral("VELM Forum"),
        [this] { OpenDocument(QUrl::fromUserInput(ForumAddress())); });
    // Whether an address exists is tested once, while the menu is built, whereas the handlers read
    // the address again at each click. An address entered later is therefore not reachable until
    // the menus are built again.
    if (WebAddress().isEmpty())
        disable(m_actWeb);
    if (ForumAddress().isEmpty())
        disable(m_actForum);
    help->addSeparator();
    action(help, "About1", QStringLiteral("About VELM"), [this] { AboutClick(); });

    m_toolBar = addToolBar(QStringLiteral("ToolBar1"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    // The tool bar shows the same QAction objects as the menus, so enabling, disabling or renaming
    // one changes both places at once and no second connection is needed.
    for (QAction* a : { m_actNew, m_actNewCase, m_actRemoveCase, m_actOpen, m_actSave })
        m_toolBar->addAction(a);
    m_toolBar->addSeparator();
    for (QAction* a : { m_actRun, m_actRunAll, m_actRunFilm })
        m_toolBar->addAction(a);
    m_toolBar->addSeparator();
    for (QAction* a : { summary, status, graphs, m_actViewFilm })
        m_toolBar->addAction(a);
    m_toolBar->addSeparator();
    // Made directly on the tool bar and not through the helper above, so a click does not commit
    // the field being typed into: help can be asked for while an entry is still incomplete. Its
    // tag keeps it usable whatever state the other controls are in.
    QAction* nodeHelp = m_toolBar->addAction(style()->standardIcon(QStyle::SP_MessageBoxQuestion),
        TranslateText(QStringLiteral("Help to ...")), this, [this] { ShowNodeHelp(); });
    nodeHelp->setObjectName(QStringLiteral("tbHelpTo"));
    nodeHelp->setProperty("tag", -2);
    m_postProcBar = addToolBar(QStringLiteral("tbrPostProc"));
    m_postProcBar->setObjectName(QStringLiteral("tbrPostProc"));
}

// Searches the window's children recursively, which is how it reaches actions owned by the menus.
// An unknown name gives a null pointer, so the caller has to check the result.
QAction* TForm_Hauptfenster::CommandAction(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

// ------------------------------------------------------------------------------------------- outputs

void TForm_Hauptfenster::Eingabedaten1Click()
{
    ShowInputDataSummary(m_document->Current(), m_state.get(), this);
    // The editor may not have been created yet, hence the null test first. A hidden editor is left
    // as it is.
    if (m_componentEditor && m_componentEditor->isVisible())
        m_componentEditor->RefreshAssembly();
}

// ------------------------------------------------------------------------------------------- options

void TForm_Hauptfenster::UnitSystemClick()
{
    // OK switches the project's unit system and calls UnitSystemChanged.
    TForm_Einstellungen page(m_state.get(), this);
    page.exec();
    // Runs after Cancel as well as after OK, because the dialog's result is not looked at.
    UpdateStatusBar();
}

void TForm_Hauptfenster::WarningsClick()
{
    // Warnings and result data work on the options of the document's current entry, while the
    // export format below is stored in the options of m_state.
    ShowWarningOptions(m_document->Current().Options(), m_state.get(), this);
}

void TForm_Hauptfenster::ResultDataClick()
{
    ShowResultDataOptions(m_document->Current().Options(), m_state.get(), this);
}

void TForm_Hauptfenster::ExportFormatClick()
{
    ExportFormat format = CurrentExportFormat();
    TForm_Einstellungen_ExportFormat dialog(
        format,
        [this](const ExportFormat& chosen, const QString& storedSeparator) {
            // Stores the choice in the options. The separator arrives as an argument of its own
            // because the options take its stored form, while m_state further down takes
            // format.separator.
            TOptionen& options = m_state->Options();
            options.SetBoolean(TOptionen::fIncludeHeader, chosen.includeHeader);
            options.SetString(TOptionen::fDateFormat, chosen.dateFormat);
            options.SetString(TOptionen::fValueFormat, chosen.valueFormat);
            options.SetString(TOptionen::fColumnSeparator, storedSeparator);
        },
        this);
    connect(&dialog, &TForm_Einstellungen_ExportFormat::HelpRequested, this, &ShowHelpTopic);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Reached only after the dialog was accepted; otherwise the four export fields of m_state keep
    // their previous values.
    m_state->includeHeader = format.includeHeader;
    m_state->dateFormat = format.dateFormat;
    m_state->valueFormat = format.valueFormat;
    m_state->columnSeparator = format.separator;
}

// ------------------------------------------------------------------------------------------ database

void TForm_Hauptfenster::MaterialsClick()
{
    // The browse instance, made for this showing: tool bar shown, "Assign" hidden. The kept assignment
    // instance belongs to the component editor.
    MaterialBrowserHooks hooks = CurrentMaterialBrowserHost().hooks;
    // hooks is a local copy, so clearing the two assign hooks affects this browser alone and the
    // host's own set stays complete for the component editor.
    hooks.assignToComponent = nullptr;
    hooks.assignToConstruction = nullptr;
    TForm_Datenbank_Help_Materialien browser(hooks, CurrentMaterialBrowserHost().settings, this);
    // The mode is set while the browser is hidden; exec then shows it in its final form and blocks
    // until it is closed. The browser lives on the stack and is gone when this method returns.
    browser.hide();
    browser.SetMode(-1, false);
    browser.exec();
}

void TForm_Hauptfenster::ConstructionsClick()
{
    // Not modal: the browser disables this window until it closes and frees itself.
    OpenConstructionBrowser(this);
}

// --------------------------------------------------------------------------------- result analysis, ?

void TForm_Hauptfenster::JointhePostProcComm1Click()
{
    const QString install = CurrentGlobalSettings().installFolder;
    // The configured installation folder wins; without one the document is looked for beside the
    // program. If it is in neither state present there, OpenDocument reports it to the user.
    const QString folder = install.isEmpty() ? ProgramFileFolder() : install;
    OpenDocument(
        QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("Doc/ResultAnalysis_in_VELM.pdf"))));
}

// An empty result is what makes BuildMenus disable the web item; ForumAddress works the same way
// for the forum item.
QString TForm_Hauptfenster::WebAddress() const
{
    return ProgramIniValue(QStringLiteral("WebAddress"));
}

QString TForm_Hauptfenster::ForumAddress() const
{
    return ProgramIniValue(QStringLiteral("ForumAddress"));
}

bool TForm_Hauptfenster::OpenDocument(const QUrl& url)
{
    // A missing local file is not handed on: the desktop would report success and show nothing.
    const bool missing
        = url.isEmpty() || !url.isValid() || (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isFile());
    // An injected openUrl function takes the place of the desktop service when it is set. The &&
    // keeps a missing target away from both. A local folder counts as missing too, since isFile is
    // false for it, while a web address is passed on without any test of existence.
    const bool opened = !missing && (openUrl ? openUrl(url) : QDesktopServices::openUrl(url));
    // The pattern has two places: the first gets an empty string, the second the path or address,
    // giving for example: File: "C:/Doc/a.pdf" can not be opened.
    if (!opened)
        ShowNotice(TranslateFormat(QStringLiteral("File: %s\"%s\" can not be opened."), QString(),
            url.isLocalFile() ? url.toLocalFile() : url.toString()));
    return opened;
}

void TForm_Hauptfenster::ShowNodeHelp()
{
    const TreeNodeHandle node = SelectedNode();
    // May be null when the node has no tree item. The context is then worked out from the node, as
    // for any node that is not a quick graph.
    const QTreeWidgetItem* item = m_projectTree->Item(node);
    // A quick graph keeps the help context it set when it was shown.
    if (!item || !IsQuickGraphImage(ProjectTree::ItemImage(item)))
        m_context.helpContextId = UpdateNodeHelpContext(*this, node);
    ShowHelpTopic(m_context.helpContextId);
}

// ------------------------------------------------------------------------------------------- quick graphs

void TForm_Hauptfenster::ShowQuickGraphNode()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    // The cast gives null both for a node without a record and for one whose record is of another
    // type, so both take the branch below.
    auto* graph = dynamic_cast<TKurzGrafik*>(NodeRecord(SelectedNode()));
    if (!graph) {
        // A node that is no graph itself passes the selection on to its first child; one without
        // children leaves the view unchanged.
        if (item->childCount() > 0)
            m_tree->setCurrentItem(item->child(0));
        return;
    }
    // The graph can belong to a case other than the current one. Its case is made current before
    // anything is drawn, and the case nodes are refreshed only when that call reports true.
    if (m_projectTree->MakeCaseCurrent(graph->GetCase()))
        RefreshCaseNodes();
    UpdateStatusBar();
    m_logo->hide();
    ShowQuickGraph(*graph, BuiltQuickGraphPanel());
    // Set after the graph is shown and kept by ShowNodeHelp, which skips its own calculation for
    // quick graph nodes; without this line F1 would open the topic of the node visited before.
    m_context.helpContextId = TForm_KurzGrafik::HelpContextId;
    UpdateProjectCaption();
    // The tree paints its items on the viewport, so the repaint has to be requested there and not
    // on the tree widget itself.
    m_tree->viewport()->update();
}

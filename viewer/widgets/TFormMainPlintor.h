// SPDX-License-Identifier: MIT
// Plintor's main window: one child window per film in a multi-document area, the film control docked at
// the right, menus and actions, instructions from VELM and the loopback TCP command port.
#pragma once

#include "TFilmMaster.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QToolBar;
class TFilmCanvas;
class TFilmControl;
class TReOpenList;
class ViewerTcpServer;

// The folders and files the viewer works with.
struct PlintorPaths {
    QString programFolder; // ends without "/"
    QString
        installFolder; // registry "InstDir" of "Software\QOR-Software\VELM5"; the program folder when empty
    QString programPropertiesFile; // the program's own ".kfg"
    QString userPropertiesFile; // user data folder + "VELM/VELM1D/Plintor.kfg"
    QString hostOptionsFile; // VELM's options file "VELM1.cfg"
};

// One film window: its canvas (a child widget) fills it. CaseID is empty for films the user opened.
class TMDIChild : public QWidget {
public:
    TMDIChild(const QString& caseId, const QString& fileName, std::unique_ptr<TFilmCanvas> canvas);
    QString CaseID;
    QString FileName;
    TFilmCanvas* Canvas = nullptr;
    // The last mean built by "Mean Up To ...": from the record it started at to the record it reached.
    bool MeanBuilt = false;
    double MeanFrom = 0;
    double MeanTo = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Services the window asks for what needs a user (dialogs); tests replace them.
struct PlintorDialogs {
    std::function<QStringList(QWidget* parent)> openFiles; // the open dialog; empty: cancelled
    std::function<QString(QWidget* parent, const QString& proposed)> exportFilmFile; // save dialog for ".fid"
    std::function<bool(QWidget* parent, QPrinter& printer)> print; // the print dialog; false: cancelled
    // A save dialog with an overwrite prompt: caption (empty for the platform's), proposed name, filter and
    // the suffix a bare name gets; the chosen name, empty when cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& proposed,
        const QString& filter, const QString& suffix)>
        saveFile;
    // Opens a document of "More Information...": a PDF as it is, the user guide at a section (`anchor`).
    std::function<void(QWidget* parent, const QString& file, const QString& anchor)> openDocument;
};

// What "More Information..." opens: the result-analysis PDF of the installation when it is there, else the
// suite's user guide (VELM_en.html beside the program or in the installation folder) at its viewer section
// (`anchor`); empty when neither is there, and the menu item is then hidden.
QString MoreInformationFile(const PlintorPaths& paths, QString& anchor);

// The viewer's main window. The film master and the film control (not owned) outlive it.
// What the viewer takes from VELM's options file: the language file (a name without folder lies in the
// program's folder) and whether units are reduced, each when the file names it.
struct HostOptions {
    QString languageFile;
    std::optional<bool> reducedUnits;
};
// Reads VELM's options file ".//LanFile" and ".//ReducedUnits". Null when there is nothing to take; when a
// file that is there is not read (a pipe, a device, a file larger than any options file, a DOCTYPE),
// `refused` says why, naming the file.
std::optional<HostOptions> ReadHostOptionsFile(
    const QString& fileName, const QString& programFolder, QString* refused = nullptr);

class TFormMainPlintor : public QMainWindow {
public:
    // The name under which the running viewer is found by its later starts and by VELM (stored spelling:
    // the window class name the partner programs have always looked for; kept when the class is renamed).
    static constexpr char InstanceName[] = "TFormMainPlintor";

    TFormMainPlintor(const PlintorPaths& paths, TFilmMaster& master, TFilmControl& control,
        const QString& recentSettingsFile = QString());
    ~TFormMainPlintor() override;

    // The first show: recent files, the film control floated and docked, the command line opened; two
    // or more films are tiled vertically.
    void Start(const QStringList& arguments);
    // Starts the TCP command port; false (and a line on standard error) when the port cannot be bound.
    bool StartTcp(quint16 port, int idleTimeoutMs = 10000);
    ViewerTcpServer* TcpServer() const { return m_tcp.get(); }

    TMDIChild* OpenFilmWindow(const QString& fileName, const QString& caseId);
    void CloseFilmWindow(const QString& fileName, const QString& caseId);
    TMDIChild* FindChildByCaseId(const QString& caseId) const;
    TMDIChild* FindChildByFile(const QString& fileName) const;
    bool LoadFilmProperties(TFilmCanvas& canvas, const QString& fileName);
    // 0 ".tmp", 1 ".fid", 2 ".fex", 3 ".dat", 4 other or none.
    static int FilmKind(const TFilmCanvas* canvas);
    void ProcessInstructionText(const QString& text);
    // The handler of the film master's states.
    void UpdateActions(TFilmMaster* master, int positionState, FilmPlayState playState);
    // The answer to a TCP command: 0 opens (""), 1 closes the window of that file unless playing ("OK"),
    // 2 closes the viewer ("").
    QString HandleTcpCommand(int digit, const QString& fileName);

    // Where the post-processor list is built: the builder gets the "Result Analysis" menu, the tool bar
    // and the host number 5; its menu items and tool buttons (tags above 0) follow UpdateActions.
    using PostProcessorBuilder = std::function<void(QMenu* resultAnalysis, QToolBar* toolBar, int host)>;
    void BuildPostProcessors(const PostProcessorBuilder& builder);
    static constexpr int PostProcessorHost = 5;

    QList<TMDIChild*> Children() const;
    TMDIChild* ActiveChild() const;
    QMdiArea* Mdi() const { return m_mdi; }
    TReOpenList* RecentFiles() const { return m_recent.get(); }
    QAction* Action(const QString& objectName) const;
    QLabel* StatusPanel(int index) const { return m_panels[index]; }
    PlintorDialogs Dialogs;

    // Commands.
    void OpenClicked();
    void PrintActiveChild(QPrinter& printer);
    void SaveActiveProperties();
    void SaveDefaultProperties();
    void DeleteHistory();
    void ShowProperties();
    void ExportFilm(const QString& target);
    // "ASC-Profile...", "&Picture..", "To Clipboard" and "&AVI-Film..." on the active film.
    void ExportAscProfile();
    void ExportPictureFile();
    void CopyPictureToClipboard();
    void ExportAviFilm();
    void ShowAboutBox();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* MakeAction(QMenu* menu, const QString& name, const QString& caption,
        const QKeySequence& shortcut, int tag, std::function<void()> handler);
    void BuildMenus();
    void ReadHostOptions();
    void UpdateChildResizing(bool playing);
    QString AskSaveName(
        const QString& caption, const QString& proposed, const QString& filter, const QString& suffix);
    // Names a file an export wrote in the status bar, for WrittenMessageMs.
    void ShowWritten(const QString& fileName);
    static constexpr int WrittenMessageMs = 30000;

    PlintorPaths m_paths;
    TFilmMaster& m_master;
    TFilmControl& m_control;
    QMdiArea* m_mdi = nullptr;
    QToolBar* m_toolBar2 = nullptr;
    QLabel* m_panels[5] = {};
    QMenu* m_reopenMenu = nullptr;
    QMenu* m_canvasMenu = nullptr;
    QMenu* m_resultAnalysis = nullptr;
    QAction* m_saveForFilm = nullptr;
    QAction* m_saveAsDefault = nullptr;
    QAction* m_exportFilm = nullptr;
    QAction* m_meanUpTo = nullptr;
    QAction* m_showControl = nullptr;
    std::unique_ptr<TReOpenList> m_recent;
    std::unique_ptr<ViewerTcpServer> m_tcp;
    FilmPlayState m_playState = fsIdle;
    int m_positionState = psBetween;
    bool m_firstShow = true;
    bool m_tcpErrorPending = false; // an open from the port failed; its message waits to be shown
};

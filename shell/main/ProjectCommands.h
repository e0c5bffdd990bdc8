// SPDX-License-Identifier: MIT
// The main window's project commands: new, open, save, save as, new and removed cases, the offer to save
// before the window closes and the save after an unattended run.
#pragma once

#include <QString>
#include <functional>

class ApplicationShell;
class Daten_Typ;
class ProjectTree;
class QAction;
class QWidget;
class TReOpenList;
class Tstan;
struct ProgramContext;
struct TVelmParameters;

// Acts on the project document for the main window. Questions and notices appear over `window`; the
// project file's name lives in the program context, the file to open and whether the project has a V5P
// name of its own in the window's fields that the services name.
class ProjectCommands {
public:
    // What the commands use of the main window.
    struct Services {
        QWidget& window; // owner of dialogs and message boxes; its title names the project file
        ApplicationShell& shell; // the input pages
        Daten_Typ& document;
        Tstan& state;
        ProgramContext& context;
        const TVelmParameters& parameters;
        ProjectTree& tree;
        TReOpenList& reopen;
        QAction& removeCase;
        QString& fileToOpen;
        bool& hasV5PName;
        // The file dialogs' stand-ins, when set.
        const std::function<QString(const QString& proposed)>& chooseSaveFileName;
        const std::function<QString()>& chooseOpenFileName;
        // Builds the project tree again from the document.
        std::function<void()> rebuildTree;
        // A line of a batch run's output.
        std::function<void(const QString& line)> writeOutput;
    };

    explicit ProjectCommands(Services services);

    // The main window's title: the program's caption and, once the project has a file, its path.
    static QString MainWindowTitle(const QString& projectFile);

    // Opens a project: with the dialog the file the user chooses, else the file to open. False when the
    // file is missing, was not a project (a new project stands then) or the command was cancelled.
    bool Open(bool dialog);
    // A new project; `interactive` asks to save a modified project first.
    void New(bool interactive);
    // Saves under the project's own name, else asks for one.
    void Save();
    // Asks for a name until the project is saved or the dialog is cancelled; true when saved.
    bool SaveAs();
    // Saves under the project file name, asking before it overwrites; the result of the project document's
    // save (2: the user declined to overwrite). A failure other than that is stored in the message object.
    int SaveUnderItsName();
    // Saves under the project file name with the extension ".v5p", without the overwrite question.
    bool SaveAfterRun();
    // Offers a modified project for saving before the window closes; true when the window may close.
    bool OfferSaveBeforeClose();

    void NewCase();
    // Removes the current case after the question, with its result files; the files of the later cases
    // move one position down.
    void RemoveCurrentCase();
    // "Remove Selected Case" only with more than one case (tag -1 otherwise).
    void UpdateRemoveCaseControls();

private:
    void ShowNotice(const QString& text);
    // Hides the input page in view and lets every page go of its record, before the records change.
    void LeaveInputPages();

    Services m_services;
};

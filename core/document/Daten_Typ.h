// SPDX-License-Identifier: MIT
// The project document: the current project and its last-saved copy, the clipboard records of the input
// dialogs, and moving the project between memory and V5P archives (and V4P files of the older programs).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TBauteil_LSR;
class TBildBlatt_TypLS;
class TBlatt_TypLS;
class TDaneR;
class TLista_TVariante_LSR;
class TSchicht;
class TXY;
class TZeitProfil_LSR;
class Tstan;
struct ProgramContext;
struct QuestionSwitches;

// Chooses the program entry of a shared V4P file: the file name, the entries and the preselected index;
// the chosen index, or -1 for Abort. The shell installs its dialog; without one the preselected entry is
// taken.
using ProjectEntryChooser
    = std::function<int(const QString& fileName, const QStringList& entries, int preselected)>;

// Owns both project roots and the clipboard records. The program state (not owned) supplies the project
// XML name and the save switches; the program context names the project file.
class Daten_Typ {
public:
    explicit Daten_Typ(Tstan& state);
    ~Daten_Typ();
    Daten_Typ(const Daten_Typ&) = delete;
    Daten_Typ& operator=(const Daten_Typ&) = delete;

    TDaneR& Current() { return *m_current; }
    TDaneR& Saved() { return *m_saved; }
    bool askBeforeOverwrite = true;
    ProjectEntryChooser chooseEntry;

    // Both roots anew, each with one new case; the first case of the current one becomes the current
    // case with its first component; the case list is installed as the open project's.
    void NewProjectData();
    void FreeProjectData();
    void CreateClipboard();
    void FreeClipboard();
    TXY& ClipboardPoint() { return *m_clipPoint; }
    TSchicht& ClipboardLayer() { return *m_clipLayer; }
    TBauteil_LSR& ClipboardComponent() { return *m_clipComponent; }
    TZeitProfil_LSR& ClipboardProfile() { return *m_clipProfile; }
    TBildBlatt_TypLS& ClipboardPicturePage() { return *m_clipPicturePage; }
    TBlatt_TypLS& ClipboardPage() { return *m_clipPage; }

    // ".zip" or ".v5p" (ignoring case), else a file beginning with "<?xml".
    static bool IsNewFormat(const QString& fileName);
    // The project file of the program context: OpenV5P for the new format, else ImportV4P; controls
    // disabled and the wait cursor up meanwhile. Exceptions pass; a failed open leaves a new project.
    void Open();
    // Extracts the archive's project XML and checksum list into the work folder, checks the XML's bounds,
    // extracts the members that are the project's own (result temp files of its cases, pictures; others
    // stay in the archive), checks the checksum list (not in the super-user mode) and loads the project.
    // Throws "code 145" for a file that is no ZIP archive and "checksum mismatch"; the current case
    // afterwards lies in the loaded (or, after a failure, a new) project.
    void OpenV5P(const QString& fileName);
    // Imports the project entry of a V4P file; 1.
    int ImportV4P();
    // Saves the project as a V5P archive under the context's project file name. Result: 0 saved; 2 the
    // user declined to overwrite; 3 failure (also a project beyond the bounds an open admits, refused before
    // anything is replaced); any other value the packer's code. Only a complete save clears
    // the modified flags and copies the project into the saved one; otherwise `error` names file and cause.
    int Save(bool ask, QString* error = nullptr);

    void WriteChecksumFile(const QString& name);
    bool VerifyChecksum();
    // Result file names of every case from its position.
    void AssignResultFileNames();
    // The project follows the current unit system when it differs; the current component's grid is rebuilt.
    void ApplyUnitSystem();
    void UpdateSurfaceTransfer();
    // The current project differs from the saved one or a change outside the records is pending; the
    // answer is also the program state's modified flag.
    bool IsProjectModified();

    // Makes the context's project hooks ask the current root and the question switches ask
    // IsProjectModified; undone when the document goes.
    void ConnectContext(ProgramContext& context, QuestionSwitches& questions);

private:
    // The active case (else the first; a list without cases gets one) becomes current with its first
    // component and its position.
    void EstablishCurrentCase();

    Tstan& m_state;
    std::unique_ptr<TDaneR> m_current;
    std::unique_ptr<TDaneR> m_saved;
    TLista_TVariante_LSR* m_previousCases = nullptr; // not owned
    bool m_casesInstalled = false;
    ProgramContext* m_context = nullptr; // not owned
    QuestionSwitches* m_questions = nullptr; // not owned
    std::unique_ptr<TXY> m_clipPoint;
    std::unique_ptr<TSchicht> m_clipLayer;
    std::unique_ptr<TBauteil_LSR> m_clipComponent;
    std::unique_ptr<TZeitProfil_LSR> m_clipProfile;
    std::unique_ptr<TBildBlatt_TypLS> m_clipPicturePage;
    std::unique_ptr<TBlatt_TypLS> m_clipPage;
};

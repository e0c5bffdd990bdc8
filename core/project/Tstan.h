// SPDX-License-Identifier: MIT
// The program state: the program's own options and their options file, copies of the open project's
// options that steer questions and saving, and the print switches.
#pragma once

#include "OptionsFileText.h"
#include "TObj.h"

#include <QString>
#include <memory>

class QObject;
class TOptionen;
struct ProgramContext;
struct OptionsFileSeen;

// The options file begins with this short string (length byte 16 and 16 characters) in its older form.
inline constexpr const char* ConfigIdent = kOptionsFileIdent;
inline constexpr int ConfigIdentSize = kOptionsFileIdentSize;
// Root element of the options file in its XML form.
inline constexpr char ConfigRootName[] = "CONFIG";

// One lasting instance belongs to the main window; the start-up uses a temporary one. The project file
// name and the forced-modified flag live in the program context; the state clears them when it loads.
// The question switches and page settings it fills are the installed ones (QuestionOptions(),
// PageSettings()).
class Tstan : public TIObj {
public:
    // New program options (the default options) and the ASCII export copies taken from them.
    Tstan();
    ~Tstan() override;

    bool askOnClose = true;
    bool askOnDelete = true;
    bool askOnExit = true;
    bool keepCoursesAndProfiles = true; // "IsCourseAndProfileSaved"
    bool keepFilm = true; // "IsFilmSaved"
    bool askBeforeProcessing = true;
    // Print switches of the page header and footer.
    bool printPageHeader = false;
    bool printLogo = false;
    bool printPageFooter = false;
    bool printStatusLine = false;
    bool printPageNumber = false;
    bool decimalComma = false; // the system's decimal separator is ","
    QString programFolder; // with a trailing "/"
    QString optionsFileName; // <user data folder>/VELM1.cfg
    QString projectXmlName = QStringLiteral("velm1d.xml");
    bool modified = false;
    double headerOffset = 2.5; // [cm]
    // ASCII export copies of the program options; the separator without apostrophes and double quotes,
    // three blanks when that leaves it empty.
    bool includeHeader = false;
    QString dateFormat;
    QString valueFormat;
    QString columnSeparator;

    TOptionen& Options() { return *m_options; }
    const TOptionen& Options() const { return *m_options; }

    // True when the file begins with "<?xml".
    static bool IsXMLFile(const QString& fileName);
    // Reads the options file (the user's one, else the one in the program folder) into fresh options
    // that the caller owns: the older form by its ident, any other file as XML in whatever encoding it is
    // written (OptionsFileText.h, as the viewer and the U-value tool read it). exists: a file was found (at
    // the user's name anything that is there, a pipe or a device included); valid: it was read as options.
    // `refused` receives why the file was refused before it was parsed (no regular file, larger than any
    // options file, a DOCTYPE, an encoding that cannot be read, bytes not valid in it: see
    // XmlDoctypeCheck.h), naming the file and the line; it is cleared otherwise.
    void ReadConfigFile(
        bool& exists, std::unique_ptr<TOptionen>& options, bool& valid, QString* refused = nullptr) const;
    // Folders, the options file name and the options read from it (defaults when it is missing,
    // unreadable or foreign); flags cleared; the ASCII export copies. What is at the user's options file
    // name is kept in mind for the save. A file there that is not read as options (refused before it was
    // parsed, not well-formed, foreign) is said in a message when `tell` is set: the program runs with the
    // defaults and keeps the file.
    void LoadConfiguration(bool tell = true);
    // Writes the program options as XML to the user's options file, only where the file there is the one
    // the load read as options, or where there was none and still is none: a file changed since (mended in
    // an editor, written by another program) is kept, and so is one the load did not read as options
    // (said at the load), unless it is a regular file that is no refused one and `ask` is set and the user
    // answers Yes. A name that holds no regular file (a link, a pipe, a device) is never replaced or
    // written through. False when nothing was written (declined, kept or failed; `error` then names the
    // cause when there is one).
    bool SaveConfiguration(QObject* owner, bool ask, QString* error = nullptr);
    // The last SaveConfiguration kept a file whose reason the load said already: the user needs not hear
    // it again.
    bool SaveKeptWhatTheLoadTold() const { return m_keptAsTold; }
    // The six option copies from the project's options, all print switches on; the installed question
    // switches and page settings follow.
    void TakeProjectOptions(const TOptionen& projectOptions);
    // The ASCII export copies from the program options.
    void TakeExportSettings();

    // Makes the context's heat-transfer hook answer this state's "HeattransferID"; undone when the state
    // goes.
    void ConnectContext(ProgramContext& context);

private:
    std::unique_ptr<TOptionen> m_options;
    ProgramContext* m_context = nullptr; // not owned
    // What was at the options file's name when it was read (by the load, else by the first save).
    std::unique_ptr<OptionsFileSeen> m_seen;
    bool m_keptAsTold = false;
};

// The options file name: the user's data folder followed by "VELM1.cfg".
QString ConfigFileName();

// SPDX-License-Identifier: MIT
// The program state and its options file.
#include "Tstan.h"

#include "FileBounds.h"
#include "FileRoutines.h"
#include "GlobalSettings.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "PageFrame.h"
#include "ProgramContext.h"
#include "TInfo.h"
#include "TOptionen.h"
#include "TPTFiler.h"
#include "TextTranslation.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <limits>
#include <memory>
#include <sys/stat.h>

namespace {

const QString ConfigFileBaseName = QStringLiteral("VELM1.cfg");

// What becomes of an options file refused before it was parsed.
QString KeptOptionsText()
{
    return TranslateText(QStringLiteral(
        "The options file is kept as it is: the program runs with the default options and does not save them "
        "over it."));
}

} // namespace

QString ConfigFileName()
{
    return QDir(UserDataFolder()).filePath(ConfigFileBaseName);
}

Tstan::Tstan()
    : m_options(std::make_unique<TOptionen>())
{
    SetCounting(false);
    TakeExportSettings();
}

Tstan::~Tstan()
{
    if (m_context)
        m_context->heatTransferForm = [] { return 1; };
}

bool Tstan::IsXMLFile(const QString& fileName)
{
    // Only the first five bytes are read, whatever the file's size: no bound but the largest.
    constexpr qint64 kAnySize = std::numeric_limits<qint64>::max() - 1;
    QFile file;
    if (!OpenRegularFile(file, fileName, kAnySize))
        return false;
    return file.read(5) == "<?xml";
}

// What is at an options file's name: nothing, a regular file with what makes it that file (the bytes read and
// the handle's identity), or something the door refused (a pipe, a device, a file too large).
struct OptionsFileSeen {
    enum class Kind { Missing, Regular, Refused };
    QString name;
    Kind kind = Kind::Missing;
    QByteArray bytes;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = -1;
    qint64 modified = 0; // [ns]
    QString problem; // Refused: why, naming the file
    // Set by the load: the file was read as options (or there was none), or why it was not (as told).
    bool sound = false;
    bool refused = false; // refused before it was parsed
    QString told;

    static OptionsFileSeen LookAt(const QString& fileName)
    {
        OptionsFileSeen seen;
        seen.name = fileName;
        struct stat named { };
        if (::lstat(QFile::encodeName(fileName).constData(), &named) != 0 && errno == ENOENT)
            return seen;
        QFile file;
        QString problem;
        struct stat opened { };
        if (!OpenRegularFile(file, fileName, kMaxOptionsFileBytes, &problem)
            || ::fstat(int(file.handle()), &opened) != 0
            || !ReadBounded(file, kMaxOptionsFileBytes, seen.bytes, &problem)) {
            seen.kind = Kind::Refused;
            seen.problem = RefusedFileMessage(fileName, problem);
            seen.bytes.clear();
            return seen;
        }
        seen.kind = Kind::Regular;
        seen.device = opened.st_dev;
        seen.inode = opened.st_ino;
        seen.size = qint64(opened.st_size);
        seen.modified = qint64(opened.st_mtim.tv_sec) * 1000000000 + opened.st_mtim.tv_nsec;
        return seen;
    }

    // The same thing at the name: nothing as before, the same refusal, or the same file with the same bytes.
    bool SameAs(const OptionsFileSeen& other) const
    {
        if (kind != other.kind)
            return false;
        if (kind == Kind::Refused)
            return problem == other.problem;
        return kind == Kind::Missing
            || (device == other.device && inode == other.inode && size == other.size
                && modified == other.modified && bytes == other.bytes);
    }
};

namespace {

// The options of `content` (the bytes of `fileName`): valid when they were read; else `refused` says why the
// file was refused before it was parsed, or `unsound` why it is no options file (it is none, it is not
// well-formed, its options cannot be read), each naming the file.
void ParseOptionsFile(const QString& fileName, const QByteArray& bytes, std::unique_ptr<TOptionen>& options,
    bool& valid, QString& refused, QString& unsound)
{
    options = std::make_unique<TOptionen>();
    valid = false;
    const OptionsFileContent content = ReadOptionsFileContent(QByteArrayView(bytes));
    const auto why = [&](const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        return text.contains(fileName) ? text : QStringLiteral("File \"%1\": %2").arg(fileName, text);
    };
    switch (content.kind) {
    case OptionsFileContent::Kind::Refused:
        refused
            = QStringLiteral("File \"%1\": %2 (line %3)").arg(fileName, content.problem).arg(content.line);
        return;
    case OptionsFileContent::Kind::Binary: {
        QByteArray copy = bytes;
        QBuffer file(&copy);
        file.open(QIODevice::ReadOnly);
        file.seek(ConfigIdentSize);
        try {
            options->ReadFromFile(file);
            valid = true;
        } catch (const std::exception& e) {
            options = std::make_unique<TOptionen>();
            unsound = why(e);
        }
        return;
    }
    case OptionsFileContent::Kind::Xml:
        break;
    }
    // A filer slot of its own: a project file open for saving or loading is not disturbed. The reader is
    // handed the bytes, which it decodes as the gate above did.
    ScopedFilerSlot slot;
    try {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        SetCurrentFiler(std::make_unique<TXMLReader>(
            std::move(buffer), fileName, QString::fromLatin1(ConfigRootName), kSmallFileXmlBounds));
        // Only an options file is read as one; another XML file (a project, say) is foreign.
        if (RequireCurrentFiler().GetCurrentNode().ownerDocument().documentElement().tagName()
            != QLatin1String(ConfigRootName))
            throw EFilerError(QStringLiteral("File \"%1\" is no options file: its root element is not <%2>")
                                  .arg(fileName, QLatin1String(ConfigRootName)));
        options->Load();
        CloseFiler();
        valid = true;
    } catch (const EXmlRefused& e) {
        AbandonFiler();
        options = std::make_unique<TOptionen>();
        refused = e.Message();
    } catch (const std::exception& e) {
        AbandonFiler();
        options = std::make_unique<TOptionen>();
        unsound = why(e);
    }
}

// A whole read of the options file: the user's name as found, and what was read (from there, or from the
// program folder when nothing is at the user's name).
struct OptionsFileRead {
    OptionsFileSeen user;
    bool exists = false;
    bool valid = false;
    bool fromUserName = false;
    QString refused;
    QString unsound;
};

OptionsFileRead ReadOptionsFile(
    const QString& userName, const QString& programFolder, std::unique_ptr<TOptionen>& options)
{
    OptionsFileRead read;
    options = std::make_unique<TOptionen>();
    read.user = OptionsFileSeen::LookAt(userName);
    OptionsFileSeen source = read.user;
    if (source.kind == OptionsFileSeen::Kind::Missing) {
        // The installation's file, read where the user has none; the save never replaces it.
        source = OptionsFileSeen::LookAt(
            (programFolder.isEmpty() ? ProgramFileFolder() : programFolder) + ConfigFileBaseName);
        if (source.kind != OptionsFileSeen::Kind::Regular)
            return read;
    } else {
        read.fromUserName = true;
    }
    read.exists = true;
    if (source.kind == OptionsFileSeen::Kind::Refused) {
        read.refused = source.problem;
        return read;
    }
    ParseOptionsFile(source.name, source.bytes, options, read.valid, read.refused, read.unsound);
    return read;
}

} // namespace

void Tstan::ReadConfigFile(
    bool& exists, std::unique_ptr<TOptionen>& options, bool& valid, QString* refused) const
{
    const OptionsFileRead read = ReadOptionsFile(
        optionsFileName.isEmpty() ? ConfigFileName() : optionsFileName, programFolder, options);
    exists = read.exists;
    valid = read.valid;
    if (refused)
        *refused = read.refused;
}

namespace {

// What the save keeps in mind of a read: the user's name as found, whether it was read as options (or held
// nothing), and what the load says when it was not.
std::unique_ptr<OptionsFileSeen> SeenOf(const OptionsFileRead& read)
{
    auto seen = std::make_unique<OptionsFileSeen>(read.user);
    seen->sound = read.user.kind == OptionsFileSeen::Kind::Missing || (read.fromUserName && read.valid);
    seen->refused = !read.refused.isEmpty();
    if (seen->refused)
        seen->told = read.refused + u'\n' + KeptOptionsText();
    else if (read.fromUserName && !read.valid)
        seen->told = read.unsound + u'\n' + KeptOptionsText();
    return seen;
}

} // namespace

void Tstan::LoadConfiguration(bool tell)
{
    decimalComma = SystemDecimalSeparator() == QLatin1Char(',');
    headerOffset = 2.5;
    modified = false;
    ProgramContext& context = CurrentProgramContext();
    context.forcedModified = false;
    context.projectFileName.clear();
    programFolder = ProgramFileFolder();
    optionsFileName = ConfigFileName();

    std::unique_ptr<TOptionen> read;
    const OptionsFileRead file = ReadOptionsFile(optionsFileName, programFolder, read);
    if (file.valid)
        read->KopiujNaP(*m_options);
    else
        m_options = std::make_unique<TOptionen>();
    TakeExportSettings();
    m_seen = SeenOf(file);
    // A file that is not read as options is none the program wrote as it stands (refused before it was
    // parsed, cut short, mistyped, foreign), and no save replaces it: the user learns why the options are the
    // defaults.
    if (tell && !m_seen->told.isEmpty())
        ShowMessageBox(nullptr, m_seen->told, TranslateText(QStringLiteral("Warning")),
            MessageStyle::Ok | MessageStyle::IconWarning);
}

bool Tstan::SaveConfiguration(QObject* owner, bool ask, QString* error)
{
    m_keptAsTold = false;
    if (optionsFileName.isEmpty())
        optionsFileName = ConfigFileName();
    // Without a load of this name, what is there now is what the save goes by.
    if (!m_seen || m_seen->name != optionsFileName) {
        std::unique_ptr<TOptionen> read;
        m_seen = SeenOf(ReadOptionsFile(optionsFileName, programFolder, read));
    }
    const OptionsFileSeen now = OptionsFileSeen::LookAt(optionsFileName);
    if (!now.SameAs(*m_seen)) {
        if (error)
            *error = optionsFileName + u'\n'
                + TranslateText(QStringLiteral(
                    "The options file has changed since the program read it: it is kept as it is, and the "
                    "options of this run are not saved over it."));
        return false;
    }
    if (!m_seen->sound) {
        // Only a regular file that was read, foreign or damaged, may be replaced, and only after Yes; one
        // refused before it was parsed (or no regular file) never.
        const bool askable = ask && now.kind == OptionsFileSeen::Kind::Regular && !m_seen->refused;
        if (!askable) {
            m_keptAsTold = true;
            if (error)
                *error = m_seen->told;
            return false;
        }
        const QString text = TranslateText(QStringLiteral("File : ")) + optionsFileName + u'\n'
            + TranslateText(QStringLiteral("exists but is not a VELM configuration file.")) + u'\n'
            + TranslateText(QStringLiteral("Overwrite?"));
        if (ShowMessageBox(owner, text, TranslateText(QStringLiteral("Save Configuration data")),
                MessageStyle::YesNo | MessageStyle::IconQuestion)
            != MessageAnswer::Yes)
            return false;
    }
    ScopedFilerSlot slot;
    try {
        TOptionen options;
        m_options->KopiujNaP(options);
        // A file that holds these options already, as this save would write them, stays as it is: a
        // run that changed no option does not replace (and force onto the disk) the same bytes again.
        QByteArray text;
        auto buffer = std::make_unique<QBuffer>(&text);
        buffer->open(QIODevice::WriteOnly);
        SetCurrentFiler(std::make_unique<TXMLWriter>(
            std::move(buffer), optionsFileName, QString::fromLatin1(ConfigRootName)));
        options.Save();
        CloseFiler();
        if (now.kind == OptionsFileSeen::Kind::Regular && now.bytes == text && m_seen->sound)
            return true;
        QDir().mkpath(QFileInfo(optionsFileName).absolutePath());
        // Written into a new file that replaces the name only where it still holds a regular file or
        // nothing (ReplacingFile.h).
        OpenFiler(optionsFileName, fkXML, fmCreate, QString::fromLatin1(ConfigRootName));
        options.Save();
        CloseFiler();
        // The file written is the one the next save goes by.
        m_seen = std::make_unique<OptionsFileSeen>(OptionsFileSeen::LookAt(optionsFileName));
        m_seen->sound = true;
        return true;
    } catch (const std::exception& e) {
        AbandonFiler();
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

void Tstan::TakeProjectOptions(const TOptionen& projectOptions)
{
    askOnClose = projectOptions.GetBoolean(TOptionen::fAskForClose);
    askOnDelete = projectOptions.GetBoolean(TOptionen::fAskForDelete);
    askOnExit = projectOptions.GetBoolean(TOptionen::fAskForExit);
    keepCoursesAndProfiles = projectOptions.GetBoolean(TOptionen::fIsCourseAndProfileSaved);
    keepFilm = projectOptions.GetBoolean(TOptionen::fIsFilmSaved);
    askBeforeProcessing = projectOptions.GetBoolean(TOptionen::fAskForProcessing);
    printPageHeader = printLogo = printPageFooter = printStatusLine = printPageNumber = true;

    QuestionSwitches& questions = QuestionOptions();
    questions.askOnClose = askOnClose;
    questions.askOnDelete = askOnDelete;
    questions.askOnExit = askOnExit;
    questions.askBeforeProcessing = askBeforeProcessing;

    const GlobalSettings& global = CurrentGlobalSettings();
    PagePrintSettings& page = PageSettings();
    page.pageHeader = printPageHeader;
    page.headerTitle = printLogo;
    page.pageFooter = printPageFooter;
    page.footerStatus = printStatusLine;
    page.footerPageNumber = printPageNumber;
    page.headerOffset = headerOffset;
    page.headerTitleText = global.printProductText;
    page.logo = global.logoPicture;
    page.statusLine = [] { return PrintStatusLine(); };
    page.decimalComma = decimalComma;
}

void Tstan::TakeExportSettings()
{
    includeHeader = m_options->GetBoolean(TOptionen::fIncludeHeader);
    dateFormat = m_options->GetString(TOptionen::fDateFormat);
    valueFormat = m_options->GetString(TOptionen::fValueFormat);
    columnSeparator = m_options->GetString(TOptionen::fColumnSeparator);
    columnSeparator.remove(u'\'');
    columnSeparator.remove(u'"');
    if (columnSeparator.isEmpty())
        columnSeparator = QStringLiteral("   ");
}

void Tstan::ConnectContext(ProgramContext& context)
{
    m_context = &context;
    context.heatTransferForm = [this] { return int(m_options->GetSmallInt(TOptionen::fHeattransferID)); };
}

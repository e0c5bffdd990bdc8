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
#include <limits>
#include <memory>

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

void Tstan::ReadConfigFile(
    bool& exists, std::unique_ptr<TOptionen>& options, bool& valid, QString* refused) const
{
    options = std::make_unique<TOptionen>();
    valid = false;
    if (refused)
        refused->clear();
    QString fileName = optionsFileName.isEmpty() ? ConfigFileName() : optionsFileName;
    if (!QFileInfo(fileName).isFile())
        fileName = (programFolder.isEmpty() ? ProgramFileFolder() : programFolder) + ConfigFileBaseName;
    exists = QFileInfo(fileName).isFile();
    if (!exists)
        return;

    // Read once through the door: both forms are read from the bytes checked there.
    QByteArray bytes;
    QString problem;
    if (!ReadRegularFile(fileName, kMaxOptionsFileBytes, bytes, &problem)) {
        if (refused)
            *refused = RefusedFileMessage(fileName, problem);
        return;
    }
    QByteArray ident(1, char(16));
    ident += ConfigIdent;
    // A file shorter than the ident is no options file.
    if (bytes.startsWith(ident)) {
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly);
        file.seek(ConfigIdentSize);
        try {
            options->ReadFromFile(file);
            valid = true;
        } catch (const std::exception&) {
            options = std::make_unique<TOptionen>();
            valid = false;
        }
    }

    // Any other file is read as XML, in every encoding the programs read XML in: a byte order mark, UTF-16,
    // white space or no declaration before the root are the editors' ways of saving it. One the XML gate
    // refuses is said and kept; one that is no XML options file is foreign.
    if (!bytes.startsWith(ident)) {
        // A filer slot of its own: a project file open for saving or loading is not disturbed.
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
                throw EFilerError(QStringLiteral("%1: no options file").arg(fileName));
            options->Load();
            CloseFiler();
            valid = true;
        } catch (const EXmlRefused& e) {
            AbandonFiler();
            options = std::make_unique<TOptionen>();
            valid = false;
            if (refused)
                *refused = e.Message();
        } catch (const std::exception&) {
            AbandonFiler();
            options = std::make_unique<TOptionen>();
            valid = false;
        }
    }
}

void Tstan::LoadConfiguration()
{
    decimalComma = SystemDecimalSeparator() == QLatin1Char(',');
    headerOffset = 2.5;
    modified = false;
    ProgramContext& context = CurrentProgramContext();
    context.forcedModified = false;
    context.projectFileName.clear();
    programFolder = ProgramFileFolder();
    optionsFileName = ConfigFileName();

    bool exists = false;
    bool valid = false;
    std::unique_ptr<TOptionen> read;
    QString refused;
    ReadConfigFile(exists, read, valid, &refused);
    if (valid)
        read->KopiujNaP(*m_options);
    else
        m_options = std::make_unique<TOptionen>();
    TakeExportSettings();
    // A refused file is none the program wrote, and no save replaces it: the user learns why the options
    // are the defaults.
    if (!refused.isEmpty())
        ShowMessageBox(nullptr, refused + u'\n' + KeptOptionsText(), TranslateText(QStringLiteral("Warning")),
            MessageStyle::Ok | MessageStyle::IconWarning);
}

bool Tstan::SaveConfiguration(QObject* owner, bool ask, QString* error)
{
    if (optionsFileName.isEmpty())
        optionsFileName = ConfigFileName();
    bool exists = false;
    bool valid = false;
    std::unique_ptr<TOptionen> options;
    QString refused;
    ReadConfigFile(exists, options, valid, &refused);
    // A refused file in the user's folder stays as it is (one found only in the program folder is not
    // replaced by the save anyway).
    if (!refused.isEmpty() && QFileInfo(optionsFileName).isFile()) {
        if (error)
            *error = refused + u'\n' + KeptOptionsText();
        return false;
    }
    // Only a foreign file that this save would replace is asked about; one found in the program folder
    // stays where it is.
    if (exists && !valid && ask && QFileInfo(optionsFileName).isFile()) {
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
        m_options->KopiujNaP(*options);
        // A file that holds these options already, as this save would write them, stays as it is: a
        // run that changed no option does not replace (and force onto the disk) the same bytes again.
        QByteArray text;
        auto buffer = std::make_unique<QBuffer>(&text);
        buffer->open(QIODevice::WriteOnly);
        SetCurrentFiler(std::make_unique<TXMLWriter>(
            std::move(buffer), optionsFileName, QString::fromLatin1(ConfigRootName)));
        options->Save();
        CloseFiler();
        if (QByteArray held; ReadRegularFile(optionsFileName, kMaxOptionsFileBytes, held) && held == text)
            return true;
        QDir().mkpath(QFileInfo(optionsFileName).absolutePath());
        OpenFiler(optionsFileName, fkXML, fmCreate, QString::fromLatin1(ConfigRootName));
        options->Save();
        CloseFiler();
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

// SPDX-License-Identifier: MIT
// The project document: project roots, clipboard records, V5P open and save, V4P import.
#include "Daten_Typ.h"

#include "ApplicationShell.h"
#include "FileRoutines.h"
#include "GlobalSettings.h"
#include "MessageHost.h"
#include "ProgramContext.h"
#include "ProjectArchive.h"
#include "ProjectXmlLimits.h"
#include "TBauteil_LSR.h"
#include "TCheckSum.h"
#include "TDane.h"
#include "TDocFile.h"
#include "TFilmParameter_LSR.h"
#include "TGrafika_TypLS.h"
#include "TInfo.h"
#include "TKolekcjaWartosci_Typ.h"
#include "TOptionen.h"
#include "TPTFiler.h"
#include "TSchicht.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "Tstan.h"
#include "UnitSystem.h"
#include "WorkFolder.h"

#include <QBuffer>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <memory>
#include <stdexcept>

namespace {

const QString ChecksumName = QStringLiteral("~Checksum");
const QString NewChecksumName = QStringLiteral("~newChecksum");
const QString ProjectRootName = QStringLiteral("VELM1D");

// The main window's controls off and the wait cursor up for a scope; both restored on every path.
class BusyScope {
public:
    BusyScope()
    {
        Shell().EnableControls(false);
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyScope()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
        Shell().EnableControls(true);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// A checksum list holds one line of some 50 bytes per member of a project (a few hundred at most).
constexpr qint64 kMaxChecksumListBytes = qint64(16) << 20;

QStringList FileLines(const QString& path)
{
    QByteArray bytes;
    if (!ReadRegularFile(path, kMaxChecksumListBytes, bytes))
        throw std::runtime_error("checksum list cannot be read");
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The position of the case whose result temp file is named `name` ("V_3.tmp": 3, as CaseResultFileName
// names it), or -1 for any other name.
int ResultFilePosition(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[VPMF]_(0|[1-9][0-9]{0,8})\\.tmp$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Whether a member of a project archive is the project's own, for a project of `caseCount` cases: the
// project XML, its checksum list, a result temp file of one of its cases, a project picture (the names a
// save packs). Any other member is left in the archive: it is not unpacked, so that it neither fills the
// work folder nor goes into the next save.
bool IsProjectMemberName(const QString& name, const QString& xmlName, int caseCount)
{
    if (name.compare(xmlName, Qt::CaseInsensitive) == 0 || name == ChecksumName)
        return true;
    if (const int position = ResultFilePosition(name); position >= 0)
        return position < caseCount;
    const QString suffix = QFileInfo(name).suffix().toLower();
    return name.startsWith(u'k', Qt::CaseInsensitive)
        && (suffix == QStringLiteral("png") || suffix == QStringLiteral("gif")
            || suffix == QStringLiteral("jpg"));
}

} // namespace

Daten_Typ::Daten_Typ(Tstan& state)
    : m_state(state)
{
}

Daten_Typ::~Daten_Typ()
{
    if (m_context)
        ConnectProjectRoot(*m_context, {});
    if (m_questions)
        m_questions->projectModified = nullptr;
    FreeProjectData();
    FreeClipboard();
}

void Daten_Typ::NewProjectData()
{
    m_current = std::make_unique<TDaneR>();
    m_saved = std::make_unique<TDaneR>();
    // The saved root made its own first case current; the current project's first case takes over.
    TLista_TVariante_LSR* previous = SetOpenProjectCases(&m_current->Cases());
    if (!m_casesInstalled) {
        m_previousCases = previous;
        m_casesInstalled = true;
    }
    ProgramContext& context = CurrentProgramContext();
    TVariante_LSR& first = *m_current->Cases().At(0);
    first.MakeCurrent();
    context.currentComponent = &first.Component();
    context.currentCaseIndex = 0;
}

void Daten_Typ::FreeProjectData()
{
    if (m_casesInstalled && m_current && OpenProjectCases() == &m_current->Cases()) {
        SetOpenProjectCases(m_previousCases);
        m_casesInstalled = false;
    }
    m_current.reset();
    // A freed case that was current clears the context itself.
    m_saved.reset();
}

void Daten_Typ::CreateClipboard()
{
    m_clipPoint = std::make_unique<TXY>();
    m_clipLayer = std::make_unique<TSchicht>(1);
    m_clipComponent = std::make_unique<TBauteil_LSR>();
    m_clipProfile = std::make_unique<TZeitProfil_LSR>();
    m_clipPicturePage = std::make_unique<TBildBlatt_TypLS>();
    m_clipPage = std::make_unique<TBlatt_TypLS>();
}

void Daten_Typ::FreeClipboard()
{
    m_clipPoint.reset();
    m_clipLayer.reset();
    m_clipComponent.reset();
    m_clipProfile.reset();
    m_clipPicturePage.reset();
    m_clipPage.reset();
}

bool Daten_Typ::IsNewFormat(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QStringLiteral("zip") || suffix == QStringLiteral("v5p"))
        return true;
    return Tstan::IsXMLFile(fileName);
}

void Daten_Typ::EstablishCurrentCase()
{
    TLista_TVariante_LSR& cases = m_current->Cases();
    if (cases.Count() == 0) {
        auto variant = std::make_unique<TVariante_LSR>();
        m_current->AddCase(*variant);
        cases.Add(std::move(variant));
    }
    int position = 0;
    for (int i = 0; i < cases.Count(); ++i)
        if (cases.At(i)->IsActive()) {
            position = i;
            break;
        }
    TVariante_LSR& variant = *cases.At(position);
    variant.Position = position;
    variant.MakeCurrent();
    ProgramContext& context = CurrentProgramContext();
    context.currentComponent = &variant.Component();
    context.currentCaseIndex = position;
}

void Daten_Typ::Open()
{
    const QString fileName = CurrentProgramContext().projectFileName;
    BusyScope busy;
    if (IsNewFormat(fileName))
        OpenV5P(fileName);
    else
        ImportV4P();
}

void Daten_Typ::OpenV5P(const QString& fileName)
{
    try {
        ClearWorkFolder();
        if (!IsZipFile(fileName))
            throw EProjectArchive(
                QStringLiteral("%1: the file is no VELM project archive (it is not a ZIP archive)")
                    .arg(fileName));
        const QString folder = WorkFolder();
        // The project XML is bounded before it is unpacked, and its lists before the document tree and
        // the records are built: a small archive cannot make the program fill memory.
        // The project XML and its checksum list come first: the other members are unpacked only for a
        // project within the bounds, and only those of its own (the results of its cases, its pictures).
        const QString xmlName = m_state.projectXmlName;
        auto first = [&xmlName](const QString& name) {
            return name.compare(xmlName, Qt::CaseInsensitive) == 0 || name == ChecksumName;
        };
        ExtractArchive(fileName, folder, { { xmlName.toLower(), kMaxProjectXmlBytes } }, first);
        const int caseCount = CheckProjectXmlLimits(QDir(folder).filePath(xmlName), fileName);
        ExtractArchive(fileName, folder, {}, [&](const QString& name) {
            return !first(name) && IsProjectMemberName(name, xmlName, caseCount);
        });
        if (CurrentGlobalSettings().superUserMode != 2 && !VerifyChecksum())
            throw EProjectArchive(QStringLiteral("checksum mismatch"));
        // A filer of its own: nothing else is open for saving or loading meanwhile.
        ScopedFilerSlot slot;
        try {
            // The reader names the project file the user opened in its messages, never the work folder's
            // copy of its XML, which the user has not made.
            QByteArray bytes;
            QString problem;
            if (!ReadRegularFile(
                    QDir(folder).filePath(m_state.projectXmlName), kMaxProjectXmlBytes, bytes, &problem))
                throw EProjectArchive(QStringLiteral("%1: the project's XML cannot be read from the work "
                                                     "folder: %2")
                                          .arg(fileName, problem));
            auto content = std::make_unique<QBuffer>();
            content->setData(bytes);
            content->open(QIODevice::ReadOnly);
            SetCurrentFiler(std::make_unique<TXMLReader>(std::move(content), fileName, ProjectRootName));
            FreeProjectData();
            NewProjectData();
            // A file without options keeps the program's.
            m_state.Options().KopiujNaP(m_current->Options());
            m_current->Load();
            EstablishCurrentCase();
            AssignResultFileNames();
            CloseFiler();
        } catch (...) {
            AbandonFiler();
            throw;
        }
        m_state.TakeProjectOptions(m_current->Options());
    } catch (...) {
        // Nothing may point into a project that was freed or half read: a new project is current.
        FreeProjectData();
        NewProjectData();
        m_state.TakeProjectOptions(m_current->Options());
        throw;
    }
}

int Daten_Typ::ImportV4P()
{
    const QString fileName = CurrentProgramContext().projectFileName;
    std::unique_ptr<TDocFile> doc;
    bool replaced = false;
    auto finish = [&] {
        doc.reset();
        if (!m_current)
            NewProjectData();
        EstablishCurrentCase();
        m_state.TakeProjectOptions(m_current->Options());
    };
    try {
        ClearWorkFolder();
        doc = std::make_unique<TDocFile>(
            true, QStringLiteral("VELM"), CurrentGlobalSettings().makerStorageName, fileName);
        ScopedCurrentDocFile current(*doc);
        doc->ListEntries();
        const QStringList entries = doc->Entries();
        QString entry;
        if (entries.size() == 1 && entries.front() == ProjectRootName) {
            entry = entries.front();
        } else if (!entries.isEmpty()) {
            const int preselected = std::max(0, int(entries.indexOf(ProjectRootName)));
            const int chosen = chooseEntry ? chooseEntry(fileName, entries, preselected) : preselected;
            if (chosen >= 0 && chosen < entries.size())
                entry = entries.at(chosen);
        }
        if (!entry.isEmpty()) {
            FreeProjectData();
            NewProjectData();
            replaced = true;
            m_state.Options().KopiujNaP(m_current->Options());
            doc->OpenStorage(entry);
            bool accepted = false;
            if (doc->ElementExists(TDocFile::etStorage, QStringLiteral("Projektdaten_BIN"))) {
                doc->OpenStorage(QStringLiteral("Projektdaten_BIN"));
                const QString ident = doc->ReadTextStream(QStringLiteral("Ident_@Tovrask"), QString());
                accepted = ident == QStringLiteral("Velm1D") || entry == QStringLiteral("Velm1D");
                if (!accepted)
                    doc->CloseStorage();
            }
            if (accepted) {
                doc->OpenStream(QStringLiteral("Projekt_BIN"));
                m_current->Load(doc.get());
                AssignResultFileNames();
                ImportResultStreams(*doc, m_current->Cases().Count());
            } else if (doc->ElementExists(TDocFile::etStorage, QStringLiteral("Projektdaten"))) {
                // The older layout is recognised but not read: the project stays a new one.
                doc->OpenStorage(QStringLiteral("Projektdaten"));
            }
        }
    } catch (...) {
        // A project half read is dropped for a new one.
        if (replaced) {
            FreeProjectData();
            NewProjectData();
        }
        finish();
        throw;
    }
    finish();
    return 1;
}

int Daten_Typ::Save(bool ask, QString* error)
{
    ProgramContext& context = CurrentProgramContext();
    const QString fileName = context.projectFileName;
    const QString folder = WorkFolder();
    // A project file this user may not write is refused before anything is written or asked.
    if (const QString problem = ProjectFileWriteProblem(fileName); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return 3;
    }
    {
        // A project file that cannot be written (a full or read-only work folder) is a failed save the
        // caller reports, never an exception that ends the program with the user's edits.
        ScopedFilerSlot slot;
        try {
            // The project's XML is made in memory and then put into the work folder in one step.
            const QString xmlFile = QDir(folder).filePath(m_state.projectXmlName);
            QByteArray xml;
            auto buffer = std::make_unique<QBuffer>(&xml);
            buffer->open(QIODevice::WriteOnly);
            SetCurrentFiler(std::make_unique<TXMLWriter>(std::move(buffer), xmlFile, ProjectRootName));
            m_current->Save();
            CloseFiler();
            // A project the open would refuse is not written: neither the work folder's XML nor the
            // project file is replaced, and the user keeps the project to make smaller.
            QBuffer written(&xml);
            written.open(QIODevice::ReadOnly);
            if (const QString problem = ProjectXmlLimitProblem(written, xml.size()); !problem.isEmpty()) {
                if (error)
                    *error = QStringLiteral("%1: the project is not saved: %2, more than a project file may "
                                            "hold (a file beyond that would not open again); the file is "
                                            "left as it was")
                                 .arg(fileName, problem);
                return 3;
            }
            if (QString reason; !ReplaceWorkFile(xmlFile, xml, reason))
                throw std::runtime_error(
                    QStringLiteral("Cannot write file \"%1\": %2").arg(xmlFile, reason).toStdString());
        } catch (const std::exception& e) {
            AbandonFiler();
            if (error)
                *error = QStringLiteral("%1: %2").arg(fileName, QString::fromUtf8(e.what()));
            return 3;
        } catch (...) {
            AbandonFiler();
            throw;
        }
    }
    if (QFileInfo::exists(fileName) && ask && askBeforeOverwrite) {
        const QString text = TranslateFormat(
            QStringLiteral("Overwrite Project-File: %s ?"), QStringLiteral("\n") + fileName);
        if (ShowMessageBox(nullptr, text, TranslateText(QStringLiteral("Warning")),
                MessageStyle::YesNo | MessageStyle::IconQuestion)
            != MessageAnswer::Yes)
            return 2;
    }

    Shell().EnableControls(false);
    InputPage* page = context.currentInputPage;
    if (page)
        page->Hide();
    int result = 3;
    QString failure;
    try {
        WriteChecksumFile(ChecksumName);
        QStringList masks { m_state.projectXmlName };
        if (m_state.keepCoursesAndProfiles)
            masks << QStringLiteral("V_*.tmp") << QStringLiteral("P_*.tmp") << QStringLiteral("M_*.tmp");
        if (m_state.keepFilm)
            masks << QStringLiteral("F_*.tmp");
        masks << QStringLiteral("k*.png") << QStringLiteral("k*.gif") << QStringLiteral("k*.jpg")
              << ChecksumName;
        result = PackArchive(fileName, folder, masks, failure);
        if (result == 0) {
            m_current->KopiujNaP(*m_saved);
            m_state.modified = false;
            context.forcedModified = false;
        }
    } catch (const std::exception& e) {
        result = 3;
        failure = QStringLiteral("%1: %2").arg(fileName, QString::fromUtf8(e.what()));
    }
    if (page)
        page->Show();
    Shell().EnableControls(true);
    if (result != 0 && error)
        *error = failure;
    return result;
}

void Daten_Typ::WriteChecksumFile(const QString& name)
{
    TCheckSum list({}, QDir(WorkFolder()).filePath(name));
    list.AddMask(QStringLiteral("*.xml"));
    list.Run();
}

bool Daten_Typ::VerifyChecksum()
{
    try {
        WriteChecksumFile(NewChecksumName);
        const QDir folder(WorkFolder());
        if (!QFileInfo::exists(folder.filePath(ChecksumName)))
            return false;
        return FileLines(folder.filePath(ChecksumName)) == FileLines(folder.filePath(NewChecksumName));
    } catch (...) {
        return false;
    }
}

void Daten_Typ::AssignResultFileNames()
{
    TLista_TVariante_LSR& cases = m_current->Cases();
    for (int i = 0; i < cases.Count(); ++i) {
        TVariante_LSR& variant = *cases.At(i);
        variant.Graphs().SetString(TGrafika_TypLS::fFileCourse, CaseResultFileName(CourseFileLetter, i));
        variant.Graphs().SetString(TGrafika_TypLS::fFileProfile, CaseResultFileName(ProfileFileLetter, i));
        variant.Film().SetString(TFilmParameter_LSR::fFileName, CaseResultFileName(FilmFileLetter, i));
    }
}

void Daten_Typ::ApplyUnitSystem()
{
    if (m_current->GetSmallInt(TDane::fSystemUnitID) == GetUnitSystem())
        return;
    m_current->ApplyUnitSystem();
    if (TBauteil_LSR* component = CurrentProgramContext().currentComponent)
        BuildGrid(*component);
}

void Daten_Typ::UpdateSurfaceTransfer()
{
    m_current->UpdateSurfaceTransfer();
}

bool Daten_Typ::IsProjectModified()
{
    const bool modified = !m_current->IsEqual(*m_saved) || CurrentProgramContext().forcedModified;
    m_state.modified = modified;
    return modified;
}

void Daten_Typ::ConnectContext(ProgramContext& context, QuestionSwitches& questions)
{
    m_context = &context;
    m_questions = &questions;
    ConnectProjectRoot(context, [this]() -> const TDane* { return m_current.get(); });
    questions.projectModified = [this] { return m_current && IsProjectModified(); };
}

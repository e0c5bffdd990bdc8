// SPDX-License-Identifier: MIT
// Window placements: the placement record, the placement file and the program's two configurations.
#include "TConfig.h"

#include "ProgramContext.h"
#include "RegularFileText.h"
#include "ReplacingFile.h"
#include "TPTFiler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

const QString RootName = QStringLiteral("CONFIG");

QSize PrimaryScreenSize()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return screen->size();
    return { 800, 600 };
}

// Registered names are window class names; a name space separator or any other character that an XML
// element name cannot hold is written as "_".
QString ElementName(const QString& name)
{
    QString out = name;
    for (QChar& c : out)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')
                || c == QLatin1Char('.')))
            c = QLatin1Char('_');
    if (out.isEmpty() || !(out[0].isLetter() || out[0] == QLatin1Char('_')))
        out.prepend(QLatin1Char('_'));
    return out;
}

// The placement file holds the places of some dozen windows, a few kB; 16 MiB is far above any. [byte]
constexpr std::int64_t kMaxPlacementFileBytes = std::int64_t(16) << 20;

// A reader on the whole placement file; null when there is no file. Throws EFilerError when it cannot be
// read, is not XML or is not a placement file.
std::unique_ptr<TXMLReader> OpenForReading(const QString& fileName)
{
    if (!QFile(fileName).exists())
        return nullptr;
    // Read once through the door: a pipe, a device or a file larger than any placement file is refused.
    std::string bytes;
    std::string problem;
    if (!ReadRegularFileText(
            QFile::encodeName(fileName).toStdString(), kMaxPlacementFileBytes, bytes, &problem))
        throw EFilerError(
            QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, QString::fromLocal8Bit(problem)));
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(QByteArray::fromStdString(bytes));
    buffer->open(QIODevice::ReadOnly);
    auto reader = std::make_unique<TXMLReader>(std::move(buffer), fileName, QString(), kSmallFileXmlBounds);
    if (reader->GetCurrentNode().tagName().compare(RootName, Qt::CaseInsensitive) != 0)
        throw EFilerError(QStringLiteral("File \"%1\" holds no window placements").arg(fileName));
    return reader;
}

// Reads the section of the name (found without regard to case) into a copy of the record and applies it
// only when the whole section was read.
bool ReadSection(TXMLReader& reader, const QString& name, TConfigOptions& options)
{
    const QString wanted = ElementName(name);
    for (QDomElement e = reader.GetCurrentNode().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement()) {
        if (e.tagName().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        if (!reader.BeginSection(e.tagName()))
            return false;
        TConfigOptions read;
        read.Assign(options);
        read.LoadFields(reader);
        reader.EndSection();
        options.Assign(read);
        return true;
    }
    return false;
}

FormConfigs* g_installed = nullptr;
std::unique_ptr<FormConfigs> g_process;

} // namespace

TConfigOptions::TConfigOptions()
{
    const QSize screen = PrimaryScreenSize();
    Width = screen.width() - 4;
    Height = screen.height() - 4;
    RegisterFields();
}

TConfigOptions::TConfigOptions(int32_t width, int32_t height, int32_t left, int32_t top, int32_t windowState)
    : Width(width)
    , Height(height)
    , Left(left)
    , Top(top)
    , WindowState(windowState)
{
    RegisterFields();
}

void TConfigOptions::RegisterFields()
{
    AddField(&Width, ptcInteger, false, QStringLiteral("Width"));
    AddField(&Height, ptcInteger, false, QStringLiteral("Height"));
    AddField(&Left, ptcInteger, false, QStringLiteral("Left"));
    AddField(&Top, ptcInteger, false, QStringLiteral("Top"));
    AddField(&WindowState, ptcInteger, false, QStringLiteral("WindowState"));
}

TConfig::TConfig(const QString& folder)
    : m_fileName(QDir(folder).filePath(QStringLiteral("VELM1D.xml")))
{
}

TConfigOptions* TConfig::FindOptions(const QString& name) const
{
    for (const Registration& r : m_registered)
        if (r.name.compare(name, Qt::CaseInsensitive) == 0)
            return r.options;
    return nullptr;
}

void TConfig::RegisterOptions(const QString& name, TConfigOptions* options)
{
    if (options && !FindOptions(name))
        m_registered.push_back({ name, options });
}

TConfigOptions* TConfig::AdoptOptions(const QString& name, std::unique_ptr<TConfigOptions> options)
{
    if (TConfigOptions* existing = FindOptions(name))
        return existing;
    if (!options)
        return nullptr;
    TConfigOptions* kept = options.get();
    m_adopted.push_back(std::move(options));
    m_registered.push_back({ name, kept });
    return kept;
}

void TConfig::UnregisterOptions(const TConfigOptions* options)
{
    std::erase_if(m_registered, [options](const Registration& r) { return r.options == options; });
}

bool TConfig::LoadOne(const QString& name, TConfigOptions& options) const
{
    try {
        const std::unique_ptr<TXMLReader> reader = OpenForReading(m_fileName);
        return reader && ReadSection(*reader, name, options);
    } catch (...) {
        return false;
    }
}

void TConfig::SaveAll() const
{
    // The places of windows not registered in this run (not opened yet) stay in the file: each is read
    // from the old file before it is replaced. A damaged old file or section keeps nothing of it.
    std::vector<std::pair<QString, std::unique_ptr<TConfigOptions>>> kept;
    try {
        if (const std::unique_ptr<TXMLReader> reader = OpenForReading(m_fileName)) {
            for (QDomElement e = reader->GetCurrentNode().firstChildElement(); !e.isNull();
                 e = e.nextSiblingElement()) {
                const QString section = e.tagName();
                const bool registered
                    = std::any_of(m_registered.begin(), m_registered.end(), [&](const Registration& r) {
                          return ElementName(r.name).compare(section, Qt::CaseInsensitive) == 0;
                      });
                const bool seen = std::any_of(kept.begin(), kept.end(),
                    [&](const auto& k) { return k.first.compare(section, Qt::CaseInsensitive) == 0; });
                auto options = std::make_unique<TConfigOptions>();
                if (!registered && !seen && ReadSection(*reader, section, *options))
                    kept.emplace_back(section, std::move(options));
            }
        }
    } catch (...) {
        kept.clear();
    }

    // A name that holds no regular file (a link, a pipe, a device) is neither replaced nor written through.
    auto file = std::make_unique<ReplacingFile>(m_fileName);
    if (!file->open(QIODevice::WriteOnly))
        throw EFilerError(
            QStringLiteral("Cannot open file \"%1\" for writing: %2").arg(m_fileName, file->errorString()));
    TXMLWriter writer(std::move(file), m_fileName, RootName);
    for (const Registration& r : m_registered) {
        writer.BeginSection(ElementName(r.name));
        r.options->SaveFields(writer);
        writer.EndSection();
    }
    for (const auto& [section, options] : kept) {
        writer.BeginSection(section);
        options->SaveFields(writer);
        writer.EndSection();
    }
    // The old file is replaced only here, by the complete new one.
    writer.Finish();
}

void TConfig::LoadAll() const
{
    try {
        const std::unique_ptr<TXMLReader> reader = OpenForReading(m_fileName);
        if (!reader)
            return;
        for (const Registration& r : m_registered)
            ReadSection(*reader, r.name, *r.options);
    } catch (...) {
        // A damaged file leaves the records that were not read yet as they are.
    }
}

FormConfigs::FormConfigs(const QString& userFolder, const QString& commonFolder)
    : user(userFolder)
    , common(commonFolder)
{
}

FormConfigs* SetFormConfigs(FormConfigs* configs)
{
    FormConfigs* previous = g_installed;
    g_installed = configs;
    return previous;
}

void CreateConfigs()
{
    if (!g_process)
        g_process = std::make_unique<FormConfigs>(UserDataFolder(), CommonDataFolder());
}

TConfig& UserConfig()
{
    if (g_installed)
        return g_installed->user;
    CreateConfigs();
    return g_process->user;
}

TConfig& CommonConfig()
{
    if (g_installed)
        return g_installed->common;
    CreateConfigs();
    return g_process->common;
}

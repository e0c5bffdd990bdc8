// SPDX-License-Identifier: MIT
// Post-processor list, exchange files, starts and notices.
#include "PostProc.h"

#include "AsciiExport.h"
#include "DayNumbers.h"
#include "FilmSourceOpen.h"
#include "LocalChannel.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "RegistryReader.h"
#include "TFilmDataSource.h"
#include "TextTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
constexpr const char* HostKeys[] = { "forVELM1D", "forLisant not used so far", "forVELMDOLV not used so far",
    "forDravik", "forOstrel", "forPlintor" };

// The message of a start without results, translated when it is shown.
QString NoResults()
{
    return TranslateText(QStringLiteral("No calculation results available."));
}

// The value of "name=value" in a pick list; empty when missing.
std::optional<QString> PickValue(const QStringList* pickList, const QString& name)
{
    if (!pickList)
        return std::nullopt;
    for (const QString& line : *pickList) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return std::nullopt;
}

std::optional<int> PickInt(const QStringList* pickList, const QString& name)
{
    const std::optional<QString> text = PickValue(pickList, name);
    if (!text)
        return std::nullopt;
    const QByteArray bytes = text->trimmed().toLatin1();
    int value = 0;
    const auto [end, ec] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    if (ec != std::errc() || end != bytes.data() + bytes.size())
        return std::nullopt;
    return value;
}

// "%.<precision>g" of the C locale, whatever locale the process runs under (Qt programs take the user's
// locale, whose "%g" may write a comma); the separator is replaced afterwards.
QString FormatG(double value, int precision, QChar decimalSeparator)
{
    char buffer[64];
    const auto [end, ec]
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    QString text = ec == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString();
    if (decimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

QString Number(int value)
{
    return QString::number(value);
}
} // namespace

QString PostProcHostKey(int hostIndex)
{
    if (hostIndex < 0 || hostIndex >= int(std::size(HostKeys)))
        return {};
    return QString::fromLatin1(HostKeys[hostIndex]);
}

bool PostProcIniBoolean(const QString& value)
{
    return value.trimmed().toLower().startsWith(QLatin1Char('t'));
}

QString PostProcCaseId(qint64 processId, int caseId)
{
    return QString::number(processId) + QLatin1Char('_') + QString::number(caseId);
}

QString PostProcCaseId(int caseId)
{
    return PostProcCaseId(QCoreApplication::applicationPid(), caseId);
}

QString PostProcCopyDataText(qint64 processId, int caseId, const QString& action)
{
    return QStringLiteral("/CaseID=") + PostProcCaseId(processId, caseId) + QStringLiteral(" /Action=")
        + action;
}

QStringList PostProcArguments(const QString& file, const QString& action, const QString& caseIdText)
{
    return { file, QStringLiteral("/Action=") + action, QStringLiteral("/CaseID=") + caseIdText };
}

QString PostProcEscape(const QString& text, PostProcEscapes escapes)
{
    const bool numeric = escapes == PostProcEscapes::Numeric;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&'))
            out += numeric ? QStringLiteral("&#038;") : QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += numeric ? QStringLiteral("&#060;") : QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += numeric ? QStringLiteral("&#062;") : QStringLiteral("&gt;");
        else if (c.unicode() > 0xFF) {
            // Outside Latin-1: a reference to the code point (a surrogate pair is one character).
            char32_t code = c.unicode();
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                code = QChar::surrogateToUcs4(c, text.at(i + 1));
                ++i;
            }
            out += QStringLiteral("&#%1;").arg(quint32(code));
        } else
            out += c;
    }
    return out;
}

QByteArray PostProcDescriptor(
    const QString& root, const std::vector<PostProcElement>& elements, PostProcEscapes escapes)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n");
    text += QStringLiteral("<%1 version=\"1.0\">\r\n").arg(PostProcEscape(root, escapes));
    for (const PostProcElement& e : elements)
        text += QStringLiteral("<%1>%2</%1>\r\n").arg(e.tag, PostProcEscape(e.value, escapes));
    text += QStringLiteral("</%1>\r\n").arg(PostProcEscape(root, escapes));
    return text.toLatin1();
}

QString PostProcDateTimeText(double dateTime)
{
    int year = 0, month = 0, day = 0;
    double hour = 0;
    if (!std::isfinite(dateTime) || !DecodeDateTime(dateTime, year, month, day, hour))
        return {};
    // A time a hair below the next second (as sums of step lengths give) counts as that second; a time
    // that rounds up to 24:00 is midnight of the next day.
    long seconds = std::lround(hour * 3600.0);
    if (seconds >= 86400) {
        if (!DecodeDateTime(std::floor(dateTime) + 1, year, month, day, hour))
            return {};
        seconds = 0;
    }
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(int(seconds / 3600), 2, 10, QLatin1Char('0'))
        .arg(int(seconds / 60 % 60), 2, 10, QLatin1Char('0'))
        .arg(int(seconds % 60), 2, 10, QLatin1Char('0'));
}

QString PostProcNumber(double value, QChar decimalSeparator)
{
    return FormatG(value, 6, decimalSeparator);
}

QByteArray CalvaneDataText(const CalvaneCourses& c)
{
    const QChar dot = QLatin1Char('.');
    const size_t n = std::min({ c.time.size(), c.heatFluxInterior.size(), c.tOutdoor.size(),
        c.tExterior.size(), c.tInterior.size(), c.tIndoor.size() });
    QString text;
    for (size_t i = 0; i < n; ++i)
        text += QStringList { PostProcNumber(c.time[i], dot), PostProcNumber(c.heatFluxInterior[i], dot),
            PostProcNumber(c.tOutdoor[i], dot), PostProcNumber(c.tExterior[i], dot),
            PostProcNumber(c.tInterior[i], dot), PostProcNumber(c.tIndoor[i], dot) }
                    .join(QLatin1Char('\t'))
            + QStringLiteral("\r\n");
    return text.toLatin1();
}

namespace {
// The record value at an index, or NaN when the record is shorter (a truncated film).
double At(const std::vector<double>& record, int index)
{
    return index >= 0 && size_t(index) < record.size() ? record[size_t(index)] : std::nan("");
}
} // namespace

QByteArray ElementCourseDataText(const FilmCourses& film, int element, QChar sep)
{
    if (element < 0 || element >= film.elementCount)
        return {};
    QString text;
    for (const std::vector<double>& r : film.records) {
        const int base = film.firstElementIndex + 3 * element;
        text += PostProcNumber(At(r, 0), sep) + QLatin1Char('\t') + PostProcNumber(At(r, base), sep)
            + QLatin1Char('\t') + PostProcNumber(At(r, base + 2) / 100.0, sep) + QStringLiteral("\t\r\n");
    }
    return text.toLatin1();
}

QByteArray AreaCourseDataText(const FilmCourses& film, int first, int last, QChar sep)
{
    // A range given backwards is the same range: taking it in order avoids the 0/0 of an empty range.
    if (last < first)
        std::swap(first, last);
    if (first < 0 || last >= film.elementCount || film.elementBounds.size() < size_t(film.elementCount) + 1)
        return {};
    // Weights: the element widths b[e+1] - b[e]; W = Σ widths over first..last.
    std::vector<double> widths;
    double w = 0;
    for (int e = first; e <= last; ++e) {
        widths.push_back(std::abs(film.elementBounds[size_t(e) + 1] - film.elementBounds[size_t(e)]));
        w += widths.back();
    }
    if (!(w > 0))
        return {};
    QString text;
    for (const std::vector<double>& r : film.records) {
        // Mean of x = Σ width_e · x_e / W, for temperature, RH fraction (percent / 100) and water content.
        double t = 0, rh = 0, wc = 0;
        for (int e = first; e <= last; ++e) {
            const int base = film.firstElementIndex + 3 * e;
            const double width = widths[size_t(e - first)];
            t += width * At(r, base);
            wc += width * At(r, base + 1);
            rh += width * At(r, base + 2) / 100.0;
        }
        text += QStringList { PostProcNumber(At(r, 0), sep), PostProcNumber(t / w, sep),
            PostProcNumber(rh / w, sep), PostProcNumber(wc / w, sep) }
                    .join(QLatin1Char('\t'))
            + QStringLiteral("\r\n");
    }
    return text.toLatin1();
}

// ---- entries ----

TPostProc::TPostProc(TPostProcs& owner)
    : m_owner(owner)
{
}

bool TPostProc::Start(int caseId, const QString& action, const QStringList*, const QString& fileName)
{
    return Launch(fileName, action, caseId);
}

void TPostProc::ReadIni(const QString& section)
{
    const std::optional<PostProcIniFile> ini
        = PostProcIniFile::Read(QDir(m_owner.DescriptionsFolder).filePath(section + QStringLiteral(".ini")));
    if (!ini)
        return;
    Name = ini->Value(section, QStringLiteral("Name"));
    ExeName = ini->Value(section, QStringLiteral("ExeName"));
    HostEnabled = PostProcIniBoolean(ini->Value(section, PostProcHostKey(m_owner.HostIndex)));
    AreaSelection = PostProcIniBoolean(ini->Value(section, QStringLiteral("AreaSelection")));
    if (!IsEnabled())
        return;
    WindowClassName = ini->Value(section, QStringLiteral("WindowClassName"));
    const QString icon = ini->Value(section, QStringLiteral("Icon"));
    if (!icon.isEmpty()) {
        const QString path = QDir(m_owner.DescriptionsFolder).absoluteFilePath(icon);
        if (QFileInfo(path).isFile()) {
            m_owner.IconFiles << path;
            ImageIndex = int(m_owner.IconFiles.size()) - 1;
        }
    }
}

bool TPostProc::IsEnabled() const
{
    return !Name.isEmpty() && !ExeName.isEmpty() && QFileInfo(ExeName).isFile() && HostEnabled;
}

bool TPostProc::Launch(const QString& file, const QString& action, int caseId) const
{
    // An argument list, never a command line through a shell: file names may hold any character.
    if (QProcess::startDetached(
            ExeName, PostProcArguments(file, action, PostProcCaseId(m_owner.ProcessId, caseId))))
        return true;
    if (m_owner.Host.showError)
        m_owner.Host.showError(QStringLiteral("File: \"%1\" can not be opened.").arg(ExeName));
    return false;
}

std::optional<FilmCourses> TPostProc::OpenFilmResults(const QString& fileName) const
{
    if (!QFileInfo(fileName).isFile()) {
        if (m_owner.Host.showError)
            m_owner.Host.showError(NoResults());
        return std::nullopt;
    }
    // The film engine tells the user itself why a film cannot be opened.
    return m_owner.Host.openFilm ? m_owner.Host.openFilm(fileName) : std::nullopt;
}

bool TPostProc::HandOver(const QString& dataFile, const QByteArray& data, const QString& descriptorFile,
    const QByteArray& descriptor, const QString& action, int caseId) const
{
    if (!m_owner.WriteExchangeFile(dataFile, data) || !m_owner.WriteExchangeFile(descriptorFile, descriptor))
        return false;
    return Launch(m_owner.ExchangeFolder + descriptorFile, action, caseId);
}

void TPostProc::AppendDeleteAfterLoad(std::vector<PostProcElement>& elements) const
{
    if (!m_owner.Host.maintenanceMode)
        elements.push_back({ QStringLiteral("DeleteAfterLoad"), QStringLiteral("true") });
}

TPlintor::TPlintor(TPostProcs& owner, const QString& programFolder)
    : TPostProc(owner)
{
    WindowClassName = QStringLiteral("TFormMainPlintor");
    ExeName = QDir(programFolder).filePath(QStringLiteral("plintor"));
    Name = QStringLiteral("Plintor");
    HostEnabled = QFileInfo(ExeName).isFile();
}

bool TPlintor::Start(int caseId, const QString& action, const QStringList*, const QString& fileName)
{
    if (!QFileInfo(fileName).isFile() || QFileInfo(fileName).size() == 0) {
        if (m_owner.Host.showError)
            m_owner.Host.showError(NoResults());
        return false;
    }
    return Launch(fileName, action, caseId);
}

TCalvane::TCalvane(TPostProcs& owner)
    : TPostProc(owner)
{
    ReadIni(QStringLiteral("ID_1"));
}

std::vector<PostProcElement> TCalvane::DescriptorElements(const CalvaneCourses& c, int caseId) const
{
    const QChar sep = SystemDecimalSeparator();
    std::vector<PostProcElement> e {
        { QStringLiteral("DataFileName"), m_owner.ExchangeFileNames(Prefix()).second },
        { QStringLiteral("ColumnIndex_Time"), Number(0) },
        { QStringLiteral("ColumnIndex_HeatFluxInterior"), Number(1) },
        { QStringLiteral("ColumnIndex_TOutdoor"), Number(2) },
        { QStringLiteral("ColumnIndex_TExterior"), Number(3) },
        { QStringLiteral("ColumnIndex_TInterior"), Number(4) },
        { QStringLiteral("ColumnIndex_TIndoor"), Number(5) },
        { QStringLiteral("StartOfCalculation"), c.startOfCalculation },
        { QStringLiteral("R-Value_dry"), PostProcNumber(c.rDry, sep) },
        { QStringLiteral("R-Value_u80"), PostProcNumber(c.rU80, sep) },
        { QStringLiteral("R-Value_utyp"), PostProcNumber(c.rTyp, sep) },
        { QStringLiteral("CaseID"), PostProcCaseId(m_owner.ProcessId, caseId) },
        { QStringLiteral("CaseName"), m_owner.Host.caseName },
        { QStringLiteral("SaveFolderName"), m_owner.Host.workingFolder },
    };
    AppendDeleteAfterLoad(e);
    return e;
}

bool TCalvane::Start(int caseId, const QString& action, const QStringList*, const QString&)
{
    const auto [xml, txt] = m_owner.ClearExchangeFiles(Prefix());
    const std::optional<CalvaneCourses> courses
        = m_owner.Host.calvaneCourses ? m_owner.Host.calvaneCourses(caseId) : std::nullopt;
    if (!courses)
        return false;
    return HandOver(txt, CalvaneDataText(*courses), xml,
        PostProcDescriptor(
            QStringLiteral("Calvane"), DescriptorElements(*courses, caseId), PostProcEscapes::Numeric),
        action, caseId);
}

TQuenby::TQuenby(TPostProcs& owner)
    : TPostProc(owner)
{
}

void TQuenby::ReadOwnIni()
{
    ReadIni(QStringLiteral("ID_2"));
}

std::vector<PostProcElement> TQuenby::DescriptorElements(
    const FilmCourses& film, int caseId, const QStringList* pickList) const
{
    const QChar sep = SystemDecimalSeparator();
    std::vector<PostProcElement> e {
        { QStringLiteral("DataFileName"), m_owner.ExchangeFileNames(Prefix()).second },
        { QStringLiteral("ColumnIndex_Time"), Number(0) },
        { QStringLiteral("ColumnIndex_Temp"), Number(1) },
        { QStringLiteral("ColumnIndex_RH"), Number(2) },
        { QStringLiteral("StartOfCalculation"), film.startOfFilm },
        { QStringLiteral("CaseID"), PostProcCaseId(m_owner.ProcessId, caseId) },
        { QStringLiteral("CaseName"), film.caseName },
        { QStringLiteral("SaveFolderName"), m_owner.Host.workingFolder },
    };
    AppendDeleteAfterLoad(e);
    const std::optional<QString> layer = PickValue(pickList, QStringLiteral("LayerName"));
    e.push_back({ QStringLiteral("LayerName"),
        layer ? *layer
              : m_owner.Host.lastLayerName + QStringLiteral(" ;") + TranslateText("Interior Surface") });
    const std::optional<QString> depth = PickValue(pickList, QStringLiteral("Depth"));
    e.push_back({ QStringLiteral("Depth"), depth ? *depth : FormatG(m_owner.Host.totalThickness, 4, sep) });
    return e;
}

bool TQuenby::Start(int caseId, const QString& action, const QStringList* pickList, const QString& fileName)
{
    const auto [xml, txt] = m_owner.ClearExchangeFiles(Prefix());
    const std::optional<FilmCourses> film = OpenFilmResults(fileName);
    if (!film)
        return false;
    const int element = PickInt(pickList, QStringLiteral("ElementIndex")).value_or(film->elementCount - 1);
    const QByteArray data = ElementCourseDataText(*film, element, SystemDecimalSeparator());
    if (data.isEmpty() && !film->records.empty())
        return false;
    return HandOver(txt, data, xml,
        PostProcDescriptor(Name, DescriptorElements(*film, caseId, pickList), PostProcEscapes::Named), action,
        caseId);
}

TTalvik::TTalvik(TPostProcs& owner)
    : TQuenby(owner)
{
}

void TTalvik::ReadOwnIni()
{
    ReadIni(QStringLiteral("ID_3"));
}

TGeneralCourse::TGeneralCourse(TPostProcs& owner, int number)
    : TPostProc(owner)
{
    ReadIni(QStringLiteral("ID_") + QString::number(number));
}

std::vector<PostProcElement> TGeneralCourse::DescriptorElements(
    const FilmCourses& film, int caseId, const QStringList& pickList) const
{
    std::vector<PostProcElement> e {
        { QStringLiteral("DataFileName"), m_owner.ExchangeFileNames(Prefix()).second },
        { QStringLiteral("ColumnIndex_Time"), Number(0) },
        { QStringLiteral("ColumnIndex_Temp"), Number(1) },
        { QStringLiteral("ColumnIndex_RH"), Number(2) },
        { QStringLiteral("ColumnIndex_WaterContent"), Number(3) },
        { QStringLiteral("StartOfCalculation"), film.startOfFilm },
        { QStringLiteral("CaseID"), PostProcCaseId(m_owner.ProcessId, caseId) },
        { QStringLiteral("CaseName"), film.caseName },
    };
    AppendDeleteAfterLoad(e);
    e.push_back({ QStringLiteral("LayerName"),
        PickValue(&pickList, QStringLiteral("LayerName")).value_or(QString()) });
    e.push_back({ QStringLiteral("BulkDensity"),
        PickValue(&pickList, QStringLiteral("BulkDensity")).value_or(QString()) });
    e.push_back(
        { QStringLiteral("Depth"), PickValue(&pickList, QStringLiteral("Depth")).value_or(QString()) });
    const QString depth2 = PickValue(&pickList, QStringLiteral("Depth2")).value_or(QString());
    if (!depth2.isEmpty())
        e.push_back({ QStringLiteral("Depth2"), depth2 });
    return e;
}

bool TGeneralCourse::Start(
    int caseId, const QString& action, const QStringList* pickList, const QString& fileName)
{
    const auto [xml, txt] = m_owner.ClearExchangeFiles(Prefix());
    const std::optional<FilmCourses> film = OpenFilmResults(fileName);
    if (!film)
        return false;
    if (!pickList)
        return false;
    const std::optional<int> first = PickInt(pickList, QStringLiteral("ElementIndex"));
    if (!first)
        return false;
    const int last = PickInt(pickList, QStringLiteral("ElementIndex2")).value_or(*first);
    const QByteArray data = AreaCourseDataText(*film, *first, last, SystemDecimalSeparator());
    if (data.isEmpty() && !film->records.empty())
        return false;
    return HandOver(txt, data, xml,
        PostProcDescriptor(QStringLiteral("GeneralCourse"), DescriptorElements(*film, caseId, *pickList),
            PostProcEscapes::Named),
        action, caseId);
}

// ---- list ----

TPostProcs::TPostProcs()
    : ProcessId(QCoreApplication::applicationPid())
{
    Host.openFilm = OpenFilmCourses;
    Host.showError = [](const QString& message) {
        ShowMessageBox(nullptr, message, TranslateText(QStringLiteral("Error")),
            MessageStyle::IconError | MessageStyle::Ok);
    };
}

TPostProcs::~TPostProcs()
{
    while (!m_entries.empty())
        m_entries.pop_back();
}

void TPostProcs::Build(int hostIndex, const QString& programFolder)
{
    while (!m_entries.empty())
        m_entries.pop_back();
    IconFiles.clear();
    const QString program = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    DescriptionsFolder = program;
    HostIndex = hostIndex;
    ExchangeFolder = PostProcExchangeFolder() + QLatin1Char('/');
    QDir().mkpath(ExchangeFolder);
    QString dirPostProc;
    if (ReadRegistryString(
            QStringLiteral("Software\\QOR-Software"), QStringLiteral("DirPostProc"), dirPostProc)
        && !dirPostProc.trimmed().isEmpty())
        DescriptionsFolder = dirPostProc.trimmed();

    m_entries.push_back(std::make_unique<TPlintor>(*this, program));
    const auto keep = [this](std::unique_ptr<TPostProc> entry) {
        if (entry->IsEnabled())
            m_entries.push_back(std::move(entry));
    };
    // The U-value tool needs the course results of a VELM case, which the viewer does not hold: an ini file
    // that enables it for the viewer does not list it there.
    if (hostIndex != 5)
        keep(std::make_unique<TCalvane>(*this));
    auto quenby = std::make_unique<TQuenby>(*this);
    quenby->ReadOwnIni();
    keep(std::move(quenby));
    auto talvik = std::make_unique<TTalvik>(*this);
    talvik->ReadOwnIni();
    keep(std::move(talvik));
    if (hostIndex == 5)
        for (int n = 50; n <= 199; ++n)
            keep(std::make_unique<TGeneralCourse>(*this, n));
}

void TPostProcs::Notify(const QString& action, int caseId) const
{
    // Each send waits until the tool has handled the notice, at most NoticeTimeoutMs, so a hung tool delays
    // a run by that time and no more; a tool that does not listen is skipped at once.
    const QString text = PostProcCopyDataText(ProcessId, caseId, action);
    for (const std::unique_ptr<TPostProc>& entry : m_entries)
        if (!entry->WindowClassName.isEmpty())
            SendLocalText(entry->WindowClassName, text, InstructionCode, NoticeTimeoutMs);
}

std::pair<QString, QString> TPostProcs::ExchangeFileNames(const QString& prefix) const
{
    const QString base = prefix + QString::number(ProcessId);
    return { base + QStringLiteral(".xml"), base + QStringLiteral(".txt") };
}

std::pair<QString, QString> TPostProcs::ClearExchangeFiles(const QString& prefix) const
{
    const auto [xml, txt] = ExchangeFileNames(prefix);
    QFile::remove(ExchangeFolder + xml);
    QFile::remove(ExchangeFolder + txt);
    return { xml, txt };
}

bool TPostProcs::WriteExchangeFile(const QString& name, const QByteArray& bytes) const
{
    QDir().mkpath(ExchangeFolder);
    QFile file(ExchangeFolder + name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

FilmCourses FilmCoursesOf(TFilmDataSource& film)
{
    FilmCourses out;
    out.caseName = film.CanvasTitle;
    out.startOfFilm = PostProcDateTimeText(film.StartDate());
    out.firstElementIndex = TFilmDataSource::FirstElementIndex;
    out.elementCount = film.ElementCount;
    for (const float bound : film.ElementBounds)
        out.elementBounds.push_back(double(bound) / 100.0);
    film.Rewind();
    for (int32_t k = 0; k <= film.LastRecordIndex; ++k) {
        out.records.emplace_back(film.Record.begin(), film.Record.end());
        film.Next();
    }
    return out;
}

std::optional<FilmCourses> OpenFilmCourses(const QString& fileName)
{
    std::unique_ptr<TFilmDataSource> film = OpenFilmSource(fileName);
    if (!film)
        return std::nullopt;
    FilmCourses courses = FilmCoursesOf(*film);
    film->Close();
    return courses;
}

int FindCourseCurve(
    const std::vector<CourseCurveKey>& curves, const std::function<bool(const CourseCurveKey&)>& test)
{
    int found = -1;
    for (size_t i = 0; i < curves.size(); ++i)
        if (test(curves[i]))
            found = int(i);
    return found;
}

std::optional<CalvaneCourses> CollectCalvaneCourses(const ResultFilesLayout& layout,
    const std::vector<CourseCurveKey>& curves, const QString& startOfCalculation, double rDry, double rU80,
    double rTyp)
{
    CalvaneCourses c;
    c.startOfCalculation = startOfCalculation;
    c.rDry = rDry;
    c.rU80 = rU80;
    c.rTyp = rTyp;
    // Monitor positions count from the exterior surface (1) to the interior surface, which is the last of
    // them: position 2 is the interior surface only when the component has no monitor position of its own
    // (any other would put a temperature inside the wall into ΔTs and shrink every transient R).
    int interiorSurface = 0;
    for (const CourseCurveKey& k : curves)
        if (k.curveTypeId == 9)
            interiorSurface = std::max(interiorSurface, k.curvePositionIndex);
    const int columns[] = {
        FindCourseCurve(curves, [](const CourseCurveKey& k) { return k.curveUnitId == 4; }),
        FindCourseCurve(curves, [](const CourseCurveKey& k) { return k.curveTypeId == 3; }),
        FindCourseCurve(
            curves, [](const CourseCurveKey& k) { return k.curveTypeId == 9 && k.curvePositionIndex == 1; }),
        interiorSurface < 2 ? -1
                            : FindCourseCurve(curves,
                                [interiorSurface](const CourseCurveKey& k) {
                                    return k.curveTypeId == 9 && k.curvePositionIndex == interiorSurface;
                                }),
        FindCourseCurve(curves, [](const CourseCurveKey& k) { return k.curveTypeId == 5; }),
    };
    std::vector<double>* targets[]
        = { &c.heatFluxInterior, &c.tOutdoor, &c.tExterior, &c.tInterior, &c.tIndoor };
    if (!ReadResultColumn(c.time, layout, ResultKind::Courses, -1))
        return std::nullopt;
    for (size_t i = 0; i < std::size(columns); ++i)
        if (columns[i] < 0 || !ReadResultColumn(*targets[i], layout, ResultKind::Courses, columns[i]))
            return std::nullopt;
    return c;
}

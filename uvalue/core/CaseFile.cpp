// SPDX-License-Identifier: MIT
// Reads a case descriptor and its data file into a TUValueData.
#include "CaseFile.h"

#include "DayNumbers.h"
#include "FileBounds.h"
#include "FileRoutines.h"
#include "TextTranslation.h"
#include "XmlDoctypeCheck.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// Number text with "." as decimal separator, surrounding blanks allowed, nothing else; non-finite values
// are refused (a NaN would pass every later comparison unnoticed).
std::optional<double> ParseNumber(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\r'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\r'))
        --end;
    if (begin < end && *begin == '+')
        ++begin;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (begin == end || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> ParseNumber(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return ParseNumber(bytes.constData(), bytes.constData() + bytes.size());
}

std::optional<int> ParseInteger(const QString& text)
{
    QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.startsWith('+'))
        bytes.remove(0, 1);
    int value = 0;
    const char* end = bytes.constData() + bytes.size();
    const auto [ptr, ec] = std::from_chars(bytes.constData(), end, value);
    if (bytes.isEmpty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

int TwoDigitYear(int year, int digits)
{
    if (digits > 2)
        return year;
    return year < 50 ? 2000 + year : 1900 + year;
}

class LoadError {
public:
    explicit LoadError(QString text)
        : m_text(std::move(text))
    {
    }
    const QString& Text() const { return m_text; }

private:
    QString m_text;
};

QString MissingTag(const char* tag)
{
    return TranslateFormat(QStringLiteral("Tag \"%s\" is missing"), QString::fromLatin1(tag));
}

int RequiredInteger(const QDomElement& root, const char* tag)
{
    DescriptorValue v;
    if (!ReadDescriptorTag(root, QString::fromLatin1(tag), v, DescriptorTagKind::Integer))
        throw LoadError(MissingTag(tag));
    // A negative index would address no column at all.
    if (std::get<int>(v) < 0)
        throw LoadError(TranslateFormat(QStringLiteral("Tag \"%s\" is invalid"), QString::fromLatin1(tag)));
    return std::get<int>(v);
}

int OptionalInteger(const QDomElement& root, const char* tag)
{
    DescriptorValue v;
    if (!ReadDescriptorTag(root, QString::fromLatin1(tag), v, DescriptorTagKind::Integer))
        return -1;
    return std::get<int>(v);
}

double OptionalFloat(const QDomElement& root, const char* tag)
{
    DescriptorValue v;
    if (!ReadDescriptorTag(root, QString::fromLatin1(tag), v, DescriptorTagKind::Float))
        return -1.0;
    return std::get<double>(v);
}

QString CanonicalFolderOf(const QString& fileName)
{
    return QFileInfo(fileName).canonicalPath();
}

// A name for a kept case: the case name with only plain characters, and the time it was kept.
QString KeptBaseName(const QString& caseName, const QString& folder)
{
    QString name;
    for (const QChar c : caseName.left(60))
        name += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('_');
    if (name.isEmpty())
        name = QStringLiteral("case");
    const QString base = name + QLatin1Char('_')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(QDir(folder).filePath(candidate + QStringLiteral(".xml")))
         || QFileInfo::exists(QDir(folder).filePath(candidate + QStringLiteral(".txt")));
         ++n)
        candidate = base + QLatin1Char('_') + QString::number(n);
    return candidate;
}

// Keeps a handed-over pair in `folder`: the data file under a name of its own and the descriptor naming
// it, without the request to be deleted, both written from the bytes that were read (and checked) when the
// case was loaded. The descriptor's bytes stay as the host wrote them (Latin-1 with numeric escapes) apart
// from those two elements. The kept descriptor, or empty when the copy failed (nothing is left behind then).
QString KeepCase(
    const QByteArray& descriptor, const QByteArray& dataBytes, const QString& caseName, const QString& folder)
{
    if (!QDir().mkpath(folder))
        return {};
    const QString base = KeptBaseName(caseName, folder);
    const QString keptData = QDir(folder).filePath(base + QStringLiteral(".txt"));
    const QString keptDescriptor = QDir(folder).filePath(base + QStringLiteral(".xml"));
    QString text = QString::fromLatin1(descriptor);
    text.replace(QRegularExpression(QStringLiteral("<DataFileName>[^<]*</DataFileName>")),
        QStringLiteral("<DataFileName>") + base + QStringLiteral(".txt</DataFileName>"));
    text.remove(QRegularExpression(QStringLiteral("<DeleteAfterLoad>[^<]*</DeleteAfterLoad>(\\r?\\n)?")));
    const QByteArray bytes = text.toLatin1();
    QFile data(keptData);
    QFile out(keptDescriptor);
    if (!data.open(QIODevice::WriteOnly | QIODevice::NewOnly) || data.write(dataBytes) != dataBytes.size()
        || !data.flush() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        data.close();
        out.close();
        QFile::remove(keptData);
        QFile::remove(keptDescriptor);
        return {};
    }
    return keptDescriptor;
}

struct Columns {
    int time = -1;
    int heatFlux = -1;
    int outdoor = -1;
    int exterior = -1;
    int interior = -1;
    int indoor = -1;
    int Largest() const { return std::max({ time, heatFlux, outdoor, exterior, interior, indoor }); }
};

// Reads the data file, once through the door; throws LoadError with the reason (a pipe, a device or a file
// larger than any measured data named with the reason).
QByteArray ReadCaseFile(const QString& fileName, qint64 maxBytes)
{
    QByteArray bytes;
    QString problem;
    if (ReadRegularFile(fileName, maxBytes, bytes, &problem))
        return bytes;
    if (!QFileInfo::exists(fileName))
        throw LoadError(TranslateFormat(QStringLiteral("File \"%s\" not found."), fileName));
    throw LoadError(RefusedFileMessage(fileName, problem));
}

// Reads the data file's bytes into the case's vectors; throws LoadError with the reason.
void ReadDataFile(const QByteArray& content, const Columns& columns, TUValueData& data)
{
    const int largest = columns.Largest();
    const double firstDay = EncodeDateTime(1, 1, 1);
    const double lastDay = EncodeDateTime(9999, 12, 31) + 1.0;
    std::vector<std::pair<const char*, const char*>> fields;
    const char* p = content.constData();
    const char* const end = p + content.size();
    int lineNumber = 0;
    while (p < end) {
        const char* lineEnd = std::find(p, end, '\n');
        ++lineNumber;
        fields.clear();
        for (const char* f = p;;) {
            const char* tab = std::find(f, lineEnd, '\t');
            fields.emplace_back(f, tab);
            if (tab == lineEnd)
                break;
            f = tab + 1;
        }
        if (int(fields.size()) <= largest)
            throw LoadError(TranslateFormat(QStringLiteral("Read Error in Line: %d"), lineNumber));
        const auto number = [&](int column) {
            const auto [b, e] = fields[size_t(column)];
            const auto v = ParseNumber(b, e);
            if (!v)
                throw LoadError(
                    TranslateFormat(QStringLiteral("'%s' is not a valid floating point value (line %d)"),
                        QString::fromLatin1(b, e - b).trimmed(), lineNumber));
            return *v;
        };
        const double hours = number(columns.time);
        if (hours != 0) {
            const double time = data.StartDate + hours / 24.0;
            // A record must have a calendar date for its month.
            if (!(time >= firstDay && time < lastDay))
                throw LoadError(TranslateFormat(
                    QStringLiteral("Line %d: the time %s lies outside the years 1 to 9999"), lineNumber,
                    QString::fromLatin1(fields[size_t(columns.time)].first,
                        fields[size_t(columns.time)].second - fields[size_t(columns.time)].first)
                        .trimmed()));
            data.Times.Add(time);
            data.HeatFlux.Add(number(columns.heatFlux));
            if (data.HasSurfaceData)
                data.SurfaceDelta.Add(number(columns.interior) - number(columns.exterior));
            if (data.HasAirData)
                data.AirDelta.Add(number(columns.indoor) - number(columns.outdoor));
        }
        p = lineEnd < end ? lineEnd + 1 : end;
    }
}

} // namespace

bool ParseDescriptorDateTime(const QString& text, double& dateTime)
{
    // Date part, then an optional time part "hh:mm" or "hh:mm:ss".
    static const QRegularExpression isoForm(QStringLiteral(
        R"(^\s*(\d{1,4})-(\d{1,2})-(\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    static const QRegularExpression usForm(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{1,4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    int year = 0;
    int month = 0;
    int day = 0;
    QRegularExpressionMatch m;
    if (text.contains(QLatin1Char('-'))) {
        m = isoForm.match(text);
        if (!m.hasMatch())
            return false;
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else {
        m = usForm.match(text);
        if (!m.hasMatch())
            return false;
        month = m.captured(1).toInt();
        day = m.captured(2).toInt();
        year = TwoDigitYear(m.captured(3).toInt(), int(m.captured(3).size()));
    }
    const int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1
        || day > GregorianDaysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
        return false;
    dateTime = EncodeDateTime(year, month, day, hour + minute / 60.0 + second / 3600.0);
    return true;
}

bool ReadDescriptorTag(
    const QDomElement& root, const QString& tag, DescriptorValue& value, DescriptorTagKind kind)
{
    const QDomElement element = root.firstChildElement(tag);
    if (element.isNull())
        return false;
    const QString text = element.text();
    switch (kind) {
    case DescriptorTagKind::Text:
        value = text;
        return true;
    case DescriptorTagKind::Integer: {
        const auto v = ParseInteger(text);
        if (!v)
            return false;
        value = *v;
        return true;
    }
    case DescriptorTagKind::Float: {
        // The host writes these with its system's decimal separator: "." and "," are both taken.
        auto v = ParseNumber(text);
        if (!v)
            v = ParseNumber(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
        if (!v)
            return false;
        value = *v;
        return true;
    }
    case DescriptorTagKind::DateTime: {
        double dateTime = 0;
        if (!ParseDescriptorDateTime(text, dateTime))
            return false;
        value = dateTime;
        return true;
    }
    case DescriptorTagKind::Boolean:
        value = !text.isEmpty() && (text[0] == QLatin1Char('T') || text[0] == QLatin1Char('t'));
        return true;
    }
    return false;
}

CaseLoadResult LoadCaseFile(const QString& fileName, const QString& exchangeFolder, const QString& keepFolder)
{
    CaseLoadResult result;
    if (QFileInfo(fileName).suffix().toLower() != QLatin1String("xml")) {
        result.ignored = true;
        return result;
    }
    // Messages name the data file once it is known, the descriptor before.
    QString reportedName = fileName;
    auto data = std::make_unique<TUValueData>();
    try {
        const QByteArray descriptor = ReadCaseFile(fileName, kMaxCaseDescriptorBytes);
        // A DOCTYPE is refused before the parser would expand what it declares; the parser reads the text the
        // check read, whatever encoding the file names.
        const XmlText content = ReadXmlText(QByteArrayView(descriptor), kSmallFileXmlBounds);
        if (!content.problem.isEmpty())
            throw LoadError(QStringLiteral("%1 (line %2)").arg(content.problem).arg(content.line));
        QDomDocument document;
        QString parseMessage;
        int line = 0;
        int column = 0;
        if (!document.setContent(content.text, &parseMessage, &line, &column))
            throw LoadError(TranslateFormat(
                QStringLiteral("XML error in line %d, column %d: %s"), line, column, parseMessage));
        const QDomElement root = document.documentElement();
        if (root.tagName().toLower() != QLatin1String("calvane")) {
            QString error = TranslateFormat(QStringLiteral("Root Node \"%s\" is unknown"), root.tagName());
            // A VELM project (or its unpacked XML) is what a user most likely tries: say where cases come
            // from.
            if (root.tagName() == QLatin1String("VELM1D"))
                error += QStringLiteral("\r\n")
                    + TranslateText(QStringLiteral(
                        "This is a VELM project, not a case for Calvane. Calculate the case in VELM and "
                        "choose "
                        "Calvane in VELM's menu Result Analysis; Calvane keeps every case it receives in its "
                        "case folder, where Open XML File starts."));
            throw LoadError(error);
        }
        if (root.firstChildElement().isNull())
            throw LoadError(TranslateText(QStringLiteral("No Data")));

        DescriptorValue v;
        if (!ReadDescriptorTag(root, QStringLiteral("DataFileName"), v, DescriptorTagKind::Text)
            || std::get<QString>(v).isEmpty())
            throw LoadError(MissingTag("DataFileName"));
        const QString dataFile = QFileInfo(fileName).absoluteDir().filePath(std::get<QString>(v));
        reportedName = dataFile;
        // Missing is "not found"; anything else that is no regular file (a pipe, a device, a folder) is
        // refused here, before the rest of the descriptor, with the door's reason.
        if (!QFileInfo(dataFile).isFile()) {
            if (!QFileInfo::exists(dataFile))
                throw LoadError(TranslateFormat(QStringLiteral("File \"%s\" not found."), dataFile));
            ReadCaseFile(dataFile, kMaxMeasuredDataBytes);
        }

        Columns columns;
        columns.time = RequiredInteger(root, "ColumnIndex_Time");
        columns.heatFlux = RequiredInteger(root, "ColumnIndex_HeatFluxInterior");
        if (!root.firstChildElement(QStringLiteral("StartOfCalculation")).isNull()) {
            // A start that does not read would place the courses at an arbitrary date.
            if (!ReadDescriptorTag(
                    root, QStringLiteral("StartOfCalculation"), v, DescriptorTagKind::DateTime))
                throw LoadError(TranslateText(QStringLiteral("Tag \"StartOfCalculation\" is invalid")));
            data->StartDate = std::get<double>(v);
        } else {
            throw LoadError(MissingTag("StartOfCalculation"));
        }
        columns.outdoor = OptionalInteger(root, "ColumnIndex_TOutdoor");
        columns.exterior = OptionalInteger(root, "ColumnIndex_TExterior");
        columns.interior = OptionalInteger(root, "ColumnIndex_TInterior");
        columns.indoor = OptionalInteger(root, "ColumnIndex_TIndoor");
        data->HasSurfaceData = columns.exterior >= 1 && columns.interior >= 1;
        data->HasAirData = columns.outdoor >= 1 && columns.indoor >= 1;
        if (!data->HasSurfaceData && !data->HasAirData)
            throw LoadError(
                TranslateText(QStringLiteral("Insufficient Data for Column Indices Temperature")));

        if (ReadDescriptorTag(root, QStringLiteral("CaseName"), v, DescriptorTagKind::Text))
            data->CaseName = std::get<QString>(v);
        if (data->CaseName.isEmpty())
            data->CaseName = TranslateText(QStringLiteral("untitled"));
        if (ReadDescriptorTag(root, QStringLiteral("CaseID"), v, DescriptorTagKind::Text))
            data->CaseID = std::get<QString>(v);
        // "SystemUnitID" names the host's unit system; the values are SI whatever it says.
        data->RDry = OptionalFloat(root, "R-Value_dry");
        data->RU80 = OptionalFloat(root, "R-Value_u80");
        data->RTyp = OptionalFloat(root, "R-Value_utyp");
        const bool deleteAfterLoad
            = ReadDescriptorTag(root, QStringLiteral("DeleteAfterLoad"), v, DescriptorTagKind::Boolean)
            && std::get<bool>(v);

        std::optional<LoadError> dataError;
        QByteArray dataBytes;
        try {
            dataBytes = ReadCaseFile(dataFile, kMaxMeasuredDataBytes);
            ReadDataFile(dataBytes, columns, *data);
        } catch (const LoadError& e) {
            dataError = e;
        }
        if (deleteAfterLoad) {
            // Only files the host left in the exchange folder are the tool's to delete.
            const QString exchange
                = exchangeFolder.isEmpty() ? QString() : QFileInfo(exchangeFolder).canonicalFilePath();
            if (!exchange.isEmpty() && CanonicalFolderOf(fileName) == exchange) {
                const bool dataInExchange = CanonicalFolderOf(dataFile) == exchange;
                if (!dataError && dataInExchange && !keepFolder.isEmpty())
                    result.keptFile = KeepCase(descriptor, dataBytes, data->CaseName, keepFolder);
                if (dataInExchange)
                    QFile::remove(dataFile);
                QFile::remove(fileName);
            }
        }
        if (dataError)
            throw *dataError;
    } catch (const LoadError& e) {
        result.errorText
            = TranslateFormat(QStringLiteral("File: %s"), reportedName) + QStringLiteral("\r\n") + e.Text();
        return result;
    }
    if (!data->Times.IsEmpty()) {
        data->EndDate = data->Times.GetValue(data->Times.Count() - 1);
        FindMonthStarts(*data);
    }
    result.data = std::move(data);
    return result;
}

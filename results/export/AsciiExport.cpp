// SPDX-License-Identifier: MIT
// ASCII export of result courses and profiles from the result temp files V and P.
#include "AsciiExport.h"

#include "DatePattern.h"
#include "DayNumbers.h"
#include "FileRoutines.h"
#include "MaterialDescriptors.h"
#include "MessageHost.h"
#include "NumberPattern.h"
#include "TextTranslation.h"
#include "UnitSystem.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr double StampTolerance = 1e-4; // [days]
constexpr int ServeEvery = 50; // lines between two progress steps

void ShowError(const QString& text)
{
    ShowMessageBox(
        nullptr, text, TranslateText(QStringLiteral("Error")), MessageStyle::IconError | MessageStyle::Ok);
}

// A result temp file held in memory once its head has been checked; reads out of range fail.
class ResultFile {
public:
    // False when the file cannot be read, is no result file or carries another run's stamp.
    bool Open(const QString& fileName, double stamp)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        m_bytes = file.readAll();
        if (file.error() != QFileDevice::NoError || m_bytes.size() < ResultTempHeadBytes)
            return false;
        if (m_bytes[0] != char(5) || std::memcmp(m_bytes.constData() + 1, "@VELM", 5) != 0)
            return false;
        double fileStamp = 0;
        if (!Double(6, fileStamp))
            return false;
        // Refused from a difference of 1e-4 days on: the files belong to another run.
        // A stamp written 1e-4 off reads back a few units of the last place nearer (about 1e-11 at
        // today's day numbers), which must not make it acceptable.
        return std::fabs(fileStamp - stamp) < StampTolerance - 1e-9;
    }

    bool Single(int64_t offset, double& value) const
    {
        if (offset < 0 || offset + 4 > m_bytes.size())
            return false;
        float f = 0;
        const quint32 bits = qFromLittleEndian<quint32>(m_bytes.constData() + offset);
        std::memcpy(&f, &bits, sizeof f);
        value = f;
        return true;
    }

    bool Small(int64_t offset, double& value) const
    {
        if (offset < 0 || offset + 2 > m_bytes.size())
            return false;
        value = qFromLittleEndian<qint16>(m_bytes.constData() + offset);
        return true;
    }

    // The value of a curve at an index: a 4-byte float, or a 16-bit integer divided by the curve's
    // divisor, `stride` bytes apart.
    bool Value(const ExportCurve& curve, int64_t index, int64_t stride, double& value) const
    {
        const int64_t offset = curve.position + index * stride;
        if (!curve.num6)
            return Single(offset, value);
        if (!Small(offset, value))
            return false;
        // A divisor of 0 would write infinities; the stored integer is then the value.
        if (curve.num7 != 0)
            value /= curve.num7;
        return true;
    }

private:
    bool Double(int64_t offset, double& value) const
    {
        if (offset + 8 > m_bytes.size())
            return false;
        const quint64 bits = qFromLittleEndian<quint64>(m_bytes.constData() + offset);
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }

    QByteArray m_bytes;
};

// One output column: its curve and the conversion of its result quantity.
struct Column {
    const ExportCurve* curve;
    ResultQuantity quantity;
};

std::vector<Column> Columns(const std::vector<int>& indexes, const std::vector<ExportCurve>& curves)
{
    std::vector<Column> columns;
    for (const int i : indexes)
        if (i >= 0 && i < static_cast<int>(curves.size()))
            columns.push_back({ &curves[static_cast<std::size_t>(i)],
                ResultQuantityUnit(curves[static_cast<std::size_t>(i)].curveUnitId) });
    return columns;
}

QString Title(const QString& name, const QString& unit)
{
    return name + QStringLiteral(" [") + unit + QLatin1Char(']');
}

// A cell of the header line. Names and units hold blanks ("Heat Flux (Exterior Surface) [W/m²]") and may
// hold the separator itself, while the separator (blanks among them) divides the columns: such a cell is
// written in double quotes, a quote inside it doubled, so that a reader splitting the line at the
// separator, or at blanks, outside quotes finds one name per column.
QString HeaderCell(const QString& text, const QString& separator)
{
    const bool quoted = std::any_of(
        text.begin(), text.end(), [&](QChar c) { return c == u'"' || c.isSpace() || separator.contains(c); });
    if (!quoted)
        return text;
    QString inner = text;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// An output file being written: its text goes in blocks into a new file beside it, which replaces an
// existing file only on Commit, in one step (rename(2)). A file that cannot be written whole (a full disk)
// is removed and reported, never left cut short; nothing is left behind when the export ends without a
// commit. The block is reused, so the text of a long export never stands in fresh memory as a whole.
class Output {
public:
    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() { Discard(); }

    // Asks before replacing an existing file when asked to; shows why a file cannot be created.
    AsciiExportResult Create(const QString& fileName, bool askOverwrite)
    {
        if (askOverwrite && QFileInfo::exists(fileName)) {
            const QString question = TranslateText(QStringLiteral("File: ")) + QLatin1Char('"') + fileName
                + QLatin1Char('"') + QLatin1Char('\n')
                + TranslateText(QStringLiteral("already exist(s). Overwrite?"));
            if (ShowMessageBox(nullptr, question, TranslateText(QStringLiteral("Warning")),
                    MessageStyle::IconQuestion | MessageStyle::YesNo)
                != MessageAnswer::Yes)
                return AsciiExportResult::NotOverwritten;
        }
        m_name = fileName;
        // Writing through a symbolic link (or a chain of them) replaces the file it points to and keeps the
        // link.
        m_target = LinkChainTarget(fileName);
        const QFileInfo target(m_target);
        // An existing file that may not be written is not replaced behind its owner's back.
        if (fileName.isEmpty() || target.isDir() || (target.exists() && !target.isWritable())
            || !OpenPartial(target)) {
            ShowError(CannotCreateFileMessage(fileName));
            return AsciiExportResult::CannotCreate;
        }
        // The file it replaces keeps its permissions; a new one has those the creation gave it.
        if (struct stat existing {}; ::stat(QFile::encodeName(m_target).constData(), &existing) == 0)
            m_mode = existing.st_mode & 07777;
        m_text.reserve(BlockBytes + BlockBytes / 4);
        return AsciiExportResult::Written;
    }

    // The text of the line being written, after the lines not yet in the file: it is continued there and
    // ended by EndLine.
    std::string& Text() { return m_text; }
    void EndLine()
    {
        m_text += "\r\n";
        if (m_text.size() >= BlockBytes)
            WriteBlock();
    }
    void Line(const QString& text)
    {
        m_text += text.toStdString();
        EndLine();
    }

    AsciiExportResult Commit()
    {
        WriteBlock();
        const qint64 size = m_written;
        bool ok = !m_failed && m_partial.flush();
        QString reason = ok ? QString() : m_reason.isEmpty() ? m_partial.errorString() : m_reason;
        const int handle = m_partial.handle();
        struct stat written { };
        if (ok && m_mode && ::fchmod(handle, *m_mode) != 0) {
            ok = false;
            reason = QString::fromLocal8Bit(std::strerror(errno));
        }
        if (ok && (::fstat(handle, &written) != 0 || written.st_size != size)) {
            ok = false;
            reason = m_partial.errorString();
        }
        // The unnamed file gets a name of its own beside the target, then takes the target's place.
        if (ok && m_unnamed) {
            const QByteArray descriptor = "/proc/self/fd/" + QByteArray::number(handle);
            ok = false;
            for (int attempt = 0; attempt < 100 && !ok; ++attempt) {
                m_partialName = UniqueName();
                ok = ::linkat(AT_FDCWD, descriptor.constData(), AT_FDCWD,
                         QFile::encodeName(m_partialName).constData(), AT_SYMLINK_FOLLOW)
                    == 0;
                if (!ok && errno != EEXIST)
                    break;
            }
            if (!ok) {
                reason = QString::fromLocal8Bit(std::strerror(errno));
                m_partialName.clear();
            }
        }
        m_partial.close();
        if (ok && m_partial.error() != QFileDevice::NoError) {
            ok = false;
            reason = m_partial.errorString();
        }
        if (ok
            && std::rename(
                   QFile::encodeName(m_partialName).constData(), QFile::encodeName(m_target).constData())
                != 0) {
            ok = false;
            reason = QString::fromLocal8Bit(std::strerror(errno));
        }
        if (ok) {
            m_opened = false;
            return AsciiExportResult::Written;
        }
        Discard();
        ShowError(TranslateText(QStringLiteral("File: ")) + m_name + QLatin1Char('\n')
            + TranslateText(QStringLiteral("cannot be written completely; nothing of it is kept."))
            + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')')));
        return AsciiExportResult::CannotCreate;
    }

private:
    // A name beside the target that no file has yet (most likely).
    QString UniqueName() const
    {
        return m_stem + QString::number(QRandomGenerator::global()->generate() & 0xffffffu, 36);
    }

    // The new file beside the target (never a file of the user's), made with the permissions a new file
    // gets from the creation mask: unnamed (O_TMPFILE), so that an export that ends early, also by a crash,
    // leaves nothing behind; where the file system has no unnamed files, of a unique hidden name.
    bool OpenPartial(const QFileInfo& target)
    {
        m_stem = target.absoluteDir().filePath(QLatin1Char('.') + target.fileName() + QLatin1Char('.'));
        const int handle = ::open(
            QFile::encodeName(target.absolutePath()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (handle >= 0) {
            if (m_partial.open(
                    handle, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
                m_opened = true;
                m_unnamed = true;
                return true;
            }
            ::close(handle);
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_partialName = UniqueName();
            m_partial.setFileName(m_partialName);
            if (m_partial.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)) {
                m_opened = true;
                return true;
            }
            if (!m_partial.exists())
                break;
        }
        m_partialName.clear();
        return false;
    }

    // Written through the descriptor itself: a write cut short (a full disk, a file-size limit) leaves its
    // cause in errno, where QFile keeps no error for a write that stored a part of its bytes.
    void WriteBlock()
    {
        const auto size = qint64(m_text.size());
        for (qint64 done = 0; !m_failed && done < size;) {
            const ssize_t n = ::write(m_partial.handle(), m_text.data() + done, std::size_t(size - done));
            if (n > 0) {
                done += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                m_failed = true;
                // write(2) storing nothing without an error is what a full disk does on some file systems.
                m_reason = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC));
            }
        }
        m_written += size;
        m_text.clear();
    }

    void Discard()
    {
        if (!m_opened)
            return;
        m_opened = false;
        m_partial.close();
        if (!m_partialName.isEmpty())
            QFile::remove(m_partialName);
    }

    QString m_name; // as the export was asked for
    QString m_target; // the file replaced: the name, or the file its link points to
    QString m_stem; // of the names beside the target
    QFile m_partial;
    QString m_partialName; // empty while the partial file has no name
    bool m_unnamed = false;
    bool m_opened = false; // the partial file exists and is ours to remove
    std::optional<mode_t> m_mode;
    static constexpr std::size_t BlockBytes = std::size_t(1) << 18;
    std::string m_text; // not yet in the file
    qint64 m_written = 0; // [bytes] handed to the file
    bool m_failed = false;
    QString m_reason; // of the failed write
};

// 10^k, k = 0 ... 22, exactly.
constexpr std::array<unsigned __int128, 23> PowersOfTen = [] {
    std::array<unsigned __int128, 23> powers {};
    unsigned __int128 p = 1;
    for (auto& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

// The `count` decimal digits of `value` (leading zeros included) at `out`.
void WriteDigits(uint32_t value, char* out, int count)
{
    static constexpr char Pairs[]
        = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
          "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
          "8081828384858687888990919293949596979899";
    for (int i = count; i >= 2; i -= 2) {
        std::memcpy(out + i - 2, Pairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (count % 2 != 0)
        out[0] = char('0' + value);
}

// The 15 significant digits of the exact binary value of `magnitude` (> 0, finite) rounded to nearest, ties
// to even, and its decimal exponent: magnitude ≈ d.dddddddddddddd × 10^exponent. `digits` gets the 15
// digit characters.
//
// Values from 1e-8 to below 1e15 (the results of a run) are done exactly in integers: magnitude = m × 2^e
// with a 53-bit m, so magnitude × 10^k = m × 10^k × 2^e, where m × 10^k < 2^126 for k ≤ 22, and the shift
// by e rounds on the exact remainder. Any other value takes std::to_chars, which rounds the same way.
void FifteenDigits(double magnitude, char* digits, int& exponent)
{
    constexpr uint64_t Low = 100000000000000; // 10^14
    constexpr uint64_t High = 1000000000000000; // 10^15
    if (magnitude >= 1e-8 && magnitude < 1e15) {
        // A normal double: the 52 stored bits below the implicit one, the biased exponent above them.
        const auto bits = std::bit_cast<uint64_t>(magnitude);
        const uint64_t m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
        const int binaryExponent = int(bits >> 52) - 1022; // magnitude in [2^(b-1), 2^b)
        const int shift = 53 - binaryExponent; // magnitude = m / 2^shift, shift > 3
        // The decimal exponent from the binary one: exact or one too small.
        int e = int(std::floor((binaryExponent - 1) * 0.30102999566398120));
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int k = 14 - e;
            if (k < 0 || k > 22)
                break;
            const unsigned __int128 scaled = (unsigned __int128)m * PowersOfTen[std::size_t(k)];
            const unsigned __int128 half = (unsigned __int128)1 << (shift - 1);
            const unsigned __int128 rest = scaled & ((half << 1) - 1);
            const auto whole = uint64_t(scaled >> shift);
            if (whole >= High) {
                ++e;
                continue;
            }
            if (whole < Low) {
                --e;
                continue;
            }
            uint64_t n = whole;
            if (rest > half || (rest == half && (n & 1) != 0))
                ++n;
            if (n == High) { // 9.99999999999999|5... carried into the next decade
                n = Low;
                ++e;
            }
            // Seven and eight digits, two at a time.
            WriteDigits(uint32_t(n / 100000000), digits, 7);
            WriteDigits(uint32_t(n % 100000000), digits + 7, 8);
            exponent = e;
            return;
        }
    }
    // "d.dddddddddddddde±x..."
    char text[40];
    const auto written
        = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 14);
    digits[0] = text[0];
    std::memcpy(digits + 1, text + 2, 14);
    const char* e = text + 16;
    const bool negative = e[1] == '-';
    std::from_chars(e + 2, written.ptr, exponent);
    if (negative)
        exponent = -exponent;
}

} // namespace

std::optional<ScientificPattern> ScientificPattern::Of(const QString& pattern)
{
    // "0." then zeros, then "#", then "E+" and zeros.
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const qsizetype e = pattern.indexOf(QLatin1Char('E'));
    if (point != 1 || pattern[0] != QLatin1Char('0') || e < 0 || e + 2 >= pattern.size()
        || pattern[e + 1] != QLatin1Char('+'))
        return std::nullopt;
    ScientificPattern p;
    bool hashes = false;
    for (qsizetype i = 2; i < e; ++i) {
        if (pattern[i] == QLatin1Char('0') && !hashes)
            ++p.m_fracMin;
        else if (pattern[i] == QLatin1Char('#'))
            hashes = true;
        else
            return std::nullopt;
        ++p.m_fracMax;
    }
    for (qsizetype i = e + 2; i < pattern.size(); ++i) {
        if (pattern[i] != QLatin1Char('0'))
            return std::nullopt;
        ++p.m_exponentDigits;
    }
    if (p.m_fracMax > 14 || p.m_exponentDigits > 8)
        return std::nullopt;
    return p;
}

QString ScientificPattern::Format(double value) const
{
    char buffer[MaxChars];
    return QString::fromLatin1(buffer, Write(value, buffer) - buffer);
}

char* ScientificPattern::Write(double value, char* out) const
{
    if (std::isnan(value)) {
        std::memcpy(out, "NAN", 3);
        return out + 3;
    }
    if (std::isinf(value)) {
        if (value < 0)
            *out++ = '-';
        std::memcpy(out, "INF", 3);
        return out + 3;
    }
    // The digits as the pattern formatting takes them: 15 significant digits, then rounded half away from
    // zero to the mantissa's. Zero has no digits and the exponent 0.
    char digits[16];
    std::memset(digits, '0', sizeof digits);
    int exponent = 0;
    const double magnitude = std::fabs(value);
    const bool zero = !(magnitude > 0.0);
    if (!zero) {
        FifteenDigits(magnitude, digits, exponent);
        const int keep = 1 + m_fracMax;
        if (keep < 15 && digits[keep] >= '5') {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits[0] = '1';
                ++exponent;
            }
        }
        for (int i = keep; i < 16; ++i)
            digits[i] = '0';
    }
    if (value < 0 && !zero)
        *out++ = '-';
    *out++ = digits[0];
    int decimals = m_fracMax;
    while (decimals > m_fracMin && digits[decimals] == '0')
        --decimals;
    if (decimals > 0) {
        *out++ = '.';
        std::memcpy(out, digits + 1, std::size_t(decimals));
        out += decimals;
    }
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    char exponentText[12];
    const auto end = std::to_chars(
        exponentText, exponentText + sizeof exponentText, exponent < 0 ? -exponent : exponent);
    for (auto n = end.ptr - exponentText; n < m_exponentDigits; ++n)
        *out++ = '0';
    for (const char* c = exponentText; c < end.ptr; ++c)
        *out++ = *c;
    return out;
}

namespace {

class Export {
public:
    Export(const ResultFilesLayout& layout, const ExportFormat& format, const AsciiExportProgress& progress)
        : m_layout(layout)
        , m_format(format)
        , m_progress(progress)
        , m_scientific(ScientificPattern::Of(format.valueFormat))
        , m_separator(format.separator.toStdString())
        , m_ipUnits(IsIPUnits())
    {
    }

    // The number's text at the end of `text`.
    void Number(double value, std::string& text) const
    {
        if (m_scientific) {
            char buffer[ScientificPattern::MaxChars];
            text.append(buffer, std::size_t(m_scientific->Write(value, buffer) - buffer));
        } else {
            text += FormatNumberPattern(m_format.valueFormat, value, QLatin1Char('.')).toStdString();
        }
    }

    // SI value into the current system: kinds without a quantity stay as they are.
    double ToCurrentSystem(const Column& column, double value) const
    {
        return m_ipUnits && column.quantity.Quantity != 0
            ? ConvertUnits(column.quantity.Quantity, false, value)
            : value;
    }

    void Phase(const QString& label, int maximum) const
    {
        if (m_progress.phase)
            m_progress.phase(label, maximum);
    }

    bool Step(int value) const { return !m_progress.step || m_progress.step(value); }

    // False when the user stopped it.
    bool Courses(const ResultFile& v, const std::vector<Column>& columns, double start, Output& out) const
    {
        const int count = m_layout.elementCountCourses;
        const int64_t block = m_layout.blockCountCourses;
        Phase(TranslateText(QStringLiteral("Display Courses...")), count);
        const QString& sep = m_format.separator;
        if (m_format.includeHeader) {
            QString line = HeaderCell(TranslateText(QStringLiteral("Date/Time")), sep);
            for (const Column& c : columns)
                line += sep + HeaderCell(Title(c.curve->name, c.quantity.UnitText), sep);
            out.Line(line);
        }
        const bool hours = m_format.dateFormat == QStringLiteral("hhhhh");
        std::string& text = out.Text();
        for (int k = 0; k < count; ++k) {
            double t = 0; // [h] since the calculation start
            if (!v.Single(m_layout.stampByteCountCourses + k * block, t))
                break; // the run ended before its planned record count
            const std::size_t lineStart = text.size();
            if (hours)
                Number(t, text);
            else
                // The run's clock knows no 29 February: the date-time the run gave the record.
                text += FormatDatePattern(m_format.dateFormat, RunDateTime(start, t)).toStdString();
            bool complete = true;
            for (const Column& c : columns) {
                double value = 0;
                if (!(complete = v.Value(*c.curve, k, block, value)))
                    break;
                text += m_separator;
                Number(ToCurrentSystem(c, value), text);
            }
            if (!complete) {
                text.resize(lineStart);
                break;
            }
            out.EndLine();
            if ((k + 1) % ServeEvery == 0 && !Step(k + 1))
                return false;
        }
        return Step(count);
    }

    // False when the user stopped it or the file ended before its values (reported).
    bool Profiles(const ResultFile& p, const std::vector<Column>& columns, bool alone, Output& out,
        AsciiExportResult& result) const
    {
        const int count = m_layout.elementCountProfiles;
        Phase(TranslateText(QStringLiteral("Display Profiles...")), count);
        const QString& sep = m_format.separator;
        if (m_format.includeHeader) {
            QString line
                = HeaderCell(Title(TranslateText(QStringLiteral("Position")), QuantityUnitText(0)), sep);
            for (const Column& c : columns)
                line += sep + HeaderCell(Title(c.curve->name, c.quantity.UnitText), sep);
            out.Line(line);
        }
        std::string& text = out.Text();
        const int every = alone ? 1 : ServeEvery;
        for (int k = 0; k < count; ++k) {
            double x = 0; // [cm] depth position
            bool ok = p.Single(m_layout.stampByteCountProfiles + int64_t(k) * 4, x);
            x /= 100.0; // [m]
            if (m_ipUnits)
                x = ConvertUnits(0, false, x);
            Number(x, text);
            for (const Column& c : columns) {
                double value = 0;
                ok = ok && p.Value(*c.curve, k, c.curve->num6 ? 2 : 4, value);
                text += m_separator;
                Number(ToCurrentSystem(c, value), text);
            }
            if (!ok) {
                ShowError(TranslateText(QStringLiteral("read error from")) + QLatin1Char(' ')
                    + m_layout.profileFile);
                result = AsciiExportResult::ReadFailed;
                return false;
            }
            out.EndLine();
            if ((k + 1) % every == 0 && !Step(k + 1)) {
                result = AsciiExportResult::Aborted;
                return false;
            }
        }
        if (!Step(count)) {
            result = AsciiExportResult::Aborted;
            return false;
        }
        return true;
    }

private:
    const ResultFilesLayout& m_layout;
    const ExportFormat& m_format;
    const AsciiExportProgress& m_progress;
    std::optional<ScientificPattern> m_scientific;
    std::string m_separator;
    bool m_ipUnits;
};

} // namespace

const QStringList& ExportDatePatterns()
{
    static const QStringList patterns { QStringLiteral("hhhhh"), QStringLiteral("dd/mm/yyyy hh:MM"),
        QStringLiteral("mm/dd/yyyy hh:MM"), QStringLiteral("yyyy-mm-dd hh:MM"),
        QStringLiteral("dd/mm/yyyy hh:MM:ss"), QStringLiteral("mm/dd/yyyy hh:MM:ss"),
        QStringLiteral("yyyy-mm-dd hh:MM:ss"), QStringLiteral("yyyy-mm-dd'T'hh:MM:ss") };
    return patterns;
}

const QStringList& ExportValueFormats()
{
    static const QStringList formats { QStringLiteral("0.0000000E+0000"), QStringLiteral("0.00###########"),
        QStringLiteral("0.#######"), QStringLiteral("0.000000000E+0000"), QStringLiteral("0.00####E+00") };
    return formats;
}

const QStringList& ExportSeparators()
{
    static const QStringList separators { QStringLiteral("   "), QStringLiteral("\t"), QStringLiteral(";"),
        QStringLiteral(",") };
    return separators;
}

QString SeparatorForOptions(const QString& separator)
{
    return (QLatin1Char('\'') + separator + QLatin1Char('\'')).left(4);
}

QString SeparatorFromOptions(const QString& stored)
{
    return QString(stored).remove(QLatin1Char('\''));
}

QString CheckAsciiSelection(const AsciiSelection& s)
{
    const bool courses = !s.coursesColumns.empty();
    const bool profiles = !s.profilesColumns.empty();
    if (!courses && !profiles)
        return TranslateText(QStringLiteral("No Courses/Profiles for ASCII-Export have been defined"));
    if (courses && s.coursesFileName.isEmpty())
        return TranslateText(QStringLiteral("File for Courses is not defined"));
    if (courses && s.coursesFileName == s.profilesFileName)
        return TranslateText(QStringLiteral("Files for Courses and Profiles must have different names"));
    if (profiles && s.profilesFileName.isEmpty())
        return TranslateText(QStringLiteral("File for Profile not defined"));
    return {};
}

std::vector<int> CoursesOfBatchMask(const QString& mask, int courseCount)
{
    std::vector<bool> checked(static_cast<std::size_t>(std::max(courseCount, 0)), false);
    const int n = std::min(static_cast<int>(mask.size()), courseCount);
    for (int k = 1; k <= n; ++k)
        if (mask[k - 1] == QLatin1Char('1'))
            checked[static_cast<std::size_t>(courseCount - k)] = true;
    std::vector<int> indexes;
    for (int i = 0; i < courseCount; ++i)
        if (checked[static_cast<std::size_t>(i)])
            indexes.push_back(i);
    return indexes;
}

QString BatchCoursesFileName(const QString& projectFileName, int casePosition)
{
    // The extension is what follows the last "." of the file's own name.
    const qsizetype slash = projectFileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = projectFileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > slash ? projectFileName.left(dot) : projectFileName;
    return stem + QStringLiteral("_") + QString::number(casePosition) + QStringLiteral(".asc");
}

AsciiExportResult ExportBatch(const ResultFilesLayout& layout, AsciiSelection selection, const QString& mask,
    const QString& projectFileName, int casePosition, const ExportFormat& format, double startDateTime)
{
    selection.coursesColumns = CoursesOfBatchMask(mask, static_cast<int>(layout.courseCurves.size()));
    if (selection.coursesFileName.isEmpty())
        selection.coursesFileName = BatchCoursesFileName(projectFileName, casePosition);
    const QString warning = CheckAsciiSelection(selection);
    if (!warning.isEmpty()) {
        ShowMessageBox(nullptr, warning, TranslateText(QStringLiteral("Warning")),
            MessageStyle::IconWarning | MessageStyle::Ok);
        return AsciiExportResult::Unchosen;
    }
    return ExportAscii(layout, selection, format, startDateTime, false);
}

AsciiExportResult ExportAscii(const ResultFilesLayout& layout, const AsciiSelection& selection,
    const ExportFormat& format, double startDateTime, bool askOverwrite, const AsciiExportProgress& progress)
{
    const std::vector<Column> courses = Columns(selection.coursesColumns, layout.courseCurves);
    const std::vector<Column> profiles = Columns(selection.profilesColumns, layout.profileCurves);
    const bool wantCourses = !courses.empty();
    const bool wantProfiles = !profiles.empty();

    ResultFile v, p;
    if ((wantCourses && !v.Open(layout.courseFile, layout.computingDateStamp))
        || (wantProfiles && !p.Open(layout.profileFile, layout.computingDateStamp))) {
        ShowError(TranslateText(QStringLiteral("Result file could not be opened")));
        return AsciiExportResult::Refused;
    }

    Output courseOut, profileOut;
    AsciiExportResult result = AsciiExportResult::Written;
    if (wantCourses
        && (result = courseOut.Create(selection.coursesFileName, askOverwrite)) != AsciiExportResult::Written)
        return result;
    if (wantProfiles
        && (result = profileOut.Create(selection.profilesFileName, askOverwrite))
            != AsciiExportResult::Written)
        return result;

    // Both files are written before either replaces anything: a profile file that ends before its values
    // leaves the old course file as it was.
    const Export run(layout, format, progress);
    if (wantCourses && !run.Courses(v, courses, startDateTime, courseOut))
        return AsciiExportResult::Aborted;
    if (wantProfiles && !run.Profiles(p, profiles, !wantCourses, profileOut, result))
        return result;
    if (wantCourses && (result = courseOut.Commit()) != AsciiExportResult::Written)
        return result;
    if (wantProfiles)
        return profileOut.Commit();
    return AsciiExportResult::Written;
}

bool OpenResultFile(const ResultFilesLayout& layout, ResultKind kind)
{
    const bool courses = kind == ResultKind::Courses;
    const QString name = courses ? layout.courseFile : layout.profileFile;
    const bool defined = courses ? !layout.courseCurves.empty() : !layout.profileCurves.empty();
    const QFileInfo info(name);
    if (!defined || !info.isFile() || info.size() == 0) {
        ShowError(TranslateText(QStringLiteral("No calculation results available.")));
        return false;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(TranslateText(QStringLiteral("read error from"))
            + QStringLiteral(" %1 (%2)").arg(name).arg(int(file.error())));
        return false;
    }
    file.close();
    ResultFile check;
    if (!check.Open(name, layout.computingDateStamp)) {
        ShowError(TranslateText(QStringLiteral("Result file could not be opened")));
        return false;
    }
    return true;
}

bool ReadResultColumn(
    std::vector<double>& values, const ResultFilesLayout& layout, ResultKind kind, int column)
{
    values.clear();
    const bool courses = kind == ResultKind::Courses;
    const std::vector<ExportCurve>& curves = courses ? layout.courseCurves : layout.profileCurves;
    if (column < -1 || column >= int(curves.size()))
        return false;
    if (!OpenResultFile(layout, kind))
        return false;
    ResultFile file;
    if (!file.Open(courses ? layout.courseFile : layout.profileFile, layout.computingDateStamp))
        return false;
    const int32_t count = courses ? layout.elementCountCourses : layout.elementCountProfiles;
    // The time and depth columns are 4-byte floats; curves as the run stored them.
    ExportCurve curve;
    if (column == -1)
        curve.position = courses ? layout.stampByteCountCourses : layout.stampByteCountProfiles;
    else
        curve = curves[size_t(column)];
    const int64_t stride = courses ? layout.blockCountCourses : (curve.num6 ? 2 : 4);
    values.reserve(size_t(std::max(count, 0)));
    for (int32_t k = 0; k < count; ++k) {
        double value = 0;
        if (!file.Value(curve, k, stride, value)) {
            values.clear();
            return false;
        }
        // Depths are stored in cm.
        values.push_back(!courses && column == -1 ? value / 100.0 : value);
    }
    return true;
}

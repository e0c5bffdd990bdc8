// SPDX-License-Identifier: MIT
// Readers of test reference years (1990/1991, 2004, 2011), EPW, IWEC, WET and KLI climate files.
#include "ClimateReaders.h"

#include "ClimateText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Header lines before the records of a TRY 1990/1991, a WET and a KLI file.
constexpr int kTryHeaderLines = 24;
constexpr int kWetHeaderLines = 21;
constexpr int kKliHeaderLines = 3;
// Line of an EPW file that holds the ground temperatures.
constexpr int kEpwGroundLine = 4;
constexpr int kEpwPeriodsLine = 8; // DATA PERIODS
// Row position of a WET record from which the wind shares are kept as 20 signed bytes.
constexpr int kWetSharePosition = 17;

struct FileCloser {
    void operator()(std::FILE* f) const
    {
        if (f != nullptr)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

// Reads token after token from a text in which blanks, tabs, CR and LF (and an optional extra
// character) end a token. Runs of token ends give no empty tokens.
class TokenCursor {
public:
    TokenCursor(std::string& text, char extra = 0)
        : m_text(text)
        , m_extra(extra)
    {
    }

    bool IsEnd(char c) const
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0' || (m_extra != 0 && c == m_extra);
    }
    // Moves to the next token's first character; false at the end of the text.
    bool SkipEnds()
    {
        while (m_pos < m_text.size() && IsEnd(m_text[m_pos]))
            ++m_pos;
        return m_pos < m_text.size();
    }
    // The next token; the position is left after its terminating character. Throws -31 when the
    // text ends inside a record.
    std::string_view Next()
    {
        if (!SkipEnds())
            throw ClimateError(ClimateColumnsDoNotMatch);
        const size_t start = m_pos;
        while (m_pos < m_text.size() && !IsEnd(m_text[m_pos]))
            ++m_pos;
        std::string_view token(m_text.data() + start, m_pos - start);
        if (m_pos < m_text.size())
            ++m_pos; // past the terminator
        return token;
    }
    float NextFloat() { return static_cast<float>(parseLeadingDouble(Next())); }
    size_t Position() const { return m_pos; }
    // The line (counted from 1) of the current position: LF, CR LF or a lone CR end a line. Counted on
    // from the last position asked for, so a pass through the text costs one scan.
    int Line()
    {
        if (m_pos < m_linePos) {
            m_linePos = 0;
            m_line = 1;
        }
        for (; m_linePos < m_pos && m_linePos < m_text.size(); ++m_linePos) {
            const char c = m_text[m_linePos];
            if (c == '\n' || (c == '\r' && (m_linePos + 1 >= m_text.size() || m_text[m_linePos + 1] != '\n')))
                ++m_line;
        }
        return m_line;
    }
    void SetPosition(size_t pos) { m_pos = std::min(pos, m_text.size()); }
    std::string& Text() { return m_text; }

private:
    std::string& m_text;
    char m_extra;
    size_t m_pos = 0;
    size_t m_linePos = 0; // position up to which lines are counted
    int m_line = 1; // line of m_linePos
};

// The rest of the file without trailing tabs, LF and CR.
std::string readTrimmedRest(std::FILE* file)
{
    std::string text = readRest(file);
    int length = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(INT32_MAX)));
    trimLineEnd(&length, text.data());
    text.resize(static_cast<size_t>(length));
    return text;
}

// Physical lines of a text (LF, CR LF or CR end a line), each with its number counted from 1.
std::vector<std::pair<int, std::string>> splitLines(const std::string& text)
{
    std::vector<std::pair<int, std::string>> lines;
    size_t start = 0;
    int number = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.emplace_back(number++, text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.emplace_back(number, text.substr(start));
    return lines;
}

// The same lines as views into the text, which must outlive them: no string per line.
std::vector<std::pair<int, std::string_view>> splitLineViews(const std::string& text)
{
    std::vector<std::pair<int, std::string_view>> lines;
    lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t start = 0;
    int number = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.emplace_back(number++, std::string_view(text).substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.emplace_back(number, std::string_view(text).substr(start));
    return lines;
}

void skipLines(std::FILE* file, int count)
{
    for (int i = 0; i < count; ++i)
        if (!readLine(file))
            return;
}

// A number read as by stream extraction; NaN when the text holds none (the site checks then
// reject it).
double wordNumber(const std::string& word)
{
    const auto v = extractNumber(word);
    return v ? *v : std::nan("");
}

// Truncation of a file value to int without undefined behaviour for NaN or huge values.
int truncToInt(double v)
{
    if (!(v > -2147483648.0 && v < 2147483647.0))
        return 0;
    return static_cast<int>(v);
}

int roundToInt(double v)
{
    return truncToInt(std::trunc(v + 0.5));
}

bool isTry2015Layout(const std::string& line2Upper, const std::string& line3Upper)
{
    // The 2015/2017 layout gives Lambert coordinates ("Rechtswert", "Hochwert") in place of a
    // station line with degrees.
    return line2Upper.rfind("RECHTSWERT", 0) == 0 || line3Upper.rfind("HOCHWERT", 0) == 0;
}

} // namespace

int tryFileYear(const char* fileName)
{
    if (fileName == nullptr)
        return ClimateFileNotFound;
    FilePtr file(OpenRegularFile(fileName));
    if (!file)
        return ClimateFileNotFound;
    std::string lines[3];
    std::string last;
    for (auto& line : lines) {
        const auto l = readLine(file.get());
        if (!l)
            break;
        line = *l;
        last = *l;
    }
    const std::string third = upperAscii(last);
    if (isTry2015Layout(upperAscii(lines[1]), upperAscii(lines[2])))
        return 2015;
    if (contains(third, "METER"))
        return contains(third, "GRAD") ? 1990 : 2011;
    return contains(third, "GRAD") ? 1991 : 2004;
}

// ---- TRY 1990 / 1991 ---------------------------------------------------------------------------------

TRYClimate::TRYClimate(std::string name)
    : VAClimate(std::move(name))
{
}

int TRYClimate::setTryParameters(double p0, double p1, double p2, double p3, double p4, double p5, double p6,
    double p7, double p8, double p9)
{
    try {
        setParameters(p0, p1, p2, p3, p4, p5);
        setHeight(p6);
        setLatitude(p7);
        setLongitude(p8);
        setTimeZone(p9);
    } catch (const ClimateError& e) {
        return e.Code();
    }
    return 0;
}

bool TRYClimate::readHeader(std::FILE* file)
{
    (void)readLine(file);
    const std::string line2 = readLine(file).value_or("");
    stationName = line2.size() > 9 ? line2.substr(9) : std::string();
    const std::string line3 = upperAscii(readLine(file).value_or(""));
    std::vector<std::string> words = splitWords(line3);
    isTry1991 = !contains(line3, "METER");
    if (!isTry1991) {
        bool latitudeSeen = false;
        for (size_t i = 0; i < words.size(); ++i) {
            if (words[i] == "GRAD") {
                const double v = i > 0 ? wordNumber(words[i - 1]) : std::nan("");
                const bool hasNext = i + 1 < words.size();
                if (!latitudeSeen) {
                    latitudeSeen = true;
                    setHeaderSite(SiteValue::Latitude, hasNext && contains(words[i + 1], "S.") ? -v : v, 3);
                } else {
                    setHeaderSite(SiteValue::Longitude, hasNext && contains(words[i + 1], "W.") ? -v : v, 3);
                }
                ++i; // the word after "GRAD" is passed over
            } else if (words[i] == "METER") {
                setHeaderSite(SiteValue::Height, i > 0 ? wordNumber(words[i - 1]) : std::nan(""), 3);
                ++i;
            }
        }
    } else {
        const std::string line4 = upperAscii(readLine(file).value_or(""));
        const size_t firstOfLine4 = words.size(); // the words from here on stand on line 4
        for (auto& w : splitWords(line4))
            words.push_back(std::move(w));
        for (size_t i = 0; i < words.size(); ++i) {
            const bool hasNext = i + 1 < words.size();
            const double next = hasNext ? wordNumber(words[i + 1]) : std::nan("");
            const int line = i + 1 >= firstOfLine4 ? 4 : 3; // where the value stands
            if (words[i] == "BREITE:") {
                setHeaderSite(SiteValue::Latitude, next, line);
                ++i;
            } else if (words[i] == "LAENGE:") {
                setHeaderSite(SiteValue::Longitude, next, line);
                ++i;
            } else if (words[i] == "STATIONSHOEHE") {
                setHeaderSite(SiteValue::Height, next, line);
                ++i;
            }
        }
    }
    static constexpr int kPositions[][2] = { { 0, CI }, { 1, WD }, { 2, WS }, { 3, WV }, { 5, RN },
        { 6, PSTA }, { 7, TA }, { 8, HREL }, { 9, ISDH }, { 10, ISD }, { 12, ILTH }, { 13, ILAH } };
    setColumnsAt(kPositions);
    startRowLayout(14);
    return true;
}

void TRYClimate::readData(std::FILE* file)
{
    std::rewind(file);
    skipLines(file, kTryHeaderLines);
    std::string text = readTrimmedRest(file);
    allocateRowBuffers();
    beginRows();
    TokenCursor cursor(text);
    const int width = rowWidth;
    while (cursor.SkipEnds()) {
        const int line = kTryHeaderLines + cursor.Line();
        // c and three two-character fields (1990), or c and 5 more characters (1991), are not used.
        cursor.SetPosition(cursor.Position() + (isTry1991 ? 6 : 7));
        for (int p = 0; p < 4; ++p)
            currentRow[static_cast<size_t>(p)] = cursor.NextFloat();
        // A one-character field with its blank follows the token end of the fourth value.
        cursor.SetPosition(cursor.Position() + 2);
        for (int p = 5; p <= width - 4; ++p)
            currentRow[static_cast<size_t>(p)] = cursor.NextFloat();
        // The terrestrial radiation carries its sign 9 characters into the field of position 11.
        const size_t q = cursor.Position();
        char sign = '+';
        if (q + 9 < text.size() && (text[q + 9] == '+' || text[q + 9] == '-')) {
            sign = text[q + 9];
            text[q + 9] = ' ';
        }
        for (int p = width - 3; p <= width - 1; ++p)
            currentRow[static_cast<size_t>(p)] = cursor.NextFloat();
        if (sign == '-')
            currentRow[static_cast<size_t>(width - 2)] = -currentRow[static_cast<size_t>(width - 2)];
        // The relative humidity stands in percent, as in the other test reference years; rows hold a
        // fraction.
        currentRow[static_cast<size_t>(columnIndex[HREL])] *= 0.01f;
        appendCurrentRow(line);
    }
    finishRows();
}

// ---- TRY 2004 -----------------------------------------------------------------------------------------

TRY2004Climate::TRY2004Climate(std::string name)
    : TRYClimate(std::move(name))
{
}

bool TRY2004Climate::readHeader(std::FILE*)
{
    static constexpr int kColumns[10] = { CI, WD, WS, TA, PSTA, HREL, ISDH, ISD, ILAH, ILTH };
    setColumnsInOrder(kColumns);
    rowWidth = 10;
    firstRowOffset = readOffset = 0;
    storeSize = 8761 * rowWidth * 4;
    return true;
}

void TRY2004Climate::readData(std::FILE* file)
{
    std::rewind(file);
    const std::string text = readTrimmedRest(file);
    allocateRowBuffers();
    beginRows();
    for (const auto& [number, line] : splitLines(text)) {
        if (line.empty())
            continue;
        // Fixed character columns, numbered from 1 (from = first - 1, to = last).
        currentRow[0] = std::min(columnFloat(line, 20, 23) * 0.125f, 1.0f); // cloud eighths
        currentRow[1] = columnFloat(line, 24, 28);
        currentRow[2] = columnFloat(line, 29, 36);
        currentRow[3] = columnFloat(line, 37, 44);
        currentRow[4] = columnFloat(line, 45, 53);
        currentRow[5] = columnFloat(line, 62, 66) * 0.01f; // percent
        currentRow[6] = columnFloat(line, 71, 76);
        currentRow[7] = columnFloat(line, 77, 82);
        currentRow[8] = columnFloat(line, 85, 90);
        currentRow[9] = columnFloat(line, 91, 97);
        appendCurrentRow(number);
    }
    finishRows();
}

// ---- TRY 2011 -----------------------------------------------------------------------------------------

TRY2011Climate::TRY2011Climate(std::string name)
    : TRY2004Climate(std::move(name))
{
}

bool TRY2011Climate::readHeader(std::FILE* file)
{
    resetColumns();
    (void)readLine(file);
    const std::string line2 = readLine(file).value_or("");
    // Station name: from the 10th character to before the first three blanks, at most the 42nd.
    {
        std::string name;
        if (line2.size() > 9) {
            size_t end = std::min<size_t>(line2.size(), 42);
            const size_t blanks = line2.find("   ", 9);
            if (blanks != std::string::npos && blanks < end)
                end = blanks;
            name = line2.substr(9, end - 9);
        }
        stationName = name;
    }
    const std::string line3raw = readLine(file).value_or("");
    const std::string line3 = upperAscii(line3raw);
    if (isTry2015Layout(upperAscii(line2), line3))
        return false; // the 2015/2017 layout is not read
    const std::vector<std::string> words = splitWords(line3);
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "B.") {
            double v = std::nan("");
            if (i >= 2)
                parseCoordinate(words[i - 2], &v);
            setHeaderSite(SiteValue::Latitude, v, 3);
            i += 3;
        }
        if (i < words.size() && words[i] == "L.") {
            double v = std::nan("");
            if (i >= 2)
                parseCoordinate(words[i - 2], &v);
            setHeaderSite(SiteValue::Longitude, v, 3);
            i += 2;
        }
        if (i < words.size() && words[i] == "METER") {
            setHeaderSite(SiteValue::Height, i >= 1 ? wordNumber(words[i - 1]) : std::nan(""), 3);
            i += 1;
        }
    }
    std::rewind(file);
    std::string heading;
    std::string previous;
    bool found = false;
    m_headerLines = 0;
    for (int n = 0; n < 150; ++n) {
        const auto l = readLine(file);
        if (!l)
            break;
        ++m_headerLines;
        const std::string line = chompLine(*l);
        if (line == "***") {
            heading = previous;
            found = true;
            break;
        }
        previous = line;
    }
    if (!found)
        heading = previous; // line 150, or the last line of a shorter file
    static const std::pair<const char*, int> kWords[] = { { "RG", RG }, { "IS", IS }, { "MM", TIME },
        { "N", CI }, { "WR", WD }, { "WG", WS }, { "T", TA }, { "P", PSTA }, { "X", X }, { "RF", HREL },
        { "W", W }, { "B", ISDH }, { "D", ISD }, { "IK", IK }, { "A", ILAH }, { "E", ILTH }, { "IL", IL } };
    rowWidth = 0;
    for (const auto& word : splitWords(upperAscii(heading))) {
        for (const auto& [text, column] : kWords) {
            if (word == text) {
                columnIndex[static_cast<size_t>(column)] = rowWidth++;
                break;
            }
        }
    }
    firstRowOffset = readOffset = 0;
    storeSize = rowWidth * 35044;
    return true;
}

void TRY2011Climate::readData(std::FILE* file)
{
    std::string text = readTrimmedRest(file);
    allocateRowBuffers();
    beginRows();
    if (rowWidth == 0) {
        finishRows();
        return;
    }
    TokenCursor cursor(text);
    int fileYear = 2011;
    bool haveBase = false;
    int64_t base = 0;
    int64_t previous = 0;
    const int timePos = columnIndex[TIME];
    while (cursor.SkipEnds()) {
        const int line = m_headerLines + cursor.Line();
        for (int p = 0; p < rowWidth; ++p) {
            if (p == timePos) {
                const double mm = parseLeadingDouble(cursor.Next());
                const double dd = parseLeadingDouble(cursor.Next());
                const double hh = parseLeadingDouble(cursor.Next());
                int64_t t = -1;
                int code = dateToSeconds(truncToInt(dd), truncToInt(mm), fileYear, hh, false, &t);
                if (code == 0 && haveBase && t < previous) {
                    ++fileYear; // January after December: the next year
                    code = dateToSeconds(truncToInt(dd), truncToInt(mm), fileYear, hh, false, &t);
                }
                if (code != 0)
                    throw ClimateError(static_cast<ClimateErrorCode>(code));
                if (!haveBase) {
                    base = t - 3600;
                    haveBase = true;
                }
                previous = t;
                currentRow[static_cast<size_t>(p)] = static_cast<float>(double(t - base) / 3600.0);
            } else {
                currentRow[static_cast<size_t>(p)] = cursor.NextFloat();
            }
        }
        if (hasColumn(CI))
            currentRow[static_cast<size_t>(columnIndex[CI])]
                = std::min(currentRow[static_cast<size_t>(columnIndex[CI])] * 0.125f, 1.0f);
        if (hasColumn(HREL))
            currentRow[static_cast<size_t>(columnIndex[HREL])] *= 0.01f;
        appendCurrentRow(line);
    }
    finishRows();
}

// ---- EPW ----------------------------------------------------------------------------------------------

EPWClimate::EPWClimate(std::string name)
    : VAClimate(std::move(name))
{
    int opened = ClimateOk;
    FilePtr file(openOwnFile(opened));
    if (file)
        parseHeader(file.get()); // a header check failure ends the construction with its code
}

namespace {

std::string withoutChars(std::string text, const char* chars)
{
    std::string out;
    for (char c : text)
        if (std::strchr(chars, c) == nullptr)
            out.push_back(c);
    return out;
}

const std::string& fieldOr(const std::vector<std::string>& fields, size_t i)
{
    static const std::string empty;
    return i < fields.size() ? fields[i] : empty;
}

} // namespace

bool EPWClimate::readHeader(std::FILE* file)
{
    // The header is read once, by the constructor when the file was there; reading the data again
    // only lays out the columns again (reading a year removes the rain column of a short line).
    if (!m_headerParsed)
        parseHeader(file);
    if (!headerAccepted && periodDeclared) {
        // A data period other than one record an hour through the climate year (a few days of
        // observations): the rows could not be stepped through as a year. The header is refused as any
        // other, and the period's line is named.
        refuseLine(kEpwPeriodsLine, ClimateUnspecifiedError,
            "the data period is not one record an hour from 1/1 to 12/31");
    }
    if (!headerAccepted)
        return false;
    static constexpr int kColumns[13] = { ISD, ISDH, TA, HREL, PSTA, WD, WS, ILAH, CI, RN, ISDN, ISGH, TIME };
    setColumnsInOrder(kColumns);
    startRowLayout(13);
    return true;
}

void EPWClimate::parseHeader(std::FILE* file)
{
    groundTemps.clear();
    groundTempCount = 0;
    headerAccepted = false;
    periodDeclared = false;
    constexpr int kLine = 1 << 20; // header lines of any length stay one line
    std::vector<std::string> location;
    splitString(chompLine(readLine(file, kLine).value_or("")), location, ",");
    stationName = fieldOr(location, 1);
    applyHeaderStation(wordNumber(fieldOr(location, 7)), wordNumber(fieldOr(location, 6)),
        wordNumber(fieldOr(location, 9)), wordNumber(fieldOr(location, 8)), 1);
    skipLines(file, 2);
    std::vector<std::string> ground;
    splitString(chompLine(readLine(file, kLine).value_or("")), ground, ",");
    const int declared = parseLeadingInt(fieldOr(ground, 1));
    // Only depths whose record of 16 fields is complete on the line are taken: a count beyond the
    // fields given is no reason to allocate, and a short record is not a depth with twelve months.
    // A depth or temperature that is not a finite number is no data: the header is refused at line 4.
    auto groundValue = [&](size_t i) {
        const auto v = static_cast<float>(parseLeadingDouble(fieldOr(ground, i)));
        requireFinite(v, kEpwGroundLine);
        return v;
    };
    for (int k = 0; k < declared && size_t(17 + 16 * k) < ground.size(); ++k) {
        EpwGroundTemperature entry;
        entry.depth = groundValue(size_t(2 + 16 * k));
        for (int m = 0; m < 12; ++m)
            entry.monthly[static_cast<size_t>(m)] = groundValue(size_t(6 + 16 * k + m));
        groundTemps.push_back(entry);
    }
    groundTempCount = static_cast<int>(groundTemps.size());
    skipLines(file, 3);
    std::vector<std::string> periods;
    splitString(readLine(file, kLine).value_or(""), periods, ",");
    m_headerParsed = true;
    if (periods.size() < 7)
        return;
    periodDeclared = true;
    const std::string perHour = withoutChars(periods[2], " ");
    const std::string from = withoutChars(periods[5], " ");
    const std::string to = withoutChars(periods[6], " \r\n");
    headerAccepted = perHour == "1" && from == "1/1" && to == "12/31";
}

void EPWClimate::readData(std::FILE* file)
{
    std::rewind(file);
    skipLines(file, 8);
    std::string text = readRest(file);
    {
        int length = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(INT32_MAX)));
        trimLineEnd(&length, text.data());
        text.resize(static_cast<size_t>(length));
    }
    const auto lines = splitLineViews(text);
    allocateRowBuffers();
    beginRows();
    m_lastDataLine = 0;
    m_firstGapLine = 0;
    constexpr int kHeaderLines = 8;
    auto fieldCount = [](std::string_view line) {
        return static_cast<size_t>(std::count(line.begin(), line.end(), ',')) + 1;
    };
    // Blanks and tabs only end tokens: a line that holds nothing else holds no record, as an empty line.
    auto isBlank
        = [](std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; };
    // The number of fields that most data lines have is the file's (a tie goes to the larger count): it
    // decides how many fields every line has and whether the precipitation fields exist. One odd line,
    // a last line cut short or one with a comma after its last field, cannot make the whole file's
    // count; the line that differs is the one refused.
    size_t n = 0;
    {
        std::vector<std::pair<size_t, int>> counts; // (fields, lines), a handful of entries
        int most = 0;
        for (const auto& entry : lines) {
            const std::string_view line = entry.second;
            if (isBlank(line))
                continue;
            const size_t fields = fieldCount(line);
            auto it = std::find_if(
                counts.begin(), counts.end(), [&](const auto& c) { return c.first == fields; });
            if (it == counts.end())
                it = counts.insert(counts.end(), { fields, 0 });
            const int seen = ++it->second;
            if (seen > most || (seen == most && fields > n)) {
                most = seen;
                n = fields;
            }
        }
    }
    if (n <= 34)
        columnIndex[RN] = -1;
    const bool hasRain = hasColumn(RN);
    auto put = [this](int column, double v) {
        currentRow[static_cast<size_t>(columnIndex[static_cast<size_t>(column)])] = static_cast<float>(v);
    };
    int fileYear = 1991;
    bool first = true;
    int64_t base = 0;
    int64_t previous = 0;
    int64_t beforePrevious = 0;
    int previousLine = 0; // file lines of the last two records read (0: none yet)
    int pastYearEndLine = 0; // file line of a record past the end of 31 December (0: none)
    int beforePreviousLine = 0;
    // The fields of a line as views into it, one list for all lines: a year of lines is read without
    // a string per field.
    std::vector<std::string_view> fields;
    for (const auto& [number, line] : lines) {
        if (isBlank(line))
            continue;
        const int fileLine = number + kHeaderLines;
        m_lastDataLine = fileLine;
        fields.clear();
        for (size_t start = 0;;) {
            const size_t comma = line.find(',', start);
            fields.emplace_back(std::string_view(line).substr(
                start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        // A line with fewer fields than the others is cut short (a broken download, a damaged copy): its
        // values would be read from the wrong fields or not at all.
        if (fields.size() < n)
            refuseLine(fileLine, ClimateColumnsDoNotMatch,
                std::to_string(fields.size()) + " fields where the file's lines have " + std::to_string(n));
        // Empty fields are fields: every value keeps its index.
        auto has = [&](size_t i) { return i < fields.size() && i < n; };
        // A field read as a number (empty: 0); "nan", "inf" and numbers beyond the range are no data.
        auto number_ = [&](size_t i) {
            const double v = has(i) ? parseLeadingDouble(fields[i]) : 0.0;
            requireFinite(v, fileLine);
            return v;
        };
        // A measured value that is empty, not a number or the format's missing-value code.
        auto measured = [&](size_t i, double missingAtOrAbove, ClimateErrorCode code) {
            const auto v = has(i) ? parseStrictDouble(fields[i]) : std::nullopt;
            if (!v || *v >= missingAtOrAbove) {
                refuseLine(fileLine, code, "field " + std::to_string(i + 1) + " missing");
            }
            return *v;
        };
        const int monthField = roundToInt(number_(1));
        const int dayField = roundToInt(number_(2));
        if (monthField < 1 || monthField > 12) {
            refuseLine(fileLine, ClimateInvalidMonth, "month out of 1..12");
        }
        if (std::fabs(number_(1) - 2.0) < 1e-10 && std::fabs(number_(2) - 29.0) < 1e-10)
            continue; // the climate calendar has no 29 February
        // A record after one that ended past 31 December: that one belongs to the next year, and with it
        // every later record would move a year on, so that none of them could be seen out of order and
        // stepping would stand still from here. The line that ran past the year is named.
        if (pastYearEndLine > 0)
            refuseLine(pastYearEndLine, ClimateInvalidDate, "a time after the end of 31 December");
        if (first)
            fileYear = truncToInt(number_(0));
        const double hourField = number_(3);
        const double minuteField = number_(4);
        // The hours of a day are 1..24 (or 0..23): an hour of 25 is no hour of the day, wherever it stands.
        if (hourField > 24.0)
            refuseLine(fileLine, ClimateInvalidDate, "an hour past 24");
        put(TA, measured(6, 99.9 - 1e-9, ClimateMissingTemperature));
        put(HREL, measured(8, 999.0, ClimateMissingRelHumidity) * 0.01);
        put(PSTA, measured(9, 999999.0, ClimateUnspecifiedError) * 0.01);
        put(ILAH, number_(12));
        double global = number_(13);
        if (std::fabs(global - 9999.0) < 1e-10)
            global = 0.0;
        put(ISGH, global);
        double direct = number_(14);
        if (direct >= 9999.0 || direct < 0.0)
            direct = 0.0;
        put(ISDN, direct);
        double diffuse = number_(15);
        if (diffuse >= 9999.0 || diffuse < 0.0)
            diffuse = 0.0;
        put(ISD, diffuse);
        put(ISDH, global - diffuse);
        put(WD, measured(20, 999.0, ClimateUnspecifiedError));
        put(WS, measured(21, 999.0, ClimateUnspecifiedError));
        if (has(23)) {
            const double opaque = number_(23);
            put(CI, opaque == 99.0 ? -1.0 : opaque / 10.0);
        }
        if (hasRain) {
            double rainValue = 0.0;
            if (has(33)) {
                rainValue = number_(33);
                if (std::fabs(rainValue - 999.0) < 1e-10 || rainValue <= 1e-10)
                    rainValue = 0.0;
            }
            if (has(34)) {
                const double hours = number_(34);
                if (std::fabs(hours - 99.0) >= 1e-10 && std::fabs(hours) >= 1e-10)
                    rainValue /= hours;
            }
            put(RN, rainValue);
        }
        // Time: hour 24 minute 60 belongs to hour 1 of the next day.
        int dayNo = dayField;
        int monthNo = monthField;
        double h = hourField + minuteField / 60.0;
        if (h > 24.0) {
            h = minuteField / 60.0;
            ++dayNo;
        }
        static constexpr int kDays[13] = { 0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
        if (monthNo >= 1 && monthNo <= 12 && dayNo > kDays[monthNo]) {
            dayNo = 1;
            ++monthNo;
        }
        if (monthNo > 12) {
            // The end of 31 December (hour 24 and minute 60 on 12/31, the last record of a file that counts
            // the end of each hour so) is 0:00 of 1 January of the next year.
            monthNo = 1;
            ++fileYear;
            pastYearEndLine = fileLine;
        }
        int64_t t = -1;
        const int code = dateToSeconds(dayNo, monthNo, fileYear, h, false, &t);
        if (code != 0) {
            refuseLine(fileLine, static_cast<ClimateErrorCode>(code), "date or hour not in the calendar");
        }
        // The records of a year from 1/1 to 12/31 follow each other in time. A record dated before the one
        // above it is out of order: stepping reads the rows by their time and would stand still from there
        // on. A record that repeats the time above it, or leaves an hour out, is read as it stands here (a
        // file that falls short of its year by it is refused by checkData). The line named is the one out of
        // place: the line above when this record still follows the one before that (the line above ran ahead,
        // as an hour of 25 does), else this line.
        if (!first && t < previous) {
            const bool aboveRanAhead = previousLine > 0 && beforePreviousLine > 0 && t >= beforePrevious;
            refuseLine(aboveRanAhead ? previousLine : fileLine, ClimateInvalidDate,
                aboveRanAhead ? "a time after that of the next line"
                              : "a time before that of the line above");
        }
        // A record more than an hour after the one above leaves an hour out; the first such line is named
        // when the file then falls short of its period.
        if (!first && t - previous > 3600 && m_firstGapLine == 0)
            m_firstGapLine = fileLine;
        if (first) {
            base = t - 3600;
            first = false;
        }
        beforePrevious = previous;
        beforePreviousLine = previousLine;
        previous = t;
        previousLine = fileLine;
        put(TIME, double(t - base) / 3600.0);
        appendCurrentRow(fileLine);
    }
    finishRows();
}

int EPWClimate::checkData()
{
    // The header's period runs from 1/1 to 12/31 an hour a record, and 29 February is passed over.
    // A file short of that period is no year either: refused as a header whose period does not hold,
    // naming where the records fall short: the line that stands where an hour was left out (the first
    // record more than an hour after the one above), else the first line missing after the file's last
    // data line (a file cut short).
    constexpr int kYearRows = 8760;
    if (rowCount < kYearRows) {
        faultyLine = m_firstGapLine > 0 ? m_firstGapLine : std::max(m_lastDataLine, kEpwPeriodsLine) + 1;
        return ClimateUnspecifiedError;
    }
    return VAClimate::checkData();
}

// ---- IWEC ---------------------------------------------------------------------------------------------

IWECClimate::IWECClimate(std::string name)
    : VAClimate(std::move(name))
{
}

namespace {

// A fixed-column whole number of an IWEC record (characters first..last, 0-based, blanks removed, as
// columnInt reads them). A field of letters without a digit ("nan", "inf") is no number: the file is
// refused at `lineNumber`. Letters beside digits are left to columnInt (the format's flags stand next to
// the values).
int iwecField(Outer& climate, const std::string& line, int first, int last, int lineNumber)
{
    bool letter = false;
    bool digit = false;
    for (int i = std::max(first, 0); i <= last && static_cast<size_t>(i) < line.size(); ++i) {
        const char c = line[static_cast<size_t>(i)];
        letter = letter || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        digit = digit || (c >= '0' && c <= '9');
    }
    if (letter && !digit)
        climate.refuseLine(lineNumber, ClimateUnspecifiedError, "a field of letters where a number belongs");
    return columnInt(line, first, last);
}

} // namespace

bool IWECClimate::readHeader(std::FILE* file)
{
    const std::string line = readLine(file).value_or("");
    if (line.size() < 5 || line.compare(1, 4, "IWEC") != 0)
        return false;
    auto charAt = [&line](size_t i) { return i < line.size() ? line[i] : ' '; };
    // Character positions below are 0-based (the format counts from 1).
    setHeaderSite(SiteValue::TimeZone, columnInt(line, 45, 48) + columnInt(line, 50, 51) / 60.0, 1);
    double lat = columnInt(line, 55, 56) + columnInt(line, 58, 59) / 60.0;
    if (charAt(53) == 'S' || charAt(53) == 's')
        lat = -lat;
    setHeaderSite(SiteValue::Latitude, lat, 1);
    double lon = columnInt(line, 63, 65) + columnInt(line, 67, 68) / 60.0;
    if (charAt(61) == 'W' || charAt(61) == 'w')
        lon = -lon;
    setHeaderSite(SiteValue::Longitude, lon, 1);
    setHeaderSite(SiteValue::Height, columnInt(line, 72, 75), 1);
    static constexpr int kColumns[8] = { ISD, ISDH, TA, HREL, PSTA, WD, WS, CI };
    setColumnsInOrder(kColumns);
    startRowLayout(8);
    return true;
}

void IWECClimate::readData(std::FILE* file)
{
    std::rewind(file);
    skipLines(file, 1);
    const std::string text = readTrimmedRest(file);
    std::vector<std::pair<int, std::string>> records; // line of the file, text
    for (auto& [number, line] : splitLines(text))
        if (!line.empty())
            records.emplace_back(number + 1, line); // after the header line
    allocateRowBuffers();
    beginRows();
    for (size_t r = 0; r < records.size(); ++r) {
        const auto& [lineNumber, line] = records[r];
        // Structured bindings are captured through references of their own (clang 14 cannot capture them).
        auto field = [&, &line = line, lineNumber = lineNumber](
                         int first, int last) { return iwecField(*this, line, first, last, lineNumber); };
        if (field(5, 6) == 2 && field(7, 8) == 29) {
            r += 23; // 29 February: its 24 hours are passed over
            continue;
        }
        const double isd = field(31, 34);
        currentRow[0] = static_cast<float>(isd);
        currentRow[1] = static_cast<float>(field(19, 22) - isd); // global - diffuse
        currentRow[2] = static_cast<float>(field(69, 72) * 0.1);
        currentRow[3] = static_cast<float>(field(81, 83) * 0.01);
        currentRow[4] = static_cast<float>(field(86, 89));
        currentRow[5] = static_cast<float>(field(92, 94));
        currentRow[6] = static_cast<float>(field(97, 99) / 10.0);
        currentRow[7] = static_cast<float>(field(61, 62) / 10.0);
        appendCurrentRow(lineNumber);
    }
    finishRows();
}

// ---- WET ----------------------------------------------------------------------------------------------

QORClimate::QORClimate(std::string name)
    : VAClimate(std::move(name))
{
}

int QORClimate::setWetParameters(double p0, double p1, double p2, double p3, double p4, double p5, double p6,
    double p7, double p8, double p9, int temperatureSelectionIn, bool keepVapourPressureIn,
    double fixedRelHumidityIn, int radiationSourceIn, int rainSourceIn)
{
    try {
        setParameters(p0, p1, p2, p3, p4, p5);
        setHeight(p6);
        setLatitude(p7);
        setLongitude(p8);
        setTimeZone(p9);
    } catch (const ClimateError& e) {
        return e.Code();
    }
    temperatureSelection = temperatureSelectionIn;
    keepVapourPressure = keepVapourPressureIn;
    fixedRelHumidity = fixedRelHumidityIn;
    radiationSource = radiationSourceIn;
    rainSource = rainSourceIn;
    return 0;
}

bool QORClimate::readHeader(std::FILE* file)
{
    skipLines(file, kWetHeaderLines);
    static constexpr int kPositions[][2] = { { 0, TA }, { 1, HREL }, { 2, PMSL }, { 3, ISGH }, { 4, ISDN },
        { 5, ISD }, { 6, ISM }, { 7, TBS }, { 8, TWS }, { 9, TGS }, { 11, TG05 }, { 12, TG1 }, { 13, WV },
        { 14, WD }, { 15, RN }, { 16, RM } };
    setColumnsAt(kPositions);
    startRowLayout(22);
    return true;
}

void QORClimate::readData(std::FILE* file)
{
    std::string text = readTrimmedRest(file);
    allocateRowBuffers();
    beginRows();
    TokenCursor cursor(text);
    static constexpr int kValueColumns[16]
        = { TA, TBS, TWS, TGS, TG05, TG1, ISGH, ISD, ISDN, HREL, PMSL, WV, RN, RN, RM, RM };
    while (cursor.SkipEnds()) {
        const int line = kWetHeaderLines + cursor.Line();
        for (int i = 0; i < 4; ++i)
            (void)cursor.Next();
        for (int column : kValueColumns)
            currentRow[static_cast<size_t>(columnIndex[static_cast<size_t>(column)])] = cursor.NextFloat();
        currentRow[static_cast<size_t>(columnIndex[ISM])]
            = currentRow[static_cast<size_t>(columnIndex[ISDN])];
        // Wind shares of the 16 directions (angle k pi/8), kept as signed bytes in positions 17..21.
        int8_t shares[20] = {};
        for (int k = 0; k < 17; ++k) {
            const double share = parseLeadingDouble(cursor.Next());
            requireFinite(share, line);
            const int v = truncToInt(share);
            shares[k] = static_cast<int8_t>(std::clamp(v, -128, 127));
        }
        std::memcpy(&currentRow[kWetSharePosition], shares, sizeof shares);
        // Mean direction of the shares as a vector sum, so that all of 0..360 degrees is reached.
        double x = 0.0;
        double y = 0.0;
        for (int k = 1; k <= 16; ++k) {
            x += std::cos(k * kPi / 8.0) * shares[k - 1];
            y += std::sin(k * kPi / 8.0) * shares[k - 1];
        }
        double direction = 0.0;
        if (std::fabs(x) > 1e-9 || std::fabs(y) > 1e-9) {
            direction = std::atan2(y, x) * 180.0 / kPi;
            if (direction < 0.0)
                direction += 360.0;
            if (direction >= 360.0 - 1e-9)
                direction = 0.0;
        }
        currentRow[static_cast<size_t>(columnIndex[WD])] = static_cast<float>(direction);
        appendCurrentRow(line, kWetSharePosition);
    }
    finishRows();
    if (radiationSource == 0)
        columnIndex[ISM] = -1;
}

int QORClimate::windShare(int i) const
{
    if (i < 1 || i > 16 || currentRow.size() < 22)
        return 0;
    int8_t shares[20];
    std::memcpy(shares, &currentRow[kWetSharePosition], sizeof shares);
    return shares[i - 1];
}

// ---- KLI ----------------------------------------------------------------------------------------------

Sorvane::Sorvane(std::string name)
    : VAClimate(std::move(name))
{
}

int Sorvane::setKliParameters(double temperatureShiftIn, int layout)
{
    setParameters(0, 0, 0, 0, 0, temperatureShiftIn);
    kliLayout = layout;
    return 0;
}

namespace {

// "d.m.y_h.x": five whole numbers as sscanf("%d.%d.%d_%d.%d") reads them.
bool parseKliStamp(const std::string& text, int numbers[5])
{
    static const char kSeparators[5] = { '.', '.', '_', '.', '\0' };
    size_t i = 0;
    for (int k = 0; k < 5; ++k) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        size_t j = i;
        if (j < text.size() && (text[j] == '-' || text[j] == '+'))
            ++j;
        const size_t digits = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        if (j == digits)
            return false;
        numbers[k] = parseLeadingInt(std::string_view(text).substr(i, j - i));
        i = j;
        if (kSeparators[k] != '\0') {
            if (i >= text.size() || text[i] != kSeparators[k])
                return false;
            ++i;
        }
    }
    return true;
}

} // namespace

bool Sorvane::readHeader(std::FILE* file)
{
    const std::string line1 = readLine(file).value_or("");
    if (line1.compare(0, 6, "$VELM$") != 0)
        return false;
    int stamp[5];
    if (line1.size() > 7 && parseKliStamp(line1.substr(7), stamp)) {
        int64_t seconds = -1;
        if (dateToSeconds(stamp[0], stamp[1], stamp[2], stamp[3] + stamp[4] / 24.0, false, &seconds) == 0)
            dataStartSeconds = seconds;
    }
    const std::string line2 = readLine(file).value_or("");
    if (line2.size() > 149) {
        const auto tokens = tokenize(std::string_view(line2).substr(149));
        if (tokens.size() >= 3) {
            setHeaderSite(SiteValue::Latitude, static_cast<float>(parseLeadingDouble(tokens[0].text)), 2);
            setHeaderSite(SiteValue::Longitude, static_cast<float>(parseLeadingDouble(tokens[1].text)), 2);
            setHeaderSite(SiteValue::Height, static_cast<float>(parseLeadingDouble(tokens[2].text)), 2);
        }
    }
    const std::string line3 = readLine(file).value_or("");
    if (const auto p = extractNumber(line3)) {
        requireFinite(static_cast<float>(*p), 3); // the station pressure [Pa]
        // 500..1100 hPa, as the pressure columns of every reader.
        if (!(*p >= 50000.0 && *p <= 110000.0))
            refuseLine(3, ClimatePressureOutOfRange, "station pressure outside 50000..110000 Pa");
        current.stationPressure = static_cast<float>(*p);
    }
    static constexpr int kColumns[5] = { TIME, RM, ISM, TA, HREL };
    setColumnsInOrder(kColumns);
    startRowLayout(5);
    return true;
}

void Sorvane::readData(std::FILE* file)
{
    std::rewind(file);
    skipLines(file, kKliHeaderLines);
    std::string text = readTrimmedRest(file);
    allocateRowBuffers();
    beginRows();
    TokenCursor cursor(text);
    float lastTimeValue = 0.0f;
    bool any = false;
    while (cursor.SkipEnds()) {
        const int line = kKliHeaderLines + cursor.Line();
        currentRow[0] = cursor.NextFloat();
        if (kliLayout == 0) {
            currentRow[1] = cursor.NextFloat();
            currentRow[2] = cursor.NextFloat();
            currentRow[3] = cursor.NextFloat();
            currentRow[4] = cursor.NextFloat();
            (void)cursor.Next();
            (void)cursor.Next();
        } else {
            for (int i = 0; i < 4; ++i)
                (void)cursor.Next();
            currentRow[3] = cursor.NextFloat();
            currentRow[4] = cursor.NextFloat();
            currentRow[1] = 0.0f;
            currentRow[2] = 0.0f;
        }
        lastTimeValue = currentRow[0];
        any = true;
        appendCurrentRow(line);
    }
    finishRows();
    // The data fix the end of the climate period: start + the last TIME [h].
    if (any && std::isfinite(lastTimeValue) && std::fabs(lastTimeValue) < 1e9)
        endSeconds = startSeconds + static_cast<int64_t>(double(lastTimeValue) / 24.0 * 86400.0);
}

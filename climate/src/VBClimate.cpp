// SPDX-License-Identifier: MIT
// Binary (vbc) and ASCII (vac) climate file readers and the data checks shared by all file readers.
#include "VBClimate.h"

#include "ClimateText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Little-endian 32-bit words of the file image (the library runs on little-endian hosts only).
float floatAt(const unsigned char* bytes, size_t offset)
{
    float v = 0.0f;
    std::memcpy(&v, bytes + offset, 4);
    return v;
}

int32_t intAt(const unsigned char* bytes, size_t offset)
{
    int32_t v = 0;
    std::memcpy(&v, bytes + offset, 4);
    return v;
}

// Station name scan: stops at j when byte j+1 is a comma, bytes j+1 and j+2 are blanks, or j+1
// reaches 50.
size_t stationNameEnd(const unsigned char* bytes, size_t length, size_t start)
{
    size_t j = start;
    while (true) {
        if (j + 1 >= 50 || j + 1 >= length)
            return j;
        if (bytes[j + 1] == ',')
            return j;
        if (j + 2 < length && bytes[j + 1] == ' ' && bytes[j + 2] == ' ')
            return j;
        ++j;
    }
}

// Largest row count whose rows still fit the int byte offsets of the store.
constexpr int64_t kMaxStoreBytes = std::numeric_limits<int32_t>::max() - 64;

} // namespace

// ---- VBClimate ------------------------------------------------------------------------------------

VBClimate::VBClimate(std::string name)
    : Outer(std::move(name))
{
    remainingSeconds = 0;
    lastTime = 0.0f;
    rowWidth = 0;
    rowKey = 0;
    columnIndex.fill(-1);
}

void VBClimate::readData(std::FILE* file)
{
    Outer::readData(file);
    interpretBinary(static_cast<size_t>(storeSize));
}

void VBClimate::interpretBinary(size_t length)
{
    // Work on a byte copy of the file image: the rows are later moved to the start of the store
    // only through offsets, the header bytes stay where they are.
    const auto* bytes = reinterpret_cast<const unsigned char*>(store.data());
    resetColumns();
    rowCount = 0;
    rowKey = 0;
    timeStep = 1.0;
    // Every version needs the version byte and four station values.
    if (length < 28)
        throw ClimateError(ClimateUnspecifiedError);
    const char version = static_cast<char>(bytes[11]);
    if (version == '1') {
        if (length < 132)
            throw ClimateError(ClimateUnspecifiedError);
        const size_t end = stationNameEnd(bytes, length, 12);
        stationName = std::string(reinterpret_cast<const char*>(bytes + 12), end > 12 ? end - 12 : 0);
        applyHeaderStation(
            floatAt(bytes, 112), floatAt(bytes, 116), floatAt(bytes, 120), floatAt(bytes, 124), 0);
        rowWidth = 8;
        firstRowOffset = 132;
        rowCount = static_cast<int>((length - 132) / 32); // a trailing partial row is not data
        static constexpr int kV1Columns[8] = { ISGH, ISD, CI, TA, HREL, WS, WD, RN };
        for (int i = 0; i < 8; ++i)
            columnIndex[static_cast<size_t>(kV1Columns[i])] = i;
    } else if (version == '2') {
        if (length < 148)
            throw ClimateError(ClimateUnspecifiedError);
        const int32_t wordIndex = intAt(bytes, 12);
        std::string name;
        const size_t end = stationNameEnd(bytes, length, 16);
        for (size_t i = 16; i <= end && i < length; ++i) {
            const unsigned char c = bytes[i];
            if (c >= 128)
                name.push_back(c == 246 ? 'o' : (c == 252 ? 'u' : 'a'));
            else
                name.push_back(static_cast<char>(c));
        }
        stationName = name;
        applyHeaderStation(
            floatAt(bytes, 116), floatAt(bytes, 120), floatAt(bytes, 124), floatAt(bytes, 128), 0);
        const int32_t headerRows = intAt(bytes, 136);
        rowKey = static_cast<uint32_t>(intAt(bytes, 140));
        // The column count word and the names must lie inside the file.
        if (wordIndex < 0 || int64_t(wordIndex) * 4 + 4 > int64_t(length))
            throw ClimateError(ClimateUnspecifiedError);
        const int32_t n = intAt(bytes, static_cast<size_t>(wordIndex) * 4);
        if (n <= 0 || int64_t(wordIndex) * 4 + 4 + int64_t(n) * 4 > int64_t(length)
            || 148 + int64_t(n) * 4 > int64_t(length))
            throw ClimateError(ClimateColumnsDoNotMatch);
        rowWidth = n;
        firstRowOffset = 148 + 4 * n;
        for (int32_t c = 0; c < n; ++c) {
            const size_t at = static_cast<size_t>(wordIndex) * 4 + 4 + static_cast<size_t>(c) * 4;
            std::string col(reinterpret_cast<const char*>(bytes + at), 4);
            for (size_t k = 1; k < 4; ++k) {
                if (col[k] == ' ') {
                    col.resize(k);
                    break;
                }
            }
            const int id = columnIdOfName(col);
            if (id >= 0)
                columnIndex[static_cast<size_t>(id)] = c;
        }
        // The header's row count must agree with the bytes that follow the column names.
        const int64_t rowBytesAll = int64_t(length) - firstRowOffset;
        const int64_t rowsInFile = rowBytesAll / (int64_t(n) * 4);
        if (headerRows < 0 || headerRows != rowsInFile)
            throw ClimateError(ClimateUnspecifiedError);
        rowCount = headerRows;
    } else {
        applyHeaderStation(floatAt(bytes, 11), floatAt(bytes, 15), floatAt(bytes, 19), floatAt(bytes, 23), 0);
        rowWidth = 0;
        firstRowOffset = static_cast<int>(std::min<size_t>(length, 132));
        rowCount = 0;
    }
    if (int64_t(firstRowOffset) + int64_t(rowCount) * rowWidth * 4 > kMaxStoreBytes)
        throw ClimateError(ClimateUnspecifiedError);
    // Raw floats may be NaN or infinite, or lie outside the range of their quantity; such a value is no
    // data. faultyLine counts rows from 1.
    std::vector<float> row(static_cast<size_t>(std::max(rowWidth, 0)));
    for (int r = 0; r < rowCount; ++r) {
        const size_t rowStart = static_cast<size_t>(firstRowOffset) + size_t(r) * size_t(rowWidth) * 4;
        for (int c = 0; c < rowWidth; ++c) {
            const uint32_t word = static_cast<uint32_t>(intAt(bytes, rowStart + size_t(c) * 4)) ^ rowKey;
            row[static_cast<size_t>(c)] = std::bit_cast<float>(word);
            requireFinite(row[static_cast<size_t>(c)], r + 1);
        }
        requireRowInRange(row.data(), row.size(), r + 1);
    }
    storeSize = firstRowOffset + rowCount * rowWidth * 4;
    allocateRowBuffers();
    readOffset = firstRowOffset;
    endOfData = rowCount <= 1;
}

int VBClimate::afterReading()
{
    if (!(height > kNotGiven))
        current.stationPressure = 101300.0;
    if (!hasColumn(ILAH) && !hasColumn(CI) && current.cloudIndex < 0.0)
        return ClimateUndefinedCloudIndex;
    if (!hasColumn(TA))
        return ClimateMissingTemperature;
    if (hasColumn(ISM))
        return 0;
    if (hasColumn(ISDH) || (hasColumn(ISGH) && hasColumn(ISD))) {
        // The sun position will be needed.
        if (!(timeZone > kNotGiven))
            return ClimateUndefinedUtc;
        if (!(latitude > kNotGiven))
            return ClimateUndefinedLatitude;
        if (!(longitude > kNotGiven))
            return ClimateUndefinedLongitude;
    }
    return 0;
}

// ---- VAClimate ------------------------------------------------------------------------------------

VAClimate::VAClimate(std::string name)
    : VBClimate(std::move(name))
{
}

namespace {

std::string firstToken(const std::string& line)
{
    const auto tokens = tokenize(line);
    return tokens.empty() ? std::string() : std::string(tokens.front().text);
}

double headerNumber(const std::optional<std::string>& line)
{
    if (!line)
        throw ClimateError(ClimateUnspecifiedError);
    return parseLeadingDouble(firstToken(*line));
}

} // namespace

bool VAClimate::readHeader(std::FILE* file)
{
    resetColumns();
    const auto line1 = readLine(file);
    if (!line1 || line1->size() < 12 || (*line1)[11] != '2')
        return false;
    const auto line2 = readLine(file);
    if (!line2)
        return false;
    const double headerLinesValue = parseLeadingDouble(firstToken(*line2));
    const auto line3 = readLine(file);
    if (!line3)
        return false;
    stationName = *line3;
    (void)readLine(file); // line 4 is not read
    const double lon = headerNumber(readLine(file));
    const double lat = headerNumber(readLine(file));
    const double h = headerNumber(readLine(file));
    const double zone = headerNumber(readLine(file));
    applyHeaderStation(lon, lat, h, zone, { 5, 6, 7, 8 }); // the lines of the four values
    double step = headerNumber(readLine(file));
    // "nan" or "inf" is no time step; a step below one second is raised to one second.
    if (!std::isfinite(step))
        throw ClimateError(ClimateUnspecifiedError);
    if (step < 1.0 / 3600.0)
        step = 1.0 / 3600.0;
    timeStep = step;
    const double rows = headerNumber(readLine(file));
    // A negative, non-finite or absurd row count is a broken header, not a size to allocate.
    if (!(rows >= 0.0 && rows < 1e8))
        throw ClimateError(ClimateUnspecifiedError);
    m_headerRows = static_cast<int>(rows);
    if (!(headerLinesValue >= 10.0 && headerLinesValue < 100000.0))
        throw ClimateError(ClimateUnspecifiedError);
    const int headerLines = static_cast<int>(headerLinesValue);

    std::rewind(file);
    for (int i = 0; i < headerLines; ++i)
        if (!readLine(file))
            throw ClimateError(ClimateUnspecifiedError);
    const auto countLine = readLine(file);
    if (!countLine)
        throw ClimateError(ClimateColumnsDoNotMatch);
    const double n = parseLeadingDouble(firstToken(*countLine));
    if (!(n >= 1.0 && n <= 4096.0))
        throw ClimateError(ClimateColumnsDoNotMatch);
    rowWidth = static_cast<int>(n);
    const auto namesLine = readLine(file, 1 << 20);
    const auto names = namesLine ? tokenize(*namesLine) : std::vector<TextToken> {};
    if (static_cast<int>(names.size()) < rowWidth)
        throw ClimateError(ClimateColumnsDoNotMatch);
    for (int i = 0; i < rowWidth; ++i) {
        const int id = columnIdOfName(std::string(names[static_cast<size_t>(i)].text.substr(0, 8)));
        if (id >= 0)
            columnIndex[static_cast<size_t>(id)] = i;
    }
    rowKey = 0;
    firstRowOffset = 0;
    readOffset = 0;
    // The first buffer holds the header's rows plus one; the store grows while reading.
    const int64_t firstRows = std::min<int64_t>(m_headerRows, 8760) + 1;
    storeSize = static_cast<int>(int64_t(rowWidth) * firstRows * 4);
    return true;
}

namespace {

// Date token "d.m.y" or "y-m-d" and an optional time token "h:m[:s]" as climate seconds.
bool parseVacDate(std::string_view dateToken, int* day, int* month, int* year)
{
    std::vector<int> parts;
    const char sep = dateToken.find('.') != std::string_view::npos ? '.' : '-';
    size_t i = 0;
    while (parts.size() < 3 && i <= dateToken.size()) {
        size_t j = dateToken.find(sep, i);
        if (j == std::string_view::npos)
            j = dateToken.size();
        const std::string_view piece = dateToken.substr(i, j - i);
        if (piece.empty() || piece.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        parts.push_back(parseLeadingInt(piece));
        i = j + 1;
    }
    if (parts.size() != 3)
        return false;
    if (sep == '.') {
        *day = parts[0];
        *month = parts[1];
        *year = parts[2];
    } else {
        *year = parts[0];
        *month = parts[1];
        *day = parts[2];
    }
    return true;
}

bool parseVacTime(std::string_view token, double* hour)
{
    int numbers[3] = { 0, 0, 0 };
    int count = 0;
    size_t i = 0;
    while (count < 3 && i < token.size()) {
        size_t j = token.find(':', i);
        if (j == std::string_view::npos)
            j = token.size();
        const std::string_view piece = token.substr(i, j - i);
        if (piece.empty() || piece.find_first_not_of("0123456789") != std::string_view::npos)
            break;
        numbers[count++] = parseLeadingInt(piece);
        i = j + 1;
    }
    if (count < 2)
        return false;
    *hour = numbers[0] + numbers[1] / 60.0 + numbers[2] / 3600.0;
    return true;
}

} // namespace

void VAClimate::readData(std::FILE* file)
{
    std::string text = readRest(file);
    int length = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(INT32_MAX)));
    trimLineEnd(&length, text.data());
    text.resize(static_cast<size_t>(length));
    for (char& c : text)
        if (c == ',')
            c = '.'; // decimal comma

    // Split into physical lines: LF, CR LF or a lone CR each end one line.
    std::vector<std::string_view> lines;
    {
        size_t start = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' || text[i] == '\r') {
                lines.emplace_back(text.data() + start, i - start);
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
                start = i + 1;
            }
        }
        if (start < text.size())
            lines.emplace_back(text.data() + start, text.size() - start);
    }

    const bool hasTime = hasColumn(TIME);
    const int n = rowWidth;
    // Check pass: every non-empty line holds n tokens (n + 1 with a date and a time token).
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto tokens = tokenize(lines[li]);
        if (tokens.empty())
            continue;
        const int count = static_cast<int>(tokens.size());
        if (count != n && !(hasTime && count == n + 1)) {
            refuseLine(static_cast<int>(li) + 1, ClimateColumnsDoNotMatch,
                std::to_string(count) + " values, " + std::to_string(n) + " columns");
        }
    }

    faultyLine = 0;
    allocateRowBuffers();
    beginRows();
    const int timePos = hasTime ? columnIndex[TIME] : -1;
    bool haveBase = false;
    int64_t base = 0;
    int64_t previousSeconds = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto tokens = tokenize(lines[li]);
        if (tokens.empty())
            continue;
        const int lineNumber = static_cast<int>(li) + 1;
        size_t t = 0;
        for (int p = 0; p < n; ++p) {
            if (t >= tokens.size())
                refuseLine(lineNumber, ClimateColumnsDoNotMatch, "fewer values than columns");
            const std::string_view token = tokens[t++].text;
            if (p == timePos) {
                int dd = 0, mm = 0, yy = 0;
                double h = 0.0;
                if (t < tokens.size() && parseVacTime(tokens[t].text, &h))
                    ++t;
                int64_t seconds = -1;
                if (!parseVacDate(token, &dd, &mm, &yy)
                    || dateToSeconds(dd, mm, yy, h, false, &seconds) != 0) {
                    // A date the climate calendar lacks (29 February) or an unreadable date.
                    refuseLine(lineNumber, ClimateInvalidDate, "a date the climate calendar lacks");
                }
                // Rows must follow each other in time: stepping and the start search read TIME as
                // increasing within one pass through the data.
                if (haveBase && seconds <= previousSeconds)
                    refuseLine(lineNumber, ClimateInvalidDate, "time not after the previous row");
                previousSeconds = seconds;
                if (!haveBase) {
                    base = seconds - 3600;
                    haveBase = true;
                }
                currentRow[static_cast<size_t>(p)] = static_cast<float>(double(seconds - base) / 3600.0);
            } else {
                const auto v = parseStrictDouble(token);
                if (!v)
                    refuseLine(
                        lineNumber, ClimateUnspecifiedError, "not a finite number: " + std::string(token));
                currentRow[static_cast<size_t>(p)] = static_cast<float>(*v);
            }
        }
        if (t != tokens.size()) {
            // n + 1 tokens without a time token behind the date.
            refuseLine(lineNumber, ClimateColumnsDoNotMatch, "a value too many");
        }
        appendCurrentRow(lineNumber);
    }
    finishRows();
    faultyLine = 0;
}

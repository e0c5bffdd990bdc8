// SPDX-License-Identifier: MIT
// Reader of the film file: header, grid and materials at opening, then one step record at a time.
#include "TReader1D.h"

#include "FileBounds.h"
#include "FileRoutines.h"
#include "TextTranslation.h"
#include "Windows1252.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace {

const QByteArray FilmIdText = QByteArrayLiteral("@VELM-SOFT:VELMSIMULATION VERSION:");

// Little-endian reads of the header; every short read or impossible count is a damaged file.
class HeaderReader {
public:
    // The size is taken once, while the position is that of the shared QFile, so each read through
    // this class moves the file for its owner too.
    HeaderReader(QFile& file, const QString& fileName)
        : m_file(file)
        , m_fileName(fileName)
        , m_size(file.size())
    {
    }

    // Throws out of the TReader1D constructor, so a damaged film never yields a half-filled
    // reader.
    [[noreturn]] void Fail(const QString& fault) const
    {
        throw FilmError(QStringLiteral("Damaged film file %1: %2").arg(m_fileName, fault));
    }
    int64_t Position() const { return m_file.pos(); }
    int64_t Remaining() const { return m_size - m_file.pos(); }

    QByteArray Bytes(int64_t count, const char* what)
    {
        // Checked before reading, so an absurd length taken from the file is refused before a
        // buffer is allocated for it.
        if (count < 0 || count > Remaining())
            Fail(QStringLiteral("%1 (%2 bytes) reaches beyond the end of the file")
                     .arg(QString::fromLatin1(what))
                     .arg(count));
        QByteArray bytes = m_file.read(count);
        if (bytes.size() != count)
            Fail(QStringLiteral("the file ends inside %1").arg(QString::fromLatin1(what)));
        return bytes;
    }
    template <typename T> T Value(const char* what)
    {
        // The bytes are put together from the lowest upwards, which gives the same result on any
        // host byte order: 05 00 00 00 becomes 5. The bits are then copied into T with memcpy, so
        // floats and signed types need no pointer cast.
        const QByteArray b = Bytes(sizeof(T), what);
        using U = std::conditional_t<sizeof(T) == 8, uint64_t,
            std::conditional_t<sizeof(T) == 4, uint32_t,
                std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
        U bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<U>(static_cast<uint8_t>(b[static_cast<qsizetype>(i)])) << (8 * i);
        T value;
        std::memcpy(&value, &bits, sizeof(T));
        return value;
    }
    // A count of items of the given size that must fit in the rest of the file.
    int32_t Count(int64_t itemSize, const char* what)
    {
        const auto count = Value<int32_t>(what);
        if (count < 0)
            Fail(QStringLiteral("negative count %1 of %2").arg(count).arg(QString::fromLatin1(what)));
        // The product is formed in 64 bits, so a large count cannot wrap round and pass. Callers
        // rely on this check before they size their vectors.
        if (static_cast<int64_t>(count) * itemSize > Remaining())
            Fail(QStringLiteral("count %1 of %2 reaches beyond the end of the file")
                     .arg(count)
                     .arg(QString::fromLatin1(what)));
        return count;
    }
    // Reads the bytes and drops them, so a skip passes the same bounds check as a read.
    void Skip(int64_t count, const char* what) { Bytes(count, what); }
    void Seek(int64_t position, const char* what)
    {
        if (position < 0 || position > m_size || !m_file.seek(position))
            Fail(QStringLiteral("%1 at %2 lies outside the file")
                     .arg(QString::fromLatin1(what))
                     .arg(position));
    }

private:
    QFile& m_file;
    QString m_fileName;
    int64_t m_size;
};

QString FromWindows1252(const QByteArray& bytes)
{
    return QString::fromStdString(Windows1252ToUtf8(std::string_view(bytes.constData(), bytes.size())));
}

// A number of the version: its leading digits (none: 0), then the one character after them is skipped.
int ReadVersionNumber(const QByteArray& text, qsizetype& position)
{
    int value = 0;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
        // Digits beyond this limit are consumed but not added, so the value stays at or below
        // 999999 and cannot overflow.
        if (value < 100000)
            value = value * 10 + (text[position] - '0');
        ++position;
    }
    // May move the position past the end; the next call then finds no digit and returns 0. "3.3.4"
    // gives 3, 3 and 4, while "3.3" gives 3, 3 and 0.
    ++position;
    return value;
}

} // namespace

// Reads the header strictly in file order through one shared file position, so each skipped block
// must keep its exact size or every later field shifts. Any fault throws, and no reader is made.
TReader1D::TReader1D(const QString& fileName)
    : m_fileName(fileName)
    , m_file(std::make_unique<QFile>(fileName))
{
    if (!QFileInfo::exists(fileName))
        throw FilmError(TranslateFormat(QStringLiteral("File %s does not exist."), fileName));
    // A pipe, a device or a file larger than any film is refused at once, with the door's reason.
    if (QString problem; !OpenRegularFile(*m_file, fileName, kMaxFilmFileBytes, &problem))
        throw FilmError(RefusedFileMessage(fileName, problem));
    HeaderReader in(*m_file, fileName);

    const auto idLength = static_cast<uint8_t>(in.Value<uint8_t>("the file id"));
    // Limited to what the file holds, so a short file of another kind is reported as an unknown id
    // and not as a damaged film.
    const QByteArray id = in.Bytes(std::min<int64_t>(idLength, in.Remaining()), "the file id");
    m_idText = FromWindows1252(id);
    const qsizetype at = id.indexOf(FilmIdText);
    if (at < 0)
        throw FilmError(TranslateFormat(QStringLiteral("Unknown File ID: %sCan not read file %s."),
            m_idText + QStringLiteral(".\n"), fileName));
    qsizetype position = at + FilmIdText.size();
    const int major = ReadVersionNumber(id, position);
    const int minor = ReadVersionNumber(id, position);
    const int release = ReadVersionNumber(id, position);
    // Only 3.3.4 is read. The separate exception type lets a caller tell another version from a
    // damaged file.
    if (major != 3 || minor != 3 || release != 4)
        throw EUnknownVersion(TranslateFormat(QStringLiteral("Unknown file version: %s"),
            QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(release)));

    // The record offset counts from here, just behind the id, and not from the start of the file:
    // with a 40-byte id p0 is 41, and an offset of 1000 puts the first record at 1041.
    const int64_t p0 = in.Position();
    in.Value<int32_t>("the extra-data position");
    in.Value<int64_t>("the extra-data size");
    const auto recordOffset = in.Value<int64_t>("the record offset");
    in.Value<int64_t>("the range-block position");
    // Compared with the size less p0, because adding p0 to a huge offset could overflow.
    if (recordOffset < 0 || recordOffset > m_file->size() - p0)
        in.Fail(
            QStringLiteral("the first step record at %1 lies beyond the end of the file").arg(recordOffset));
    m_recordStart = p0 + recordOffset;

    const auto l1 = in.Value<uint16_t>("the text lengths");
    const auto l2 = in.Value<uint16_t>("the text lengths");
    const QByteArray names = in.Bytes(255, "the case texts");
    // Both texts share one block of 255 bytes, so the second gets at most what the first leaves:
    // lengths 200 and 100 give 200 and 55.
    const int first = std::min<int>(l1, 255);
    const int second = std::min<int>(l2, 255 - first);
    m_caseName = FromWindows1252(names.left(first));
    m_caseText = FromWindows1252(names.mid(first, second));
    const QByteArray location = in.Bytes(258, "the location block");
    // The first byte is the text's length. At most 255 bytes follow from index 1, which stays
    // inside the 258-byte block.
    m_location = FromWindows1252(location.mid(1, static_cast<uint8_t>(location[0])));

    // Eight bytes cover a 4-byte coordinate and a 4-byte layer number. There is one layer number
    // fewer than coordinates, so the check asks for 4 bytes more than the two arrays take.
    const int32_t n = in.Count(8, "grid coordinates");
    if (n < 2)
        in.Fail(QStringLiteral("%1 grid coordinates, needs at least 2").arg(n));
    m_coordinates.resize(static_cast<std::size_t>(n));
    for (float& x : m_coordinates)
        x = in.Value<float>("the grid coordinates");
    // Coordinates are element bounds: n of them enclose n - 1 elements, which is why at least 2
    // are needed.
    m_elementLayers.resize(static_cast<std::size_t>(n) - 1);
    for (int32_t& layer : m_elementLayers)
        layer = in.Value<int32_t>("the element layers");

    // Even with an empty name and empty tables a material takes 44 bytes (4 + 4 + 4 + 12 + 5 x 4),
    // so 40 is a lower bound that refuses impossible counts before the resize.
    const int32_t m = in.Count(40, "materials");
    m_materials.resize(static_cast<std::size_t>(m));
    for (Material& material : m_materials) {
        const int32_t nameLength = in.Count(1, "a material name");
        material.Name = FromWindows1252(in.Bytes(nameLength, "a material name"));
        material.Colour = in.Value<int32_t>("a material colour");
        material.Density = in.Value<float>("a material density");
        in.Skip(12, "the material values");
        for (int table = 0; table < 5; ++table) {
            // The first table has entries of 12 bytes, the other four of 8; the 64-bit type keeps
            // the product below from overflowing.
            const int64_t entry = table == 0 ? 12 : 8;
            const int32_t count = in.Count(entry, "a material table");
            in.Skip(count * entry, "a material table");
        }
    }
    in.Skip(8, "the switches");
    in.Skip(2 * (6 * 4 + 4), "the boundary blocks");
    const int32_t profileCount = in.Count(8, "the initial profiles");
    in.Skip(static_cast<int64_t>(profileCount) * 8, "the initial profiles");
    in.Skip(64, "the value ranges");
    if (m_recordStart - in.Position() > 16) {
        const auto s = in.Value<int64_t>("the range block size");
        // Dividing the remainder by 6 avoids an overflow that 6 * s could have for a huge s.
        if (s < 0 || s > in.Remaining() / 6)
            in.Fail(QStringLiteral("range block of %1 bytes per array reaches beyond the end of the file")
                        .arg(s));
        in.Skip(6 * s, "the range block");
    }
    m_lengthHours = in.Value<double>("the film length");
    m_startDateTime = in.Value<double>("the start date");
    in.Skip(16, "the header's last values");
    // A gap before the first record is accepted; an overlap means that the header and the record
    // offset contradict each other.
    if (in.Position() > m_recordStart)
        in.Fail(QStringLiteral("the header runs past the first step record at %1").arg(m_recordStart));

    // Four-byte floats: 16 fixed values, three per element and two per layer boundary, of which
    // there is one more than materials. With n = 11 and m = 2 that is 4 x (16 + 30 + 6) = 208
    // bytes.
    m_recordSize = 4 * (16 + 3 * static_cast<int64_t>(n - 1) + 2 * (static_cast<int64_t>(m) + 1));
    m_record.assign(static_cast<std::size_t>(m_recordSize / 4), 0.0f);
    // m_next is the position Next reads from. After a successful read it lies one record behind
    // the current one, and Prior counts back from that.
    m_next = m_recordStart;
}

std::unique_ptr<TReader1D> OpenReader1D(const QString& fileName)
{
    return std::make_unique<TReader1D>(fileName);
}

const TReader1D::Material& TReader1D::GetMaterial(int32_t number) const
{
    // Static, so the reference returned for a number outside 1..MaterialCount() stays valid.
    static const Material none;
    if (number < 1 || number > MaterialCount())
        return none;
    return m_materials[static_cast<std::size_t>(number) - 1];
}

int64_t TReader1D::StepCount() const
{
    // The division drops an incomplete last record: 1000 bytes at 208 per record count as 4.
    const int64_t bytes = m_file->size() - m_recordStart;
    return bytes > 0 ? bytes / m_recordSize : 0;
}

// On failure m_record and m_next keep their values, so the caller still has the last good record
// and can try again. Each read seeks first, so the file position left by other methods does not
// matter.
bool TReader1D::ReadAt(int64_t position)
{
    // Only a whole record counts; a film cut short or rewritten while open ends where its bytes end.
    if (position < m_recordStart || position + m_recordSize > m_file->size() || !m_file->seek(position))
        return false;
    const QByteArray bytes = m_file->read(m_recordSize);
    if (bytes.size() != m_recordSize)
        return false;
    for (std::size_t i = 0; i < m_record.size(); ++i) {
        uint32_t bits = 0;
        for (int b = 0; b < 4; ++b)
            bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[static_cast<qsizetype>(4 * i + b)]))
                << (8 * b);
        std::memcpy(&m_record[i], &bits, 4);
    }
    m_next = position + m_recordSize;
    return true;
}

bool TReader1D::Next()
{
    // At the end this returns false and m_next stays put.
    return ReadAt(m_next);
}

bool TReader1D::Prior()
{
    // The current record starts one size before m_next and the one before it two sizes. With the
    // third record current, m_next is start + 3 sizes and the second record, at start + 1 size, is
    // read.
    const int64_t position = m_next - 2 * m_recordSize;
    if (position < m_recordStart) {
        // At the first record, or right after Rewind, the first record is loaded again, so
        // m_record is filled although the result is false.
        ReadAt(m_recordStart);
        return false;
    }
    return ReadAt(position);
}

void TReader1D::Rewind()
{
    // Moves the position only; m_record keeps its old values until the next read.
    m_next = m_recordStart;
}

void TReader1D::BuildIndex()
{
    // Set before the scan, so an empty or shortened index also counts as built and SeekTime does
    // not scan again. Records appended later do not enter it.
    m_indexBuilt = true;
    m_index.clear();
    const int64_t count = StepCount();
    m_index.reserve(static_cast<std::size_t>(count));
    for (int64_t k = 0; k < count; ++k) {
        const int64_t position = m_recordStart + k * m_recordSize;
        float time = 0.0f;
        char bytes[4];
        // Reads only the time, the first float of each record. This moves the file position but
        // not m_next, so stepping goes on where it was. A failed read ends the index with the
        // entries found so far.
        if (!m_file->seek(position) || m_file->read(bytes, 4) != 4)
            break;
        uint32_t bits = 0;
        for (int b = 0; b < 4; ++b)
            bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[b])) << (8 * b);
        std::memcpy(&time, &bits, 4);
        m_index.emplace_back(time, position);
    }
    // A film whose first two records both lie at time 0 (the initial state written twice): the later
    // times are shifted by one step, so that every record gets its own time.
    if (m_index.size() >= 4 && std::abs(m_index[1].first - m_index[0].first) < 1e-8) {
        // Times 0, 0, 1, 2 give a shift of 1 and become 0, 1, 2, 3. Only the index changes; the
        // records keep their stored times.
        const double shift = m_index[2].first - m_index[1].first;
        for (std::size_t k = 1; k < m_index.size(); ++k)
            m_index[k].first += shift;
    }
}

double TReader1D::SeekTime(double hours)
{
    if (!m_indexBuilt)
        BuildIndex();
    if (m_index.empty())
        return 0.0;
    // The last entry whose time exceeds the hours by at most 1e-6; the first when none does.
    const auto after = std::upper_bound(m_index.begin(), m_index.end(), hours,
        [](double h, const std::pair<double, int64_t>& entry) { return entry.first - h > 1e-6; });
    // The search needs ascending times. With 0, 1, 2 in the index, 1.5 finds 1, 0.9999995 also
    // finds 1 through the tolerance, a negative time finds 0 and anything past the end finds 2.
    const auto& entry = after == m_index.begin() ? m_index.front() : *(after - 1);
    // Also sets m_next, so Next and Prior continue from the record found. If the read fails, the
    // earlier record stays and its time is returned.
    ReadAt(entry.second);
    // The time stored in the record, which in a film with shifted index times differs from the
    // time searched for.
    return m_record.empty() ? 0.0 : m_record[0];
}

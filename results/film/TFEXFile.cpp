// SPDX-License-Identifier: MIT
// The older film file (".fex") as a film source, its parameter block parsed by Tarmiel.
#include "TFEXFile.h"

#include "FileBounds.h"
#include "FileRoutines.h"
#include "FilmDayNumbers.h"
#include "FilmParameterLibrary.h"
#include "TextTools.h"
#include "Windows1252.h"

#include <QFileInfo>
#include <QTextStream>
#include <cmath>
#include <cstring>

namespace {

// Plays a film stored as fixed-size records between a 30-byte header and a parameter block that
// runs to the file's end. The constructor checks the mark, locates the block and lets
// LoadParameters derive counts, record size, axes, layers and grid, on which all record reading
// depends. From then on m_position is the start of the next record to read, so the current record
// begins one record size before it, and Rewind, Next, Prior and JumpTo steer by that. A record is
// decoded into m_raw first, and ReadRecord then spreads it over the base class's Record.
constexpr int32_t Silver = 0xC0C0C0;
constexpr int32_t Grey = 0x808080;

QString FromWindows1252(const std::string& bytes)
{
    return QString::fromStdString(Windows1252ToUtf8(bytes));
}

QString ParameterText(int32_t item)
{
    const FilmParameterFunctions& trm = FilmParameterLibrary();
    char buffer[1024] = {};
    const int32_t length = trm.GetStr(item, buffer, sizeof buffer);
    if (length < 0)
        return {};
    // The buffer is zeroed and the scan is bounded by its size, so the text ends inside the buffer
    // even if it comes back without a terminator.
    return FromWindows1252(std::string(buffer, qstrnlen(buffer, sizeof buffer)));
}

double ParameterNumber(int32_t item)
{
    // A result of 0.0 can be a stored zero or an item the library could not give; callers cannot
    // tell the two apart.
    double value = 0.0;
    return FilmParameterLibrary().GetDouble(item, &value) ? value : 0.0;
}

int32_t ParameterInt(int32_t item)
{
    int32_t value = 0;
    return FilmParameterLibrary().GetInt(item, &value) ? value : 0;
}

// For items kept as text. The fallback applies when the text does not parse as a number, so each
// caller chooses what a missing value means.
double TextNumber(int32_t item, double fallback)
{
    double value = 0.0;
    return ParseFloatDef(ParameterText(item), value) ? value : fallback;
}

} // namespace

// Cuts at the first dot of the file name, not the last: "/films/wall.v2.fex" gives
// "/films/wall.fed". Dots in the folder do not matter, because only the name is searched.
QString FilmLayerColourFile(const QString& filmFileName)
{
    const QFileInfo info(filmFileName);
    const QString name = info.fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return info.path() + QLatin1Char('/') + (dot < 0 ? name : name.left(dot)) + QStringLiteral(".fed");
}

TFEXFile::TFEXFile(TFilmCanvas* canvas, const QString& fileName)
    : TFilmDataSource(canvas)
    , m_file(std::make_unique<QFile>(fileName))
{
    FileName = fileName;
    if (!OpenRegularFile(*m_file, fileName, kMaxFilmFileBytes))
        return;
    // The mark sits in bytes 1 to 4 and byte 0 is not compared. A short or unmarked file returns
    // quietly with Opened unset, whereas damage found after the mark raises FilmError.
    const QByteArray head = m_file->read(FirstRecord);
    if (head.size() < FirstRecord || head.mid(1, 4) != QByteArrayLiteral("@QOR"))
        return;
    int32_t p = 0;
    uint32_t bits = 0;
    // Bytes 26 to 29 hold the block's offset, lowest byte first; assembling them by shifts gives
    // the same value on any host. Bytes 10 27 00 00 (hex) give 10000. The value is signed, so a
    // set top bit makes it negative and the range check below rejects it.
    for (int b = 0; b < 4; ++b)
        bits |= static_cast<uint32_t>(static_cast<uint8_t>(head[26 + b])) << (8 * b);
    std::memcpy(&p, &bits, 4);
    if (p < FirstRecord || p > m_file->size())
        throw FilmError(QStringLiteral("Damaged film file %1: parameter block at %2 lies outside the file")
                            .arg(fileName)
                            .arg(p));
    // The block runs from its offset to the file's end: a tail longer than any block is no film's.
    if (m_file->size() - p > kMaxFilmParameterBlockBytes)
        throw FilmError(
            QStringLiteral("Damaged film file %1: its parameter block takes more than %2 MiB, more "
                           "than any film's")
                .arg(fileName)
                .arg(kMaxFilmParameterBlockBytes >> 20));
    m_parameterPosition = p;
    // Needs m_parameterPosition, and must run before the first Rewind because it sets the record
    // size and allocates m_raw and Record.
    LoadParameters();
    Opened = true;
    Rewind();
    Next();
    // Next has moved to the second record, whose hour is taken as the step: records at 0 h and 1 h
    // give 1. With a single record Next does nothing and that record's own hour is used. The
    // Rewind below then loads the first record again, with its rain rate taken over this step.
    TimeStep = Record.empty() ? 1.0f : Record[0];
    Rewind();
}

TFEXFile::~TFEXFile()
{
    Close();
}

void TFEXFile::LoadParameters()
{
    const FilmParameterFunctions& trm = FilmParameterLibrary();
    if (!FilmParameterLibraryBound())
        throw FilmError(
            QStringLiteral("%1: the film parameter library (libTarmiel.so) is not available").arg(FileName));
    // Read never past the bound, should the file have grown since it was opened.
    QByteArray block;
    if (!m_file->seek(m_parameterPosition) || !ReadBounded(*m_file, kMaxFilmParameterBlockBytes, block))
        throw FilmError(
            QStringLiteral("Damaged film file %1: its parameter block cannot be read").arg(FileName));
    // The getters below take no handle: they answer from the block loaded here. Whatever the film
    // needs later is therefore copied into fields before this method ends.
    if (trm.Load(reinterpret_cast<const uint8_t*>(block.constData()), block.size()) != 1)
        throw FilmError(
            QStringLiteral("Damaged film file %1: its parameter block cannot be read").arg(FileName));

    CanvasTitle = ParameterText(1);
    const int32_t layers = trm.GetLayerCount();
    const int32_t n = ParameterInt(27);
    // At least one element is required, since centres.back() and centres[n - 1] are used below. A
    // film without layers passes.
    if (layers < 0 || n < 1)
        throw FilmError(
            QStringLiteral("Damaged film file %1: %2 elements, %3 layers").arg(FileName).arg(n).arg(layers));
    LayerCount = layers;
    ElementCount = n;
    // Nine values besides the 3 per element and 2 per layer: 7 leading ones and 2 more because
    // layer values are kept per layer boundary, layers + 1 of them. With 10 elements and 2 layers
    // that is 30 + 4 + 9 = 43 floats, or 172 bytes. The 64-bit factors keep large counts from
    // overflowing an int.
    m_recordSize = (3 * static_cast<int64_t>(n) + 2 * static_cast<int64_t>(layers) + 9) * 4;
    m_raw.assign(static_cast<std::size_t>(m_recordSize / 4), 0.0f);
    // Integer division drops a partial record before the block. A film without a whole record gets
    // -1, which JumpTo has to allow for.
    LastRecordIndex = static_cast<int32_t>(
                          std::min<int64_t>((m_parameterPosition - FirstRecord) / m_recordSize, INT32_MAX))
        - 1;
    LengthHours = 0.0;
    // The film's length is the hour stored in its last whole record. This read moves m_position to
    // the end of the records; the constructor's Rewind sets it back.
    if (m_parameterPosition - m_recordSize >= FirstRecord && ReadIndex(LastRecordIndex))
        LengthHours = m_raw[0];
    StartDateTime = ParameterNumber(38);
    HeatFluxScale = ParameterNumber(34);
    MoistureFluxScale = ParameterNumber(35);
    m_ip = ParameterInt(45) == 1;

    // Axes from the text items (minimum, maximum, step), converted to SI from an IP film.
    auto axis = [&](int index, int32_t item, double scale, double offset) {
        const double minimum = TextNumber(item, 0.0), maximum = TextNumber(item + 1, 0.0),
                     step = TextNumber(item + 2, 0.0);
        // The offset applies to the limits but not to the step, which is a difference. In an IP
        // film a maximum of 104 becomes (104 - 32) * 5/9 = 40, while a step of 36 becomes 20.
        Axes[index].SetRange(step * scale, (maximum + offset) * scale, (minimum + offset) * scale);
    };
    axis(TemperatureAxis, 10, m_ip ? 5.0 / 9.0 : 1.0, m_ip ? -32.0 : 0.0);
    axis(WaterContentAxis, 13, m_ip ? 16.01846 : 1.0, 0.0);
    axis(HumidityAxis, 16, 1.0, 0.0);
    axis(VapourPressureAxis, 19, m_ip ? 68.947 : 10.0, 0.0);

    Layers.assign(static_cast<std::size_t>(layers), {});
    for (int32_t j = 0; j < layers; ++j) {
        char name[512] = {};
        double thickness = 0.0, density = 0.0;
        int32_t elements = 0, colour = 0;
        trm.GetLayer(j, name, sizeof name, &thickness, &elements, &density, &colour);
        Layers[j].Name = FromWindows1252(std::string(name, qstrnlen(name, sizeof name)));
        Layers[j].Thickness = thickness;
        Layers[j].ElementCount = elements;
        Layers[j].Density = density;
        Layers[j].Colour = colour;
    }
    // Has to come after the layers are filled, as it overwrites their colour and density, and
    // before ElementDensity is built from those densities below.
    ReadLayerColours();

    std::vector<double> centres(static_cast<std::size_t>(n), 0.0);
    trm.SetXCenterVector(centres.data(), n);
    ElementCentres.assign(centres.begin(), centres.end());
    const double depthStep = TextNumber(22, 5.0) * (m_ip ? 2.54 : 1.0);
    Axes[DepthAxis].SetRange(depthStep, centres.back(), 0.0);

    // Bounds from the centres: the first element's width follows the ratio q of the next two, every later
    // bound mirrors the previous one about the element's centre.
    ElementBounds.assign(static_cast<std::size_t>(n) + 1, 0.0f);
    // Treats the first centre as lying on the surface at 0, so the first element counts as half a
    // width. Centres 0, 1, 3 give q = 2, a first bound of 1 / 3 = 0.333, a second of 0.333 + 2 *
    // (1 - 0.333) = 1.667, and the last bound is the last centre, 3.
    if (n >= 3) {
        const double d0 = centres[1] - centres[0];
        const double q = d0 != 0.0 ? (centres[2] - centres[1]) / d0 : 1.0;
        ElementBounds[1] = static_cast<float>(q != -1.0 ? centres[1] / (1.0 + q) : centres[1]);
        for (int32_t i = 2; i <= n - 1; ++i)
            ElementBounds[i]
                = static_cast<float>(ElementBounds[i - 1] + 2.0 * (centres[i - 1] - ElementBounds[i - 1]));
    } else if (n == 2) {
        ElementBounds[1] = static_cast<float>((centres[0] + centres[1]) / 2.0);
    }
    ElementBounds[n] = static_cast<float>(centres[n - 1]);

    ElementDensity.assign(static_cast<std::size_t>(n), 1.0f);
    int32_t element = 0;
    // The check against n stops layers whose element counts add up to more than the grid; elements
    // that no layer covers keep density 1.
    for (const TFilmLayer& layer : Layers)
        for (int32_t k = 0; k < layer.ElementCount && element < n; ++k)
            ElementDensity[element++] = static_cast<float>(layer.Density);
    AllocateRecord();
}

void TFEXFile::ReadLayerColours()
{
    QByteArray bytes;
    QStringList lines;
    if (ReadRegularFile(FilmLayerColourFile(FileName), kMaxFilmSideFileBytes, bytes)) {
        QTextStream in(bytes, QIODevice::ReadOnly);
        while (!in.atEnd())
            lines << in.readLine();
    }
    // Only a first line starting with "//" makes this a colour file; otherwise the layers get
    // alternating silver and grey with density 1.
    HasLayerInfo = !lines.isEmpty() && lines[0].startsWith(QStringLiteral("//"));
    // A colour file without lines after its three header lines leaves the defaults.
    if (HasLayerInfo && lines.size() > 3) {
        if (lines.size() > 1)
            Title = lines[1];
        lines.erase(lines.begin(), lines.begin() + 3);
        // Rows repeat when there are fewer of them than layers: with 3 rows, layer 3 takes row 0
        // again. An item that is missing or not an integer falls back to silver or to density 1.
        for (std::size_t i = 0; i < Layers.size(); ++i) {
            const QStringList items
                = lines[static_cast<qsizetype>(i % static_cast<std::size_t>(lines.size()))].split(
                    QLatin1Char(' '), Qt::SkipEmptyParts);
            bool ok = false;
            const int colour = items.value(0).toInt(&ok);
            Layers[i].Colour = ok ? colour : Silver;
            const int density = items.value(1).toInt(&ok);
            Layers[i].Density = ok ? density : 1.0;
        }
        return;
    }
    if (HasLayerInfo && lines.size() > 1)
        Title = lines[1];
    for (std::size_t i = 0; i < Layers.size(); ++i) {
        Layers[i].Colour = i % 2 == 0 ? Silver : Grey;
        Layers[i].Density = 1.0;
    }
}

// Fills m_raw and leaves Record alone. The record must end at or before the parameter block, so
// block bytes are never decoded as values. m_position advances only after a whole record was read;
// on failure both it and m_raw stay as they were.
bool TFEXFile::ReadAtPosition()
{
    if (!m_file->isOpen() || m_position < FirstRecord || m_position + m_recordSize > m_parameterPosition
        || !m_file->seek(m_position))
        return false;
    const QByteArray bytes = m_file->read(m_recordSize);
    if (bytes.size() != m_recordSize)
        return false;
    for (std::size_t i = 0; i < m_raw.size(); ++i) {
        uint32_t bits = 0;
        for (int b = 0; b < 4; ++b)
            bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[static_cast<qsizetype>(4 * i + b)]))
                << (8 * b);
        std::memcpy(&m_raw[i], &bits, 4);
    }
    m_position += m_recordSize;
    return true;
}

bool TFEXFile::ReadIndex(int64_t index)
{
    // The index is not checked here: one outside the film gives a position that ReadAtPosition
    // refuses, but m_position stays there.
    m_position = FirstRecord + index * m_recordSize;
    return ReadAtPosition();
}

void TFEXFile::ReadRecord()
{
    if (!ReadAtPosition() || Record.empty())
        return;
    // Clears the leading slots this film kind does not store, so no value from another record
    // remains in them.
    std::fill(Record.begin(), Record.begin() + FirstElementIndex, 0.0f);
    Record[0] = m_raw[0];
    Record[8] = m_raw[1];
    // The rain sum of the step as a rate.
    Record[10] = TimeStep != 0.0f ? m_raw[2] / TimeStep : 0.0f;
    for (int k = 0; k < 4; ++k)
        Record[12 + k] = m_raw[3 + k];
    // The 7 leading values are placed one by one above; the rest, 3 per element and 2 per layer
    // boundary, exactly fills Record from FirstElementIndex on, as AllocateRecord sized it.
    std::copy(m_raw.begin() + 7, m_raw.end(), Record.begin() + FirstElementIndex);
}

bool TFEXFile::AtEnd(bool backward)
{
    // After the first record m_position is one record past FirstRecord, so equality already means
    // there is nothing before the current one.
    if (backward)
        return m_position <= FirstRecord + m_recordSize;
    // A part of a record before the parameter block is no record: the film ends before it.
    return m_position + m_recordSize > m_parameterPosition;
}

void TFEXFile::Open()
{
    // Reopens only the file. The layout read at construction and m_position are kept, so reading
    // goes on from the same place.
    if (m_file->isOpen())
        return;
    Opened = OpenRegularFile(*m_file, FileName, kMaxFilmFileBytes);
}

void TFEXFile::Close()
{
    // Opened stays as it is; reads now fail in ReadAtPosition and Record keeps its last values.
    if (m_file)
        m_file->close();
}

void TFEXFile::Rewind()
{
    m_position = FirstRecord;
    Next();
}

void TFEXFile::Next()
{
    if (!AtEnd(false))
        ReadRecord();
}

void TFEXFile::Prior()
{
    if (AtEnd(true))
        return;
    // Two records back, because m_position is already past the current one: while record 5 is
    // shown it points at record 6, so this reads record 4 and leaves it at record 5.
    m_position -= 2 * m_recordSize;
    ReadRecord();
}

bool TFEXFile::JumpTo(double dateTime)
{
    if (!Opened)
        return false;
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires.
    const double clamped = std::clamp(dateTime, StartDate(), std::max(StartDate(), EndDate()));
    const auto hours = static_cast<float>(HoursBetween(clamped, StartDate()));
    // The index is an estimate from an even step, and the walk below corrects it by the hours
    // actually stored. With hourly records, 10.4 h lands on record 10 and walks on to 11, while
    // 10.6 h lands on 11 and walks back to 10. Either neighbour counts as found.
    int64_t index = TimeStep > 0.0f ? std::llround(hours / TimeStep) : 0;
    index = std::clamp<int64_t>(index, 0, std::max(LastRecordIndex, 0));
    m_position = FirstRecord + index * m_recordSize;
    ReadRecord();
    bool found = Record[0] == hours;
    // Walk while the time is on the wrong side and each step still moves (a record that cannot be read
    // ends the walk).
    int64_t before = -1;
    if (!found && Record[0] > hours) {
        while (Record[0] > hours && !AtEnd(true) && before != m_position) {
            before = m_position;
            Prior();
        }
        found = Record[0] <= hours;
    } else if (!found) {
        while (Record[0] < hours && !AtEnd(false) && before != m_position) {
            before = m_position;
            Next();
        }
        found = Record[0] >= hours;
    }
    NotifyIdle();
    return found;
}

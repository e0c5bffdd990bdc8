// SPDX-License-Identifier: MIT
// A membrane-results folder of text files as a film source.
#include "TDATFile.h"

#include "DayNumbers.h"
#include "FileBounds.h"
#include "FileRoutines.h"
#include "FilmDayNumbers.h"
#include "NumericHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <cmath>

namespace {

// Compares names without regard to case, so the folder also works on a file system that tells case
// apart. Without a match the path is built from the name as asked, which gives the caller's error
// message a file to name.
QString FindInFolder(const QString& folder, const QString& name)
{
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    return folder + QLatin1Char('/') + name;
}

bool ParseNumber(const QString& text, double& value)
{
    return ReadNumberText(text.trimmed().toStdString(), value);
}

bool ParseInteger(const QString& text, int64_t& value)
{
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

// One "label: value" line of a text file with a separator; raises the texts of the folder's readers.
class ItemLine {
public:
    // splitOnce: the line is a label and one value, split at the first separator only.
    ItemLine(const QString& fileName, QString line, QChar separator, bool splitOnce = false)
        : m_fileName(fileName)
        , m_line(std::move(line))
        , m_separator(separator)
        , m_splitOnce(splitOnce)
    {
    }
    // Item k of the line split at the separator; "???" when missing.
    QString Text(int k) const
    {
        const QStringList items = Split();
        return k < items.size() ? items[k].trimmed() : QStringLiteral("???");
    }
    double Number(int k) const
    {
        const QStringList items = Split();
        if (k >= items.size())
            throw FilmError(QStringLiteral("File: ") + m_fileName + QLatin1Char('\n') + m_separator
                + QStringLiteral(" not found in: ") + m_line);
        double value = 0.0;
        if (!ParseNumber(items[k], value))
            throw FilmError(QStringLiteral("File: ") + m_fileName + QStringLiteral("\n invalid value: ")
                + items[k].trimmed());
        return value;
    }
    int64_t Integer(int k) const
    {
        const QStringList items = Split();
        if (k >= items.size())
            throw FilmError(QStringLiteral("File: ") + m_fileName + QStringLiteral("\nChr(")
                + QString::number(m_separator.unicode()) + QStringLiteral(") not found in: ") + m_line);
        int64_t value = 0;
        if (!ParseInteger(items[k], value))
            throw FilmError(QStringLiteral("File: ") + m_fileName + QStringLiteral("\n invalid value: ")
                + items[k].trimmed());
        return value;
    }

private:
    // With splitOnce a value keeps its own separators: "Title: Run: 2" gives "Title" and " Run:
    // 2". A line without the separator gives one item, so asking for item 1 finds it missing.
    QStringList Split() const
    {
        if (!m_splitOnce)
            return m_line.split(m_separator);
        const qsizetype at = m_line.indexOf(m_separator);
        if (at < 0)
            return { m_line };
        return { m_line.left(at), m_line.mid(at + 1) };
    }

    QString m_fileName;
    QString m_line;
    QChar m_separator;
    bool m_splitOnce = false;
};

} // namespace

// The order of the steps matters. ReadConstruction sets the layer and element counts and builds
// the grid, ReadMaterials overwrites the layer defaults and densities made there, and
// AllocateRecord and ReadRecord rely on those counts. A FilmError from any step leaves the
// constructor, so no object exists then.
TDATFile::TDATFile(TFilmCanvas* canvas, const QString& fileName)
    : TFilmDataSource(canvas)
{
    m_folder = QFileInfo(fileName).absolutePath();
    FileName = m_folder + QStringLiteral("/VELM-Membrane-Results");
    ReadConstruction();
    ReadMaterials();
    m_te = Load(QStringLiteral("Pointte1.dat"));
    m_rh = Load(QStringLiteral("Pointrh1.dat"));
    m_mc = Load(QStringLiteral("Pointmc1.dat"));
    m_condensate = Load(QStringLiteral("Condensate.dat"));
    m_radiation = Load(QStringLiteral("RadThru.dat"));
    m_exterior = Load(QStringLiteral("Climate_Ext.wmi"), 2);
    m_interior = Load(QStringLiteral("Climate_Int.wmi"), 2);
    // The temperature file alone sets the number of records. Lines count as hours, so the last
    // index is also the length: 25 lines give index 24 and 24 hours.
    LastRecordIndex = static_cast<int32_t>(m_te.lines.size()) - 1;
    LengthHours = LastRecordIndex;
    if (m_te.lines.isEmpty())
        throw FilmError(m_te.name + QStringLiteral(": no records"));
    AllocateRecord();
    // Must be set before the calls below, because Next returns at once while the source is not
    // opened.
    Opened = true;
    Rewind();
    Next();
    // The step is the time value of the second record, hence the move forward and back. With a
    // single record Next does nothing and the first record's time is taken.
    TimeStep = Record[0];
    Rewind();
}

// Reads the whole file into memory, leaves out the first skipLines lines and keeps the rest by
// position, so index 0 is the first line after the heading. Raises FilmError when the file is
// absent or refused.
TDATFile::TextFile TDATFile::Load(const QString& name, int skipLines) const
{
    TextFile file;
    file.name = FindInFolder(m_folder, name);
    QByteArray bytes;
    QString problem;
    if (!ReadRegularFile(file.name, kMaxFilmSideFileBytes, bytes, &problem))
        throw FilmError(QFileInfo::exists(file.name)
                ? RefusedFileMessage(file.name, problem)
                : QStringLiteral("File %1 does not exist.").arg(file.name));
    QTextStream in(bytes, QIODevice::ReadOnly);
    int skipped = 0;
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (skipped < skipLines) {
            ++skipped;
            continue;
        }
        // Line k is record k in every file: a blank line keeps its place (and is refused as too short
        // when it is read), so that a gap never shifts the later records of one file against the others.
        file.lines << line;
    }
    // Blank lines after the last record hold none.
    while (!file.lines.isEmpty() && file.lines.last().trimmed().isEmpty())
        file.lines.removeLast();
    return file;
}

void TDATFile::ReadConstruction()
{
    const QString name = FindInFolder(m_folder, QStringLiteral("Construction.wmi"));
    QByteArray bytes;
    QString problem;
    if (!ReadRegularFile(name, kMaxFilmSideFileBytes, bytes, &problem))
        throw FilmError(QFileInfo::exists(name) ? RefusedFileMessage(name, problem)
                                                : QStringLiteral("File %1 does not exist.").arg(name));
    QStringList lines;
    QTextStream in(bytes, QIODevice::ReadOnly);
    while (!in.atEnd())
        lines << in.readLine();
    auto line = [&](qsizetype k) {
        // The value is everything after the first ":".
        return ItemLine(name, lines.value(k), QLatin1Char(':'), true);
    };
    CanvasTitle = line(0).Text(1);
    Title = line(1).Text(1);
    const int64_t year = line(lines.size() - 1).Integer(1);
    const int64_t startHour = line(4).Integer(1);
    const int64_t a = line(6).Integer(1);
    // Above a few thousand layers a folder is no membrane result: refuse before sizing the arrays.
    if (a < 1 || a > 10000)
        throw FilmError(
            QStringLiteral("File: ") + name + QStringLiteral("\n invalid value: ") + QString::number(a));
    if (year < 0 || year > 9999)
        throw FilmError(
            QStringLiteral("File: ") + name + QStringLiteral("\n invalid value: ") + QString::number(year));
    StartDateTime = AddHours(static_cast<double>(startHour), EncodeDateTime(static_cast<int>(year), 1, 1));
    // Layers are always odd in number and have three elements each: a = 3 gives 5 layers and 15
    // elements. BuildGrid depends on the odd count.
    LayerCount = static_cast<int32_t>(2 * a - 1);
    ElementCount = static_cast<int32_t>(6 * a - 3);
    std::vector<double> thickness(static_cast<std::size_t>(LayerCount));
    for (int32_t j = 0; j < LayerCount; ++j) {
        // Inside lines 7 .. only; the last line holds the year.
        if (7 + j >= lines.size() - 1)
            throw FilmError(
                QStringLiteral("File: ") + name + QStringLiteral("\n: not found in: ") + lines.value(7 + j));
        // Film depths are in cm, so a stored 0.2 becomes 20.
        thickness[j] = line(7 + j).Number(1) * 100.0;
    }
    Layers.assign(static_cast<std::size_t>(LayerCount), {});
    for (int32_t j = 0; j < LayerCount; ++j) {
        Layers[j].Name = QStringLiteral("Layer") + QString::number(j + 1);
        Layers[j].Thickness = thickness[j];
        Layers[j].ElementCount = 3;
        // A density of 1 leaves the moisture values unscaled in ReadRecord until ReadMaterials
        // supplies real ones.
        Layers[j].Density = 1.0;
        Layers[j].Colour = j % 2 == 0 ? 0xC0C0C0 : 0x808080;
    }
    BuildGrid(thickness);
}

// The file is optional: when it cannot be read or has fewer lines than there are layers, the
// defaults and HasLayerInfo stay as they were. Once it is accepted, a bad density or colour raises
// FilmError and the source is not created.
void TDATFile::ReadMaterials()
{
    const QString name = FindInFolder(m_folder, QStringLiteral("Materials.txt"));
    QByteArray bytes;
    if (!ReadRegularFile(name, kMaxFilmSideFileBytes, bytes))
        return;
    QStringList lines;
    QTextStream in(bytes, QIODevice::ReadOnly);
    while (!in.atEnd())
        lines << in.readLine();
    if (lines.size() < LayerCount)
        return;
    HasLayerInfo = true;
    for (int32_t j = 0; j < LayerCount; ++j) {
        const ItemLine line(name, lines[j], QLatin1Char('\t'));
        Layers[j].Name = line.Text(1);
        Layers[j].Density = line.Number(2);
        Layers[j].Colour = static_cast<int32_t>(line.Integer(3));
    }
    // Three elements per layer: elements 0 to 2 take layer 0, elements 3 to 5 layer 1.
    for (int32_t i = 0; i < ElementCount; ++i)
        ElementDensity[i] = static_cast<float>(Layers[i / 3].Density);
}

// Even layers are cut into equal thirds; an odd layer gets end elements as thick as the thirds of
// its neighbours and a middle element with the rest. Thicknesses 3, 30, 6 give the bounds 0, 1, 2,
// 3, 4, 31, 33, 35, 37, 41. An odd layer's last inner bound is written by the even layer after it,
// so the last layer must be even by index.
void TDATFile::BuildGrid(const std::vector<double>& thickness)
{
    const int32_t layers = LayerCount;
    std::vector<double> bounds(static_cast<std::size_t>(ElementCount) + 1, 0.0);
    double x = 0.0;
    for (int32_t j = 0; j < layers; ++j) {
        const double t = thickness[j];
        if (j % 2 == 0) {
            bounds[3 * j] = x;
            bounds[3 * j + 1] = x + t / 3.0;
            bounds[3 * j + 2] = x + 2.0 * t / 3.0;
            if (j > 0)
                bounds[3 * j - 1] = x - t / 3.0;
        } else {
            bounds[3 * j] = x;
            bounds[3 * j + 1] = x + thickness[j - 1] / 3.0;
        }
        x += t;
    }
    const double total = x;
    // The last bound lies outside the component, as far beyond its surface as the previous bound
    // lies inside: with a total of 39 and a bound at 37 it is 41.
    bounds[3 * layers] = total + (total - bounds[3 * layers - 1]);
    ElementBounds.assign(bounds.begin(), bounds.end());
    ElementCentres.resize(static_cast<std::size_t>(ElementCount));
    for (int32_t i = 0; i < ElementCount; ++i)
        ElementCentres[i] = static_cast<float>((bounds[i] + bounds[i + 1]) / 2.0);
    // The loop's mean for the last element would fall on the surface because of the outer bound,
    // 39 in that example; this puts it in the middle of the last third, at 38.
    ElementCentres.back() = static_cast<float>(total - thickness.back() / 6.0);
    ElementDensity.assign(static_cast<std::size_t>(ElementCount), 1.0f);
    SetDefaultAxes(1.003 * total, 10.0);
}

// Runs of white space count as one separator and extra items are allowed. A line index past the
// end gives an empty text and so raises the same error as a short line; this is how a file with
// fewer records than the temperature file is noticed.
QStringList TDATFile::Items(const TextFile& file, int64_t line, int count) const
{
    const QString text = file.lines.value(static_cast<qsizetype>(line));
    QStringList items = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (items.size() < count)
        throw FilmError(file.name + QStringLiteral(": Line to Short:") + QLatin1Char('\n')
            + items.join(QLatin1Char(' ')));
    return items;
}

float TDATFile::Number(const TextFile& file, const QString& item) const
{
    double value = 0.0;
    if (!ParseNumber(item, value))
        throw FilmError(file.name + QStringLiteral(": Invalid Value: ") + item);
    return static_cast<float>(value);
}

// Combines the current line of five result files with the cursor lines of two climate files. All
// lines are split and their lengths checked before Record is cleared, so a short line raises while
// the previous record is still whole.
void TDATFile::ReadRecord()
{
    const int32_t n = ElementCount;
    const int32_t layers = LayerCount;
    // One leading item and then one per element; the leading item is used as the time only from
    // the temperature file.
    const QStringList te = Items(m_te, m_line, n + 1);
    const QStringList rh = Items(m_rh, m_line, n + 1);
    const QStringList mc = Items(m_mc, m_line, n + 1);
    const QStringList condensate = Items(m_condensate, m_line, layers + 2);
    const QStringList radiation = Items(m_radiation, m_line, 7);
    const QStringList ext = Items(m_exterior, m_exteriorCursor.line, 5);
    const QStringList in = Items(m_interior, m_interiorCursor.line, 5);
    std::fill(Record.begin(), Record.end(), 0.0f);
    Record[0] = Number(m_te, te[0]);
    Record[8] = Number(m_exterior, ext[3]);
    Record[10] = Number(m_exterior, ext[4]);
    Record[12] = Number(m_exterior, ext[1]);
    Record[13] = Number(m_interior, in[1]);
    // Humidities are stored as fractions and shown in percent: 0.8 becomes 80.
    Record[14] = Number(m_exterior, ext[2]) * 100.0f;
    Record[15] = Number(m_interior, in[2]) * 100.0f;
    for (int32_t i = 0; i < n; ++i) {
        Record[FirstElementIndex + 3 * i] = Number(m_te, te[i + 1]);
        Record[FirstElementIndex + 3 * i + 1] = Number(m_mc, mc[i + 1]) * ElementDensity[i];
        Record[FirstElementIndex + 3 * i + 2] = Number(m_rh, rh[i + 1]) * 100.0f;
    }
    // Each boundary has two slots after the elements, heat flux and then moisture flux. Radiation
    // fills the heat slot of the first and last boundary only; the inner ones keep the zero from
    // the fill above.
    const int32_t boundaries = FirstElementIndex + 3 * n;
    Record[boundaries] = Number(m_radiation, radiation[5]);
    Record[boundaries + 2 * layers] = Number(m_radiation, radiation[6]);
    for (int32_t j = 0; j <= layers; ++j) {
        const float c = Number(m_condensate, condensate[j + 1]);
        // The sign alternates with the boundary: negative where an even layer begins, positive
        // where it ends. Three layers give the signs -, +, -, +.
        Record[boundaries + 2 * j + 1] = j % 2 == 0 ? -c : c;
    }
}

void TDATFile::StepClimate(ClimateCursor& cursor, const TextFile& file, bool forward) const
{
    const auto last = static_cast<int64_t>(file.lines.size()) - 1;
    if (forward) {
        if (cursor.line < last) {
            ++cursor.line;
        } else if (last >= 1) {
            // After the last line the year repeats from line 1 (line 0 and the last line are one hour).
            cursor.line = 1;
            ++cursor.year;
        }
    } else if (cursor.line > 1) {
        --cursor.line;
    } else if (cursor.line == 1) {
        if (cursor.year > 0) {
            --cursor.year;
            cursor.line = last;
        } else {
            cursor.line = 0;
        }
    }
}

bool TDATFile::AtEnd(bool backward)
{
    if (backward)
        return m_line <= 0;
    return m_line + 1 >= m_te.lines.size();
}

// The record line and both climate cursors must move together, here as in Next, Prior and JumpTo,
// or the climate would belong to another hour than the results.
void TDATFile::Rewind()
{
    m_line = 0;
    m_exteriorCursor = {};
    m_interiorCursor = {};
    ReadRecord();
}

void TDATFile::Next()
{
    if (!Opened || AtEnd(false))
        return;
    ++m_line;
    StepClimate(m_exteriorCursor, m_exterior, true);
    StepClimate(m_interiorCursor, m_interior, true);
    ReadRecord();
}

void TDATFile::Prior()
{
    if (!Opened || AtEnd(true))
        return;
    --m_line;
    StepClimate(m_exteriorCursor, m_exterior, false);
    StepClimate(m_interiorCursor, m_interior, false);
    ReadRecord();
}

bool TDATFile::JumpTo(double dateTime)
{
    if (!Opened)
        return false;
    // std::clamp needs a lower limit not above the upper one; the inner maximum ensures this even
    // if the end date came before the start.
    const double clamped = std::clamp(dateTime, StartDate(), std::max(StartDate(), EndDate()));
    // A time within an hour shows the record at the start of that hour: 5.7 hours gives record 5.
    const double hours = std::trunc(HoursBetween(clamped, StartDate()));
    // Written as a negation so that NaN is refused too, before anything is moved.
    if (!(hours >= 0.0) || hours >= m_te.lines.size())
        return false;
    const auto h = static_cast<int64_t>(hours);
    m_line = h;
    // h steps from the start of each climate file: line 0, then lines 1 .. last repeating.
    const std::pair<ClimateCursor*, const TextFile*> climates[]
        = { { &m_exteriorCursor, &m_exterior }, { &m_interiorCursor, &m_interior } };
    for (const auto& [cursor, file] : climates) {
        const auto period = static_cast<int64_t>(file->lines.size()) - 1;
        if (h == 0 || period < 1) {
            *cursor = {};
        } else {
            cursor->line = (h - 1) % period + 1;
            cursor->year = (h - 1) / period;
        }
    }
    ReadRecord();
    NotifyIdle();
    return true;
}

// SPDX-License-Identifier: MIT
// The film properties file (".kfg"): a film's display options, axes, curves and window size, 170 bytes
// little-endian without a header.
#include "FilmPropertiesFile.h"

#include "ColorTools.h"
#include "FileBounds.h"
#include "FileRoutines.h"
#include "FilmValues.h"
#include "SafeReplace.h"

#include <QFile>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

class Writer {
public:
    void Bool(bool b) { m_bytes.append(static_cast<char>(b ? 1 : 0)); }
    void Byte(uint8_t b) { m_bytes.append(static_cast<char>(b)); }
    void Int(int32_t v)
    {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            m_bytes.append(static_cast<char>((u >> (8 * i)) & 0xFF));
    }
    void Double(double d)
    {
        const auto u = std::bit_cast<uint64_t>(d);
        for (int i = 0; i < 8; ++i)
            m_bytes.append(static_cast<char>((u >> (8 * i)) & 0xFF));
    }
    void Axis(const TAxis& axis)
    {
        Double(axis.Min);
        Double(axis.Max);
        Double(axis.Step);
    }
    QByteArray m_bytes;
};

// Reads the table front to back; the caller checked the length.
class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : m_data(reinterpret_cast<const unsigned char*>(bytes.constData()))
    {
    }
    bool Bool() { return m_data[m_pos++] != 0; }
    uint8_t Byte() { return m_data[m_pos++]; }
    int32_t Int()
    {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(m_data[m_pos++]) << (8 * i);
        return static_cast<int32_t>(u);
    }
    double Double()
    {
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i)
            u |= static_cast<uint64_t>(m_data[m_pos++]) << (8 * i);
        return std::bit_cast<double>(u);
    }
    struct Range {
        double min, max, step;
    };
    Range Axis()
    {
        Range r {};
        r.min = Double();
        r.max = Double();
        r.step = Double();
        return r;
    }
    int Position() const { return m_pos; }

private:
    const unsigned char* m_data;
    int m_pos = 0;
};

void WriteCurve(Writer& w, const TFilmKurve& curve)
{
    w.Bool(curve.Visible);
    // Colours as Windows colour values, red in the low byte.
    w.Int(QColorToColor(curve.Colour));
    w.Int(QColorToColor(curve.TrailColour));
}

void WriteFlux(Writer& w, const TFilmKurve& curve)
{
    const TFilmFlux* flux = curve.Flux.get();
    w.Bool(flux && flux->Visible);
    w.Bool(flux && flux->LogScale);
    w.Bool(flux && flux->FixedScale);
}

void ReadCurve(Reader& r, TFilmKurve& curve)
{
    curve.Visible = r.Bool();
    curve.Colour = ColorToQColor(r.Int());
    curve.TrailColour = ColorToQColor(r.Int());
}

void ReadFlux(Reader& r, TFilmKurve& curve)
{
    const bool visible = r.Bool();
    const bool logScale = r.Bool();
    const bool fixedScale = r.Bool();
    if (curve.Flux) {
        curve.Flux->Visible = visible;
        curve.Flux->LogScale = logScale;
        curve.Flux->FixedScale = fixedScale;
    }
}

// A range of finite numbers; an infinite end would make every pixel position of the axis undefined.
bool Finite(const Reader::Range& range)
{
    return std::isfinite(range.min) && std::isfinite(range.max) && std::isfinite(range.step);
}

// A stored range taken through SetRange, which refuses ranges that are not valid.
void ReadAxis(Reader& r, TAxis& axis)
{
    axis.AutoScale = r.Bool();
    const Reader::Range range = r.Axis();
    if (Finite(range))
        axis.SetRange(range.step, range.max, range.min);
}

} // namespace

QByteArray FilmPropertiesBytes(const FilmFrame& frame, const FilmWindowSize& window)
{
    const FilmDisplayOptions& o = frame.Options;
    Writer w;
    w.Bool(o.UnitsSI);
    w.Bool(frame.XAxis.AutoScale);
    w.Axis(frame.XAxis);
    w.Byte(o.GridFlags);
    w.Int(o.ColourLightening);
    w.Bool(o.ShowThickness);
    w.Bool(o.ShowLayerNames);
    w.Bool(frame.Calendar.Visible);
    w.Bool(o.AbsoluteYears);
    w.Bool(o.ShowBars);
    w.Int(o.FontFactor);
    w.Int(window.width);
    w.Int(window.height);
    w.Bool(window.maximised);

    w.Bool(frame.Graph0.Trails);
    w.Bool(frame.Graph0.LeftAxis.AutoScale);
    w.Axis(frame.Graph0.LeftAxis);
    WriteCurve(w, frame.Graph0.Curve1);
    WriteFlux(w, frame.Graph0.Curve1);
    WriteCurve(w, frame.Graph0.Curve2);

    w.Bool(frame.Graph1.Trails);
    w.Bool(frame.Graph1.LeftAxis.AutoScale);
    w.Axis(frame.Graph1.LeftAxis);
    WriteCurve(w, frame.Graph1.Curve1);
    w.Bool(frame.Graph1.Curve1.AltUnit);
    WriteFlux(w, frame.Graph1.Curve1);
    w.Bool(frame.Graph1.RightAxis.AutoScale);
    w.Axis(frame.Graph1.RightAxis);
    WriteCurve(w, frame.Graph1.Curve2);
    w.Bool(frame.Graph1.Curve2.AltUnit);
    return w.m_bytes;
}

FilmWindowSize ApplyFilmPropertiesBytes(FilmFrame& frame, const QByteArray& bytes)
{
    if (bytes.size() < FilmPropertiesFileSize)
        throw FilmError(QStringLiteral("film properties: %1 bytes, the table needs %2")
                            .arg(bytes.size())
                            .arg(FilmPropertiesFileSize));
    FilmDisplayOptions& o = frame.Options;
    TFilmDataSource& source = frame.Source();
    Reader r(bytes);
    o.UnitsSI = r.Bool();
    const bool depthAuto = r.Bool();
    const Reader::Range depth = r.Axis();
    o.GridFlags = r.Byte();
    // Guards against values no dialog writes: the lightening is a tenth of the missing lightness (0..10),
    // and the font factor enters the font height as reference size x factor / 200.
    o.ColourLightening = std::clamp(r.Int(), 0, 10);
    o.ShowThickness = r.Bool();
    o.ShowLayerNames = r.Bool();
    frame.Calendar.Visible = r.Bool();
    o.AbsoluteYears = r.Bool();
    source.AbsoluteYears = o.AbsoluteYears;
    o.ShowBars = r.Bool();
    o.FontFactor = std::clamp(r.Int(), 1, 100);
    FilmWindowSize window;
    window.width = std::clamp(r.Int(), 1, 16384);
    window.height = std::clamp(r.Int(), 1, 16384);
    window.maximised = r.Bool();

    // The depth range in display units of the stored unit system: the stored one unless it is automatic or
    // reaches beyond the component, which leaves the source's default.
    const TAxis& sourceDepth = source.Axes[TFilmDataSource::DepthAxis];
    const double componentDepth = FilmValueToIP(4, o.UnitsSI, false, sourceDepth.Max);
    frame.XAxis.AutoScale = depthAuto;
    if (depthAuto || !Finite(depth) || !(depth.max <= componentDepth * (1 + 1e-9))
        || !frame.XAxis.SetRange(depth.step, depth.max, depth.min)) {
        frame.XAxis.SetRange(FilmValueToIP(4, o.UnitsSI, false, sourceDepth.Step), componentDepth,
            FilmValueToIP(4, o.UnitsSI, false, sourceDepth.Min));
    }

    frame.Graph0.Trails = r.Bool();
    ReadAxis(r, frame.Graph0.LeftAxis);
    ReadCurve(r, frame.Graph0.Curve1);
    ReadFlux(r, frame.Graph0.Curve1);
    ReadCurve(r, frame.Graph0.Curve2);

    frame.Graph1.Trails = r.Bool();
    ReadAxis(r, frame.Graph1.LeftAxis);
    ReadCurve(r, frame.Graph1.Curve1);
    frame.Graph1.Curve1.AltUnit = r.Bool() && source.HasLayerInfo;
    ReadFlux(r, frame.Graph1.Curve1);
    ReadAxis(r, frame.Graph1.RightAxis);
    ReadCurve(r, frame.Graph1.Curve2);
    frame.Graph1.Curve2.AltUnit = r.Bool();
    Q_ASSERT(r.Position() == FilmPropertiesFileSize);
    return window;
}

void WriteFilmPropertiesFile(const FilmFrame& frame, const FilmWindowSize& window, const QString& fileName)
{
    const QByteArray bytes = FilmPropertiesBytes(frame, window);
    // A name that holds no regular file (a link, a pipe, a device) is neither replaced nor written through.
    std::string problem;
    if (!ReplaceFileContent(QFile::encodeName(fileName).toStdString(), bytes.constData(),
            std::size_t(bytes.size()), &problem))
        throw FilmError(QStringLiteral("%1: the film properties cannot be written (%2)")
                            .arg(fileName, QString::fromLocal8Bit(problem)));
}

bool ReadFilmPropertiesFile(FilmFrame& frame, const QString& fileName, FilmWindowSize& window)
{
    if (!QFile::exists(fileName))
        return false;
    QFile file;
    QString problem;
    if (!OpenRegularFile(file, fileName, kMaxFilmSideFileBytes, &problem))
        throw FilmError(QStringLiteral("%1: the film properties cannot be read (%2)").arg(fileName, problem));
    // Only the table is read; anything behind it is ignored.
    const QByteArray bytes = file.read(FilmPropertiesFileSize);
    if (bytes.size() < FilmPropertiesFileSize)
        throw FilmError(QStringLiteral("%1: the film properties file is too short (%2 of %3 bytes)")
                            .arg(fileName)
                            .arg(bytes.size())
                            .arg(FilmPropertiesFileSize));
    window = ApplyFilmPropertiesBytes(frame, bytes);
    return true;
}

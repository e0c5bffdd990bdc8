// SPDX-License-Identifier: MIT
// libFuzzer target for the film properties file: the input is the ".kfg" file, read into the frame of a
// small film. A file that is read leaves every range valid and the depth range inside the component; a
// file that is refused (too short) changes nothing.
#include "FilmPropertiesFile.h"
#include "FuzzSupport.h"

#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// A film of two layers over 12 cm with one record.
class SmallFilm : public TFilmDataSource {
public:
    SmallFilm()
        : TFilmDataSource(nullptr)
    {
        LayerCount = 2;
        ElementCount = 3;
        Layers = { TFilmLayer { QStringLiteral("Brick"), 8, 1800, 2, 0x2040B0 },
            TFilmLayer { QStringLiteral("Wool"), 4, 60, 1, 0x30E0F0 } };
        ElementBounds = { 0, 4, 8, 12 };
        ElementCentres = { 2, 6, 10 };
        ElementDensity = { 1800, 1800, 60 };
        HasLayerInfo = false;
        SetDefaultAxes(12, 2);
        AllocateRecord();
        Opened = true;
    }
    void ReadRecord() override { }
    bool AtEnd(bool) override { return true; }
    bool JumpTo(double) override { return false; }
    void Rewind() override { }
    void Next() override { }
    void Prior() override { }
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckRange(const TAxis& axis)
{
    Check(std::isfinite(axis.Min) && std::isfinite(axis.Max) && std::isfinite(axis.Step));
    Check(axis.Max > axis.Min && axis.Step > 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::WriteScratchFile("film.kfg", data, size);
    FilmFrame frame(std::make_unique<SmallFilm>());
    const QByteArray before = FilmPropertiesBytes(frame, {});
    FilmWindowSize window;
    try {
        Check(ReadFilmPropertiesFile(frame, QString::fromStdString(path), window));
    } catch (const FilmError&) {
        Check(size < static_cast<size_t>(FilmPropertiesFileSize));
        Check(FilmPropertiesBytes(frame, {}) == before);
        return 0;
    }
    Check(size >= static_cast<size_t>(FilmPropertiesFileSize));
    CheckRange(frame.XAxis);
    CheckRange(frame.Graph0.LeftAxis);
    CheckRange(frame.Graph1.LeftAxis);
    CheckRange(frame.Graph1.RightAxis);
    // The depth range never reaches beyond the component (12 cm, or 12 / 2.54 in).
    Check(frame.XAxis.Max <= (frame.Options.UnitsSI ? 12.0 : 12.0 / 2.54) * (1 + 1e-9));
    Check(frame.Options.FontFactor >= 1 && frame.Options.FontFactor <= 100);
    Check(frame.Options.ColourLightening >= 0 && frame.Options.ColourLightening <= 10);
    Check(window.width >= 1 && window.width <= 16384 && window.height >= 1 && window.height <= 16384);
    Check(!frame.Graph1.Curve1.AltUnit); // no layer information: no mass percent
    return 0;
}

// SPDX-License-Identifier: MIT
// The film file (".fid" and the film temp file of a calculation) as a film source.
#include "TFIDFile.h"

#include "FilmDayNumbers.h"

TFIDFile::TFIDFile(TFilmCanvas* canvas, const QString& fileName)
    : TFilmDataSource(canvas)
{
    FileName = fileName;
    try {
        m_reader = OpenReader1D(fileName);
        Build();
        Opened = true;
    } catch (const FilmError& error) {
        m_reader.reset();
        m_openError = error.Message();
        return;
    }
    Rewind();
    Next();
    TimeStep = Record.empty() ? 1.0f : Record[0];
    Rewind();
}

TFIDFile::~TFIDFile()
{
    Close();
}

void TFIDFile::Build()
{
    const TReader1D& r = *m_reader;
    Title = r.LocationText();
    CanvasTitle = r.CaseText();
    LastRecordIndex = static_cast<int32_t>(std::min<int64_t>(r.StepCount(), INT32_MAX)) - 1;
    const auto& x = r.Coordinates(); // 0-based here: x[k] is coordinate k + 1
    const auto n = static_cast<int32_t>(x.size()) - 1;
    ElementCount = n;
    LayerCount = r.MaterialCount();
    StartDateTime = r.StartDateTime();
    LengthHours = r.LengthHours() == 0.0 ? 1.0 : r.LengthHours();
    HasLayerInfo = true;

    Layers.assign(static_cast<std::size_t>(LayerCount), {});
    for (int32_t j = 0; j < LayerCount; ++j) {
        const TReader1D::Material& material = r.GetMaterial(j + 1);
        Layers[j].Name = material.Name;
        Layers[j].Colour = material.Colour;
        Layers[j].Density = material.Density;
    }

    // Bound i = coordinate i + 1, centre i between coordinates i + 1 and i + 2 (coordinates from 1,
    // elements from 0), in cm.
    ElementBounds.assign(static_cast<std::size_t>(n) + 1, 0.0f);
    ElementCentres.assign(static_cast<std::size_t>(n), 0.0f);
    ElementDensity.assign(static_cast<std::size_t>(n), 0.0f);
    for (int32_t i = 0; i <= n; ++i)
        ElementBounds[i] = x[i] * 100.0f;
    for (int32_t i = 0; i < n; ++i)
        ElementCentres[i] = (x[i] + x[i + 1]) * 50.0f;

    // The outer coordinates lie half a surface element outside the component: the component runs from 0 to
    // midway between the last two coordinates, and the outer layers' thicknesses are taken between these.
    ElementBounds.front() = 0.0f;
    ElementCentres.front() = 0.0f;
    const float last = (x[n - 1] + x[n]) * 50.0f;
    ElementBounds.back() = last;
    ElementCentres.back() = last;

    // Layers by the change of the elements' layer numbers. More changes than materials would write past the
    // layer list: such a film is damaged.
    const auto& numbers = r.ElementLayers();
    int32_t layer = 0;
    int32_t begin = 0;
    auto closeLayer = [&](int32_t end) {
        if (layer >= LayerCount)
            throw FilmError(QStringLiteral("Damaged film file %1: its elements name more layers than its %2 "
                                           "materials")
                                .arg(FileName)
                                .arg(LayerCount));
        Layers[layer].Thickness = ElementBounds[end] - ElementBounds[begin];
        Layers[layer].ElementCount = end - begin;
        for (int32_t i = begin; i < end; ++i)
            ElementDensity[i] = static_cast<float>(Layers[layer].Density);
    };
    for (int32_t i = 1; i < n; ++i) {
        if (numbers[i] != numbers[i - 1]) {
            closeLayer(i);
            ++layer;
            begin = i;
        }
    }
    closeLayer(n);

    SetDefaultAxes(ElementBounds.back(), 10.0);
    AllocateRecord();
}

void TFIDFile::ReadRecord()
{
    if (!m_reader)
        return;
    const auto& record = m_reader->Record();
    std::copy_n(record.begin(), std::min(record.size(), Record.size()), Record.begin());
}

bool TFIDFile::AtEnd(bool backward)
{
    if (Record.empty())
        return true;
    return backward ? Record[0] <= 0.0f : Record[0] > LengthHours + 1e-6;
}

void TFIDFile::Rewind()
{
    if (!Opened)
        return;
    m_reader->Rewind();
    m_reader->Next();
    ReadRecord();
}

void TFIDFile::Next()
{
    if (!Opened || AtEnd(false))
        return;
    if (m_reader->Next())
        ReadRecord();
}

void TFIDFile::Prior()
{
    if (!Opened || AtEnd(true))
        return;
    m_reader->Prior();
    ReadRecord();
}

bool TFIDFile::JumpTo(double dateTime)
{
    if (!Opened)
        return false;
    if (dateTime > 1e10) {
        m_reader->SeekTime(LengthHours);
        m_reader->Next();
    } else {
        // The record times are hours of the 365-day year: a plain date difference would count every
        // 29 February in between and land a day late for each.
        m_reader->SeekTime(HoursBetween(dateTime, StartDate()));
    }
    ReadRecord();
    NotifyIdle();
    return true;
}

// SPDX-License-Identifier: MIT
// The live film of a running calculation: a film source fed by the calculation's run after every output
// step, which holds the calculation back until the film master plays or the user steps, resets or closes.
#include "TCalculator.h"

#include "FilmDayNumbers.h"
#include "TFilmMaster.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace {
double At(std::span<const double> values, std::ptrdiff_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < values.size()
        ? values[static_cast<std::size_t>(index)]
        : 0.0;
}

// Clears a flag when the scope ends, also by an exception.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f)
        : flag(f)
    {
        flag = true;
    }
    ~FlagScope() { flag = false; }
};
} // namespace

TCalculator::TCalculator(const LiveFilmCase& filmCase)
    : TFilmDataSource(nullptr)
    , m_case(filmCase)
{
}

TCalculator::~TCalculator()
{
    if (m_waitLoop)
        m_waitLoop->quit();
}

void TCalculator::AttachRun(std::unique_ptr<LiveCalculationRun> run)
{
    m_run = std::move(run);
    Title = m_case.title;
    LastRecordIndex = -1;
    LengthHours = -1;
    HasLayerInfo = true;
    int32_t nodes = 0;
    int32_t layers = 0;
    m_run->GetGridSize(nodes, layers);
    ElementCount = std::max(nodes - 1, 0);
    LayerCount = std::max(layers, 0);
    m_run->GetNumerics();

    Layers.assign(static_cast<std::size_t>(LayerCount), TFilmLayer {});
    for (int32_t i = 0; i < LayerCount; ++i) {
        double density = 0;
        m_run->GetMaterialProperties(i + 1, Layers[i].Name, Layers[i].Colour, density);
        Layers[i].Density = density;
    }

    // Bounds from the node coordinates [m → cm]. The outer nodes lie half a surface element outside the
    // component: the first bound is 0 and the last lies midway between the last two nodes, so that the outer
    // layers are as thick as the component's layers.
    const auto e = static_cast<std::size_t>(ElementCount);
    ElementBounds.assign(e + 1, 0.0f);
    ElementDensity.assign(e, 0.0f);
    std::vector<int32_t> elementLayer(e, 1);
    for (std::size_t i = 0; i <= e; ++i) {
        int32_t layer = 1;
        double x = 0;
        m_run->GetElementPosition(static_cast<int32_t>(i) + 1, layer, x);
        ElementBounds[i] = static_cast<float>(x * 100.0);
        if (i < e)
            elementLayer[i] = std::clamp(layer, 1, std::max(LayerCount, 1));
    }
    if (e >= 1) {
        ElementBounds[0] = 0.0f;
        ElementBounds[e] = (ElementBounds[e - 1] + ElementBounds[e]) / 2;
    }
    ElementCentres.assign(e, 0.0f);
    for (std::size_t j = 0; j < e; ++j)
        ElementCentres[j] = (ElementBounds[j] + ElementBounds[j + 1]) / 2;
    if (e >= 1) {
        ElementCentres[0] = 0.0f;
        ElementCentres[e - 1] = ElementBounds[e];
    }

    // Walking the elements: a change of layer closes the previous one with its thickness, element count
    // and the face of its boundary.
    BoundaryIndex.assign(static_cast<std::size_t>(LayerCount) + 1, 1);
    std::size_t start = 0;
    for (std::size_t j = 0; j < e; ++j) {
        const int32_t layer = elementLayer[j];
        if (LayerCount > 0)
            ElementDensity[j] = static_cast<float>(Layers[static_cast<std::size_t>(layer - 1)].Density);
        const bool closes = j + 1 == e || elementLayer[j + 1] != layer;
        if (!closes || LayerCount == 0)
            continue;
        TFilmLayer& l = Layers[static_cast<std::size_t>(layer - 1)];
        l.Thickness = ElementBounds[j + 1] - ElementBounds[start];
        l.ElementCount = static_cast<int32_t>(j + 1 - start);
        // Element j is node j + 2; its east face is face j + 2.
        BoundaryIndex[static_cast<std::size_t>(layer)] = static_cast<int32_t>(j) + 2;
        start = j + 1;
    }

    // The axes of a film file: depth 0 to the total thickness in steps of 10 cm.
    SetDefaultAxes(e >= 1 ? ElementBounds[e] : 1.0, 10.0);
    AllocateRecord();
    Opened = true;
    Record[0] = 0.0f;
    StartDateTime = m_case.startDateTime;
    LengthHours = HoursBetween(m_case.endDateTime, m_case.startDateTime);
}

void TCalculator::Setup(FilmPlayable* canvas)
{
    m_played = canvas;
    if (m_run)
        m_run->Start();
}

void TCalculator::WaitMs(int ms)
{
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    m_waitLoop = &loop;
    loop.exec();
    m_waitLoop = nullptr;
}

void TCalculator::WaitForRelease(TFilmMaster* master)
{
    // Without a master no one can release the step: the run goes on.
    if (!master)
        return;
    while (Command == 0 && !master->Playing) {
        QEventLoop loop;
        m_waitLoop = &loop;
        loop.exec();
        m_waitLoop = nullptr;
    }
}

bool TCalculator::CalculationStep(const LiveStepData& step)
{
    // The run never steps from inside a step's wait; should it, that step is shown and goes on.
    if (m_inStep)
        return false;
    FlagScope inStep(m_inStep);
    if (Record.empty())
        return true;

    Record[0] = static_cast<float>(Record[0] + step.stepSeconds / 3600.0);
    Record[8] = static_cast<float>(m_run ? m_run->ExteriorShortWaveRadiation() : 0.0);
    Record[9] = 0.0f;
    Record[10] = static_cast<float>(m_run ? m_run->ExteriorRain() : 0.0);
    Record[11] = 0.0f;
    Record[12] = static_cast<float>(At(step.temperature, 1));
    Record[13] = static_cast<float>(At(step.temperature, step.lastNode));
    Record[14] = static_cast<float>(At(step.humidity, 1) * 100.0);
    Record[15] = static_cast<float>(At(step.humidity, step.lastNode) * 100.0);
    for (int32_t j = 0; j < ElementCount; ++j) {
        const std::size_t r = FirstElementIndex + 3 * static_cast<std::size_t>(j);
        Record[r] = static_cast<float>(At(step.temperature, j + 2));
        Record[r + 1] = static_cast<float>(At(step.waterContent, j + 2));
        Record[r + 2] = static_cast<float>(At(step.humidity, j + 2) * 100.0);
    }
    const std::size_t fluxStart = FirstElementIndex + 3 * static_cast<std::size_t>(ElementCount);
    for (std::size_t i = 0; i < BoundaryIndex.size(); ++i) {
        const int32_t face = BoundaryIndex[i];
        Record[fluxStart + 2 * i] = static_cast<float>(At(step.heatFlux, face));
        Record[fluxStart + 2 * i + 1]
            = static_cast<float>(At(step.moistureFlux1, face) + At(step.moistureFlux2, face));
    }

    TFilmMaster* master = InstalledFilmMaster();
    const FilmFrameTiming timing = master ? master->FrameTiming() : FilmFrameTiming {};
    ++m_stepsShown;
    if (m_played) {
        if (FirstStep)
            m_played->CanvasResize();
        else
            m_played->Step(timing.draw, 2);
    }
    if (timing.waitMs > 0 || (master && master->Playing))
        WaitMs(timing.waitMs);
    // Every step after the first holds the run until the master plays or a command arrives; a close or
    // reset that came during the step ends it without waiting.
    if (!FirstStep && Command != 1 && Command != 5) {
        if (!(master && master->Playing)) {
            Command = 0;
            WaitForRelease(master);
        }
    }
    const bool stop = Command == 1 || Command == 5;
    Command = 0;
    if (FirstStep) {
        FirstStep = false;
        CanResume = true;
    }
    return stop;
}

void TCalculator::CalculationFinished()
{
    Finished = true;
    CanResume = false;
    TFilmMaster* master = InstalledFilmMaster();
    if (m_played)
        m_played->Step(true, 2);
    if (master)
        master->EndLivePlay();
}

void TCalculator::CommandReceiver(int command)
{
    Command = static_cast<uint8_t>(command);
    if (m_waitLoop)
        m_waitLoop->quit();
    if (CanResume && (command == 2 || command == 4)) {
        CanResume = false;
        if (m_run)
            m_run->Resume();
        return;
    }
    // A play after the run has ended has nothing left to show.
    if (Finished && command == 2) {
        if (TFilmMaster* master = InstalledFilmMaster())
            master->EndLivePlay();
    }
}

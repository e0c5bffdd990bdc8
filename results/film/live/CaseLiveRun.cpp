// SPDX-License-Identifier: MIT
// The live film over the run of a case: the calculation's run object feeds the film's calculator after
// every output step.
#include "CaseLiveRun.h"

#include "MessageHost.h"
#include "ProgramContext.h"
#include "RunCaseSetup.h"
#include "TRechObjectNew.h"
#include "TVELMCalc1D.h"

// Joins the calculation to the film: the film's calculator starts and resumes the run and asks it
// for grid, layers and climate, while the run hands its output steps and its end back to the
// calculator. ShowCaseCalculationFilm builds the film window around such a run and judges the
// outcome afterwards. The stop flag and the rain value set in ShowProgress are the state that both
// sides read.
CaseLiveRun::CaseLiveRun(TVariante_LSR& variant, TCalculator& calculator)
    : m_calculator(calculator)
    , m_run(std::make_unique<TRechObjectNew>(variant, this))
{
}

CaseLiveRun::~CaseLiveRun() = default;

void CaseLiveRun::GetGridSize(int32_t& nodeCount, int32_t& layerCount)
{
    m_run->GetGridSize(nodeCount, layerCount);
}

void CaseLiveRun::GetElementPosition(int32_t node, int32_t& layer, double& coordinate)
{
    // The run object takes the coordinate before the layer, the reverse of this method's own
    // order.
    m_run->GetElementPosition(node, coordinate, layer);
}

void CaseLiveRun::GetMaterialProperties(int32_t layer, QString& name, int32_t& colour, double& bulkDensity)
{
    MaterialProperties properties;
    m_run->GetMaterialProperties(layer, properties);
    name = QString::fromStdString(properties.name);
    colour = properties.colour;
    bulkDensity = properties.bulkDensity;
}

void CaseLiveRun::GetNumerics()
{
    NumericsSettings numerics;
    m_run->GetNumerics(numerics);
}

void CaseLiveRun::Start()
{
    if (!m_run->Start()) {
        ShowMessageBox(nullptr, m_run->ErrorText(), QStringLiteral("Plintor"),
            MessageStyle::Ok | MessageStyle::IconError);
        m_calculator.CalculationFinished();
    }
}

void CaseLiveRun::Resume()
{
    m_run->Resume();
    if (!m_run->StepError().isEmpty())
        ShowMessageBox(nullptr, m_run->StepError(), QStringLiteral("Plintor"),
            MessageStyle::Ok | MessageStyle::IconError);
}

double CaseLiveRun::ExteriorShortWaveRadiation() const
{
    return m_run->ExteriorShortWaveRadiation();
}

bool CaseLiveRun::ShowProgress(TVELMCalc1D& /*solver*/, const RunProgress& progress)
{
    // A report without a step leaves the output count and the rain as they are and only answers
    // whether to stop.
    if (!progress.step)
        return m_stopped;
    // Count and rain are set before CalculationStep, so ExteriorRain already gives this step's
    // value while the calculator handles it.
    ++m_outputs;
    // The driving rain [kg/(m²h)] is the rain load in mm/h.
    m_rain = progress.drivingRain;
    const StepOutput& out = *progress.step;
    LiveStepData data;
    data.stepSeconds = out.dt;
    data.temperature = out.temperature;
    data.waterContent = out.waterContent;
    data.humidity = out.humidity;
    data.heatFlux = out.heatFlux;
    data.moistureFlux1 = out.vapourFlux;
    data.moistureFlux2 = out.liquidFlux;
    // Index of the last node, not the count: 10 temperatures give 9.
    data.lastNode = static_cast<int32_t>(out.temperature.size()) - 1;
    // The call stands left of the || so that it is made even after a stop; once true, the flag
    // stays true.
    m_stopped = m_calculator.CalculationStep(data) || m_stopped;
    return m_stopped;
}

void CaseLiveRun::RunFinished(TVELMCalc1D& /*solver*/)
{
    m_calculator.CalculationFinished();
}

LiveFilmCase CaseLiveFilmFacts(TVariante_LSR& variant)
{
    const RunCaseRecords records = CaseRunRecords(variant);
    LiveFilmCase facts;
    facts.title = CurrentProgramContext().runClimateDescription;
    facts.startDateTime = records.startDateTime;
    facts.endDateTime = records.endDateTime;
    return facts;
}

CaseFilmOutcome ShowCaseCalculationFilm(
    QWidget* owner, TFilmControl& control, TVariante_LSR& variant, const QString& propertiesFile)
{
    CaseFilmOutcome outcome;
    // Borrowed pointer, filled by the factory below. The calculator owns the run, so it may be
    // read only while the form exists.
    CaseLiveRun* live = nullptr;
    auto form = std::make_unique<TFormFilm>(owner, control, propertiesFile);
    form->Prepare(CaseLiveFilmFacts(variant), [&](TCalculator& calculator) {
        auto made = std::make_unique<CaseLiveRun>(variant, calculator);
        live = made.get();
        return made;
    });
    // Centres the form on its owner: an owner centre of (500, 400) and a form of 600 x 400 give
    // the corner (201, 201).
    if (owner)
        form->move(owner->geometry().center() - form->rect().center());
    form->Exec();
    // A run that finished without error still does not count as completed if the film stopped it.
    outcome.completed = live && live->Run().Finished() && live->Run().Ok() && !live->IsStopped();
    if (live && !outcome.completed)
        outcome.errorText = live->Run().ErrorText();
    return outcome;
}

// SPDX-License-Identifier: MIT
// The live film over the run of a case: the calculation's run object feeds the film's calculator after
// every output step.
#pragma once

#include "ICalculationForm.h"
#include "TCalculator.h"
#include "TFormFilm.h"

#include <QString>
#include <memory>

class TFilmControl;
class TRechObjectNew;
class TVariante_LSR;

// The run of the case (owned) with the calculator as its calculation form; the calculator (not owned)
// owns this object through its run.
class CaseLiveRun : public LiveCalculationRun, public ICalculationForm {
public:
    CaseLiveRun(TVariante_LSR& variant, TCalculator& calculator);
    ~CaseLiveRun() override;

    void GetGridSize(int32_t& nodeCount, int32_t& layerCount) override;
    void GetElementPosition(int32_t node, int32_t& layer, double& coordinate) override;
    void GetMaterialProperties(int32_t layer, QString& name, int32_t& colour, double& bulkDensity) override;
    void GetNumerics() override;
    // A run that cannot start reports its error text and ends at once.
    void Start() override;
    void Resume() override;
    double ExteriorShortWaveRadiation() const override;
    double ExteriorRain() const override { return m_rain; }

    bool ShowProgress(TVELMCalc1D& solver, const RunProgress& progress) override;
    void RunFinished(TVELMCalc1D& solver) override;
    bool IsStopped() const override { return m_stopped; }

    TRechObjectNew& Run() { return *m_run; }
    int OutputSteps() const { return m_outputs; }

private:
    TCalculator& m_calculator;
    std::unique_ptr<TRechObjectNew> m_run;
    double m_rain = 0; // [mm/h] of the last step
    bool m_stopped = false;
    int m_outputs = 0;
};

// The film's case facts: the climate location text of the run and the first and last date of the case's
// time list.
LiveFilmCase CaseLiveFilmFacts(TVariante_LSR& variant);

// The main window's "Run Calculation with Film" for the case: the film window over its run; returns when
// the window has closed and the run has unwound. True when the run reached its end; errorText holds the
// run's error text otherwise (empty when the user ended it).
struct CaseFilmOutcome {
    bool completed = false;
    QString errorText;
};
CaseFilmOutcome ShowCaseCalculationFilm(
    QWidget* owner, TFilmControl& control, TVariante_LSR& variant, const QString& propertiesFile);

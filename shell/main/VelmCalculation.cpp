// SPDX-License-Identifier: MIT
// Connects the main window's run commands to the calculation window of the engine.
#include "VelmCalculation.h"

#include "AsciiDefinitions.h"
#include "CaseLiveRun.h"
#include "MessageHost.h"
#include "ProgramContext.h"
#include "TCalculationForm.h"
#include "TForm_Hauptfenster.h"
#include "TGrafika_TypLS.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"

#include <algorithm>

namespace {

// The progress window that also hands each output step's progress to the main window (the lines of a
// batch run).
class ReportingCalculationWindow final : public TForm_RechnenTimer {
public:
    ReportingCalculationWindow(
        QWidget* owner, TVariante_LSR& variant, std::function<void(double, double)> progress)
        : TForm_RechnenTimer(owner, variant)
        , m_progress(std::move(progress))
    {
    }
    bool ShowProgress(TVELMCalc1D& solver, const RunProgress& progress) override
    {
        const bool stopped = TForm_RechnenTimer::ShowProgress(solver, progress);
        if (m_progress)
            m_progress(progress.elapsedHours, progress.periodHours);
        return stopped;
    }

private:
    std::function<void(double, double)> m_progress;
};

// Complete: started, not aborted, no preparation, file or step error, and the end of the period reached (a
// run that diverged or was stopped ends before it).
void JudgeRun(TRechObjectNew& run, bool started, bool aborted, CalculationOutcome& outcome)
{
    outcome.errorText = run.ErrorText().trimmed();
    // The error that ended the run is among the run's errors; should it not be, it is added.
    if (const QString step = run.StepError().trimmed(); !step.isEmpty() && !outcome.errorText.contains(step))
        outcome.errorText += (outcome.errorText.isEmpty() ? QString() : QStringLiteral("\n")) + step;
    const double period = run.PeriodHours();
    const bool reachedEnd = run.ElapsedHours() >= period - 1e-6 * std::max(1.0, period);
    outcome.completed = started && !aborted && run.Ok() && run.StepError().isEmpty() && reachedEnd;
    if (!outcome.completed && outcome.errorText.isEmpty() && !aborted)
        outcome.errorText
            = TranslateText(QStringLiteral("The calculation ended before the end of its period."));
}

// A batch run shows no window: the run object alone, from start to end in this call, its progress handed
// on after every step (the simulated time moves on at the output steps). Its errors are said once, by the
// batch run that reports the case's failure with the outcome's text (which holds the error that ended the
// run), not here as well.
void RunUnattended(TVariante_LSR& variant, const CalculationRequest& request, CalculationOutcome& outcome)
{
    TRechObjectNew run(variant, nullptr);
    if (request.progress)
        run.SetPumpMessages([&run, &request] { request.progress(run.ElapsedHours(), run.PeriodHours()); });
    const bool started = run.Start();
    if (started)
        run.Resume();
    // Nobody pauses an unattended run; one that is not over all the same is ended with its statistics.
    if (!run.Stopped())
        run.Terminate();
    JudgeRun(run, started, false, outcome);
}

CalculationOutcome RunCalculationWindow(const CalculationRequest& request)
{
    CalculationOutcome outcome;
    TVariante_LSR* variant = CurrentCase();
    if (!variant) {
        outcome.errorText = TranslateText(QStringLiteral("No case to calculate."));
        return outcome;
    }
    // The export choice stored in the case holds for the export after the run (also the batch run's).
    const AsciiChoiceAcrossRun exportChoice = KeepAsciiChoice(variant->Graphs());
    if (request.unattended) {
        RunUnattended(*variant, request, outcome);
        RestoreAsciiChoice(exportChoice, variant->Graphs());
        return outcome;
    }
    ReportingCalculationWindow window(request.owner, *variant, request.progress);
    window.SetMoreCases(request.moreCasesFollow);
    outcome.modalResult = window.ShowModal();
    RestoreAsciiChoice(exportChoice, variant->Graphs());
    JudgeRun(window.Run(), !window.StartFailed(), window.Aborted(), outcome);
    return outcome;
}

// The film window over the run of the current case, with the main window's film control.
CalculationOutcome RunCalculationFilm(TForm_Hauptfenster& main, const CalculationRequest& request)
{
    CalculationOutcome outcome;
    TVariante_LSR* variant = CurrentCase();
    if (!variant) {
        outcome.errorText = TranslateText(QStringLiteral("No case to calculate."));
        return outcome;
    }
    const AsciiChoiceAcrossRun exportChoice = KeepAsciiChoice(variant->Graphs());
    const CaseFilmOutcome film
        = ShowCaseCalculationFilm(request.owner, main.FilmControl(), *variant, main.FilmPropertiesFile());
    RestoreAsciiChoice(exportChoice, variant->Graphs());
    outcome.completed = film.completed;
    outcome.errorText = film.errorText.trimmed();
    return outcome;
}

} // namespace

void InstallCalculationWindows(TForm_Hauptfenster& window)
{
    window.calculationWindow = &RunCalculationWindow;
    window.filmWindow
        = [&window](const CalculationRequest& request) { return RunCalculationFilm(window, request); };
}

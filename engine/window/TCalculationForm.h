// SPDX-License-Identifier: MIT
// The calculation window: a modal dialog that runs the current case inside its own event processing,
// shows the progress and lets the user pause, and then continue or abort, the run.
#pragma once

#include "ICalculationForm.h"
#include "TRechObjectNew.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class TVariante_LSR;

// Base of the calculation windows: owns the run object of the case, disables the other windows while it
// runs, and pauses, resumes and aborts the run. The case must outlive the window.
class TCalculationForm : public QDialog, public ICalculationForm {
    Q_OBJECT
public:
    // Creates the run object; the derived window starts it once it can show progress. clock: the moment
    // [days since 30 December 1899] of the run stamp and of the question times; the wall clock when empty.
    TCalculationForm(QWidget* owner, TVariante_LSR& variant, std::function<double()> clock = {});
    // A run still paused is terminated first, so that its statistics and files are complete.
    ~TCalculationForm() override;

    bool IsStopped() const override;
    void RunFinished(TVELMCalc1D& solver) override;

    // True disables every other top-level window and keeps their list; false enables them again.
    void SetModal(bool modal);
    bool Aborted() const { return m_aborted; }
    // Terminates the run (its statistics are stored once, with the abort date) and closes the window.
    virtual void Abort();
    virtual void Resume();
    virtual void Pause();

    TRechObjectNew& Run() { return *m_run; }
    bool StartFailed() const { return !m_started; }

protected:
    // Starts the run (result files, curves, output of time 0); false when its preparation failed.
    bool StartRun();

    std::unique_ptr<TRechObjectNew> m_run;
    bool m_started = false;
    bool m_aborted = false;

private:
    QList<QPointer<QWidget>> m_disabled;
    bool m_modal = false;
};

// The progress window of a calculation: elapsed hours of the period, the exterior climate's date, start
// and end, a progress bar and the Abort button, which asks before it aborts.
class TForm_RechnenTimer : public TCalculationForm {
    Q_OBJECT
public:
    TForm_RechnenTimer(QWidget* owner, TVariante_LSR& variant, std::function<double()> clock = {});

    // Set by the main window while further cases follow: the question then offers Yes to All.
    void SetMoreCases(bool moreCases) { m_moreCases = moreCases; }
    bool MoreCases() const { return m_moreCases; }

    bool ShowProgress(TVELMCalc1D& solver, const RunProgress& progress) override;
    void RunEnding(TVELMCalc1D& solver) override;
    void RunFinished(TVELMCalc1D& solver) override;
    // Shows the window, runs the case inside this call and returns the modal result: 0 after a finished
    // (or unstartable) run, MessageAnswer::Yes or MessageAnswer::YesToAll after an abort.
    int ShowModal();

    // The Abort button: pauses, asks, then continues or aborts.
    void AbortClicked();

    QLabel* ElapsedLabel() const { return m_elapsed; }
    QLabel* CurrentDateLabel() const { return m_currentDate; }
    QLabel* PeriodLabel() const { return m_period; }
    QLabel* StartDateLabel() const { return m_startDate; }
    QLabel* EndDateLabel() const { return m_endDate; }
    QProgressBar* Progress() const { return m_progress; }
    QPushButton* AbortButton() const { return m_abortButton; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Paint(bool always);

    bool m_moreCases = false;
    bool m_asking = false;
    int m_modalResult = 0;
    QElapsedTimer m_lastPaint;
    // The latest progress, shown at the next due painting.
    bool m_progressPending = false;
    QString m_shownElapsed;
    QString m_shownDate;
    int m_shownProgress = 0;
    QLabel* m_elapsed = nullptr;
    QLabel* m_period = nullptr;
    QLabel* m_startDate = nullptr;
    QLabel* m_currentDate = nullptr;
    QLabel* m_endDate = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_abortButton = nullptr;
};

// The text of the current-date label: the stream's date text with " 00:00:00" appended when it is shorter
// than 12 characters (a date without a time), turned from the streams' day-first form
// ("dd.mm.yyyy hh:mm:ss") into the program's date-and-time text of the start and end labels
// ("yyyy-mm-dd hh:mm:ss"); any other text as it is.
QString CurrentDateLabelText(const QString& dateText);

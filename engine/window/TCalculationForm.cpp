// SPDX-License-Identifier: MIT
// The calculation window.
#include "TCalculationForm.h"

#include "FieldText.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <cmath>

namespace {

constexpr int kPaintIntervalMs = 50; // label texts change every step, painting follows at most this often

QLabel* Label(QWidget* parent, const QString& text,
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool navy = false)
{
    auto* label = new QLabel(text, parent); // owned by the parent
    label->setAlignment(alignment);
    if (navy) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 128));
        label->setPalette(p);
    }
    return label;
}

// True when `owner` is `window`'s parent, or its parent's parent and so on, across windows
// (QWidget::isAncestorOf stops at a window's edge).
bool Owns(const QWidget* owner, const QWidget* window)
{
    for (const QWidget* w = window ? window->parentWidget() : nullptr; w; w = w->parentWidget())
        if (w == owner)
            return true;
    return false;
}

} // namespace

QString CurrentDateLabelText(const QString& dateText)
{
    // The climate streams write the system's short date, day first, and the time ("dd/mm/yyyy hh:nn:ss"
    // with the installed separators); the start and end labels beside it are the program's date-and-time
    // texts: the current date is shown in that same form.
    static const QRegularExpression streamDate(
        QStringLiteral("^(\\d{1,2})\\D(\\d{1,2})\\D(\\d{4})(?:\\s+(\\d{1,2})\\D(\\d{1,2})\\D(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = streamDate.match(dateText.trimmed());
    if (!m.hasMatch())
        return dateText;
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const QTime time = m.captured(4).isEmpty()
        ? QTime(0, 0)
        : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return dateText;
    return QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// ---- TCalculationForm ----

TCalculationForm::TCalculationForm(QWidget* owner, TVariante_LSR& variant, std::function<double()> clock)
    : QDialog(owner)
{
    m_run = std::make_unique<TRechObjectNew>(variant, this);
    if (clock)
        m_run->SetClock(std::move(clock));
    // The run's loop hands the window events on after every step; Abort is handled between two steps.
    m_run->SetPumpMessages([] { QCoreApplication::processEvents(); });
}

bool TCalculationForm::StartRun()
{
    m_started = m_run->Start();
    return m_started;
}

TCalculationForm::~TCalculationForm()
{
    SetModal(false);
    if (m_run && !m_run->Stopped())
        m_run->Terminate();
    m_run.reset();
}

bool TCalculationForm::IsStopped() const
{
    return !m_run || m_run->Stopped();
}

void TCalculationForm::RunFinished(TVELMCalc1D&) { }

void TCalculationForm::SetModal(bool modal)
{
    if (modal == m_modal)
        return;
    m_modal = modal;
    // The window is modal to the whole program while the run lasts. Its owner (and the owner's owners)
    // stay enabled: disabling a window disables the windows it owns, this one with them, and the Abort
    // button could no longer be clicked. Qt's modality keeps input away from them instead.
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    if (modal) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isEnabled() && !Owns(this, w) && !Owns(w, this)) {
                w->setEnabled(false);
                m_disabled.push_back(w);
            }
    } else {
        for (const QPointer<QWidget>& w : m_disabled)
            if (w)
                w->setEnabled(true);
        m_disabled.clear();
    }
}

void TCalculationForm::Abort()
{
    m_aborted = true;
    m_run->Terminate();
    hide();
}

void TCalculationForm::Resume()
{
    m_run->Resume();
}

void TCalculationForm::Pause()
{
    m_run->Suspend();
}

// ---- TForm_RechnenTimer ----

TForm_RechnenTimer::TForm_RechnenTimer(QWidget* owner, TVariante_LSR& variant, std::function<double()> clock)
    : TCalculationForm(owner, variant, std::move(clock))
{
    setObjectName(QStringLiteral("Form_RechnenTimer"));
    QString caption = QStringLiteral("  VELM Calculating .....");
    const ProgramContext& context = CurrentProgramContext();
    if (context.runMode == 1 || context.runMode == 2)
        caption += QLatin1Char(' ') + context.projectFileName + QLatin1Char(' ') + variant.CaseName()
            + QStringLiteral(" (") + TranslateText("Case") + QLatin1Char(' ')
            + QString::number(variant.Position + 1) + QLatin1Char(')');
    setWindowTitle(caption);
    // A dialog border with the close box only: closing asks the same question as Abort.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(528, 175);

    auto* grid = new QGridLayout(this); // owned by the window
    grid->addWidget(Label(this, QStringLiteral("Calculation is running....")), 0, 0, 1, 4);
    grid->addWidget(Label(this, QStringLiteral("Calculation Progress")), 1, 0);
    grid->addWidget(Label(this, QStringLiteral("Time [h]:")), 1, 1);
    m_elapsed = Label(this, QStringLiteral("0"), Qt::AlignRight | Qt::AlignVCenter, true);
    m_elapsed->setObjectName(QStringLiteral("Label_Elapsed"));
    grid->addWidget(m_elapsed, 1, 2);
    m_period = Label(this, QString());
    m_period->setObjectName(QStringLiteral("Label_Period"));
    grid->addWidget(m_period, 1, 3);
    grid->addWidget(Label(this, QStringLiteral("Start Date/Time ")), 2, 0);
    grid->addWidget(Label(this, QStringLiteral("Current Date/Time"), Qt::AlignCenter), 2, 1, 1, 2);
    grid->addWidget(Label(this, QStringLiteral("End Date/Time"), Qt::AlignRight | Qt::AlignVCenter), 2, 3);
    m_startDate = Label(this, QString());
    m_currentDate = Label(this, QString(), Qt::AlignCenter, true);
    m_currentDate->setObjectName(QStringLiteral("Label_CurrentDate"));
    m_endDate = Label(this, QString(), Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_startDate, 3, 0);
    grid->addWidget(m_currentDate, 3, 1, 1, 2);
    grid->addWidget(m_endDate, 3, 3);
    m_progress = new QProgressBar(this); // owned by the window
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    grid->addWidget(m_progress, 4, 0, 1, 3);
    m_abortButton = new QPushButton(QStringLiteral("Abort"), this); // owned by the window
    m_abortButton->setObjectName(QStringLiteral("BitBtn_Abort"));
    m_abortButton->setAutoDefault(false);
    grid->addWidget(m_abortButton, 4, 3);
    connect(m_abortButton, &QPushButton::clicked, this, &TForm_RechnenTimer::AbortClicked);
    TranslateForm(this);
    StartRun(); // after the labels exist: the output of time 0 is shown

    // Centred on the owner (or the screen).
    const QRect area = owner ? owner->window()->frameGeometry()
                             : (screen() ? screen()->availableGeometry() : QRect(0, 0, 528, 175));
    move(area.center() - QPoint(width() / 2, height() / 2));

    const double period = m_run->PeriodHours();
    m_progress->setMaximum(int(std::lround(period)));
    m_period->setText(
        QStringLiteral("/") + qstr::FloatToTrimmedText(period, 30, 1, false, SystemDecimalComma()).trimmed());
    m_startDate->setText(DateTimeToText(m_run->StartDateTime()));
    m_endDate->setText(DateTimeToText(m_run->EndDateTime()));
    m_lastPaint.start();
}

bool TForm_RechnenTimer::ShowProgress(TVELMCalc1D&, const RunProgress& progress)
{
    // Kept aside and handed to the controls only when painting is due: every text or value change makes
    // Qt lay out and repaint the control at the next event round, which the run has after each step.
    m_shownElapsed = QString::number(static_cast<long long>(progress.elapsedHours));
    m_shownDate = progress.exteriorDateText; // its label text is made when painting: the parse costs a step
    m_shownProgress = int(std::lround(progress.elapsedHours));
    m_progressPending = true;
    Paint(false);
    return IsStopped();
}

void TForm_RechnenTimer::RunEnding(TVELMCalc1D&)
{
    // The steps since the last paint may have been many: the date shown beside a message that the run
    // stopped is the one it stopped at.
    Paint(true);
}

void TForm_RechnenTimer::RunFinished(TVELMCalc1D&)
{
    Paint(true);
}

void TForm_RechnenTimer::Paint(bool always)
{
    // Painting every step would cost more than the step itself: at most every 50 ms, and always when the
    // run pauses or ends.
    if (!always && m_lastPaint.isValid() && m_lastPaint.elapsed() < kPaintIntervalMs)
        return;
    m_lastPaint.restart();
    if (m_progressPending) {
        m_progressPending = false;
        m_elapsed->setText(m_shownElapsed);
        m_currentDate->setText(CurrentDateLabelText(m_shownDate));
        m_progress->setValue(m_shownProgress);
    }
    if (isVisible())
        repaint();
}

int TForm_RechnenTimer::ShowModal()
{
    m_modalResult = 0;
    SetModal(true);
    show();
    raise();
    activateWindow(); // Esc reaches the window without a click into it first
    if (!m_started) {
        // The preparation failed: its error is shown and the window returns as after a finished run.
        ShowMessageBox(
            this, m_run->ErrorText(), TranslateText("Error"), MessageStyle::Ok | MessageStyle::IconError);
    } else {
        Resume(); // the whole run executes inside this call until it ends, pauses or is terminated
        while (!IsStopped())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!m_run->StepError().isEmpty())
            ShowMessageBox(
                this, m_run->StepError(), TranslateText("Error"), MessageStyle::Ok | MessageStyle::IconError);
    }
    Paint(true);
    hide();
    SetModal(false);
    return m_modalResult;
}

void TForm_RechnenTimer::AbortClicked()
{
    if (m_asking || IsStopped())
        return;
    m_asking = true;
    Pause();
    Paint(true);
    const double before = m_run->Now();
    const int style
        = (m_moreCases ? MessageStyle::YesNoYesToAll : MessageStyle::YesNo) | MessageStyle::IconQuestion;
    const int answer = ShowMessageBox(this,
        TranslateText("You have activated \"Cancel\". Do you want to abort the calculation now?"),
        TranslateText("Confirmation"), style);
    const double after = m_run->Now();
    // The time the question was open is not computing time.
    m_run->ExcludeFromComputingTime(std::fabs(after - before));
    m_asking = false;
    if (answer == MessageAnswer::Yes || answer == MessageAnswer::YesToAll) {
        m_modalResult = answer;
        Abort();
    } else {
        // No (or no one to ask): the run continues inside this handler until it ends or pauses again.
        m_modalResult = 0;
        Resume();
    }
}

void TForm_RechnenTimer::reject()
{
    // Esc asks the same question as the Abort button; the window never closes in the middle of a step.
    if (!IsStopped())
        AbortClicked();
}

void TForm_RechnenTimer::closeEvent(QCloseEvent* event)
{
    if (!IsStopped()) {
        event->ignore();
        AbortClicked();
        return;
    }
    QDialog::closeEvent(event);
}

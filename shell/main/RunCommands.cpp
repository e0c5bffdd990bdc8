// SPDX-License-Identifier: MIT
// The main window's run commands: the checks before a run, Run, Run with Film and Run all, the end of the
// period from the climate file, and what is launched on a case's results (graphs, status, film, exports,
// measured data, post-processors).
#include "RunCommands.h"

#include "AsciiDefinitions.h"
#include "AsciiExport.h"
#include "CaseInputs.h"
#include "ClimateSummary.h"
#include "DatabaseServices.h"
#include "Daten_Typ.h"
#include "EndFromClimate.h"
#include "FileRoutines.h"
#include "FilmSourceOpen.h"
#include "GraphPages.h"
#include "MessageHost.h"
#include "PostProc.h"
#include "PostProcCase.h"
#include "ProgramContext.h"
#include "ProjectCommands.h"
#include "ProjectTree.h"
#include "TClimateDataConnector.h"
#include "TDBClimate.h"
#include "TDane.h"
#include "TErgRechnung_LSR.h"
#include "TErgebniskurzubersicht.h"
#include "TForm_ASCIIAusgabe.h"
#include "TForm_GrafikAusgabe.h"
#include "TForm_Messadaten.h"
#include "TForm_RechenVerlauf.h"
#include "TGrafika_TypLS.h"
#include "TInfo.h"
#include "TKlima_LSR.h"
#include "TSteuerParameter_LSR.h"
#include "TVELMDialog.h"
#include "TVariante_LSR.h"
#include "TVelmParameters.h"
#include "TextTranslation.h"
#include "Tstan.h"
#include "VelmStartUp.h"
#include "WarningList.h"
#include "WorkFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The user guide's topic of the result graphs window.
constexpr int ResultGraphsHelpContext = 1007;
// How long the status bar names the files an export wrote [ms].
constexpr int WrittenMessageMs = 30000;

QString WrittenText(const QStringList& fileNames)
{
    return TranslateText(QStringLiteral("File written: ")) + fileNames.join(QStringLiteral(", "));
}

void ShowHelpTopic(int topic)
{
    // Without an installed help the request is dropped silently.
    if (ContextHelp* help = InstalledContextHelp())
        help->ShowContext(topic);
}

void ShowStoredMessage()
{
    // Keeps an empty message box from appearing when a command stopped without leaving a text.
    if (!MessageInfo().Text().isEmpty())
        MessageInfo().Show();
}

// The result file of a letter of the current case; empty when the work folder cannot be named.
QString CurrentResultFile(QChar letter)
{
    try {
        // An exception while forming the name becomes an empty string, so callers test for that or
        // for a missing file and can answer both with one message.
        return ResultFileName(letter);
    } catch (const std::exception&) {
        return {};
    }
}

QString JoinSummaryLines(const QStringList& labels, const QStringList& values)
{
    // Pairs the lists by position, and the longer one decides the number of lines. Labels "A", "B"
    // with the single value "1\n2" give "A 1; 2; B": the missing value leaves a trailing space
    // that trimmed() removes.
    QStringList lines;
    for (qsizetype i = 0; i < std::max(labels.size(), values.size()); ++i) {
        QString line = (i < labels.size() ? labels[i] : QString()) + QLatin1Char(' ')
            + (i < values.size() ? values[i] : QString());
        // The two-character line end has to go first; replacing "\n" first would leave a stray
        // "\r" in the text.
        line.replace(QStringLiteral("\r\n"), QStringLiteral("; "))
            .replace(QLatin1Char('\n'), QStringLiteral("; "));
        lines.append(line.trimmed());
    }
    return lines.join(QStringLiteral("; "));
}

bool IsBlocked(const TVariante_LSR* variant)
{
    // The lock is kept with the case's statistics. CheckRun asks whether to ignore it, while
    // RunAll passes over a locked case without asking.
    return variant->Statistics().GetBoolean(TErgRechnung_LSR::fIsCalcBlocked);
}

// The case as a message of a run of all cases names it: its position from 1 and its name.
QString CaseLabel(int position, const TVariante_LSR& variant)
{
    // Position 0 with the name "Wall" gives "Case 1: Wall".
    return TranslateText(QStringLiteral("Case")) + QLatin1Char(' ') + QString::number(position + 1)
        + QStringLiteral(": ") + variant.CaseName();
}

} // namespace

RunCommands::RunCommands(Services services)
    : m_services(std::move(services))
{
}

ExportFormat RunCommands::ExportFormatOf(const Tstan& state)
{
    // An empty date or value format in the state leaves the default that ExportFormat brings
    // along. An empty separator is replaced by three spaces, so that columns do not run together.
    ExportFormat format;
    format.includeHeader = state.includeHeader;
    if (!state.dateFormat.isEmpty())
        format.dateFormat = state.dateFormat;
    if (!state.valueFormat.isEmpty())
        format.valueFormat = state.valueFormat;
    format.separator = state.columnSeparator.isEmpty() ? QStringLiteral("   ") : state.columnSeparator;
    return format;
}

void RunCommands::ShowError(const QString& text)
{
    ShowMessageBox(&m_services.window, text, TranslateText(QStringLiteral("Error")),
        MessageStyle::Ok | MessageStyle::IconError);
}

void RunCommands::NotifyNewData(int caseId)
{
    m_services.postProcs.Notify(QStringLiteral("NewData"), caseId);
}

// ------------------------------------------------------------------------------------------------ runs

bool RunCommands::CheckRun(bool askOverwrite, const QString& caseLabel)
{
    // Works on the context's current case, so a caller makes the case current first. True means
    // the run may start and its preparation is done: the process's current folder and the climate
    // text in the context are set at the end, after the last question. A refusal returns before
    // either is touched.
    QWidget* owner = &m_services.window;
    ProgramContext& context = m_services.context;
    TInfo& info = MessageInfo();
    info.Reset(owner);
    SetWarningContext(context.currentCaseIndex);
    TVariante_LSR* variant = context.currentCase;
    if (!variant)
        return false;
    // Any answer but Yes, including a closed box, refuses the run. RunAll leaves out locked cases
    // before it calls this, so there the question does not come up.
    if (IsBlocked(variant)
        && ShowMessageBox(owner,
               TranslateFormat(
                   QStringLiteral("Calculation of current case is locked.%sIgnore ?"), QStringLiteral("\n")),
               TranslateText(QStringLiteral("Warning")), MessageStyle::YesNo | MessageStyle::IconWarning)
            != MessageAnswer::Yes)
        return false;
    // The inputs are checked before the results are offered for overwriting: a run refused for its inputs
    // asks nothing first.
    if (!CheckCaseInputs() || info.Stopped()) {
        // Kind and text are read before Reset and stored again with the case's label in front, so
        // that a run of several cases shows which one was refused. Without a label the message
        // stays as the checks left it.
        if (!caseLabel.isEmpty() && !info.Text().isEmpty()) {
            const int kind = info.Kind();
            const QString text = caseLabel + QLatin1Char('\n') + info.Text();
            info.Reset(owner);
            info.SetMessage(kind, text, true);
        }
        info.Show();
        return false;
    }
    // The existence of the course file alone stands for existing results. With askOverwrite false
    // neither the file is looked up nor a question asked.
    if (askOverwrite && QFileInfo::exists(ResultFileName(CourseFileLetter))
        && ShowMessageBox(owner,
               TranslateFormat(QStringLiteral("Results already exist for current case.%sOverwrite ?"),
                   QStringLiteral("\n")),
               TranslateText(QStringLiteral("Warning")), MessageStyle::YesNo | MessageStyle::IconQuestion)
            != MessageAnswer::Yes)
        return false;
    // Relative file names resolve against the project's folder from here on. With an empty folder
    // name the process's current folder stays as it is.
    const QString folder = ProjectFileFolder();
    if (!folder.isEmpty())
        QDir::setCurrent(folder);
    // The exterior climate object is shared and has to be pointed at this case's record before the
    // summary is read, otherwise it would describe the record set last.
    IClimate& exterior = ExteriorClimate();
    exterior.SetRecord(&variant->Climate());
    QStringList labels, values;
    ClimateSummaryText(exterior, labels, values);
    context.runClimateDescription = JoinSummaryLines(labels, values);
    return true;
}

CalculationOutcome RunCommands::CallCalculation(const CalculationWindow& window, bool moreCasesFollow)
{
    CalculationRequest request;
    request.owner = &m_services.window;
    request.moreCasesFollow = moreCasesFollow;
    // IsBatch decides both that the calculation is marked as unattended and that progress goes out
    // as text lines.
    request.unattended = m_services.parameters.IsBatch;
    if (m_services.parameters.IsBatch) {
        // One progress line per tenth of the period at most.
        auto lastTenth = std::make_shared<int>(0);
        // The callback owns all it uses: a copy of the output function and a shared counter. It
        // can therefore be copied or called after this method has returned, and copies share the
        // same last tenth.
        request.progress = [writeOutput = m_services.writeOutput, lastTenth](double elapsed, double period) {
            // Guards the division below against a period of zero.
            if (period <= 0)
                return;
            // The small addend makes up for rounding: a quotient of 2.9999999999 counts as 3
            // tenths instead of 2.
            const int tenth = int(std::floor(10.0 * elapsed / period + 1e-9));
            // Prints when a new tenth is reached, skipping those jumped over: progress of 12 % and
            // then 37 % prints 10 % and 30 %. The upper bound drops values beyond the end of the
            // period.
            if (tenth > *lastTenth && tenth <= 10) {
                *lastTenth = tenth;
                writeOutput(QStringLiteral("  ") + QString::number(tenth * 10) + QStringLiteral(" %"));
            }
        };
    }
    // An empty window function is not called; the outcome returned carries the reason as its error
    // text, which ReportCaseFailure shows in batch mode.
    if (!window) {
        CalculationOutcome none;
        none.errorText = TranslateText(QStringLiteral("The calculation is not available in this program."));
        return none;
    }
    return window(request);
}

void RunCommands::SetExitCode(int code)
{
    // m_unattended is set while RunBatchActions runs; for commands started otherwise the exit code
    // stays untouched.
    if (m_unattended)
        m_services.setExitCode(code);
}

void RunCommands::ReportCaseFailure(const QString& reason)
{
    // The exit code is set whether or not there is a reason. Callers pass an empty one when the
    // refusal was already reported or the run was aborted, and then no box appears.
    SetExitCode(VelmExit::CaseNotCalculated);
    if (m_services.parameters.IsBatch && !reason.isEmpty())
        ShowError(reason);
}

void RunCommands::RunCurrentCase(bool interactive, const CalculationWindow& window)
{
    // Run and RunWithFilm both come here and differ just in the calculation window they pass. The
    // steps are check, warnings, calculation, then refresh; the last two lines run after a refusal
    // too.
    const bool batch = m_services.parameters.IsBatch;
    ProgramContext& context = m_services.context;
    ClearWarningList();
    // May be null. CheckRun refuses a missing case, so the branch below can use the pointer
    // freely, while the rebuild at the end has to test it.
    TVariante_LSR* variant = context.currentCase;
    if (CheckRun(interactive)) {
        bool go = true;
        // Outside batch mode the warning list can stop the run. In batch mode the warnings are put
        // out one by one and the run goes on regardless.
        if (!batch)
            go = ::ShowWarningList(&m_services.window);
        else
            for (const QString& line : WarningLines())
                ShowMessageBox(
                    &m_services.window, line, TranslateText(QStringLiteral("Warning")), MessageStyle::Ok);
        if (go) {
            NotifyNewData(variant->GetLongInt(TVariante_LSR::fCaseID));
            if (batch)
                m_services.writeOutput(QStringLiteral("Case ") + QString::number(context.currentCaseIndex + 1)
                    + QStringLiteral(": ") + variant->CaseName());
            const CalculationOutcome outcome = CallCalculation(window, false);
            // RunBatchActions reads this after Run to decide whether the exports follow.
            m_lastRunCompleted = outcome.completed;
            if (!outcome.completed)
                ReportCaseFailure(outcome.errorText);
            if (!batch) {
                ::ShowRunStatus(&m_services.window);
                m_services.tree.Widget().viewport()->update();
            }
            // Set for an incomplete calculation as well as for a completed one.
            m_services.state.modified = true;
        }
    } else {
        ShowStoredMessage();
        ReportCaseFailure(QString());
    }
    if (variant)
        variant->Overview().Rebuild();
    // The callback is optional; when set, it is called even if the case was refused.
    if (m_services.caseRun)
        m_services.caseRun();
}

void RunCommands::Run(bool interactive)
{
    RunCurrentCase(interactive, m_services.calculationWindow);
}

void RunCommands::RunWithFilm(bool interactive)
{
    RunCurrentCase(interactive, m_services.filmWindow);
}

void RunCommands::RunAll(bool interactive)
{
    // Two passes over the cases. The check pass makes each case current and checks the unlocked
    // ones up to the first refusal; after the warnings and one confirmation the run pass
    // calculates, exports and finally saves. Returning between the passes leaves all results as
    // they were.
    const bool batch = m_services.parameters.IsBatch;
    QWidget* owner = &m_services.window;
    ClearWarningList();
    TLista_TVariante_LSR& cases = m_services.document.Current().Cases();
    // However the command ends, the case it made current last is the current one in full: its node carries
    // the marker, the page shown is its own, and the status bar and the assembly follow it.
    const auto showCurrentCase = qScopeGuard([this, batch] {
        // Runs on every return below, including the early ones, because the check pass has already
        // changed the current case by then.
        if (!batch)
            m_services.tree.SelectInCurrentCase();
        RefreshCaseNodes();
        m_services.tree.Widget().viewport()->update();
        if (m_services.caseRun)
            m_services.caseRun();
    });

    // Check pass: the first refused case ends it, named in its message; nothing to run when no case passed.
    enum class Check { NotDone, Passed, Refused };
    // With case 0 passed, case 1 refused and case 2 not reached, the entries are Passed, Refused,
    // NotDone. The run pass then checks case 0 again, skips case 1 and checks case 2 for the first
    // time.
    std::vector<Check> checks(size_t(cases.Count()), Check::NotDone);
    bool anyChecked = false;
    // The case the check pass ended on when it passed the check: still current, and checked.
    int checkedAndCurrent = -1;
    for (int i = 0; i < cases.Count(); ++i) {
        // Reset in each round, so a value survives only if the last case of the list passed. If
        // that case is locked, it has become the current one without a check and the value stays
        // -1.
        checkedAndCurrent = -1;
        TVariante_LSR* variant = m_services.tree.MakeCaseCurrent(i);
        if (IsBlocked(variant)) {
            if (batch)
                ShowMessageBox(owner,
                    TranslateText(QStringLiteral("Calculation of current case is locked."))
                        + QStringLiteral(" ") + variant->CaseName(),
                    TranslateText(QStringLiteral("Warning")), MessageStyle::Ok);
            // A locked case counts as not calculated for the exit code, although the remaining
            // cases are still run.
            SetExitCode(VelmExit::CaseNotCalculated);
            continue;
        }
        if (!CheckRun(false, CaseLabel(i, *variant))) {
            ShowStoredMessage();
            SetExitCode(VelmExit::CaseNotCalculated);
            checks[size_t(i)] = Check::Refused;
            break;
        }
        checks[size_t(i)] = Check::Passed;
        anyChecked = true;
        checkedAndCurrent = i;
    }
    if (!anyChecked)
        return;
    // A declined warning list ends the command before anything is calculated or marked as
    // modified.
    if (m_services.context.runMode == 0 && !::ShowWarningList(owner))
        return;
    if (batch)
        for (const QString& line : WarningLines())
            ShowMessageBox(owner, line, TranslateText(QStringLiteral("Warning")), MessageStyle::Ok);
    // This one question stands for the overwrite question of each case, which CheckRun leaves out
    // here because it is called with askOverwrite false.
    if (interactive
        && ShowMessageBox(owner,
               TranslateFormat(QStringLiteral("existing results of all cases my be overwritten.%sContinue ?"),
                   QStringLiteral("\n")),
               TranslateText(QStringLiteral("Confirm")), MessageStyle::YesNo | MessageStyle::IconQuestion)
            != MessageAnswer::Yes)
        return;

    const TVelmParameters& parameters = m_services.parameters;
    m_services.state.modified = true;
    // The last unlocked case, so that i < last tells the calculation whether another one follows.
    // With four cases of which index 3 is locked, last is 2: case 1 announces a follower, case 2
    // does not. A case that is refused later still counts as a follower.
    int last = -1;
    for (int i = 0; i < cases.Count(); ++i)
        if (!IsBlocked(cases.At(i)))
            last = i;
    for (int i = 0; i < cases.Count(); ++i) {
        // The case the check pass ended on is current and checked as it stands (only questions came
        // since): the first case run, when it is the only one, is not checked twice.
        const bool stillChecked = i == checkedAndCurrent;
        // Cleared in the first round, because any later MakeCaseCurrent makes the earlier check
        // stale. With three passed cases the value is 2, does not match i = 0 and is gone before
        // case 2 is reached, which is then checked again.
        checkedAndCurrent = -1;
        // CheckRun, SetEndFromClimateFile and the unattended exports all take their case from the
        // context, so it has to be current before any of them is called.
        TVariante_LSR* variant
            = stillChecked ? m_services.context.currentCase : m_services.tree.MakeCaseCurrent(i);
        if (IsBlocked(variant))
            continue;
        // The check builds the run's climate text; a case whose check fails is skipped with its message. The
        // case the check pass refused is not checked again: nothing has changed its inputs since, and its
        // refusal was said once in this command.
        const bool refusedBefore = checks[size_t(i)] == Check::Refused;
        // The order of the operands matters: a refused case is ruled out first, and CheckRun runs
        // only if the earlier check no longer holds.
        const bool checked = !refusedBefore && (stillChecked || CheckRun(false, CaseLabel(i, *variant)));
        NotifyNewData(variant->GetLongInt(TVariante_LSR::fCaseID));
        // Changes the control parameters of the current case, so it has to stand between making
        // the case current and calculating it.
        if (parameters.EndFromClimate)
            SetEndFromClimateFile();
        if (batch)
            m_services.writeOutput(QStringLiteral("Case ") + QString::number(i + 1) + QStringLiteral(": ")
                + variant->CaseName());
        if (!checked) {
            if (!refusedBefore)
                ShowStoredMessage();
            SetExitCode(VelmExit::CaseNotCalculated);
            continue;
        }
        const CalculationOutcome outcome = CallCalculation(m_services.calculationWindow, i < last);
        variant->Overview().Rebuild();
        // Both kinds of abort are treated alike here: the empty reason keeps an error box away,
        // while the exit code is still set. They differ at the end of the round, where aborting
        // one case lets the next one start.
        const bool aborted
            = outcome.modalResult == kCalculationAbortedCase || outcome.modalResult == kCalculationAbortedAll;
        if (aborted || !outcome.completed)
            ReportCaseFailure(aborted ? QString() : outcome.errorText);
        // A run cut short (aborted, a run error, a full disk) left results of a part of its period: they are
        // not exported as if they were the case's.
        if (outcome.completed) {
            // An empty mask means that no ASCII export was asked for, which is not a failure. The
            // film export below is tried even if this one fails.
            if (!parameters.AsciiMask.isEmpty() && !ExportAsciiUnattended())
                SetExitCode(VelmExit::SaveOrExportFailed);
            if (parameters.ExportFilmAfterRun && !ExportFilmUnattended())
                SetExitCode(VelmExit::SaveOrExportFailed);
        }
        // Leaves the loop but not the method: the project is still saved below if that was
        // requested.
        if (outcome.modalResult == kCalculationAbortedAll)
            break;
    }
    if (parameters.SaveAfterRun && !m_services.project.SaveAfterRun())
        SetExitCode(VelmExit::SaveOrExportFailed);
    // The page shown is drawn again (it lies inside the window).
    if (m_services.context.currentInputPage)
        m_services.window.update();
}

void RunCommands::RunBatchActions()
{
    // Switches SetExitCode on for the length of this method and restores the earlier value on
    // every way out, exceptions included.
    const QScopedValueRollback<bool> unattended(m_unattended, true);
    const TVelmParameters& parameters = m_services.parameters;
    // RunAll sets the end of the period, saves and exports by itself; going on here would do these
    // steps a second time.
    if (parameters.RunMode == 2) {
        RunAll(false);
        return;
    }
    // Has to precede the run, which calculates up to the end date set here.
    if (parameters.EndFromClimate)
        SetEndFromClimateFile();
    // Without a run the exports take the results the project holds; after a run that did not complete
    // there are none to export (see RunAll).
    m_lastRunCompleted = true;
    if (parameters.RunMode == 1)
        Run(false);
    // Saving comes before the test for a completed run, so the project is also saved after a run
    // that broke off.
    if (parameters.SaveAfterRun && !m_services.project.SaveAfterRun())
        SetExitCode(VelmExit::SaveOrExportFailed);
    if (!m_lastRunCompleted)
        return;
    if (!parameters.AsciiMask.isEmpty() && !ExportAsciiUnattended())
        SetExitCode(VelmExit::SaveOrExportFailed);
    if (parameters.ExportFilmAfterRun && !ExportFilmUnattended())
        SetExitCode(VelmExit::SaveOrExportFailed);
}

bool RunCommands::SetEndFromClimateFile()
{
    TVariante_LSR* variant = m_services.context.currentCase;
    if (!variant)
        return false;
    // The exterior side of a current project names its file by select type and file name; opening a
    // project converts the fields of older ones into these.
    IClimate& exterior = ExteriorClimate();
    // The shared climate object is pointed at this case's record first, as in CheckRun; both the
    // select type and the file name are read through it.
    exterior.SetRecord(&variant->Climate());
    // For any other select type the end of the period stays unchanged and the answer is false.
    if (exterior.GetClimateSelectTypeID() != 1)
        return false;
    const QString file = GetClimateFileName(exterior);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    const std::optional<double> hours = ClimateFileLastHours(file);
    // True requires both that the file yielded its last hours and that the control parameters
    // accepted the new end. The left operand guards the access to the optional.
    return hours && SetEndAfterHours(variant->ControlParameters(), *hours);
}

bool RunCommands::ExportAsciiUnattended()
{
    const ProgramContext& context = m_services.context;
    TVariante_LSR* variant = context.currentCase;
    if (!variant)
        return false;
    const TGrafika_TypLS& graphs = variant->Graphs();
    const ResultFilesLayout layout = ResultLayoutOf(graphs);
    // A layout without course and profile curves means there is nothing to write, and is reported
    // before any file name is formed.
    if (layout.courseCurves.empty() && layout.profileCurves.empty()) {
        ShowError(TranslateText(QStringLiteral("No calculation results available.")));
        return false;
    }
    // A local copy: its file names are read again after the export, and unlike in ExportAscii
    // nothing is stored back into the case.
    AsciiSelection selection = AsciiSelectionOf(graphs.AusgabeASCII());
    const ExportFormat format = ExportFormatOf(m_services.state);
    const double start = graphs.GetDouble(TGrafika_TypLS::fStartDateCalc);
    const AsciiExportResult result = ExportBatch(layout, selection, m_services.parameters.AsciiMask,
        context.projectFileName, context.currentCaseIndex, format, start);
    // No message is shown for a failed write; the callers turn the false into an exit code.
    if (result != AsciiExportResult::Written)
        return false;
    if (m_services.parameters.IsBatch) {
        // Without a chosen name the courses file is reported under the name derived from project
        // and case position. The profiles file is reported just when columns were selected and it
        // has a name.
        m_services.writeOutput(selection.coursesFileName.isEmpty()
                ? BatchCoursesFileName(context.projectFileName, context.currentCaseIndex)
                : selection.coursesFileName);
        if (!selection.profilesColumns.empty() && !selection.profilesFileName.isEmpty())
            m_services.writeOutput(selection.profilesFileName);
    }
    return true;
}

// ------------------------------------------------------------------------------------------- results

void RunCommands::ShowRunStatus()
{
    ::ShowRunStatus(&m_services.window);
    // Locking the calculation there changes how the case's nodes are drawn.
    m_services.tree.Widget().viewport()->update();
}

void RunCommands::SelectQuickGraphs()
{
    ProjectTree& tree = m_services.tree;
    // Without a current case the list of children is empty, which leads to the same message as a
    // case without results.
    const TVariante_LSR* variant = m_services.context.currentCase;
    const std::vector<TreeNodeHandle> children
        = variant ? tree.Children(variant->Node) : std::vector<TreeNodeHandle> {};
    QTreeWidgetItem* last = children.empty() ? nullptr : tree.Item(children.back());
    // The quick graphs are looked for as the last child of the case's node and recognised by their
    // image index, so a node added behind them would make this report missing results.
    if (!last || !IsQuickGraphImage(ProjectTree::ItemImage(last))) {
        ShowError(TranslateText(QStringLiteral("No calculation results available.")));
        return;
    }
    tree.Widget().setCurrentItem(last);
    tree.Widget().scrollToItem(last);
}

void RunCommands::ShowResultGraphs()
{
    TVariante_LSR* variant = m_services.context.currentCase;
    if (!variant)
        return;
    const QString course = CurrentResultFile(CourseFileLetter);
    const QString profiles = CurrentResultFile(ProfileFileLetter);
    // Both files are required. An empty profile name needs no test of its own, since QFileInfo
    // does not take it for a file.
    if (course.isEmpty() || !QFileInfo(course).isFile() || !QFileInfo(profiles).isFile()) {
        ShowError(TranslateText(QStringLiteral("No calculation results available.")));
        return;
    }
    // Cleared first, so that the message shown after a failed page check comes from this check.
    MessageInfo().Reset(&m_services.window);
    // Override cursors form a stack: each set needs its restore, here before a message could
    // appear under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool pagesOk = CheckPages(variant->Graphs());
    QApplication::restoreOverrideCursor();
    if (!pagesOk) {
        ShowStoredMessage();
        return;
    }
    if (ShowResultGraphsWindow(
            *variant, &m_services.document, &m_services.window,
            [] { ShowHelpTopic(ResultGraphsHelpContext); }, true))
        m_services.state.modified = true;
}

void RunCommands::ViewFilm()
{
    // Entry 0 of the post-processors is the film viewer beside the program.
    if (m_services.postProcs.Count() > 0 && m_services.postProcs.Entry(0).IsEnabled())
        StartPostProcessor(0);
}

void RunCommands::StartPostProcessor(int index)
{
    TPostProcs& postProcs = m_services.postProcs;
    // An index outside the list or a missing current case is ignored without a message. ViewFilm
    // relies on this for a missing case.
    if (TVariante_LSR* variant = m_services.context.currentCase;
        variant && index >= 0 && index < postProcs.Count())
        StartPostProcForCase(postProcs, index, *variant);
}

void RunCommands::EditMeasuredData()
{
    if (TVariante_LSR* variant = m_services.context.currentCase)
        if (ShowMeasuredDataDialog(*variant, &m_services.window, &ShowHelpTopic))
            m_services.state.modified = true;
}

bool RunCommands::ExportAscii(bool interactive)
{
    if (!interactive)
        return ExportAsciiUnattended();
    TVariante_LSR* variant = m_services.context.currentCase;
    if (!variant)
        return false;
    TGrafika_TypLS& graphs = variant->Graphs();
    const ResultFilesLayout layout = ResultLayoutOf(graphs);
    if (layout.courseCurves.empty() && layout.profileCurves.empty()) {
        ShowError(TranslateText(QStringLiteral("No calculation results available.")));
        return false;
    }
    QMainWindow& window = m_services.window;
    // The dialog starts from the selection stored with the case, and gives it back below just when
    // it was accepted.
    TForm_ASCIIAusgabe dialog(layout, AsciiSelectionOf(graphs.AusgabeASCII()),
        ExportFormatOf(m_services.state), graphs.GetDouble(TGrafika_TypLS::fStartDateCalc), &window);
    QObject::connect(&dialog, &TForm_ASCIIAusgabe::HelpRequested, &window, &ShowHelpTopic);
    // The names arrive by signal while the dialog is open, so the status bar reports a written
    // file independently of how the dialog is closed.
    QObject::connect(
        &dialog, &TForm_ASCIIAusgabe::FilesWritten, &window, [&window](const QStringList& files) {
            window.statusBar()->showMessage(WrittenText(files), WrittenMessageMs);
        });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    StoreAsciiSelection(dialog.Selection(), graphs.AusgabeASCII());
    return true;
}

bool RunCommands::ExportFilm(bool interactive)
{
    const ProgramContext& context = m_services.context;
    TVariante_LSR* variant = context.currentCase;
    const QString film = CurrentResultFile(FilmFileLetter);
    // The order of the tests matters: the null test protects the access to the graphs, which comes
    // last. A film file without course elements counts as no results.
    if (!variant || film.isEmpty() || !QFileInfo(film).isFile()
        || variant->Graphs().GetLongInt(TGrafika_TypLS::fElementCountCourses) <= 0) {
        ShowError(TranslateText(QStringLiteral("Export Movie: No calculation results available.")));
        return false;
    }
    // The film's layout decides the target's kind.
    const bool fex = IsFexLayout(film);
    const QString suffix = fex ? QStringLiteral("fex") : QStringLiteral("fid");
    QString target;
    if (interactive) {
        const QString filter = fex
            ? TranslateText(QStringLiteral("VELM 3.x Film-Export")) + QStringLiteral(" (*.fex)")
            : TranslateText(QStringLiteral("VELM-Film.Document")) + QStringLiteral(" (*.fid)");
        // A chooser supplied with the services takes the place of the file dialog and gets the
        // same filter and suffix.
        if (m_services.chooseFilmExportFileName) {
            target = m_services.chooseFilmExportFileName(filter, suffix);
        } else {
            QFileDialog dialog(
                &m_services.window, TranslateText(QStringLiteral("Export Film")), QString(), filter);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(suffix);
            // Proposes the name that an unattended export would use; a project without a file name
            // gets no proposal.
            if (!context.projectFileName.isEmpty())
                dialog.selectFile(BatchFilmFileName(context.projectFileName, context.currentCaseIndex, fex));
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                target = dialog.selectedFiles().front();
        }
        // Cancelling ends here, before anything is copied and without a message.
        if (target.isEmpty())
            return false;
    } else {
        target = BatchFilmFileName(context.projectFileName, context.currentCaseIndex, fex);
    }
    // The copy replaces an existing file (the dialog has asked before), but only once it is whole: a copy
    // that fails half-way leaves the earlier file as it was.
    if (QFileInfo(target).absoluteFilePath() != QFileInfo(film).absoluteFilePath()
        && !CopyFileReplacing(film, target)) {
        ShowError(TranslateText(QStringLiteral("File: ")) + target
            + TranslateText(QStringLiteral(" can not be written.")));
        return false;
    }
    if (m_services.parameters.IsBatch)
        m_services.writeOutput(target);
    else
        m_services.window.statusBar()->showMessage(WrittenText({ target }), WrittenMessageMs);
    return true;
}

QString BatchFilmFileName(const QString& projectFileName, int casePosition, bool fexLayout)
{
    // The position goes in as it is, counted from 0, unlike in the messages. "/p/Wall.a.b" at
    // position 0 gives "/p/Wall.a_0.fid", because completeBaseName cuts at the last dot only.
    const QFileInfo project(projectFileName);
    return project.dir().filePath(project.completeBaseName() + QLatin1Char('_')
        + QString::number(casePosition) + (fexLayout ? QStringLiteral(".fex") : QStringLiteral(".fid")));
}

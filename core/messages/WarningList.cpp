// SPDX-License-Identifier: MIT
// The warnings the input checks collect per case before a calculation, and their showing.
#include "WarningList.h"

#include "MessageHost.h"
#include "TInfo.h"
#include "TextTranslation.h"

namespace {

struct WarningState {
    QStringList lines;
    int item = -1; // 0-based case position; -1: not collecting
    bool headingWritten = false;
};

WarningState& State()
{
    static WarningState state;
    return state;
}

} // namespace

QStringList& WarningLines()
{
    return State().lines;
}

void ClearWarningList()
{
    State().lines.clear();
    State().item = -1;
}

void SetWarningContext(int item)
{
    State().item = item;
    State().headingWritten = false;
}

void AddWarning(const QString& text)
{
    WarningState& s = State();
    if (s.item == -1)
        return;
    if (!s.headingWritten) {
        if (s.item != 0)
            s.lines.append(QString());
        s.lines.append(TranslateText(QStringLiteral("Case:")) + u' ' + QString::number(s.item + 1)
            + QStringLiteral("\r\n---------------------"));
        s.headingWritten = true;
    }
    s.lines.append(QStringLiteral("\r\n- ") + text);
}

bool ShowWarningList(QObject* owner)
{
    if (State().lines.isEmpty() || !QuestionOptions().askBeforeProcessing)
        return true;
    MessageHost* host = CurrentMessageHost();
    return host && host->ShowWarnings(owner, State().lines);
}

std::array<QString, 6>& InputCheckTexts()
{
    static std::array<QString, 6> texts = {
        QStringLiteral("An indoor climate has been assigned to the left surface."),
        QStringLiteral("An outdoor climate has been assigned to the right surface."),
        QStringLiteral(
            "Selected climate for left surface does not contain sufficient data for calculation of a "
            "wind-dependent heat transfer resistance; constant user-defined value will be used."),
        QStringLiteral(
            "Selected climate for left surface does not contain sufficient data for calculation of an "
            "oriented wind-dependent rain load; wind dependency will be ignored."),
        QStringLiteral("Selected climate for left surface does not contain any rain data."),
        QStringLiteral("Selected climate for left surface does not contain information about long-wave "
                       "atmospheric counterradiation. User-defined cloud index %s will be used."),
    };
    return texts;
}

void TranslateInputCheckTexts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (QString& text : InputCheckTexts())
        text = TranslateText(text);
}

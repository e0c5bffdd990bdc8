// SPDX-License-Identifier: MIT
// The message object through which interactive code reports, and the program's standard questions.
#include "TInfo.h"

#include "MessageHost.h"
#include "TextTranslation.h"

namespace {

struct KindStyle {
    int kind;
    const char* caption;
    int style;
};

constexpr KindStyle Kinds[] = {
    { 10, "Information", MessageStyle::IconInformation | MessageStyle::Ok },
    { 20, "Warning", MessageStyle::IconQuestion | MessageStyle::YesNo },
    { 21, "Warning", MessageStyle::IconQuestion | MessageStyle::Ok },
    { 22, "Warning", MessageStyle::IconWarning | MessageStyle::Ok },
    { 23, "Warning", MessageStyle::IconWarning | MessageStyle::OkCancel },
    { 30, "Error", MessageStyle::IconWarning | MessageStyle::Ok },
    { 31, "Error", MessageStyle::IconError | MessageStyle::Ok },
};

} // namespace

void TInfo::Reset(QObject* owner)
{
    m_owner = owner;
    m_kind = 0;
    m_text.clear();
    m_stopped = false;
}

void TInfo::SetMessage(int kind, const QString& text, bool stop)
{
    if (m_stopped)
        return;
    m_kind = kind;
    m_text = text;
    m_stopped = stop;
}

int TInfo::Show(int kind)
{
    if (kind != 0)
        m_kind = kind;
    if (m_text.isEmpty())
        return 0;
    const QString text = m_text;
    m_text.clear();
    for (const KindStyle& k : Kinds)
        if (k.kind == m_kind)
            // Over the application's main window: the host picks the active window for a null owner.
            return ShowMessageBox(nullptr, text, TranslateText(QString::fromLatin1(k.caption)), k.style);
    return 0;
}

bool TInfo::Confirm(const QString& text)
{
    if (m_stopped)
        return false;
    SetMessage(20, text, false);
    if (Show() != MessageAnswer::Yes)
        SetMessage(31, QString(), true);
    return !m_stopped;
}

TInfo& MessageInfo()
{
    static TInfo info;
    return info;
}

namespace {

QuestionSwitches* g_installedSwitches = nullptr; // not owned

} // namespace

QuestionSwitches& QuestionOptions()
{
    static QuestionSwitches builtIn;
    return g_installedSwitches ? *g_installedSwitches : builtIn;
}

ScopedQuestionOptions::ScopedQuestionOptions(QuestionSwitches& switches)
    : m_previous(g_installedSwitches)
{
    g_installedSwitches = &switches;
}

ScopedQuestionOptions::~ScopedQuestionOptions()
{
    g_installedSwitches = m_previous;
}

bool ConfirmDelete(QObject* owner, const QString& name)
{
    if (!QuestionOptions().askOnDelete)
        return true;
    return ShowMessageBox(owner, TranslateFormat(QStringLiteral("Do you really want to delete %s ?"), name),
               TranslateText(QStringLiteral("Warning")), MessageStyle::IconQuestion | MessageStyle::YesNo)
        == MessageAnswer::Yes;
}

bool ConfirmDiscardChanges(QObject* owner)
{
    if (!QuestionOptions().askOnClose)
        return true;
    return ShowMessageBox(owner,
               TranslateText(
                   QStringLiteral("You have changed entries in the dialog. Shall these changes be ignored?")),
               TranslateText(QStringLiteral("Warning")), MessageStyle::IconQuestion | MessageStyle::YesNo)
        == MessageAnswer::Yes;
}

bool AskSaveChanges(QObject* owner, bool& save)
{
    save = false;
    const QuestionSwitches& options = QuestionOptions();
    if (!options.askOnExit)
        return false;
    if (!options.projectModified || !options.projectModified())
        return false;
    const int answer = ShowMessageBox(owner,
        TranslateFormat(QStringLiteral("Input has changed.%sDo you want to save?"), "\n\n"),
        TranslateText(QStringLiteral("Warning")), MessageStyle::IconQuestion | MessageStyle::YesNoCancel);
    save = answer == MessageAnswer::Yes;
    // A box closed without Yes or No (or no one to ask) counts as Cancel: the project must not be lost.
    return answer != MessageAnswer::Yes && answer != MessageAnswer::No;
}

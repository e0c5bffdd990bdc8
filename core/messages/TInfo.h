// SPDX-License-Identifier: MIT
// The message object through which interactive code reports, and the program's standard questions.
#pragma once

#include <QString>
#include <functional>

class QObject;

// Collects one message of a kind and shows it; once stopped (a confirmation answered with anything but
// Yes, or a message stored with stop) it ignores further messages until the next Reset, so that a chain
// of steps can test one flag. Kinds: 10 information; 20 warning question Yes/No; 21 warning OK
// (question icon); 22 warning OK; 23 warning OK/Cancel; 30 error OK (warning icon); 31 error OK.
class TInfo {
public:
    void Reset(QObject* owner);
    void SetMessage(int kind, const QString& text, bool stop);
    // Shows the stored message (a non-zero kind replaces the stored one) and clears its text; the
    // result is the pressed button (MessageAnswer), 0 when the text is empty or the kind unknown.
    int Show(int kind = 0);
    // Asks a Yes/No question unless stopped; anything but Yes stops. Result: not stopped.
    bool Confirm(const QString& text);

    int Kind() const { return m_kind; }
    bool Stopped() const { return m_stopped; }
    const QString& Text() const { return m_text; }
    QObject* Owner() const { return m_owner; }

private:
    int m_kind = 0;
    bool m_stopped = false;
    QString m_text; // kept whole, however long
    QObject* m_owner = nullptr; // not owned
};

// The process-wide message object.
TInfo& MessageInfo();

// The switches that decide whether the standard questions are asked: the program state keeps them as
// copies of the current project's options ("AskForClose", "AskForDelete", "AskForExit",
// "AskForProcessing") and tells whether the project is modified.
struct QuestionSwitches {
    bool askOnClose = true;
    bool askOnDelete = true;
    bool askOnExit = true;
    bool askBeforeProcessing = true;
    std::function<bool()> projectModified; // null: not modified
};

// The switches in use: the installed ones (ScopedQuestionOptions), else built-in ones that ask every
// question. The application owns its switches and installs them; tests install their own or reset these.
QuestionSwitches& QuestionOptions();

// Installs question switches for the lifetime of this object (not owned; they must outlive it) and puts the
// previous ones back afterwards.
class ScopedQuestionOptions {
public:
    explicit ScopedQuestionOptions(QuestionSwitches& switches);
    ~ScopedQuestionOptions();
    ScopedQuestionOptions(const ScopedQuestionOptions&) = delete;
    ScopedQuestionOptions& operator=(const ScopedQuestionOptions&) = delete;

private:
    QuestionSwitches* m_previous;
};

// True when the user agrees to delete the named item (or when deletions are not confirmed).
bool ConfirmDelete(QObject* owner, const QString& name);
// True when the user agrees to drop the changes made in a dialog (or when that is not asked).
bool ConfirmDiscardChanges(QObject* owner);
// Asks whether to save a modified project. save := the user chose Yes. Result true: the user cancelled
// and the caller must not go on.
bool AskSaveChanges(QObject* owner, bool& save);

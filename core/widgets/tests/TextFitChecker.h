// SPDX-License-Identifier: MIT
// Test support: looks at a shown window as a user sees it and lists every text that does not fit (labels,
// buttons, group box titles, tabs, header sections, item view cells, combo box texts, menu bar titles), every
// pair of visible sibling controls that overlap, and every input (line edit, spin box, combo box) without a
// visible label beside or above it. The programs' text-fit tests open each of their windows at its default
// size and hand it to CheckWindow.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct TextFitFault {
    QString kind; // "cut", "elided", "overlap", "unlabeled", "menu"
    QString widget; // class and object name, with the path of named parents
    QString text; // the text concerned
    QString detail; // what was measured

    QString ToString() const;
};

// Every fault of one window (shown and exposed, with its events processed).
QList<TextFitFault> CheckTextFit(QWidget* window);

// Collects the faults of a program's windows, saves a screenshot of each window and writes the list into the
// build folder (the folder of the test executable) as TextFit_<program>.txt.
class TextFitReport {
public:
    // `knownFaulty` names windows whose faults are still open: they are listed and printed as known faults
    // and do not fail the test.
    TextFitReport(const QString& program, const QStringList& knownFaulty);
    ~TextFitReport();

    // Checks the window (waits for it to be exposed), saves "TextFit_<program>_<name>.png" and records its
    // faults; adds a test failure per fault unless the window is a known faulty one.
    void Check(QWidget* window, const QString& name);

    // Runs `open` (which may run a modal loop) and checks the first new top-level window that shows meanwhile
    // or soon after; closes it afterwards unless `close` is false. With `shownIn` the window is not a new
    // one: `open` changes what `shownIn` shows, which is checked when `open` returns. False when no window
    // showed.
    bool CheckOpened(const QString& name, const std::function<void()>& open, bool close = true,
        QWidget* shownIn = nullptr);

    // One window of several that `open` shows in turn (a run's progress window, then its status window).
    struct Step {
        QString name;
        bool close = true;
    };
    // Checks each new top-level window that shows while `open` runs or soon after, naming them in turn by
    // `steps`; true when all showed.
    bool CheckOpenedInTurn(const std::function<void()>& open, const QList<Step>& steps);

    // The names of the windows checked so far.
    const QStringList& Checked() const { return m_checked; }
    // Number of faults of the windows not named as known faulty.
    int NewFaults() const { return m_newFaults; }

private:
    void Write() const;

    QString m_program;
    QStringList m_knownFaulty;
    QStringList m_checked;
    QStringList m_lines;
    int m_newFaults = 0;
};

// File name for a screenshot or list in the build folder beside the test executable.
QString TextFitOutputPath(const QString& fileName);

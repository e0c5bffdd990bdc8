// SPDX-License-Identifier: MIT
// The message host of an unattended run: no dialog is shown, every message goes to standard error.
#pragma once

#include "MessageHost.h"

#include <QString>
#include <functional>

// Writes each message (caption and text) and each warning list to its sink, one line per text line, and
// answers as nobody is there to agree: No to a question that has No, else Cancel or OK; the warning list
// answers "Cancel". An unattended run does not show the warning list; it writes the warnings itself.
class ConsoleMessageHost final : public MessageHost {
public:
    // `sink` receives whole lines without line ends; empty: standard error.
    explicit ConsoleMessageHost(std::function<void(const QString& line)> sink = {});

    int ShowMessage(const MessageRequest& request) override;
    bool ShowWarnings(QObject* owner, const QStringList& lines) override;

    // The answer a message of that style gets.
    static int UnattendedAnswer(int style);

private:
    void Write(const QString& text);

    std::function<void(const QString& line)> m_sink;
};

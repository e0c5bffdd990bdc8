// SPDX-License-Identifier: MIT
// The message host of an unattended run.
#include "ConsoleMessageHost.h"

#include <QRegularExpression>
#include <cstdio>

// Turns dialog calls into text lines and answers them at once, so that no caller waits for a user.
// ShowMessage and ShowWarnings both go through Write, which splits the text and passes the lines
// to the sink. An empty sink is replaced here by one that writes to standard error, so Write can
// call it without a check.
ConsoleMessageHost::ConsoleMessageHost(std::function<void(const QString& line)> sink)
    : m_sink(std::move(sink))
{
    if (!m_sink)
        m_sink = [](const QString& line) {
            const QByteArray bytes = line.toLocal8Bit();
            std::fprintf(stderr, "%s\n", bytes.constData());
            std::fflush(stderr);
        };
}

int ConsoleMessageHost::UnattendedAnswer(int style)
{
    // The mask leaves only the button set to decide. Abort is chosen over Retry because Retry
    // could bring the same question back without end.
    switch (style & MessageStyle::ButtonMask) {
    case MessageStyle::YesNo:
    case MessageStyle::YesNoCancel:
        return MessageAnswer::No;
    case MessageStyle::OkCancel:
    case MessageStyle::RetryCancel:
        return MessageAnswer::Cancel;
    case MessageStyle::AbortRetryIgnore:
        return MessageAnswer::Abort;
    default:
        return MessageAnswer::Ok;
    }
}

void ConsoleMessageHost::Write(const QString& text)
{
    // Blank lines are dropped after the split: "A\r\n\r\nB" reaches the sink as "A" and "B".
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : text.split(lineEnds))
        if (!line.trimmed().isEmpty())
            m_sink(line);
}

int ConsoleMessageHost::ShowMessage(const MessageRequest& request)
{
    const int answer = UnattendedAnswer(request.style);
    QString head = request.caption.isEmpty() ? QStringLiteral("VELM") : request.caption;
    Write(head + QStringLiteral(": ") + request.text);
    return answer;
}

bool ConsoleMessageHost::ShowWarnings(QObject*, const QStringList& lines)
{
    for (const QString& line : lines)
        Write(QStringLiteral("Warning: ") + line);
    return false;
}

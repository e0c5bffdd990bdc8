// SPDX-License-Identifier: MIT
// A stand-in post-processor for tests. Environment: FAKE_POSTPROC_LOG names the log file (appended to);
// FAKE_POSTPROC_CLASS the class name to listen under (none: it only logs its arguments and ends);
// FAKE_POSTPROC_NOACK set: notices are logged but never acknowledged. Log lines: "argv\t<arg>" for each
// argument, "listening", "frame\t<class>\t<code>\t<text>".
#include "LocalChannel.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

namespace {
void Log(const QString& line)
{
    QFile log(qEnvironmentVariable("FAKE_POSTPROC_LOG"));
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write((line + QLatin1Char('\n')).toUtf8());
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const QString& arg : app.arguments().mid(1))
        Log(QStringLiteral("argv\t") + arg);
    const QString className = qEnvironmentVariable("FAKE_POSTPROC_CLASS");
    if (className.isEmpty())
        return 0;
    const bool noAck = qEnvironmentVariableIsSet("FAKE_POSTPROC_NOACK");
    LocalChannelServer server;
    server.SetHandler([&](uint32_t code, const QString& text) {
        Log(QStringLiteral("frame\t%1\t%2\t%3").arg(className).arg(code).arg(text));
        // Never returning from the handler keeps the sender waiting for the answer until it gives up.
        while (noAck)
            QThread::sleep(1);
    });
    if (!server.Listen(className))
        return 1;
    Log(QStringLiteral("listening\t") + className);
    return app.exec();
}

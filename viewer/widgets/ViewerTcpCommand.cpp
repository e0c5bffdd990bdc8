// SPDX-License-Identifier: MIT
// The viewer's loopback TCP command port: a greeting, one command line, the answer, disconnect.
#include "ViewerTcpCommand.h"

#include "FileBounds.h"
#include "FileRoutines.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr char BufferProperty[] = "viewerLine";
constexpr char DoneProperty[] = "viewerAnswered";
} // namespace

ViewerTcpLine ParseTcpCommand(const QByteArray& line)
{
    ViewerTcpLine result;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(line);
    if (decoder.hasError()) {
        result.error = QStringLiteral("the line is not valid UTF-8");
        return result;
    }
    if (text.size() > ViewerTcpMaxLine) {
        result.error = QStringLiteral("the line is longer than %1 characters").arg(ViewerTcpMaxLine);
        return result;
    }
    if (text.contains(QChar(0))) {
        result.error = QStringLiteral("the line holds a NUL character");
        return result;
    }
    if (text.size() < 3 || text[0] != QLatin1Char('#') || text[2] != QLatin1Char(':')
        || text[1] < QLatin1Char('0') || text[1] > QLatin1Char('2')) {
        result.error = QStringLiteral("expected #0:<file>, #1:<file> or #2:");
        return result;
    }
    result.digit = text[1].unicode() - '0';
    result.file = text.mid(3);
    if (result.digit != 2 && result.file.isEmpty()) {
        result.digit = -1;
        result.error = QStringLiteral("the file name is empty");
    }
    return result;
}

QString TcpOpenProblem(const QString& fileName)
{
    QFile file;
    QString problem;
    if (!OpenRegularFile(file, fileName, kMaxFilmFileBytes, &problem))
        return problem;
    return {};
}

QString TcpOpenRefusal(const QString& fileName)
{
    return QStringLiteral("ERROR: %1: no film can be opened from this file").arg(fileName);
}

ViewerTcpServer::ViewerTcpServer(QObject* parent)
    : QObject(parent)
    , m_server(std::make_unique<QTcpServer>())
{
    m_clock.start();
    connect(m_server.get(), &QTcpServer::newConnection, this, [this] { OnNewConnection(); });
}

ViewerTcpServer::~ViewerTcpServer()
{
    m_server->close();
}

bool ViewerTcpServer::Listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

bool ViewerTcpServer::IsListening() const
{
    return m_server->isListening();
}

quint16 ViewerTcpServer::Port() const
{
    return m_server->serverPort();
}

QString ViewerTcpServer::ErrorText() const
{
    return m_server->errorString();
}

void ViewerTcpServer::OnNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // The connection belongs to this object and is freed once it has closed.
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        // One deadline for the whole line: a client that trickles its bytes cannot keep the connection
        // for long. It stops once the line is complete.
        auto* idle = new QTimer(socket);
        idle->setObjectName(QStringLiteral("lineDeadline"));
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
        idle->start(m_idleMs);
        socket->write("#ACK#\r\n");
    }
}

void ViewerTcpServer::OnReadyRead(QTcpSocket* socket)
{
    if (socket->property(DoneProperty).toBool()) {
        socket->readAll();
        return;
    }
    QByteArray buffer = socket->property(BufferProperty).toByteArray();
    // Up to four bytes a character and the line end: anything longer is refused without reading on.
    const qsizetype limit = 4 * ViewerTcpMaxLine + 2;
    buffer += socket->read(limit + 1 - buffer.size());
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        if (buffer.size() > limit) {
            socket->readAll();
            Answer(
                socket, QStringLiteral("ERROR: the line is longer than %1 characters").arg(ViewerTcpMaxLine));
            return;
        }
        socket->setProperty(BufferProperty, buffer);
        return;
    }
    QByteArray line = buffer.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    socket->setProperty(DoneProperty, true);
    if (auto* deadline = socket->findChild<QTimer*>(QStringLiteral("lineDeadline")))
        deadline->stop();
    const ViewerTcpLine command = ParseTcpCommand(line);
    if (!command.error.isEmpty()) {
        Answer(socket, QStringLiteral("ERROR: ") + command.error);
        return;
    }
    if (int(m_waiting.size()) >= kMaxWaitingCommands) {
        Answer(socket, QStringLiteral("ERROR: busy"));
        return;
    }
    m_waiting.push_back({ socket, command, m_clock.elapsed() });
    HandleWaitingCommands();
}

void ViewerTcpServer::HandleWaitingCommands()
{
    // A command that arrives while the handler runs (in a loop of its own) waits here; the outer call
    // handles it once the handler has returned, so handlers never nest.
    if (m_handling)
        return;
    m_handling = true;
    while (!m_waiting.empty()) {
        Waiting next = m_waiting.front();
        m_waiting.pop_front();
        if (!next.socket)
            continue;
        // The handler may run a local event loop (an open waits for a play to end): the connection may
        // be gone when it returns.
        const QPointer<ViewerTcpServer> alive(this);
        const QString answer = m_handler ? m_handler(next.command.digit, next.command.file) : QString();
        if (!alive)
            return; // the handler ended the server with its window
        if (!next.socket)
            continue;
        const qint64 due = next.arrived + m_refusalDelayMs - m_clock.elapsed();
        if (next.command.digit == 0 && answer.startsWith(QLatin1String("ERROR: ")) && due > 0) {
            // Held back without holding the window: the connection waits, the next command is handled.
            QTcpSocket* socket = next.socket;
            socket->setProperty(DoneProperty, true);
            QTimer::singleShot(int(due), socket, [this, socket, answer] { Answer(socket, answer); });
            continue;
        }
        Answer(next.socket, answer);
    }
    m_handling = false;
}

void ViewerTcpServer::Answer(QTcpSocket* socket, const QString& answer)
{
    socket->setProperty(DoneProperty, true);
    socket->write(answer.toUtf8());
    socket->disconnectFromHost();
}

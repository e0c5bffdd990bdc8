// SPDX-License-Identifier: MIT
// Local channel between the programs over local sockets.
#include "LocalChannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QtEndian>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 HeaderSize = 8;
constexpr quint32 MaxTextBytes = 1u << 20;
constexpr char Acknowledge = 'A';
constexpr int ConnectTimeoutMs = 1000;

bool LiveInstanceAt(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    if (!probe.waitForConnected(ConnectTimeoutMs))
        return false;
    probe.abort();
    return true;
}
} // namespace

QString PostProcExchangeFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir(base).filePath(QStringLiteral("VELM/Temp"));
}

QString PrivateFolder(const QString& path, bool create)
{
    const QByteArray native = QFile::encodeName(path);
    if (create && ::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // lstat: a link is refused rather than followed to a folder someone else chose.
    struct stat info { };
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()
        || (info.st_mode & 077) != 0)
        return {};
    return path;
}

QString LocalChannelFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        if (QString folder = PrivateFolder(runtime, false); !folder.isEmpty())
            return folder;
    return PrivateFolder(
        QDir(QDir::tempPath()).filePath(QStringLiteral("velm-%1").arg(quint64(::getuid()))), true);
}

QString LocalChannelName(const QString& windowClassName)
{
    const QString folder = LocalChannelFolder();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("velm-") + windowClassName);
}

bool SendLocalText(const QString& windowClassName, const QString& text, uint32_t code, int timeoutMs)
{
    const QString name = LocalChannelName(windowClassName);
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    const QByteArray bytes = text.toUtf8();
    if (quint32(bytes.size()) > MaxTextBytes)
        return false;
    char header[HeaderSize];
    qToLittleEndian<quint32>(code, header);
    qToLittleEndian<quint32>(quint32(bytes.size()), header + 4);
    socket.write(header, HeaderSize);
    socket.write(bytes);
    if (!socket.waitForBytesWritten(timeoutMs) && socket.bytesToWrite() > 0)
        return false;
    // The answer comes once the receiver's handler has returned.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == Acknowledge;
}

LocalChannelServer::LocalChannelServer(QObject* parent)
    : QObject(parent)
{
}

LocalChannelServer::~LocalChannelServer()
{
    Close();
}

bool LocalChannelServer::Listen(const QString& windowClassName)
{
    Close();
    const QString name = LocalChannelName(windowClassName);
    if (name.isEmpty())
        return false;
    // Someone answering there is a live instance. A socket file nobody answers on was left by a crash and is
    // removed; listening would otherwise replace it silently (the server binds to a new file and renames it).
    if (LiveInstanceAt(name))
        return false;
    QLocalServer::removeServer(name);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name))
        return false;
    connect(server.get(), &QLocalServer::newConnection, this, &LocalChannelServer::OnNewConnection);
    m_server = std::move(server);
    return true;
}

void LocalChannelServer::Close()
{
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
}

bool LocalChannelServer::IsListening() const
{
    return m_server && m_server->isListening();
}

QString LocalChannelServer::ServerName() const
{
    return m_server ? m_server->fullServerName() : QString();
}

void LocalChannelServer::OnNewConnection()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection(); // owned by the server until deleteLater
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

void LocalChannelServer::OnReadyRead(QLocalSocket* socket)
{
    if (socket->property("velmDone").toBool() || socket->bytesAvailable() < HeaderSize)
        return;
    char header[HeaderSize];
    socket->peek(header, HeaderSize);
    const quint32 code = qFromLittleEndian<quint32>(header);
    const quint32 length = qFromLittleEndian<quint32>(header + 4);
    if (length > MaxTextBytes) {
        // Not one of ours: drop the connection rather than buffer without bound.
        socket->setProperty("velmDone", true);
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < HeaderSize + qint64(length))
        return;
    socket->read(header, HeaderSize);
    const QString text = QString::fromUtf8(socket->read(length));
    socket->setProperty("velmDone", true);
    QPointer<QLocalSocket> alive(socket);
    if (m_handler)
        m_handler(code, text);
    // A handler that closed the server took its connections with it.
    if (!alive)
        return;
    socket->write(&Acknowledge, 1);
    socket->flush();
    socket->disconnectFromServer();
}

QString ForwardedInstructionText(const QStringList& arguments)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return QString();
    QString text = QLatin1Char('"') + arguments.first() + QLatin1Char('"');
    for (qsizetype i = 1; i < arguments.size(); ++i)
        text += QLatin1Char(' ') + arguments[i];
    return text;
}

InstanceRole ClaimSingleInstance(
    const QString& windowClassName, const QStringList& arguments, LocalChannelServer& server)
{
    for (const QString& a : arguments)
        if (a.toUpper() == QLatin1String("/NOMUTEX"))
            return InstanceRole::Independent;
    if (server.Listen(windowClassName))
        return InstanceRole::Primary;
    // Listening failed without a live instance (say, no private socket folder): run without the rule.
    const QString name = LocalChannelName(windowClassName);
    if (name.isEmpty() || !LiveInstanceAt(name))
        return InstanceRole::Independent;
    // File names are the sender's: a relative one is made absolute here, in the folder the user started
    // from, since the running instance works in another. Switches ("/Action=", "-x") go as they are.
    QStringList forwarded;
    for (const QString& a : arguments)
        forwarded << (a.isEmpty() || a.startsWith(u'/') || a.startsWith(u'-')
                ? a
                : QFileInfo(a).absoluteFilePath());
    const QString text = ForwardedInstructionText(forwarded);
    if (!text.isEmpty())
        SendLocalText(windowClassName, text, InstructionCode);
    return InstanceRole::Forwarded;
}

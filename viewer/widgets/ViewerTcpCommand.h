// SPDX-License-Identifier: MIT
// The viewer's loopback TCP command port: a greeting, one command line, the answer, disconnect.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

// Longest accepted command line: "#", the digit, ":" and a file name of at most 1000 characters.
inline constexpr int ViewerTcpMaxLine = 1003;
inline constexpr quint16 ViewerTcpDefaultPort = 6000;

// A parsed command line: digit 0 open, 1 close, 2 quit; the file name as sent (its case kept).
struct ViewerTcpLine {
    int digit = -1;
    QString file;
    QString error; // empty when the line is a command; else the reason, for the "ERROR: " answer
};

// Checks one line (without its line end): valid UTF-8, at most 1003 characters, no NUL, "#", a digit 0, 1
// or 2, ":" and, for open and close, a file name that is not empty.
ViewerTcpLine ParseTcpCommand(const QByteArray& line);

// Why a file named over the port is not opened; empty when it may be. Only a regular file is opened: the
// name is opened without blocking (a pipe or a device would otherwise hold the window until someone writes
// to it) and what was opened is asked for its kind, then closed again. The film's readers open it again the
// same way, so a name swapped for a pipe after this check is refused there, not waited on.
QString TcpOpenProblem(const QString& fileName);

// The answer to every refused open from the port, whatever the reason: whether a file exists, or what it
// holds, is not told to the other end (the window's message tells the user).
QString TcpOpenRefusal(const QString& fileName);

// The server, on 127.0.0.1 only and in the user-interface thread (no locks): each connection gets
// "#ACK#" + CR LF, sends one line (LF or CR LF), gets the handler's answer (no line end added) and is
// closed. A faulty line is answered "ERROR: " and the reason; a client that has not sent its whole line
// within the idle time is closed. The handler runs for one command at a time: a command that arrives while
// it runs (the handler may show a window with a loop of its own) waits in a short queue and is handled
// after it; beyond the queue a command is answered "ERROR: busy". A refused open ("ERROR: " to a "#0:"
// line) is answered no sooner than the refusal delay after its line arrived, so that the time of the
// answer does not tell a missing file from one that exists; the window goes on meanwhile.
class ViewerTcpServer : public QObject {
public:
    // The answer to a valid command.
    using Handler = std::function<QString(int digit, const QString& file)>;

    explicit ViewerTcpServer(QObject* parent = nullptr); // parent owns it, if given
    ~ViewerTcpServer() override;

    // Listens on 127.0.0.1 at the port (0: any free one); false when the port cannot be bound.
    bool Listen(quint16 port);
    bool IsListening() const;
    quint16 Port() const;
    QString ErrorText() const;
    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    void SetIdleTimeoutMs(int ms) { m_idleMs = ms; }
    void SetRefusalDelayMs(int ms) { m_refusalDelayMs = ms; }
    // Longer than a refusal of a file that exists takes (its reading is tried twice, 0.2 s apart). [ms]
    static constexpr int kRefusalDelayMs = 1000;

    // Commands waiting for the handler at most; more are refused.
    static constexpr int kMaxWaitingCommands = 16;

private:
    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const QString& answer);
    void HandleWaitingCommands();

    struct Waiting {
        QPointer<QTcpSocket> socket;
        ViewerTcpLine command;
        qint64 arrived = 0; // [ms of the server's clock]
    };

    std::unique_ptr<QTcpServer> m_server;
    Handler m_handler;
    int m_idleMs = 10000; // [ms]
    int m_refusalDelayMs = kRefusalDelayMs; // [ms]
    QElapsedTimer m_clock;
    std::deque<Waiting> m_waiting;
    bool m_handling = false; // the handler runs (perhaps inside a loop of its own)
};

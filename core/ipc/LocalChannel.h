// SPDX-License-Identifier: MIT
// The local channel between the suite's programs: a running program listens under its main window's class
// name; others send it instruction texts and wait until it has handled them.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// The folder where a host leaves the exchange files for a post-processor: "VELM/Temp" in the user's data
// folder.
QString PostProcExchangeFolder();

// The code of the instruction texts the programs exchange ("/CaseID=... /Action=...").
constexpr uint32_t InstructionCode = 101;

// `path` when it is a folder of this user that nobody else may enter (not a link, owner this user, no
// group or other rights), made with mode 0700 first when `create` is set; empty otherwise.
QString PrivateFolder(const QString& path, bool create);

// The folder of the programs' sockets: the user's runtime folder (XDG_RUNTIME_DIR) when it is private,
// else "<temporary folder>/velm-<user id>", made private; empty when neither can be had (someone else
// made the folder first): the programs then run without the channel.
QString LocalChannelFolder();

// The socket of a window class, per user: "<channel folder>/velm-<class>"; empty without a private folder.
QString LocalChannelName(const QString& windowClassName);

// Sends one text with its code to the program listening under the window class and waits, up to
// `timeoutMs`, until its handler has returned. False when no program listens there or it did not answer.
bool SendLocalText(const QString& windowClassName, const QString& text, uint32_t code = InstructionCode,
    int timeoutMs = 30000);

// The listening side, on the user-interface thread: each text that arrives is handed to the handler, and the
// sender is released when the handler returns. A message is a frame of code (32 bits), byte count (32 bits)
// and the UTF-8 text, all little-endian; the answer is one byte. Frames above 1 MiB are refused.
class LocalChannelServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(uint32_t code, const QString& text)>;

    explicit LocalChannelServer(QObject* parent = nullptr); // parent owns it, if given
    ~LocalChannelServer() override;

    // Listens under the class name. A socket left behind by a crashed instance (nobody answers on it) is
    // taken over; false when a live instance listens there already.
    bool Listen(const QString& windowClassName);
    void Close();
    bool IsListening() const;
    QString ServerName() const;

    void SetHandler(Handler handler) { m_handler = std::move(handler); }

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);

    std::unique_ptr<QLocalServer> m_server;
    Handler m_handler;
};

// What a program start decides on the channel.
enum class InstanceRole {
    Primary, // this process listens: it is the one instance
    Independent, // "/NOMUTEX": no single-instance rule, nothing listened to
    Forwarded, // another instance runs; the arguments went to it (or there were none): end with 0
};

// The single-instance rule of a program start: with "/NOMUTEX" among the arguments (compared upper-cased) the
// process is Independent. Otherwise it tries to listen under the class name; when a live instance holds it,
// the arguments are forwarded as one text (the first argument in quotation marks, each further one after a
// blank; nothing is sent without arguments; a relative file name is first made absolute in this process's
// current folder) and the result is Forwarded.
InstanceRole ClaimSingleInstance(
    const QString& windowClassName, const QStringList& arguments, LocalChannelServer& server);

// The text a second start forwards: "\"" + first + "\"" and " " + each further argument; empty without
// arguments.
QString ForwardedInstructionText(const QStringList& arguments);

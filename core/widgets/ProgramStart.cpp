// SPDX-License-Identifier: MIT
// Checks before the application object exists.
#include "ProgramStart.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <dlfcn.h>

namespace {

// Qt's own options that take the next argument as their value, and those without a value.
const QStringList kQtOptionsWithValue { QStringLiteral("platform"), QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"), QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"),
    QStringLiteral("geometry"), QStringLiteral("qwindowtitle"), QStringLiteral("title"),
    QStringLiteral("qwindowicon"), QStringLiteral("display"), QStringLiteral("style"),
    QStringLiteral("stylesheet"), QStringLiteral("session"), QStringLiteral("name") };
// These stand alone on the command line, so FirstUnknownSwitch steps over the one argument; a name
// from the list above also takes the argument after it along.
const QStringList kQtOptionsAlone { QStringLiteral("reverse"), QStringLiteral("widgetcount"),
    QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync") };

// The option's name without its one or two dashes; empty for an argument that is no Qt option.
QString QtOptionName(const QString& argument)
{
    if (!argument.startsWith(QLatin1Char('-')))
        return {};
    // Both spellings give the same name: "-platform" loses one character, "--platform" two.
    QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    // A value joined with "=" is cut off for the lookup: "-style=fusion" becomes "style".
    // FirstUnknownSwitch looks for the "=" in the argument itself, since the returned name no
    // longer shows it.
    name = name.section(QLatin1Char('='), 0, 0);
    // "qmljsdebugger" is in neither list, so it is accepted as a Qt option without the next
    // argument being taken for its value.
    if (kQtOptionsWithValue.contains(name) || kQtOptionsAlone.contains(name)
        || name == QLatin1String("qmljsdebugger"))
        return name;
    return {};
}

// Whether an X server answers at DISPLAY. The X library is loaded here only for the probe: it is the one
// Qt's xcb platform loads, so where it is missing the platform cannot start either.
bool XServerAnswers(QString& reason)
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        reason = QStringLiteral("no X display (DISPLAY is not set)");
        return false;
    }
    // RTLD_LOCAL keeps the library's symbols out of the lookup of libraries loaded later.
    void* library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        reason = QStringLiteral("the X library libxcb.so.1 is not installed");
        return false;
    }
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(library, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(library, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(library, "xcb_disconnect"));
    // Stays true when one of the three functions cannot be found: the probe then knows nothing
    // against the display and reports no problem.
    bool answers = true;
    if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
        void* connection = connect(display.constData(), nullptr);
        // xcb_connect hands back a connection object even when connecting failed, so the error
        // state decides. Such an object has to be released with xcb_disconnect as well.
        answers = connection != nullptr && hasError(connection) == 0;
        if (connection != nullptr)
            disconnect(connection);
    }
    // Unloading comes after the disconnect, because the three function pointers point into the
    // library.
    dlclose(library);
    if (!answers)
        reason = QStringLiteral("the X display \"%1\" does not answer").arg(QString::fromLocal8Bit(display));
    return answers;
}

bool WaylandAvailable()
{
    // "wayland-0" is the name Wayland clients fall back to when the variable is not set.
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    // An absolute name is the socket's own path; any other name is looked up below
    // XDG_RUNTIME_DIR. Only the existence of the socket file is tested, no connection is made.
    if (QDir::isAbsolutePath(name))
        return QFileInfo::exists(name);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(name));
}

} // namespace

QStringList ProgramArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

bool IsHelpSwitch(const QString& argument)
{
    return argument == QLatin1String("-h") || argument == QLatin1String("-?")
        || argument == QLatin1String("--help") || argument == QLatin1String("/?");
}

bool LooksLikeSwitch(const QString& argument)
{
    // A lone "-" is too short to count as a switch.
    if (argument.size() >= 2 && argument.front() == QLatin1Char('-'))
        return true;
    // "/Action=open" matches. "/home/user" does not, because of its second slash, and "/tmp"
    // matches but is ruled out by the folder's existence.
    static const QRegularExpression slashSwitch(QStringLiteral("^/[A-Za-z]+(=.*)?$"));
    return slashSwitch.match(argument).hasMatch() && !QFileInfo::exists(argument);
}

QString FirstUnknownSwitch(const QStringList& arguments, const std::function<bool(const QString&)>& known)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const QString qtOption = QtOptionName(a);
        if (!qtOption.isEmpty()) {
            // "-platform offscreen" uses up two arguments, "-platform=offscreen" only one. Without
            // this step the value would be judged as an argument of its own.
            if (kQtOptionsWithValue.contains(qtOption) && !a.contains(QLatin1Char('=')))
                ++i; // its value
            continue;
        }
        // `known` is asked last, so it sees only arguments that are shaped like a switch and are
        // neither Qt's nor a help switch.
        if (IsHelpSwitch(a) || !LooksLikeSwitch(a) || known(a))
            continue;
        return a;
    }
    return {};
}

QString DisplayProblem(const QStringList& arguments)
{
    // The command line overrides the environment, and the last "-platform" wins because the loop
    // runs on. The bound i + 1 leaves out a "-platform" at the very end, which has no value.
    QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QLatin1String("-platform") || arguments[i] == QLatin1String("--platform"))
            platforms = arguments[i + 1];
    QStringList candidates;
    // Qt takes a list of platforms to try in order, each with optional parameters after a colon:
    // "wayland;xcb:x" gives the candidates "wayland" and "xcb".
    for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        candidates << entry.section(QLatin1Char(':'), 0, 0).trimmed();
    if (candidates.isEmpty()) {
        // Qt's choice without a named platform: Wayland in a Wayland session, else X.
        if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
            candidates << QStringLiteral("wayland");
        candidates << QStringLiteral("xcb");
    }
    QString reason;
    // The first candidate that can work ends the search with an empty answer. When all fail,
    // `reason` holds the failure of the last one tried.
    for (const QString& platform : candidates) {
        if (platform == QLatin1String("xcb")) {
            if (XServerAnswers(reason))
                return {};
        } else if (platform.startsWith(QLatin1String("wayland"))) {
            if (WaylandAvailable())
                return {};
            reason = QStringLiteral("no Wayland display");
        } else {
            // offscreen, minimal, vnc, eglfs, linuxfb: no display server to look for.
            return {};
        }
    }
    return QStringLiteral("cannot open a window: %1. Start it in a desktop session, or name a display "
                          "(DISPLAY=:0) or another platform (QT_QPA_PLATFORM=offscreen).")
        .arg(reason);
}

void WriteStartError(const QString& program, const QString& text)
{
    // The bytes are kept in a variable, so the pointer from constData() stays valid during the
    // output. They are passed as an argument, not as the format, so a percent sign in the text is
    // printed as it is.
    const QByteArray bytes = (program + QStringLiteral(": ") + text).toLocal8Bit();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

void WriteStartOutput(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    // fputs adds no line end, so the text has to bring its own.
    std::fputs(bytes.constData(), stdout);
    std::fflush(stdout);
}

QString ProgramFolderBeforeStart()
{
    // The link /proc/self/exe leads to the running program's file;
    // QCoreApplication::applicationDirPath() would need the application object.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

int CheckProgramStart(const QString& program, const QStringList& arguments, const QString& usage,
    const std::function<bool(const QString&)>& knownSwitch, bool needsDisplay)
{
    // Unknown switches are judged before help is answered: "--help" together with an unknown
    // switch ends with BadCommandLine, not with Done.
    const QString unknown = FirstUnknownSwitch(arguments, knownSwitch);
    if (!unknown.isEmpty()) {
        WriteStartError(program, QStringLiteral("unknown switch \"%1\"").arg(unknown));
        const QByteArray bytes = usage.toLocal8Bit();
        std::fputs(bytes.constData(), stderr);
        std::fflush(stderr);
        return ProgramStartExit::BadCommandLine;
    }
    // Help comes before the display check, so the usage can be read in a terminal without any
    // display.
    for (const QString& a : arguments)
        if (IsHelpSwitch(a)) {
            WriteStartOutput(usage);
            return ProgramStartExit::Done;
        }
    if (needsDisplay) {
        const QString problem = DisplayProblem(arguments);
        if (!problem.isEmpty()) {
            WriteStartError(program, problem);
            return ProgramStartExit::NoDisplay;
        }
    }
    // -1 lies outside the exit codes 0 to 2, so a caller can tell "go on" from Done.
    return -1;
}

/*
 * Turns the process arguments and the environment into plain values: neither function here prints,
 * exits or opens a window. The parser's outcomes are mapped onto the program's own request type,
 * and a separate check decides whether a display can be reached. Neither function calls the other,
 * so acting on both answers is left to the caller.
 */
#include "shell/CommandLine.h"

#include "platform/ProgramOptions.h"

namespace hushtally {

CommandLineRequest readCommandLine(const QStringList& arguments, const QString& version) {
    const ProgramRequest request = readProgramOptions(
        arguments, ProgramDescription{
                       QStringLiteral("Hushtally"),
                       QStringLiteral("Hushtally measures how long and how loud you listen through headphones."),
                       version,
                       {{QStringLiteral("demo"), QStringLiteral("Show built-in sample data; records nothing and writes no files.")}},
                       {}});
    using Action = CommandLineRequest::Action;
    switch (request.action) {
    case ProgramRequest::Action::showHelp: return {Action::showHelp, false, request.text};
    case ProgramRequest::Action::showVersion: return {Action::showVersion, false, request.text};
    case ProgramRequest::Action::refuse: return {Action::refuse, false, request.text};
    case ProgramRequest::Action::run: break;
    }
    // Only a run gets here, so a request for help, the version or a refusal never carries the demo
    // flag.
    return {Action::run, request.flags.contains(QStringLiteral("demo")), {}};
}

std::optional<QString> missingGraphicalSession(const QProcessEnvironment& environment) {
    // An empty variable counts as unset, since value() gives an empty string for both.
    if (!environment.value(QStringLiteral("DISPLAY")).isEmpty() ||
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()) {
        return std::nullopt;
    }
    // A list such as "wayland;xcb", each entry maybe with options after a colon. A platform that draws
    // without a display server (offscreen, a VNC server, a framebuffer) needs neither variable.
    const QStringList platforms =
        environment.value(QStringLiteral("QT_QPA_PLATFORM")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // One entry that needs no display server is enough: "wayland;offscreen" passes,
    // "wayland-egl;xcb" gets the message. With the variable unset the list is empty and the
    // message is returned too.
    for (const QString& platform : platforms) {
        const QString name = platform.section(QLatin1Char(':'), 0, 0).trimmed();
        if (name != QLatin1String("xcb") && !name.startsWith(QLatin1String("wayland"))) return std::nullopt;
    }
    return QStringLiteral("no graphical session: set DISPLAY or WAYLAND_DISPLAY");
}

}  // namespace hushtally

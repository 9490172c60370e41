#include "shell/CommandLine.h"

#include <QCommandLineParser>

namespace hushtally {

namespace {

// Options that Qt's application object takes for itself (a session manager restarts the program
// with "-session <id>"; "-platform", "-display" and the like choose where it draws). They are left
// in place for it and not read as ours, in Qt's own single-dash form or with two dashes, with their
// value as the next argument or after "=".
QStringList withoutQtOwnOptions(const QStringList& arguments) {
    static const QStringList withValue{
        QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"), QStringLiteral("session"), QStringLiteral("display"),
        QStringLiteral("geometry"), QStringLiteral("name"), QStringLiteral("title"), QStringLiteral("style"),
        QStringLiteral("stylesheet"), QStringLiteral("qmljsdebugger")};
    static const QStringList flags{QStringLiteral("reverse"), QStringLiteral("nograb"), QStringLiteral("dograb"),
                                   QStringLiteral("sync"), QStringLiteral("widgetcount")};
    QStringList kept;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        if (index == 0 || !argument.startsWith(QLatin1Char('-'))) {
            kept.append(argument);
            continue;
        }
        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
        if (flags.contains(name)) continue;
        if (withValue.contains(name)) {
            if (!argument.contains(QLatin1Char('='))) ++index;
            continue;
        }
        kept.append(argument);
    }
    return kept;
}

}  // namespace

CommandLineRequest readCommandLine(const QStringList& arguments, const QString& version) {
    using Action = CommandLineRequest::Action;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Hushtally measures how long and how loud you listen through headphones."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Show built-in sample data; records nothing and writes no files."));
    parser.addOption(demo);
    const QString program = QStringLiteral("Hushtally");
    if (!parser.parse(withoutQtOwnOptions(arguments))) {
        return {Action::refuse, false,
                QStringLiteral("%1: %2\nTry '%1 --help' for the options.\n").arg(program, parser.errorText())};
    }
    if (!parser.positionalArguments().isEmpty()) {
        return {Action::refuse, false,
                QStringLiteral("%1: unexpected argument '%2'.\nTry '%1 --help' for the options.\n")
                    .arg(program, parser.positionalArguments().constFirst())};
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // The usage line names the program as it was started; with no application object yet Qt
        // cannot know it.
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
        text.replace(0, lineEnd, QStringLiteral("Usage: %1 [options]").arg(program));
        return {Action::showHelp, false, text};
    }
    if (parser.isSet(versionOption)) return {Action::showVersion, false, QStringLiteral("%1 %2\n").arg(program, version)};
    return {Action::run, parser.isSet(demo), {}};
}

std::optional<QString> missingGraphicalSession(const QProcessEnvironment& environment) {
    if (!environment.value(QStringLiteral("DISPLAY")).isEmpty() ||
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()) {
        return std::nullopt;
    }
    // A list such as "wayland;xcb", each entry maybe with options after a colon. A platform that draws
    // without a display server (offscreen, a VNC server, a framebuffer) needs neither variable.
    const QStringList platforms =
        environment.value(QStringLiteral("QT_QPA_PLATFORM")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& platform : platforms) {
        const QString name = platform.section(QLatin1Char(':'), 0, 0).trimmed();
        if (name != QLatin1String("xcb") && !name.startsWith(QLatin1String("wayland"))) return std::nullopt;
    }
    return QStringLiteral("no graphical session: set DISPLAY or WAYLAND_DISPLAY");
}

}  // namespace hushtally

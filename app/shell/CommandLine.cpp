#include "shell/CommandLine.h"

#include <QCommandLineParser>

namespace hushtally {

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
    if (!parser.parse(arguments)) {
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

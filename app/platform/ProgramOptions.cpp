#include "platform/ProgramOptions.h"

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

QString refusal(const QString& program, const QString& reason) {
    return QStringLiteral("%1: %2\nTry '%1 --help' for the options.\n").arg(program, reason);
}

}  // namespace

ProgramRequest readProgramOptions(const QStringList& arguments, const ProgramDescription& program) {
    using Action = ProgramRequest::Action;
    QCommandLineParser parser;
    parser.setApplicationDescription(program.summary);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    for (const ProgramFlag& flag : program.flags) parser.addOption(QCommandLineOption(flag.name, flag.description));
    if (!parser.parse(withoutQtOwnOptions(arguments))) return {Action::refuse, {}, refusal(program.name, parser.errorText())};
    if (!parser.positionalArguments().isEmpty()) {
        return {Action::refuse, {},
                refusal(program.name, QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()))};
    }
    // The parser adds "--help-all" with "--help" (it would list Qt's own options and end the
    // process); both get our help text here.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        QString text = parser.helpText();
        // The usage line names the program as it was started; with no application object yet Qt
        // cannot know it.
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
        text.replace(0, lineEnd, QStringLiteral("Usage: %1 [options]").arg(program.name));
        if (!program.epilogue.isEmpty()) text += QLatin1Char('\n') + program.epilogue + QLatin1Char('\n');
        return {Action::showHelp, {}, text};
    }
    if (parser.isSet(version)) return {Action::showVersion, {}, QStringLiteral("%1 %2\n").arg(program.name, program.version)};
    QStringList given;
    for (const ProgramFlag& flag : program.flags) {
        if (parser.isSet(flag.name)) given.append(flag.name);
    }
    return {Action::run, given, {}};
}

}  // namespace hushtally

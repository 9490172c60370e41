#include "platform/ProgramOptions.h"

#include <QCommandLineParser>

#include <algorithm>
#include <iterator>

namespace hushtally {
namespace {

// An option that Qt's application object takes for itself (a session manager restarts the program
// with "-session <id>"; "-platform", "-display" and the like choose where it draws).
struct QtOption {
    QLatin1StringView name;
    QLatin1StringView value;  // empty: a flag
    QLatin1StringView description;
};

// The one list both for leaving these options to Qt and for "--help-all", so that the help shows
// exactly what is passed on.
constexpr QtOption qtOptions[] = {
    {QLatin1StringView("platform"), QLatin1StringView("name[:options]"), QLatin1StringView("The platform plugin that draws the windows (xcb, wayland, offscreen).")},
    {QLatin1StringView("platformpluginpath"), QLatin1StringView("path"), QLatin1StringView("A folder to look for platform plugins in.")},
    {QLatin1StringView("platformtheme"), QLatin1StringView("name"), QLatin1StringView("The platform theme (dialogs, icons, fonts).")},
    {QLatin1StringView("plugin"), QLatin1StringView("name"), QLatin1StringView("A further plugin to load, such as an input device.")},
    {QLatin1StringView("qwindowgeometry"), QLatin1StringView("geometry"), QLatin1StringView("The first window's size and place (WxH+X+Y).")},
    {QLatin1StringView("qwindowicon"), QLatin1StringView("file"), QLatin1StringView("The windows' icon.")},
    {QLatin1StringView("qwindowtitle"), QLatin1StringView("title"), QLatin1StringView("The first window's title.")},
    {QLatin1StringView("session"), QLatin1StringView("id"), QLatin1StringView("The session a session manager restarts the program in.")},
    {QLatin1StringView("display"), QLatin1StringView("name"), QLatin1StringView("The X display to use (X11 only).")},
    {QLatin1StringView("geometry"), QLatin1StringView("geometry"), QLatin1StringView("As -qwindowgeometry (X11 only).")},
    {QLatin1StringView("name"), QLatin1StringView("name"), QLatin1StringView("The program's name for the window system (X11 only).")},
    {QLatin1StringView("title"), QLatin1StringView("title"), QLatin1StringView("As -qwindowtitle (X11 only).")},
    {QLatin1StringView("style"), QLatin1StringView("name"), QLatin1StringView("The style of Qt's own dialogs and menus.")},
    {QLatin1StringView("stylesheet"), QLatin1StringView("file"), QLatin1StringView("A style sheet for Qt's own dialogs and menus.")},
    {QLatin1StringView("qmljsdebugger"), QLatin1StringView("port:N[,block]"), QLatin1StringView("Lets a QML debugger connect.")},
    {QLatin1StringView("reverse"), {}, QLatin1StringView("Lays Qt's own dialogs and menus out right to left.")},
    {QLatin1StringView("nograb"), {}, QLatin1StringView("Never grabs the pointer or the keyboard (X11 only).")},
    {QLatin1StringView("dograb"), {}, QLatin1StringView("Grabs even under a debugger (X11 only).")},
    {QLatin1StringView("sync"), {}, QLatin1StringView("Talks to the X server synchronously, for debugging (X11 only).")},
    {QLatin1StringView("widgetcount"), {}, QLatin1StringView("Prints how many widgets were made, at the end.")},
};

const QtOption* qtOption(QStringView name) {
    for (const QtOption& option : qtOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// Qt's own options are left in place for it and not read as ours, in Qt's own single-dash form or
// with two dashes, with their value as the next argument or after "=".
QStringList withoutQtOwnOptions(const QStringList& arguments) {
    QStringList kept;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        if (index == 0 || !argument.startsWith(QLatin1Char('-'))) {
            kept.append(argument);
            continue;
        }
        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
        if (const QtOption* option = qtOption(name)) {
            if (!option->value.isEmpty() && !argument.contains(QLatin1Char('='))) ++index;
            continue;
        }
        kept.append(argument);
    }
    return kept;
}

// What "--help-all" adds to the help: the options the program leaves to Qt.
QString qtOptionsHelp() {
    QStringList names;
    qsizetype width = 0;
    for (const QtOption& option : qtOptions) {
        names.append(QStringLiteral("-%1").arg(option.name) +
                     (option.value.isEmpty() ? QString() : QStringLiteral(" <%1>").arg(option.value)));
        width = std::max(width, names.back().size());
    }
    QString text = QStringLiteral("\nQt's options (taken by Qt itself):\n");
    for (std::size_t index = 0; index < std::size(qtOptions); ++index) {
        const QString& name = names[static_cast<qsizetype>(index)];
        text += QStringLiteral("  ") + name.leftJustified(width + 2) + qtOptions[index].description + QLatin1Char('\n');
    }
    return text;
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
    // The parser adds "--help-all" beside "--help", promising Qt's own options too; its own answer
    // needs the application object, which does not exist yet, and ends the process.
    const bool helpAll = parser.isSet(QStringLiteral("help-all"));
    if (parser.isSet(help) || helpAll) {
        QString text = parser.helpText();
        // The usage line names the program as it was started; with no application object yet Qt
        // cannot know it.
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
        text.replace(0, lineEnd, QStringLiteral("Usage: %1 [options]").arg(program.name));
        if (!program.epilogue.isEmpty()) text += QLatin1Char('\n') + program.epilogue + QLatin1Char('\n');
        if (helpAll) text += qtOptionsHelp();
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

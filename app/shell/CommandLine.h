#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace hushtally {

// What the program's arguments ask for. Read before anything else is made, so that asking for help,
// the version or giving a wrong option works without a display and starts nothing.
struct CommandLineRequest {
    enum class Action {
        run,          // start the program (in demo mode when "--demo" was given)
        showHelp,     // print `text` to standard output, exit 0
        showVersion,  // print `text` to standard output, exit 0
        refuse,       // print `text` to standard error, exit 2
    };
    Action action = Action::run;
    bool isDemo = false;
    QString text;

    friend bool operator==(const CommandLineRequest&, const CommandLineRequest&) = default;
};

// `arguments` includes the program's own name first, as `argv` does.
CommandLineRequest readCommandLine(const QStringList& arguments, const QString& version);

// Why no window can be shown (no display server named for a platform that needs one); none when the
// environment names one or chooses a platform that draws without it.
std::optional<QString> missingGraphicalSession(const QProcessEnvironment& environment);

}  // namespace hushtally

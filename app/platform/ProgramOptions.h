#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace hushtally {

// A program's own options besides help and version, each a flag without a value.
struct ProgramFlag {
    QString name;         // "demo" for "--demo"
    QString description;  // one line for the help text
};

// What the help and version texts say about a program.
struct ProgramDescription {
    QString name;     // "Hushtally": the usage line, the version line, the start of every error
    QString summary;  // the sentence under the usage line
    QString version;
    std::vector<ProgramFlag> flags;
    QString epilogue;  // text after the options (empty: none)
};

// What a program's arguments ask for. Read before the application object or anything else exists,
// so that asking for help or the version, or giving a wrong option, works without a display and
// starts nothing.
struct ProgramRequest {
    enum class Action {
        run,          // start the program with `flags`
        showHelp,     // print `text` to standard output, exit 0
        showVersion,  // print `text` to standard output, exit 0
        refuse,       // print `text` to standard error, exit 2
    };
    Action action = Action::run;
    QStringList flags;  // the program's own flags that were given, by name
    QString text;

    friend bool operator==(const ProgramRequest&, const ProgramRequest&) = default;
};

// `arguments` includes the program's own name first, as `argv` does. Qt's own options (a session
// manager's "-session <id>", "-platform", "-style" and the like) are left for Qt. "--help-all" answers
// as "--help" does and lists those options after it.
ProgramRequest readProgramOptions(const QStringList& arguments, const ProgramDescription& program);

}  // namespace hushtally

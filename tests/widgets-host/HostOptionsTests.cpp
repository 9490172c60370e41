// The widget host's command line, answered as the application answers its own: help and version
// print and end, a wrong option ends with status 2, and neither starts anything (no window, no claim
// on a running host), with or without a display.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

// Each case runs the built program as a child process in an environment of its own, then compares
// its exit status and both output streams with the table and looks at what it left on disk.
TEST(WidgetHostOptions, AnsweredBeforeAnythingStarts) {
    struct Case {
        QStringList arguments;
        int status;
        const char* standardOutput;  // a text that must be there; empty: nothing printed
        const char* standardError;
    };
    // The version texts stop after "1.", so a new minor version still passes. In the "-platform
    // offscreen --nonsense" case the complaint must name the last argument, not the platform pair
    // before it.
    const std::vector<Case> cases{
        {{"--help"}, 0, "Usage: HushtallyMacWidget [options]", ""},
        {{"-h"}, 0, "render, timeline, gallery", ""},
        {{"--help-all"}, 0, "Usage: HushtallyMacWidget [options]", ""},
        {{"--help-all"}, 0, "  -platform <name[:options]>  ", ""},
        {{"--version"}, 0, "HushtallyMacWidget 1.", ""},
        {{"-v"}, 0, "HushtallyMacWidget 1.", ""},
        {{"--colour"}, 2, "", "Unknown option 'colour'"},
        {{"-platform", "offscreen", "--nonsense"}, 2, "", "Unknown option 'nonsense'"},
        {{"notes.txt"}, 2, "", "unexpected argument 'notes.txt'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // A new folder for each case, so that nothing one case leaves behind counts against the
        // next.
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // These folders are named but not created, so one the program makes appears in the listing
        // that ends the loop.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        // No socket exists at this path, so the program cannot reach the session bus of whoever
        // runs the tests.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
        // An inherited QT_QPA_PLATFORM such as "offscreen" would hide a need for a display.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QString::fromLatin1(name));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(HUSHTALLY_WIDGET_PROGRAM), c.arguments);
        // False after 20 seconds or if the program could not start; the remaining cases are then
        // not run.
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.status);
        const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString error = QString::fromLocal8Bit(program.readAllStandardError());
        // Empty means silent: even a stray warning fails the case.
        if (*c.standardOutput == '\0') {
            EXPECT_TRUE(output.isEmpty()) << output.toStdString();
        } else {
            EXPECT_TRUE(output.contains(QLatin1String(c.standardOutput))) << output.toStdString();
        }
        if (*c.standardError == '\0') {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        } else {
            EXPECT_TRUE(error.contains(QLatin1String(c.standardError))) << error.toStdString();
        }
        EXPECT_TRUE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
            << "nothing made: " << QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(' ').toStdString();
    }
}

}  // namespace
}  // namespace hushtally

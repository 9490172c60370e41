// The program itself, started as a child process in a private home: what it does at start and quit.
#include "monitoring/PulseTestDaemon.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <vector>
#include <thread>

namespace hushtally {
namespace {

// A home of its own: data, configuration, caches and the runtime folder under one temporary folder.
class ProgramHome {
public:
    ProgramHome() {
        QFile::Permissions privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QDir(folder_.path()).mkpath("runtime");
        QFile::setPermissions(folder_.filePath("runtime"), privateFolder);
    }

    QString dataFile(const QString& name) const { return folder_.filePath("data/Hushtally/" + name); }

    QString settingsFile() const { return dataFile("Preferences/hushtally.Hushtally.sqlite"); }

    // `display` false: a session with no display server, as over ssh or in a service.
    std::unique_ptr<QProcess> start(const QStringList& arguments, bool display = true) const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = environmentFor(display);
        process->setProcessEnvironment(environment);
        process->start(HUSHTALLY_PROGRAM, arguments);
        process->waitForStarted();
        return process;
    }

private:
    QProcessEnvironment environmentFor(bool display) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", folder_.path());
        environment.insert("XDG_DATA_HOME", folder_.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", folder_.filePath("config"));
        environment.insert("XDG_CACHE_HOME", folder_.filePath("cache"));
        environment.insert("XDG_RUNTIME_DIR", folder_.filePath("runtime"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("LANGUAGE", "zh_CN");
        // No session bus: the keyring and the tray find nothing, which the program must survive.
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder_.filePath("no-bus"));
        if (!display) {
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(name);
        }
        return environment;
    }

    QTemporaryDir folder_;
};

bool waitForExit(QProcess& process, std::chrono::seconds limit) {
    return process.waitForFinished(static_cast<int>(std::chrono::milliseconds(limit).count()));
}

TEST(AppLifecycle, AnUnreadableSettingsFileStopsTheStartAndStaysAsItWas) {
    ProgramHome home;
    const QString path = home.dataFile("Preferences/hushtally.Hushtally.sqlite");
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray damaged = QByteArray("this is not a settings store\n").repeated(100);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    auto program = home.start({});
    ASSERT_TRUE(waitForExit(*program, std::chrono::seconds(30)));
    EXPECT_EQ(program->exitCode(), 1);
    EXPECT_TRUE(program->readAllStandardError().contains("cannot read its settings"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
    EXPECT_FALSE(QFile::exists(home.dataFile("mac-output.json")));
}

TEST(AppLifecycle, ASecondStartExitsAndDemoRunsBesideIt) {
    ProgramHome home;
    auto first = home.start({});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    auto second = home.start({});
    ASSERT_TRUE(waitForExit(*second, std::chrono::seconds(30)));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);

    auto demo = home.start({"--demo"});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(demo->state(), QProcess::Running);
    demo->terminate();
    ASSERT_TRUE(waitForExit(*demo, std::chrono::seconds(30)));
    EXPECT_EQ(demo->exitCode(), 0);

    first->terminate();
    ASSERT_TRUE(waitForExit(*first, std::chrono::seconds(30)));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
}

TEST(AppLifecycle, ADemoRunWritesNothing) {
    ProgramHome home;
    auto demo = home.start({"--demo"});
    std::this_thread::sleep_for(std::chrono::seconds(3));
    demo->terminate();
    ASSERT_TRUE(waitForExit(*demo, std::chrono::seconds(30)));
    EXPECT_EQ(demo->exitCode(), 0);
    for (const char* name : {"mac-output.json", "phone-history.json", "Preferences/hushtally.Hushtally.sqlite",
                             "../group.hushtally.Hushtally/widget-snapshot-v1.json"}) {
        EXPECT_FALSE(QFile::exists(home.dataFile(name))) << name;
    }
}

// SIGTERM while a tone plays into a USB headset: the program quits with 0 and the history file holds
// the record, closed.
TEST(AppLifecycle, SigtermClosesTheOpenRecord) {
    testing::PulseTestDaemon daemon("device.description=TestPhones device.form_factor=headphone device.bus=usb");
    ProgramHome home;
    auto program = home.start({});
    const pid_t player = daemon.play(30);
    // Recording starts within two samples; the file is written at the latest 10 s into the record.
    std::this_thread::sleep_for(std::chrono::seconds(14));
    ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().toStdString();
    program->terminate();
    ASSERT_TRUE(waitForExit(*program, std::chrono::seconds(30)));
    kill(player, SIGTERM);
    testing::PulseTestDaemon::waitFor(player);
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);

    QFile file(home.dataFile("mac-output.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject history = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_FALSE(history.contains("active"));
    const QJsonArray records = history["records"].toArray();
    ASSERT_EQ(records.size(), 1);
    const QJsonObject record = records[0].toObject();
    EXPECT_GE(record["end"].toDouble() - record["start"].toDouble(), 8);
}

// What the command line asks for is answered before anything starts: nothing is written, no window
// or service is made, and it works without a display.
TEST(CommandLine, AnsweredBeforeAnythingStarts) {
    struct Case {
        QStringList arguments;
        bool display;
        int status;
        const char* standardOutput;  // a line that must be there; empty: nothing printed
        const char* standardError;
        const char* notInOutput = nullptr;
    };
    const std::vector<Case> cases{
        {{"--help"}, false, 0, "--demo", "", "-platform <"},
        {{"-h"}, true, 0, "Usage: Hushtally [options]", ""},
        // Listed by the help text as the help with Qt's options: the options left to Qt follow ours.
        {{"--help-all"}, true, 0, "Usage: Hushtally [options]", ""},
        {{"--help-all"}, false, 0, "--demo", ""},
        {{"--help-all"}, false, 0, "  -session <id>  ", ""},
        {{"--version"}, false, 0, "Hushtally ", ""},
        {{"-v"}, true, 0, "Hushtally ", ""},
        {{"--colour"}, true, 2, "", "Unknown option 'colour'"},
        {{"-demo"}, true, 2, "", "Unknown option"},
        {{"--demo", "--nonsense"}, false, 2, "", "Unknown option 'nonsense'"},
        {{"notes.txt"}, true, 2, "", "unexpected argument 'notes.txt'"},
        // Qt's own options stay for Qt: a session manager's restart, a chosen platform or style.
        {{"-session", "10d3f1a2b", "--version"}, false, 0, "Hushtally ", ""},
        {{"--demo", "-style=fusion", "-reverse", "--session", "10d3f1a2b"}, false, 1, "",
         "no graphical session: set DISPLAY or WAYLAND_DISPLAY"},
        {{"-session", "10d3f1a2b", "--nonsense"}, false, 2, "", "Unknown option 'nonsense'"},
        {{}, false, 1, "", "no graphical session: set DISPLAY or WAYLAND_DISPLAY"},
        {{"--demo"}, false, 1, "", "no graphical session: set DISPLAY or WAYLAND_DISPLAY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString() + (c.display ? "" : " (no display)"));
        ProgramHome home;
        auto program = home.start(c.arguments, c.display);
        ASSERT_TRUE(waitForExit(*program, std::chrono::seconds(20)));
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), c.status);
        const QString output = QString::fromLocal8Bit(program->readAllStandardOutput());
        const QString error = QString::fromLocal8Bit(program->readAllStandardError());
        if (*c.standardOutput == '\0') {
            EXPECT_TRUE(output.isEmpty()) << output.toStdString();
        } else {
            EXPECT_TRUE(output.contains(QLatin1String(c.standardOutput))) << output.toStdString();
        }
        if (c.notInOutput) {
            EXPECT_FALSE(output.contains(QLatin1String(c.notInOutput))) << output.toStdString();
        }
        if (*c.standardError == '\0') {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        } else {
            EXPECT_TRUE(error.contains(QLatin1String(c.standardError))) << error.toStdString();
            EXPECT_EQ(error.trimmed().count('\n'), c.status == 1 ? 0 : 1) << "one clear line (and a hint)";
        }
        EXPECT_FALSE(QFile::exists(home.settingsFile()));
    }
}

// Whether the process has a handler for SIGTERM (its "SigCgt" mask in /proc).
bool catchesSigterm(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

// SIGTERM at random moments of a first start: the run ends cleanly, and whatever it left, the next
// start works and ends cleanly too.
TEST(AppLifecycle, ASignalDuringTheFirstStartLeavesAWorkingHome) {
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> moment(0, 700);
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int milliseconds = moment(random);
        SCOPED_TRACE(std::to_string(attempt) + ": SIGTERM after " + std::to_string(milliseconds) + " ms");
        ProgramHome home;
        auto first = home.start({});
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        first->terminate();
        ASSERT_TRUE(waitForExit(*first, std::chrono::seconds(30)));
        // Before `main` runs (the libraries still loading) the signal's default action ends the
        // process; it has made nothing yet then.
        if (first->exitStatus() == QProcess::CrashExit) {
            EXPECT_FALSE(QFile::exists(home.settingsFile()));
        } else {
            EXPECT_EQ(first->exitCode(), 0) << first->readAllStandardError().toStdString();
        }

        // The next start is stopped once its `main` runs (it catches SIGTERM from then on), a while
        // into its start.
        auto next = home.start({});
        for (int waited = 0; waited < 300 && !catchesSigterm(next->processId()); ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ASSERT_EQ(next->state(), QProcess::Running) << next->readAllStandardError().toStdString();
        next->terminate();
        ASSERT_TRUE(waitForExit(*next, std::chrono::seconds(30)));
        EXPECT_EQ(next->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(next->exitCode(), 0) << next->readAllStandardError().toStdString();
        EXPECT_TRUE(QFile::exists(home.settingsFile()));
    }
}

}  // namespace
}  // namespace hushtally

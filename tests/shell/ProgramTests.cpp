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

    std::unique_ptr<QProcess> start(const QStringList& arguments) const {
        auto process = std::make_unique<QProcess>();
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
        process->setProcessEnvironment(environment);
        process->start(HUSHTALLY_PROGRAM, arguments);
        process->waitForStarted();
        return process;
    }

private:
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

}  // namespace
}  // namespace hushtally

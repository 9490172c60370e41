#include "host/DesktopHost.h"
#include "support/PrivateBus.h"
#include "widgetstorage/WidgetReloader.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace hushtally {
namespace {

// The shared container as the host's providers read it: every snapshot read is counted, and a read
// can be held until released or made to throw. Shared with the workers, which may outlive a test's
// hold by a moment.
class ContainerReads {
public:
    WidgetFileAccess access() const {
        return WidgetFileAccess{
            .readSnapshot = [state = state_](const std::optional<QString>&) -> std::optional<WidgetSnapshot> {
                std::unique_lock lock(state->mutex);
                ++state->count;
                const bool fails = state->failures > 0;
                if (fails) --state->failures;
                state->released.wait(lock, [&] { return !state->holding; });
                if (fails) throw std::runtime_error("the container cannot be read");
                return WidgetSnapshot{Date::fromUnixSeconds(1.7e9), "zh-Hans", {}, std::nullopt};
            },
            .readArchive = [](const std::optional<QString>&, const WidgetArchiveAssets::Selection&)
                -> std::optional<WidgetArchiveAssets> { return std::nullopt; },
        };
    }

    int count() const {
        std::lock_guard lock(state_->mutex);
        return state_->count;
    }
    void failNext(int reads) {
        std::lock_guard lock(state_->mutex);
        state_->failures = reads;
    }
    void hold() {
        std::lock_guard lock(state_->mutex);
        state_->holding = true;
    }
    void release() {
        {
            std::lock_guard lock(state_->mutex);
            state_->holding = false;
        }
        state_->released.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable released;
        int count = 0;
        int failures = 0;
        bool holding = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

template <class Condition>
bool eventually(Condition condition, int milliseconds = 5000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition() && elapsed.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return condition();
}

// Runs the event loop for a while: what a test waits out to show that nothing happens.
void idle(int milliseconds) {
    eventually([] { return false; }, milliseconds);
}

const QString login1 = QStringLiteral("org.freedesktop.login1");

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        paths_ = AppPaths::under(root_.path());
        // The autostart entry goes below the test's folder too.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root_.path() + QStringLiteral("/config")));
        ASSERT_TRUE(QDir().mkpath(paths_.configuration));
    }
    void TearDown() override {
        reads_.release();
        host_.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // A host with one Today widget (or the instances given), started; its first pass is on its way.
    DesktopHost& startHost(std::vector<WidgetInstance> instances = {
                               {1, WidgetKind::today, WidgetFamily::small, QPoint(10, 10), {}}}) {
        EXPECT_TRUE(WidgetInstancesFile(widgetsFile()).save(instances).has_value());
        host_ = std::make_unique<DesktopHost>(paths_, bus_.connection(), bus_.connection(), reads_.access());
        EXPECT_TRUE(host_->start());
        return *host_;
    }

    QString widgetsFile() const { return paths_.configuration + QStringLiteral("/widgets.json"); }

    // What the application sends after writing a snapshot, from a connection of its own.
    void sendReload() {
        auto sender = QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), QStringLiteral("reload-sender"));
        ASSERT_TRUE(sender.send(QDBusMessage::createSignal(QString::fromLatin1(WidgetTimelineBus::objectPath),
                                                           QString::fromLatin1(WidgetTimelineBus::interfaceName),
                                                           QString::fromLatin1(WidgetTimelineBus::reloadSignal))));
        sender.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                   QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
        QDBusConnection::disconnectFromBus(QStringLiteral("reload-sender"));
    }

    QTemporaryDir root_;
    AppPaths paths_;
    testing::PrivateBus bus_;
    ContainerReads reads_;
    std::unique_ptr<DesktopHost> host_;
};

// Makes the mocked logind itself announce a sleep (true) or a resume (false).
void emitPrepareForSleep(const QDBusConnection& bus, bool sleeping) {
    auto call = QDBusMessage::createMethodCall(login1, QStringLiteral("/org/freedesktop/login1"),
                                               QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
    call << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep") << QStringLiteral("b")
         << QVariant::fromValue(QVariantList{QVariant::fromValue(QDBusVariant(sleeping))});
    const QDBusMessage reply = bus.call(call);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

TEST_F(DesktopHostTest, AResumeAsksEveryWidgetAgainAndGoingToSleepDoesNot) {
    bus_.serveTemplate("logind", login1);
    auto& host = startHost();
    ASSERT_TRUE(eventually([&] { return host.passesEnded() == 1; }));
    EXPECT_EQ(reads_.count(), 1);

    emitPrepareForSleep(bus_.connection(), true);
    idle(800);
    EXPECT_EQ(host.passes(), 1);

    emitPrepareForSleep(bus_.connection(), false);
    ASSERT_TRUE(eventually([&] { return host.passesEnded() == 2; }));
    EXPECT_EQ(host.passes(), 2);
    EXPECT_EQ(reads_.count(), 2);
}

// Sets the wall clock to what it reads: the kernel tells every cancel-on-set timer that the clock was
// set, and the clock itself moves back by the microseconds between the two calls. Needs CAP_SYS_TIME.
bool setClockToItself() {
    timespec now{};
    return clock_gettime(CLOCK_REALTIME, &now) == 0 && clock_settime(CLOCK_REALTIME, &now) == 0;
}

TEST_F(DesktopHostTest, SettingTheClockAsksEveryWidgetAgain) {
    auto& host = startHost();
    // The alarm is set once the first timeline has been applied.
    ASSERT_TRUE(eventually([&] { return host.passesEnded() == 1; }));
    idle(400);
    EXPECT_EQ(host.passes(), 1);

    ASSERT_TRUE(setClockToItself()) << "setting the clock needs CAP_SYS_TIME";
    ASSERT_TRUE(eventually([&] { return host.passesEnded() == 2; }));
    EXPECT_EQ(host.passes(), 2);
    EXPECT_EQ(reads_.count(), 2);
}

TEST_F(DesktopHostTest, APassWhoseLastWidgetFailsEndsSoTheNextReloadRuns) {
    reads_.failNext(1);
    auto& host = startHost();
    ASSERT_TRUE(eventually([&] { return host.passesEnded() == 1; }));
    EXPECT_EQ(reads_.count(), 1);

    sendReload();
    ASSERT_TRUE(eventually([&] { return host.passesEnded() == 2; }));
    EXPECT_EQ(reads_.count(), 2);
}

TEST_F(DesktopHostTest, APassWhoseLastWidgetIsRemovedEndsSoTheNextReloadRuns) {
    reads_.hold();
    auto& host = startHost();
    ASSERT_TRUE(eventually([&] { return reads_.count() == 1; }));
    // The widget goes while its read is still under way: its answer never comes.
    host.removeWidget(1);
    EXPECT_EQ(host.passesEnded(), 1);

    sendReload();
    ASSERT_TRUE(eventually([&] { return host.passes() == 2 && host.passesEnded() == 2; }));
    auto saved = WidgetInstancesFile(widgetsFile()).load();
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->empty());
    reads_.release();
    idle(300);
    EXPECT_EQ(reads_.count(), 1);
}

// Saving one widget's settings asks that widget alone again: no pass over the others.
TEST_F(DesktopHostTest, SavedSettingsAskOnlyThatWidgetAgain) {
    auto& host = startHost({{1, WidgetKind::spotlight, WidgetFamily::small, QPoint(10, 10), {}},
                            {2, WidgetKind::spotlight, WidgetFamily::small, QPoint(200, 10), {}}});
    ASSERT_TRUE(eventually([&] { return host.passesEnded() == 1; }));
    ASSERT_EQ(reads_.count(), 2);

    host.openSettings(2);
    QObject* settings = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (auto* view = qobject_cast<QQuickView*>(window); view && view->rootObject()) {
                settings = view->rootObject()->property("settings").value<QObject*>();
            }
        }
        return settings != nullptr;
    }));
    ASSERT_TRUE(QMetaObject::invokeMethod(settings, "save"));
    ASSERT_TRUE(eventually([&] { return reads_.count() == 3; }));
    idle(300);
    EXPECT_EQ(reads_.count(), 3);
    EXPECT_EQ(host.passes(), 1);
}

}  // namespace
}  // namespace hushtally

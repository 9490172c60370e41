#include "host/DesktopHost.h"
#include "host/WidgetCommands.h"
#include "platform/LanguagePreferences.h"
#include "platform/defaults/UserDefaults.h"
#include "support/PrivateBus.h"
#include "support/WallClockTurns.h"
#include "widgetstorage/WidgetAppGroupStorage.h"
#include "widgetstorage/WidgetAuraCache.h"
#include "widgetstorage/WidgetReloader.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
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

#include <sys/stat.h>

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
                if (QThread::currentThread() == qGuiApp->thread()) ++state->onWindowThread;
                const bool fails = state->failures > 0;
                if (fails) --state->failures;
                state->released.wait(lock, [&] { return !state->holding; });
                if (fails) throw std::runtime_error("the container cannot be read");
                // One headphone in the archive: the archive widgets select its pictures.
                return WidgetSnapshot{Date::fromUnixSeconds(1.7e9), state->language, {},
                                      std::vector{WidgetSnapshot::ArchiveDevice{.key = "k1", .name = "Studio", .accentHex = 0x112233}}};
            },
            .readArchive = [state = state_](const std::optional<QString>&, const WidgetArchiveAssets::Selection&)
                -> std::optional<WidgetArchiveAssets> {
                std::lock_guard lock(state->mutex);
                ++state->archiveCount;
                if (QThread::currentThread() == qGuiApp->thread()) ++state->onWindowThread;
                return std::nullopt;
            },
        };
    }

    int count() const {
        std::lock_guard lock(state_->mutex);
        return state_->count;
    }
    int archiveCount() const {
        std::lock_guard lock(state_->mutex);
        return state_->archiveCount;
    }
    // Reads made on the host's window thread, which must never wait on a file.
    int onWindowThread() const {
        std::lock_guard lock(state_->mutex);
        return state_->onWindowThread;
    }
    // The language the snapshot names, which the widgets and their menus follow.
    void setLanguage(std::string language) {
        std::lock_guard lock(state_->mutex);
        state_->language = std::move(language);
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
        int archiveCount = 0;
        int onWindowThread = 0;
        int failures = 0;
        bool holding = false;
        std::string language = "zh-Hans";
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

    // Every test counts the passes its host's wall-clock alarm starts.
    testing::WallClockTurn clockTurn_{testing::WallClockTurn::Kind::countsAlarms};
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

    clockTurn_.take(testing::WallClockTurn::Kind::setsTheClock);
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
    ASSERT_EQ(reads_.count(), 1);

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
    ASSERT_TRUE(eventually([&] { return reads_.count() == 2; }));
    idle(300);
    EXPECT_EQ(reads_.count(), 2);
    EXPECT_EQ(host.passes(), 1);
}

// However many widgets there are, a pass reads the snapshot once and the archive once, with what all
// of them select: the archive is the largest file, and reading it per widget held it once per widget.
TEST_F(DesktopHostTest, APassReadsEachFileOnceForAllItsWidgets) {
    auto& host = startHost({{1, WidgetKind::archive, WidgetFamily::small, QPoint(0, 0), {}},
                            {2, WidgetKind::archive, WidgetFamily::medium, QPoint(200, 0), {}},
                            {3, WidgetKind::archive, WidgetFamily::large, QPoint(400, 0), {}},
                            {4, WidgetKind::ranking, WidgetFamily::medium, QPoint(0, 400), {}},
                            {5, WidgetKind::month, WidgetFamily::large, QPoint(400, 400), {}},
                            {6, WidgetKind::today, WidgetFamily::small, QPoint(800, 0), {}}});
    ASSERT_TRUE(eventually([&] { return host.passesEnded() == 1; }));
    EXPECT_EQ(reads_.count(), 1);
    EXPECT_EQ(reads_.archiveCount(), 1);

    sendReload();
    ASSERT_TRUE(eventually([&] { return host.passesEnded() == 2; }));
    EXPECT_EQ(reads_.count(), 2);
    EXPECT_EQ(reads_.archiveCount(), 2);
    EXPECT_EQ(reads_.onWindowThread(), 0);
}

// Run by hand (--gtest_also_run_disabled_tests, under xvfb-run with QT_QPA_PLATFORM=xcb): a medium
// widget's menu opened in each language, kept as <language>-menu-widget.png in $HUSHTALLY_GRABS.
TEST_F(DesktopHostTest, DISABLED_WidgetMenuInEveryLanguage) {
    const QString folder = qEnvironmentVariable("HUSHTALLY_GRABS", QDir::tempPath());
    const std::pair<const char*, const char*> languages[] = {{"zh-Hans", "zh_CN"}, {"zh-Hant", "zh_TW"}, {"en", "en"},
                                                             {"de", "de"},           {"fr", "fr"},           {"ja", "ja"}};
    for (const auto& [code, name] : languages) {
        reads_.setLanguage(code);
        host_.reset();
        {
            // The language the application writes into the shared suite, which the host reads.
            ASSERT_TRUE(QDir().mkpath(paths_.sharedContainer + QStringLiteral("/Preferences")));
            auto suite = UserDefaults::open(WidgetCommands::suiteFile(paths_.sharedContainer));
            ASSERT_TRUE(suite.has_value());
            ASSERT_TRUE((*suite)->set(LanguagePreferences::storageKey, DefaultsValue(std::string(code))).has_value());
        }
        auto& host = startHost({{1, WidgetKind::today, WidgetFamily::medium, QPoint(10, 10), {}}});
        ASSERT_TRUE(eventually([&] { return host.passesEnded() == 1; }));
        QQuickView* shown = nullptr;
        ASSERT_TRUE(eventually([&] {
            for (QWindow* window : QGuiApplication::topLevelWindows()) {
                if (auto* view = qobject_cast<QQuickView*>(window); view && view->isVisible() && view->rootObject()) shown = view;
            }
            return shown != nullptr;
        }));
        QObject* menu = shown->rootObject()->findChild<QObject*>(QStringLiteral("widgetMenu"));
        ASSERT_TRUE(menu);
        ASSERT_TRUE(QMetaObject::invokeMethod(menu, "open"));
        idle(400);
        shown->grabWindow().save(QDir(folder).filePath(QStringLiteral("%1-menu-widget.png").arg(QLatin1String(name))));
    }
}

// The states of the widgets' windows on the desktop.
std::vector<QString> widgetStates() {
    std::vector<QString> states;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* view = qobject_cast<QQuickView*>(window);
        if (!view || !view->isVisible() || !view->rootObject()) continue;
        if (auto* model = view->rootObject()->property("view").value<QObject*>()) states.push_back(model->property("state").toString());
    }
    return states;
}

void makePipe(const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString(); }

// Opening a named pipe waits for a writer, for ever if none comes. A pipe in place of the widgets
// file, the snapshot, the archive or an aura picture never stops the host: it is unreadable, and once
// a file replaces it the next pass reads that.
TEST_F(DesktopHostTest, APipeInPlaceOfAFileNeverStopsTheHost) {
    makePipe(widgetsFile());
    {
        DesktopHost refused(paths_, bus_.connection(), bus_.connection());
        EXPECT_FALSE(refused.start());
    }
    EXPECT_FALSE(QFileInfo(widgetsFile()).isFile());
    QFile::remove(widgetsFile());

    const auto snapshot = *WidgetAppGroupStorage::snapshotURL(paths_.sharedContainer);
    const auto archive = *WidgetAppGroupStorage::archiveURL(paths_.sharedContainer);
    const auto auraFolder = WidgetAuraCache::directoryURL(paths_.sharedContainer);
    const std::int64_t colour = 0x112233;
    const QString aura = QDir(*auraFolder).filePath(WidgetAuraCache::fileName(colour));
    ASSERT_TRUE(QDir().mkpath(*auraFolder));
    makePipe(snapshot);
    makePipe(archive);
    makePipe(aura);
    ASSERT_TRUE(WidgetInstancesFile(widgetsFile()).save({{1, WidgetKind::archive, WidgetFamily::small, QPoint(0, 0), {}}}));
    host_ = std::make_unique<DesktopHost>(paths_, bus_.connection(), bus_.connection());
    ASSERT_TRUE(host_->start());
    ASSERT_TRUE(eventually([&] { return host_->passesEnded() == 1; }));
    EXPECT_EQ(widgetStates(), std::vector{QStringLiteral("needsSync")});

    // The snapshot names a headphone: the archive and its aura picture, still pipes, are read too.
    QFile::remove(snapshot);
    WidgetSnapshot written{Date::fromUnixSeconds(static_cast<double>(std::time(nullptr))), "zh-Hans", {},
                           std::vector{WidgetSnapshot::ArchiveDevice{.key = "k1", .name = "Studio", .accentHex = colour}}};
    ASSERT_TRUE(WidgetAppGroupStorage::writeSnapshot(written, snapshot));
    sendReload();
    ASSERT_TRUE(eventually([&] { return host_->passesEnded() == 2; }));
    EXPECT_EQ(widgetStates(), std::vector{QStringLiteral("content")});

    QFile::remove(archive);
    QFile::remove(aura);
    ASSERT_TRUE(WidgetAppGroupStorage::writeArchive(WidgetArchiveAssets{}, archive));
    ASSERT_TRUE(WidgetAuraCache::write(QByteArray("png"), colour, auraFolder));
    sendReload();
    ASSERT_TRUE(eventually([&] { return host_->passesEnded() == 3; }));
    EXPECT_EQ(widgetStates(), std::vector{QStringLiteral("content")});
}

// The models of the picker's choices, once it is open.
std::vector<QObject*> pickerModels() {
    std::vector<QObject*> models;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* view = qobject_cast<QQuickView*>(window);
        if (!view || !view->rootObject()) continue;
        for (const QVariant& choice : view->rootObject()->property("choices").toList()) {
            models.push_back(choice.toMap().value(QStringLiteral("model")).value<QObject*>());
        }
    }
    return models;
}

// The picker opens at once: its previews are read on a worker, one read for all of them, and show
// once they arrive.
TEST_F(DesktopHostTest, ThePickersPreviewsAreReadOnAWorkerOnceForAllChoices) {
    // A first start with no widget opens the picker.
    auto& host = startHost({});
    ASSERT_TRUE(host.pickerShown());
    // Nothing was read before the picker showed: its previews arrive through the event loop.
    const auto models = pickerModels();
    ASSERT_FALSE(models.empty());
    for (QObject* model : models) EXPECT_EQ(model->property("state").toString(), QStringLiteral("placeholder"));
    ASSERT_TRUE(eventually([&] {
        for (QObject* model : pickerModels()) {
            if (model->property("state").toString() != QStringLiteral("content")) return false;
        }
        return true;
    }));
    EXPECT_EQ(reads_.count(), 1);
    EXPECT_EQ(reads_.archiveCount(), 1);
    EXPECT_EQ(reads_.onWindowThread(), 0);
}

TEST_F(DesktopHostTest, AFirstStartWithoutWidgetsOpensThePickerAndLaterStartsDoNot) {
    EXPECT_TRUE(startHost({}).pickerShown());
    host_.reset();
    EXPECT_FALSE(startHost().pickerShown());
}

// Widgets added one after another open side by side on the picker's screen, never over each other
// or over one the user placed.
TEST_F(DesktopHostTest, AddedWidgetsOpenInFreeSpace) {
    auto& host = startHost({{1, WidgetKind::today, WidgetFamily::small, QPoint(16, 16), {}}});
    host.openPicker();
    host.addWidget(WidgetKind::week, WidgetFamily::medium);
    host.addWidget(WidgetKind::today, WidgetFamily::small);
    host.addWidget(WidgetKind::today, WidgetFamily::small);
    const auto& instances = host.instances();
    ASSERT_EQ(instances.size(), 4u);
    const auto rect = [](const WidgetInstance& each) {
        return QRect(each.position, WidgetKinds::familySize(each.family).toSize());
    };
    for (size_t one = 0; one < instances.size(); ++one) {
        for (size_t other = one + 1; other < instances.size(); ++other) {
            EXPECT_FALSE(rect(instances[one]).intersects(rect(instances[other]))) << one << " and " << other;
        }
    }
    auto saved = WidgetInstancesFile(widgetsFile()).load();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, instances);
}

}  // namespace
}  // namespace hushtally

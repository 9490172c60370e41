// The settings page and the removed-devices sheet drawn in a window and saved as PNG under
// screenshots/ in the build folder (under xvfb-run as well, see tests/CMakeLists.txt).
#include "kit/KitModule.h"
#include "kit/MacAppearanceSettings.h"
#include "platform/EventHub.h"
#include "platform/UserDefaults.h"
#include "platform/support/LanguageFixture.h"
#include "shell/AppIconStyle.h"
#include "shell/AppState.h"
#include "shell/settings/MacAppIconSettings.h"
#include "shell/settings/MacHeadphoneSyncSettings.h"
#include "shell/settings/MacPhoneHistorySettings.h"
#include "shell/settings/MacRecordingSettings.h"
#include "shell/settings/MacRemovedDevicesSheet.h"
#include "shell/settings/MacSettingsPage.h"
#include "shell/settings/MacUpdateSettings.h"
#include "shell/settings/support/SettingsFakes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

class NoIcon final : public AppIconTarget {
public:
    void setApplicationIcon(const std::optional<QImage>&) override {}
};

constexpr const char* hostQml = R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    id: host
    property QtObject page
    width: 720
    height: 2150
    visible: true
    color: "#121418"
    palette.window: "#121418"
    palette.windowText: "#e8eaed"
    palette.text: "#e8eaed"
    palette.buttonText: "#e8eaed"
    palette.button: "#2b2f36"
    palette.base: "#1b1d22"
    palette.highlight: "#3d7bd9"
    Loader {
        objectName: "pageLoader"
        anchors.fill: parent
        Component.onCompleted: setSource("qrc:/shell/settings/SettingsPage.qml", {"page": host.page})
    }
}
)";

QString screenshotFolder() {
    const QString folder = QStringLiteral(HUSHTALLY_SCREENSHOTS);
    QDir().mkpath(folder);
    return folder;
}

void settle(QQuickWindow& window) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 400) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    (void)window;
}

QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

// Whether two colours differ by at most `tolerance` in every channel.
bool near(QRgb a, QColor b, int tolerance = 12) {
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// How many distinct colours a row of the picture holds: a blank row has one.
int coloursInRow(const QImage& image, int y) {
    QSet<QRgb> colours;
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    return colours.size();
}

struct ScreenFixture {
    ScreenFixture(bool isDemo, std::map<std::string, RemovedDeviceDetails> removed = {},
                  AppLanguage language = AppLanguage::simplifiedChinese)
        : app(language), removed_(std::move(removed)) {
        Kit::registerModule(engine);
        engine.addImageProvider(QStringLiteral("appicon"), new AppIconArtworkProvider);
        recorder.status = QStringLiteral("正在记录 TestPhones");
        recorder.current = MacOutputDevice{"mac-output:a", "TestPhones", {}, {}};
        recorder.known = {*recorder.current, MacOutputDevice{"mac-output:b", "Studio <b>Monitor</b>", {}, {}}};
        phone.code = "c2VjcmV0";
        engine_.enabled = true;
        engine_.last = Date::fromUnixSeconds(1'780'000'000);
        matching.name = "Alice";
        matching.hasCloud = false;
        MacSettingsPage::Cards cards;
        cards.removedDevices = new MacRemovedDevicesSheet([this] { return removed_; },
                                                          [](const std::string&) -> std::expected<void, std::string> { return {}; });
        cards.appIcon = new MacAppIconSettings(*defaults, icon);
        if (!isDemo) {
            cards.recording = new MacRecordingSettings(recorder, login);
            cards.pairing = new MacPhoneHistorySettings(phone);
            cards.sync = new MacHeadphoneSyncSettings(PreviewHeadphone::samples(), engine_, matching, hub);
            cards.updates = new MacUpdateSettings(updater);
        }
        page = std::make_unique<MacSettingsPage>(
            MacSettingsPage::Services{*defaults, app, [](AppLanguage) {}, isDemo ? nullptr : &dock, [] {}, isDemo, &appearance},
            cards);
        QQmlComponent component(&engine);
        component.setData(hostQml, QUrl(QStringLiteral("qrc:/settings-test/Host.qml")));
        QObject* created = component.createWithInitialProperties({{"page", QVariant::fromValue<QObject*>(page.get())}});
        window.reset(qobject_cast<QQuickWindow*>(created));
        EXPECT_TRUE(window) << component.errorString().toStdString();
        if (window) settle(*window);
    }

    // Saved as "<name>-<platform>.png": the offscreen and the Xvfb runs keep their own pictures.
    QImage grab(const QString& name) {
        const QImage image = window->grabWindow();
        EXPECT_TRUE(image.save(screenshotFolder() + QLatin1Char('/') + name + QLatin1Char('-') +
                               QGuiApplication::platformName() + QStringLiteral(".png")));
        return image;
    }
    bool shown(const char* name) const {
        QQuickItem* item = findItem(window->contentItem(), QString::fromUtf8(name));
        return item && item->isVisible();
    }
    QQuickItem* item(const char* name) const { return findItem(window->contentItem(), QString::fromUtf8(name)); }
    // Where a point of an item, given as shares of its size, lands in the grabbed picture.
    QPoint at(QQuickItem* item, double x, double y, const QImage& image) const {
        const QPointF scene = item->mapToScene(QPointF(item->width() * x, item->height() * y));
        const double ratio = double(image.width()) / window->width();
        return (scene * ratio).toPoint();
    }

    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppState app;
    testing::FakeDock dock;
    testing::FakeUpdater updater;
    testing::FakeRecording recorder;
    testing::FakeLoginItem login;
    testing::FakePhoneHistory phone;
    testing::FakeEngine engine_;
    testing::FakeMatching matching;
    EventHub hub;
    QTemporaryDir support;
    MacAppearanceSettings appearance{*defaults, support.path()};
    NoIcon icon;
    std::map<std::string, RemovedDeviceDetails> removed_;
    QQmlEngine engine;
    std::unique_ptr<MacSettingsPage> page;
    std::unique_ptr<QQuickWindow> window;
};

TEST(SettingsPageScreens, DrawsTheCardsOfTheRun) {
    struct Case {
        const char* file;
        bool isDemo;
        const char* language;
    };
    for (const Case& testCase : {Case{"settings-zh-Hans", false, "zh-Hans"}, Case{"settings-en", false, "en"},
                                 Case{"settings-demo-zh-Hans", true, "zh-Hans"}, Case{"settings-demo-en", true, "en"}}) {
        testing::LanguageFixture language(testCase.language, "US", testCase.language);
        ScreenFixture f(testCase.isDemo, {}, AppLanguages::fromRawValue(testCase.language).value_or(AppLanguage::system));
        ASSERT_TRUE(f.window);
        EXPECT_EQ(f.shown("recordingCard"), !testCase.isDemo) << testCase.file;
        EXPECT_EQ(f.shown("phoneCard"), !testCase.isDemo) << testCase.file;
        EXPECT_EQ(f.shown("updateCard"), !testCase.isDemo) << testCase.file;
        EXPECT_EQ(f.shown("menuBarIconToggle"), !testCase.isDemo) << testCase.file;
        EXPECT_EQ(f.shown("macHideDockIcon"), !testCase.isDemo) << testCase.file;
        EXPECT_TRUE(f.shown("settingsRemovedDevices")) << testCase.file;
        EXPECT_TRUE(f.shown("styleCard")) << testCase.file;
        EXPECT_EQ(f.shown("cloudCard"), !testCase.isDemo) << testCase.file;
        EXPECT_TRUE(f.shown("todayAppearanceCard")) << testCase.file;
        EXPECT_TRUE(f.shown("statsAppearanceCard")) << testCase.file;
        const QImage image = f.grab(QString::fromLatin1(testCase.file));
        // The title row holds text; the margin left of the column is the window's own colour.
        EXPECT_GT(coloursInRow(image, 40), 2) << testCase.file;
        EXPECT_EQ(image.pixel(8, 300), QColor("#121418").rgb()) << testCase.file;

        // The aura switch is on: an accent track with the white knob at its trailing end, and round
        // ends (the box's corner is the card behind it, not the track).
        QQuickItem* aura = findItem(f.item("styleCard"), QStringLiteral("switchTrack"));
        ASSERT_TRUE(aura) << testCase.file;
        const QColor accent("#3d7bd9");
        EXPECT_TRUE(near(image.pixel(f.at(aura, 0.25, 0.5, image)), accent)) << testCase.file;
        EXPECT_TRUE(near(image.pixel(f.at(aura, 0.75, 0.5, image)), Qt::white)) << testCase.file;
        EXPECT_FALSE(near(image.pixel(f.at(aura, 0.03, 0.06, image)), accent, 40)) << testCase.file;
        if (!testCase.isDemo) {
            // The Dock switch is off: the knob at the leading end, no accent anywhere on the track.
            QQuickItem* dock = findItem(f.item("macHideDockIcon"), QStringLiteral("switchTrack"));
            ASSERT_TRUE(dock) << testCase.file;
            EXPECT_TRUE(near(image.pixel(f.at(dock, 0.25, 0.5, image)), Qt::white)) << testCase.file;
            EXPECT_FALSE(near(image.pixel(f.at(dock, 0.75, 0.5, image)), accent, 40)) << testCase.file;
        }
        // The removed-devices button shows its trash symbol in the heading.
        QQuickItem* removedButton = f.item("settingsRemovedDevices");
        ASSERT_TRUE(removedButton);
        EXPECT_GT(coloursInRow(image, f.at(removedButton, 0, 0.5, image).y()), 3) << testCase.file;
    }
}

TEST(SettingsPageScreens, DrawsTheRemovedDevicesSheet) {
    std::map<std::string, RemovedDeviceDetails> seven;
    for (int i = 1; i <= 7; ++i) seven["key" + std::to_string(i)] = {"Pods " + std::to_string(i * 3), i % 2 ? "0x2014" : std::optional<std::string>()};
    struct Case {
        const char* file;
        std::map<std::string, RemovedDeviceDetails> removed;
        int height;
    };
    for (const Case& testCase : {Case{"removed-devices-0", {}, 216}, Case{"removed-devices-7", seven, 400}}) {
        ScreenFixture f(false, testCase.removed);
        ASSERT_TRUE(f.window);
        f.page->showRemovedDevices();
        settle(*f.window);
        EXPECT_EQ(f.shown("removedDevicesEmpty"), testCase.removed.empty()) << testCase.file;
        const QImage image = f.grab(QString::fromLatin1(testCase.file));
        if (testCase.removed.empty()) {
            // The empty state draws the trash symbol: light strokes inside its square.
            QQuickItem* symbol = f.item("removedDevicesEmptySymbol");
            ASSERT_TRUE(symbol && symbol->isVisible());
            const QPoint from = f.at(symbol, 0, 0, image);
            const QPoint to = f.at(symbol, 1, 1, image);
            int strokes = 0;
            for (int y = from.y(); y < to.y(); ++y) {
                for (int x = from.x(); x < to.x(); ++x) strokes += qGray(image.pixel(x, y)) > 110 ? 1 : 0;
            }
            EXPECT_GT(strokes, (to.x() - from.x()) * (to.y() - from.y()) / 12);
        }
        // The sheet is centred: its middle differs from the dimmed page around it.
        const QRgb centre = image.pixel(image.width() / 2, image.height() / 2 - testCase.height / 2 + 4);
        const QRgb outside = image.pixel(image.width() / 2, image.height() / 2 - testCase.height / 2 - 12);
        EXPECT_NE(centre, outside) << testCase.file;
    }
}

}  // namespace
}  // namespace hushtally

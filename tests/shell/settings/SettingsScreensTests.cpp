// The settings page and the removed-devices sheet drawn in a window and saved as PNG under
// screenshots/ in the build folder (under xvfb-run as well, see tests/CMakeLists.txt).
#include "kit/KitModule.h"
#include "kit/MacAppearanceSettings.h"
#include "kit/MacTheme.h"
#include "kit/SceneRenderer.h"
#include "link/support/ListeningPhoneStore.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/L10n.h"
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
#include "shell/settings/PhoneHistorySource.h"
#include "shell/settings/support/SettingsFakes.h"
#include "shell/support/ElidedTexts.h"
#include "shell/support/SwitchableLanguage.h"
#include "support/QuickItems.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace hushtally {
namespace {

using testing::findItem;

using testing::NoIcon;

constexpr const char* hostQml = R"(
import QtQuick
import QtQuick.Controls
import Hushtally.Kit
MacWindow {
    id: host
    property QtObject page
    width: 720
    height: 2150
    visible: true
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
    // The pairing card shows `pairing` where given, else a fake store with a code.
    ScreenFixture(bool isDemo, std::map<std::string, RemovedDeviceDetails> removed = {},
                  AppLanguage language = AppLanguage::simplifiedChinese, PhoneHistorySource* pairing = nullptr)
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
            cards.pairing = new MacPhoneHistorySettings(pairing ? *pairing : phone);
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
    // Tells the window's items what draws it, as its first frame does (the test display's llvmpipe and
    // the offscreen platform both rasterize in software).
    void drawnBy(QSGRendererInterface::GraphicsApi api, const QString& renderer) {
        // After the window's own first frame has told it, which it does once.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                window->update();
                return WindowRenderer::of(*window).known();
            },
            5000));
        WindowRenderer::of(*window).describe(api, renderer);
        settle(*window);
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
        // Drawn by a GPU, where the aura's switch is live.
        f.drawnBy(QSGRendererInterface::OpenGL, QStringLiteral("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)"));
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
        const QColor accent("#3470cc");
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

const std::array<AppLanguage, 6> shippedLanguages{AppLanguage::simplifiedChinese, AppLanguage::traditionalChinese,
                                                  AppLanguage::english,           AppLanguage::german,
                                                  AppLanguage::japanese,          AppLanguage::french};

// `check` on the page of a run with its services, made anew in each shipped language.
void inEveryLanguage(const std::function<void(ScreenFixture&, const std::string& code)>& check) {
    for (const AppLanguage target : shippedLanguages) {
        const std::string code(AppLanguages::rawValue(target));
        SCOPED_TRACE(code);
        testing::LanguageFixture language(code.c_str(), "US", code.c_str());
        ScreenFixture f(false, {}, target);
        ASSERT_TRUE(f.window);
        check(f, code);
    }
}

// Changes the settings refused say so beside their rows, in the language in force, whole and in the
// warning colour, and the rows show the stored values: the aura switch stays on, the Dock switch off.
TEST(SettingsPageScreens, RefusedChangesAreToldBesideTheirRows) {
    const QColor warning = MacTheme::warning();
    inEveryLanguage([&](ScreenFixture& f, const std::string& code) {
        struct Refused {
            const char* caption;
            QString text;
        };
        const QString row = L10n::string("无法保存此设置，已恢复原来的选择。");
        const Refused refused[] = {{"languageError", L10n::string("无法保存应用语言，已恢复原来的语言。")},
                                   {"auraError", row},
                                   {"hideDockIconError", row},
                                   {"recordingError", row},
                                   {"recordedDevicesError", row},
                                   {"cloudSyncError", row},
                                   {"automaticChecksError", row},
                                   {"automaticInstallsError", row},
                                   {"appIconError", row},
                                   {"appearanceError", row}};
        for (const Refused& r : refused) EXPECT_FALSE(f.shown(r.caption)) << r.caption;
        f.defaults->setFailsWrites(true);
        f.page->selectLanguage(3);
        // What the language switch does when the settings refuse the choice.
        f.app.refuseLanguage();
        f.page->setAnimatesAura(false);
        f.page->setDockIconHidden(true);
        f.recorder.refuses = true;
        auto* recording = qobject_cast<MacRecordingSettings*>(f.page->recording());
        recording->setEnabled(false);
        recording->setRecordsDevice(QStringLiteral("mac-output:b"), false);
        // What the sync engine says of a switch it could not store.
        f.engine_.notStored = true;
        qobject_cast<MacHeadphoneSyncSettings*>(f.page->sync())->refreshState();
        f.updater.acceptsWrites = false;
        auto* updates = qobject_cast<MacUpdateSettings*>(f.page->updates());
        updates->setChecksAutomatically(true);
        updates->setInstallsAutomatically(true);
        qobject_cast<MacAppIconSettings*>(f.page->appIcon())->select(QStringLiteral("black"));
        MacPageAppearance plain = f.appearance.today();
        plain.backdrop = MacBackdrop::plain;
        f.appearance.setToday(plain);
        settle(*f.window);
        const QImage image = f.grab(QStringLiteral("settings-refused-") + QString::fromStdString(code));
        for (const Refused& r : refused) {
            SCOPED_TRACE(r.caption);
            ASSERT_TRUE(f.shown(r.caption));
            QQuickItem* caption = f.item(r.caption);
            EXPECT_EQ(caption->property("text").toString(), r.text);
            EXPECT_FALSE(caption->property("truncated").toBool()) << "said whole";
            // Drawn in the warning colour: its box holds text of that colour, not grey.
            const QRect box(f.at(caption, 0, 0, image), f.at(caption, 1, 1, image));
            QSet<QRgb> colours;
            int warm = 0;
            for (int y = box.top(); y < box.bottom(); ++y) {
                for (int x = box.left(); x < box.right(); ++x) {
                    colours.insert(image.pixel(x, y));
                    warm += near(image.pixel(x, y), warning, 30);
                }
            }
            EXPECT_GT(colours.size(), 8) << "text is drawn";
            EXPECT_GT(warm, 20) << "in " << warning.name().toStdString();
        }
        EXPECT_TRUE(f.page->animatesAura());
        EXPECT_FALSE(f.page->hidesDockIcon());
        EXPECT_TRUE(recording->isEnabled());
        EXPECT_FALSE(updates->checksAutomatically());
        EXPECT_EQ(f.appearance.today().backdrop, MacBackdrop::aura);
        EXPECT_FALSE(f.shown("glassError"));
        EXPECT_FALSE(f.shown("menuBarIconError"));
    });
}

// Where the window is rasterized in software the aura stands still: its switch keeps the stored
// choice, dimmed, with a caption under it that says so; drawn by a GPU, the switch is live and alone.
TEST(SettingsPageScreens, TheAuraSwitchSaysWhereTheAuraCannotMove) {
    struct Case {
        const char* file;
        QSGRendererInterface::GraphicsApi api;
        const char* renderer;
        bool stored;
        bool stands;
    };
    const Case cases[] = {
        {"settings-aura-llvmpipe", QSGRendererInterface::OpenGL, "llvmpipe (LLVM 15.0.6, 256 bits)", true, true},
        {"settings-aura-software-off", QSGRendererInterface::Software, "", false, true},
        {"settings-aura-gpu", QSGRendererInterface::OpenGL, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScreenFixture f(false);
        ASSERT_TRUE(f.window);
        ASSERT_TRUE(f.defaults->set("mac.animateAura", c.stored));
        f.drawnBy(c.api, QString::fromLatin1(c.renderer));
        QQuickItem* caption = f.item("auraStillCaption");
        QQuickItem* toggle = f.item("auraToggle");
        ASSERT_TRUE(caption && toggle);
        QQuickItem* track = findItem(toggle, QStringLiteral("switchTrack"));
        QQuickItem* control = track ? track->parentItem() : nullptr;
        ASSERT_TRUE(control && control->inherits("QQuickSwitch"));
        EXPECT_EQ(caption->isVisible(), c.stands);
        EXPECT_EQ(caption->property("text").toString(), QStringLiteral("此电脑以软件绘制画面，Aura 保持静止。"));
        EXPECT_EQ(control->isEnabled(), !c.stands);
        EXPECT_EQ(control->property("checked").toBool(), c.stored) << "the switch shows the stored choice";
        EXPECT_EQ(f.defaults->boolValue("mac.animateAura"), c.stored) << "and the choice stays stored";
        const QImage image = f.grab(QString::fromLatin1(c.file));
        if (c.stands) {
            EXPECT_GT(coloursInRow(image, f.at(caption, 0, 0.5, image).y()), 2) << "the caption is drawn";
        }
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

// Every text item of the page (shown or not, the popups' overlay included) and the choice of every
// picker: what a language switch must leave as a fresh start in that language shows it.
struct PageState {
    std::vector<QString> texts;  // sorted: a page made anew may order its children otherwise
    std::vector<std::pair<QString, int>> choices;
    friend bool operator==(const PageState&, const PageState&) = default;
};

void collect(QQuickItem* item, PageState& state) {
    if (item->inherits("QQuickText")) state.texts.push_back(item->property("text").toString());
    for (const char* picker : {"glassPicker", "backdropPicker", "settingsLanguage"}) {
        if (item->objectName() == QLatin1String(picker)) {
            state.choices.emplace_back(item->objectName(), item->property("currentIndex").toInt());
        }
    }
    for (QQuickItem* child : item->childItems()) collect(child, state);
}

PageState pageState(ScreenFixture& f) {
    PageState state;
    collect(f.window->contentItem(), state);
    std::sort(state.texts.begin(), state.texts.end());
    std::sort(state.choices.begin(), state.choices.end());
    return state;
}

// Switching the language while the page is open (as the language picker does) leaves every text and
// every picker as a fresh start in that language shows them; the pickers keep the stored choices.
TEST(SettingsPageScreens, ALiveLanguageSwitchMatchesAFreshStart) {
    for (const AppLanguage target : shippedLanguages) {
        const std::string code(AppLanguages::rawValue(target));
        SCOPED_TRACE(code);
        PageState fresh;
        {
            testing::LanguageFixture language(code.c_str(), "US", code.c_str());
            ScreenFixture f(false, {}, target);
            ASSERT_TRUE(f.window);
            fresh = pageState(f);
        }
        PageState switched;
        {
            testing::SwitchableLanguage language;
            ScreenFixture f(false);
            ASSERT_TRUE(f.window);
            // Through every other language first, so that nothing is left over from any of them.
            for (const AppLanguage step : shippedLanguages) {
                language.select(step);
                f.app.setLanguage(step);
                Kit::retranslate(f.engine);
            }
            language.select(target);
            f.app.setLanguage(target);
            Kit::retranslate(f.engine);
            settle(*f.window);
            switched = pageState(f);
        }
        EXPECT_EQ(switched.choices, fresh.choices);
        std::vector<QString> onlySwitched;
        std::set_difference(switched.texts.begin(), switched.texts.end(), fresh.texts.begin(), fresh.texts.end(),
                            std::back_inserter(onlySwitched));
        EXPECT_TRUE(onlySwitched.empty()) << "left over: " << QStringList(onlySwitched.begin(), onlySwitched.end()).join(" | ").toStdString();
        EXPECT_EQ(switched.texts, fresh.texts);
    }
}

// In every shipped language the settings page cuts no text: pickers grow to their longest option.
TEST(SettingsPageScreens, NoTextIsCutInAnyLanguage) {
    inEveryLanguage([&](ScreenFixture& f, const std::string& code) {
        // Controls that grew, and those beside a long label, stay inside their cards.
        for (const char* name : {"glassPicker", "settingsLanguage", "cloudSyncNow", "copyPairingCode"}) {
            QQuickItem* control = f.item(name);
            ASSERT_TRUE(control) << name;
            QQuickItem* card = control->parentItem();
            while (card && !card->objectName().endsWith(QLatin1String("Card"))) card = card->parentItem();
            ASSERT_TRUE(card) << name;
            const QRectF inCard = control->mapRectToItem(card, QRectF(0, 0, control->width(), control->height()));
            EXPECT_TRUE(QRectF(0, 0, card->width(), card->height()).contains(inCard)) << name << " at " << inCard.y();
        }
        const QStringList cut = testing::elidedTexts(f.window->contentItem());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
        f.grab(QStringLiteral("settings-page-") + QString::fromStdString(code));
    });
}

// How many pixels of an item's box (its leading `share` of the width) are near the warning colour.
int warmPixels(const ScreenFixture& f, QQuickItem* item, const QImage& image, double share = 1) {
    const QRect box(f.at(item, 0, 0, image), f.at(item, share, 1, image));
    int warm = 0;
    for (int y = box.top(); y < box.bottom(); ++y) {
        for (int x = box.left(); x < box.right(); ++x) warm += near(image.pixel(x, y), MacTheme::warning(), 30);
    }
    return warm;
}

// A keyring that will not keep the pairing code: the pairing card's caption says that the keyring
// failed, in the language in force, whole and in the warning colour, and the log keeps its line.
TEST(SettingsPageScreens, AKeyringThatRefusesTheCodeIsNamedOnThePairingCard) {
    const QColor warning = MacTheme::warning();
    const std::map<std::string, QString> keyringIn{{"zh-Hans", QStringLiteral("密钥环")}, {"zh-Hant", QStringLiteral("鑰匙圈")},
                                                   {"en", QStringLiteral("keyring")},      {"de", QStringLiteral("Schlüsselbund")},
                                                   {"ja", QStringLiteral("キーリング")},     {"fr", QStringLiteral("trousseau")}};
    static QStringList* log = nullptr;
    static QtMessageHandler previous = nullptr;
    QStringList lines;
    log = &lines;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        log->append(text);
        if (previous) previous(type, context, text);
    });
    for (const AppLanguage target : shippedLanguages) {
        const std::string code(AppLanguages::rawValue(target));
        SCOPED_TRACE(code);
        testing::LanguageFixture language(code.c_str(), "US", code.c_str());
        testing::ListeningPhoneStore phone;
        StorePhoneHistorySource source(phone.store);
        testing::FakeKeyring& keyring = phone.keyring;
        ASSERT_TRUE(QTest::qWaitFor([&] { return keyring.readCount > 0 && keyring.reads.waitingCount() == 0; }, 5000));
        keyring.writeError = KeyringError{KeyringError::Kind::denied, "the prompt was dismissed"};
        ScreenFixture f(false, {}, target, &source);
        ASSERT_TRUE(f.window);
        EXPECT_FALSE(f.shown("pairingFailure"));
        lines.clear();
        QQuickItem* pair = f.item("pairWithPhone");
        ASSERT_TRUE(pair && pair->isVisible());
        QMetaObject::invokeMethod(pair, "clicked");
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.shown("pairingFailure"); }, 5000));
        settle(*f.window);
        const QImage image = f.grab(QStringLiteral("settings-pairing-keyring-") + QString::fromStdString(code));

        QQuickItem* caption = f.item("pairingFailure");
        const QString text = caption->property("text").toString();
        EXPECT_EQ(text.toStdString(), L10n::string("无法将配对码存入密钥环").toStdString());
        EXPECT_TRUE(text.contains(keyringIn.at(code), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_NE(text.toStdString(), L10n::string("无法启动局域网接收").toStdString());
        EXPECT_FALSE(caption->property("truncated").toBool()) << "said whole";
        EXPECT_GT(warmPixels(f, caption, image), 20) << "in " << warning.name().toStdString();
        EXPECT_TRUE(f.shown("pairWithPhone")) << "the pair button stays, to try again";
        EXPECT_TRUE(lines.filter(QStringLiteral("The pairing code cannot be stored in the keyring")).size() == 1)
            << lines.join(QStringLiteral(" | ")).toStdString();
    }
    qInstallMessageHandler(previous);
}

// Paired, then started with the keyring locked: the card says in the warning colour that the code
// cannot be read; shown again once the keyring is unlocked (the window left the settings and came
// back), it is paired with the code, and its status row, waiting for the phone, is grey.
TEST(SettingsPageScreens, ACodeInALockedKeyringIsToldOnThePairingCardAndReadWhenItIsShownAgain) {
    const std::string code = LocalHistoryLink::makePairingCode();
    testing::ListeningPhoneStore locked([&](testing::FakeKeyring& keyring) {
        keyring.item = code;
        keyring.locked = true;
        keyring.readError = KeyringError{KeyringError::Kind::denied, "the keyring is locked"};
    });
    locked.store.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return locked.store.status() == L10n::string("无法从密钥环读取配对码"); }, 5000));
    StorePhoneHistorySource source(locked.store);
    ScreenFixture f(false, {}, AppLanguage::simplifiedChinese, &source);
    ASSERT_TRUE(f.window);
    ASSERT_TRUE(f.shown("pairingFailure"));
    const QImage image = f.grab(QStringLiteral("settings-pairing-locked"));
    QQuickItem* caption = f.item("pairingFailure");
    EXPECT_EQ(caption->property("text").toString(), L10n::string("无法从密钥环读取配对码"));
    EXPECT_FALSE(caption->property("truncated").toBool()) << "said whole";
    EXPECT_GT(warmPixels(f, caption, image), 20);
    EXPECT_TRUE(f.shown("pairWithPhone"));
    EXPECT_EQ(locked.keyring.lockQueries, 1) << "asked once the card is shown";
    EXPECT_EQ(locked.keyring.readCount, 1) << "shown while locked, the code is not read: no unlock prompt";

    locked.keyring.locked = false;
    locked.keyring.readError.reset();
    QQuickItem* page = f.item("pageLoader");
    page->setVisible(false);
    settle(*f.window);
    EXPECT_FALSE(locked.store.pairingCode()) << "read only once the card is shown";
    page->setVisible(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.shown("copyPairingCode"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return locked.store.status() == L10n::string("等待 iPhone 发送"); }, 5000));
    settle(*f.window);
    const QImage paired = f.grab(QStringLiteral("settings-pairing-unlocked"));
    EXPECT_EQ(locked.store.pairingCode(), code);
    EXPECT_FALSE(f.shown("pairingFailure"));
    EXPECT_EQ(warmPixels(f, f.item("pairingStatus"), paired, 0.4), 0) << "waiting is not a warning";
}

// With a code but no receiver on the local network (no Avahi daemon), the status row says so in the
// warning colour that the keyring's captions have, not in the row's grey.
TEST(SettingsPageScreens, NoReceiverOnTheLocalNetworkIsAWarningOnThePairingCard) {
    testing::ListeningPhoneStore noAvahi;
    noAvahi.announcements.fails = true;
    noAvahi.store.start();
    noAvahi.store.ensurePairingCode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noAvahi.store.status() == L10n::string("无法启动局域网接收"); }, 5000));
    StorePhoneHistorySource source(noAvahi.store);
    ScreenFixture f(false, {}, AppLanguage::simplifiedChinese, &source);
    ASSERT_TRUE(f.window);
    const QImage image = f.grab(QStringLiteral("settings-pairing-no-avahi"));
    QQuickItem* status = f.item("pairingStatus");
    ASSERT_TRUE(status && status->isVisible());
    EXPECT_EQ(status->property("title").toString(), L10n::string("无法启动局域网接收"));
    EXPECT_GT(warmPixels(f, status, image, 0.4), 20) << "in " << MacTheme::warning().name().toStdString();
}

double luminance(QColor colour) {
    const auto channel = [](double value) { return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(QColor a, QColor b) {
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The colour most of a region of the picture has: what a text there sits on.
QColor mostCommonColour(const QImage& image, QRect region) {
    QHash<QRgb, int> counts;
    region = region.intersected(image.rect());
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) ++counts[image.pixel(x, y)];
    }
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return QColor::fromRgb(best);
}

void shownTexts(QQuickItem* item, std::vector<QQuickItem*>& texts) {
    if (!item->isVisible() || item->opacity() <= 0) return;
    if (item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty()) texts.push_back(item);
    for (QQuickItem* child : item->childItems()) shownTexts(child, texts);
}

QQuickItem* nameFilterField(QQuickItem* item) {
    if (item->property("displayText").isValid() && item->property("currentText").toString().contains(QLatin1Char('(')))
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = nameFilterField(child)) return found;
    }
    return nullptr;
}

// The photo file dialog, where no desktop portal offers the platform's own, is Qt Quick's, drawn in
// the kit's dark palette: every text it shows keeps 4.5:1 against what it sits on.
TEST(SettingsPageScreens, ThePhotoFileDialogIsReadable) {
    testing::LanguageFixture language("en", "US", "en");
    ScreenFixture f(false, {}, AppLanguage::english);
    ASSERT_TRUE(f.window);
    QTemporaryDir pictures;
    for (const char* name : {"beach.jpg", "concert.png", "studio.heic"}) {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(pictures.filePath(QString::fromLatin1(name)), name == std::string("studio.heic") ? "PNG" : nullptr);
    }
    QQuickItem* card = f.item("todayAppearanceCard");
    ASSERT_TRUE(card);
    QObject* importer = card->findChild<QObject*>(QStringLiteral("photoImporter"));
    ASSERT_TRUE(importer);
    importer->setProperty("currentFolder", QUrl::fromLocalFile(pictures.path()));
    QQuickItem* picker = findItem(card, QStringLiteral("backdropPicker"));
    ASSERT_TRUE(picker);
    QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 2));
    settle(*f.window);
    ASSERT_TRUE(importer->property("visible").toBool());

    const QImage image = f.grab(QStringLiteral("file-dialog"));
    QQuickItem* overlay = nullptr;
    for (QQuickItem* child : f.window->contentItem()->childItems()) {
        if (child->inherits("QQuickOverlay")) overlay = child;
    }
    ASSERT_TRUE(overlay);
    std::vector<QQuickItem*> texts;
    shownTexts(overlay, texts);
    EXPECT_GE(texts.size(), 5U) << "the dialog's title, folder, files and buttons";
    // The filter shows its translated name whole, not its patterns cut mid-word.
    QQuickItem* filter = nameFilterField(overlay);
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->property("displayText").toString(), QStringLiteral("Images"));
    QQuickItem* field = filter->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(field);
    EXPECT_LE(field->property("contentWidth").toReal(), field->width());
    const double ratio = double(image.width()) / f.window->width();
    for (QQuickItem* text : texts) {
        const QRectF scene = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
        const QRect region((scene.topLeft() * ratio).toPoint(), (scene.bottomRight() * ratio).toPoint());
        const QColor background = mostCommonColour(image, region);
        const QColor foreground = text->property("color").value<QColor>();
        EXPECT_GE(contrast(foreground, background), 4.5)
            << text->property("text").toString().toStdString() << ": " << foreground.name().toStdString() << " on "
            << background.name().toStdString();
    }
}

}  // namespace
}  // namespace hushtally

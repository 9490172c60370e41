// The keyboard in the demo window: Tab and Shift+Tab from the start of each page and sheet, which
// control holds the focus after each press, that it shows inside every scrolling view around it and
// wears the focus ring, and what Space and Return then do. Under xvfb-run as well (OpenGL on
// llvmpipe, see tests/CMakeLists.txt).
#include "base/Uuid.h"
#include "kit/MacAppearanceSettings.h"
#include "kit/MacPageAppearance.h"
#include "kit/SceneRenderer.h"
#include "pages/DevicesView.h"
#include "pages/HeadphoneArtworkCatalogPicker.h"
#include "pages/HeadphoneEditor.h"
#include "pages/MacMonthlyListeningCalendar.h"
#include "pages/StatsView.h"
#include "pages/TodayView.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/support/LanguageFixture.h"
#include "shell/AppIconStyle.h"
#include "shell/AppState.h"
#include "shell/DevicesPageFactory.h"
#include "shell/EditorSheetFactory.h"
#include "shell/MacWindowModel.h"
#include "shell/MainWindow.h"
#include "shell/PreviewFlow.h"
#include "shell/StatsPageFactory.h"
#include "shell/TodayPageFactory.h"
#include "shell/settings/MacAppIconSettings.h"
#include "shell/settings/MacHeadphoneSyncSettings.h"
#include "shell/settings/MacPhoneHistorySettings.h"
#include "shell/settings/MacRecordingSettings.h"
#include "shell/settings/MacRemovedDevicesSheet.h"
#include "shell/settings/MacSettingsPage.h"
#include "shell/settings/MacUpdateSettings.h"
#include "shell/settings/support/SettingsFakes.h"
#include "support/QuickItems.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using testing::findItem;

struct WindowSize {
    int width;
    int height;
};

// The demo window as the application makes it, with every page and the settings of a run with all
// its services.
class KeyboardWindow {
public:
    explicit KeyboardWindow(WindowSize size) {
        recorder_.status = QStringLiteral("正在记录 TestPhones");
        recorder_.current = MacOutputDevice{"mac-output:a", "TestPhones", {}, {}};
        recorder_.known = {*recorder_.current, MacOutputDevice{"mac-output:b", "Studio Monitor", {}, {}}};
        phone_.receiveHistory("Phone", Date::fromUnixSeconds(1'780'000'000));
        phone_.code = "c2VjcmV0";
        window_.open(true);
        QQuickWindow* shown = window_.window();
        if (!shown) return;
        shown->resize(size.width, size.height);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
    }

    // Shows the window's page of that section, whole.
    void show(const std::string& section) {
        if (section == "settings") model().showSettings();
        else model().selectSidebar(QString::fromStdString(section));
        const QString name = QStringLiteral("page-%1").arg(QString::fromStdString(section));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QQuickItem* page = findItem(window().contentItem(), name);
                return page && page->isVisible() && !testing::isStillLoading(page) && testing::allStagesOpen(page)
                       && wholeIn(page);
            },
            15000))
            << section;
        // What draws the window is learnt from a frame: the settings page follows it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                window().update();
                return WindowRenderer::of(window()).known();
            },
            5000));
    }

    QQuickWindow& window() const { return *window_.window(); }
    MacWindowModel& model() const { return *window_.model(); }
    TodayView& today() const { return *today_; }
    DevicesView& devices() const { return *devices_; }
    StatsView& stats() const { return *stats_; }
    MacSettingsPage& settings() const { return *settings_; }
    HeadphoneEditor* editor() const { return editorHost_ ? editorHost_->editor() : nullptr; }
    // Items of the pages and of the popups over them: the popups hang below the window's overlay.
    QQuickItem* root() const {
        QQuickItem* content = window().contentItem();
        return content->parentItem() ? content->parentItem() : content;
    }
    QQuickItem* item(const char* name) const { return findItem(root(), QString::fromLatin1(name), true); }
    // A popup by its name, once open: one on a page hangs from an item of the page.
    QObject* openedPopup(const char* name) const {
        const QString wanted = QString::fromLatin1(name);
        QObject* popup = nullptr;
        const bool open = QTest::qWaitFor(
            [&] {
                popup = window().findChild<QObject*>(wanted);
                if (!popup) popup = popupBelow(root(), wanted);
                return popup && popup->property("opened").toBool();
            },
            5000);
        return open ? popup : nullptr;
    }

    // The removed headphones the settings list, which a restore takes off the list.
    std::map<std::string, RemovedDeviceDetails>& removed() { return removed_; }

    // The Today page on a photo of one colour.
    void photoBehindToday(const QColor& colour) {
        const QString path = MacAppearancePages::wallpaperPath(MacAppearancePage::today, support_.path());
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path, "JPG", 95));
        appearance_.setToday(MacPageAppearance{.backdrop = MacBackdrop::photo, .photoRevision = UUID::random()});
    }

    // The window as drawn now, under screenshots/ in the build folder for a person to look at.
    void keepPicture(const QString& name) const {
        const QDir folder(QStringLiteral(HUSHTALLY_SCREENSHOTS));
        EXPECT_TRUE(folder.mkpath(QStringLiteral(".")));
        EXPECT_TRUE(window().grabWindow().save(folder.filePath(name + QStringLiteral(".png"))));
    }

    // Waits for the window to draw `count` frames.
    void frames(int count) {
        std::atomic<int> drawn = 0;
        const QObject watch;
        QObject::connect(&window(), &QQuickWindow::afterFrameEnd, &watch, [&] { ++drawn; }, Qt::DirectConnection);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                window().update();
                return drawn >= count;
            },
            10000));
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&window(), key, modifiers);
        QCoreApplication::processEvents();
    }

private:
    static QObject* popupBelow(const QQuickItem* item, const QString& name) {
        if (QObject* found = item->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return found;
        for (const QQuickItem* child : item->childItems()) {
            if (QObject* found = popupBelow(child, name)) return found;
        }
        return nullptr;
    }

    // Whatever the page makes after its stages (a month's figures, a history's cards) is in: what
    // comes later moves the controls below it.
    bool wholeIn(QQuickItem* page) const {
        const auto* calendar = qobject_cast<const MacMonthlyListeningCalendar*>(stats_->calendar());
        const bool devicesPage = page->objectName() == QLatin1String("page-devices");
        return !findItem(page, QStringLiteral("device-history-progress"), true)
               && !findItem(page, QStringLiteral("sound-reduction-loading"), true)
               && (!devicesPage || (findItem(page, QStringLiteral("device-sessions"), true)
                                    && findItem(page, QStringLiteral("device-ranking"), true)))
               && (!calendar || !calendar->isEnabled() || calendar->loadingState().isReady());
    }

    // A part handed to the window, and kept at hand for the test.
    template <class Part>
    static Part* kept(std::unique_ptr<QObject>& slot, std::unique_ptr<Part> made) {
        Part* part = made.get();
        slot = std::move(made);
        return part;
    }

    std::unique_ptr<MacSettingsPage> makeSettings() {
        MacSettingsPage::Cards cards;
        cards.removedDevices = new MacRemovedDevicesSheet([this] { return removed_; },
                                                          [this](const std::string& key) -> std::expected<void, std::string> {
                                                              removed_.erase(key);
                                                              return {};
                                                          });
        cards.appIcon = new MacAppIconSettings(*defaults_, icon_);
        cards.recording = new MacRecordingSettings(recorder_, login_);
        cards.pairing = new MacPhoneHistorySettings(phone_);
        cards.sync = new MacHeadphoneSyncSettings(PreviewHeadphone::samples(), engine_, matching_, events_);
        cards.updates = new MacUpdateSettings(updater_);
        return std::make_unique<MacSettingsPage>(
            MacSettingsPage::Services{*defaults_, app_, [](AppLanguage) {}, &dock_, [] {}, false, &appearance_}, cards);
    }

    const testing::LanguageFixture chinese_{"zh-Hans-CN", "CN"};
    std::map<std::string, RemovedDeviceDetails> removed_{{"removed-1", {"Studio Buds", std::nullopt}}};
    std::unique_ptr<UserDefaults> defaults_ = UserDefaults::inMemory();
    EventHub events_;
    AppState app_{AppLanguage::simplifiedChinese};
    QTemporaryDir support_;
    MacAppearanceSettings appearance_{*defaults_, support_.path()};
    testing::FakeDock dock_;
    testing::FakeUpdater updater_;
    testing::FakeRecording recorder_;
    testing::FakeLoginItem login_;
    testing::FakePhoneHistory phone_;
    testing::FakeEngine engine_;
    testing::FakeMatching matching_;
    testing::NoIcon icon_;
    TodayView* today_ = nullptr;
    DevicesView* devices_ = nullptr;
    StatsView* stats_ = nullptr;
    EditorSheetHost* editorHost_ = nullptr;
    MacSettingsPage* settings_ = nullptr;
    MainWindow window_{[this] {
                           MainWindow::Parts parts;
                           parts.model = std::make_unique<MacWindowModel>(MacWindowModel::Services{
                               .app = app_, .defaults = *defaults_, .isDemo = true, .appearance = &appearance_});
                           const TodayPageSources sources{*parts.model, *defaults_, events_, &appearance_};
                           today_ = kept(parts.todayPage, makeTodayPage(sources));
                           stats_ = kept(parts.statsPage, makeStatsPage(sources));
                           devices_ = kept(parts.devicesPage, makeDevicesPage(DevicesPageSources{*parts.model, *defaults_, events_}));
                           editorHost_ = kept(parts.editorSheet, std::make_unique<EditorSheetHost>(
                                                                     EditorSheetSources{*parts.model, *defaults_, events_}));
                           settings_ = kept(parts.settingsPage, makeSettings());
                           return parts;
                       },
                       false};
};

// A control as the test names it: its object name, else the name a screen reader gives it, else its
// text.
std::string describe(QQuickItem* item) {
    if (!item) return "nothing";
    if (!item->objectName().isEmpty()) return item->objectName().toStdString();
    if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item)) {
        const QString name = accessible->text(QAccessible::Name);
        if (!name.isEmpty()) return name.toStdString();
    }
    if (const QString text = item->property("text").toString(); !text.isEmpty()) return text.toStdString();
    return item->metaObject()->className();
}

// Where the item lies outside any Flickable around it or outside the window; empty when it shows.
std::string outOfView(const QQuickItem& item, const QQuickWindow& window) {
    // The item's own rectangle: a text field's bounding rectangle is its text's.
    const QRectF shown = item.mapRectToScene(QRectF(0, 0, item.width(), item.height())).adjusted(0.5, 0.5, -0.5, -0.5);
    const auto text = [](const QRectF& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    if (!QRectF(0, 0, window.width(), window.height()).contains(shown)) return text(shown) + " outside the window";
    for (const QQuickItem* around = item.parentItem(); around; around = around->parentItem()) {
        const QRectF view = around->mapRectToScene(around->boundingRect());
        if (around->inherits("QQuickFlickable") && !view.contains(shown)) {
            return text(shown) + " outside " + text(view) + " of " + describe(const_cast<QQuickItem*>(around));
        }
    }
    return {};
}

// What cuts off part of a ring: an item around it that clips its children to its own rectangle.
std::string ringCutBy(const QQuickItem& ring) {
    const QRectF drawn = ring.mapRectToScene(QRectF(0, 0, ring.width(), ring.height())).adjusted(0.5, 0.5, -0.5, -0.5);
    for (const QQuickItem* around = ring.parentItem(); around; around = around->parentItem()) {
        if (around->clip() && !around->mapRectToScene(around->boundingRect()).contains(drawn)) {
            return describe(const_cast<QQuickItem*>(around));
        }
    }
    return {};
}


bool contains(const QQuickItem* around, const QQuickItem* item) {
    for (; item; item = item->parentItem()) {
        if (item == around) return true;
    }
    return false;
}

// Presses Tab (or Shift+Tab) from `start` until the focus comes back to where the first press put it,
// checking at every stop that the one ring that shows is the focused control's (a list's, for the
// row the list gives the focus to), and that the control shows in its scrolling views. The stops,
// described.
std::vector<std::string> tabStops(KeyboardWindow& f, QQuickItem* start, bool backwards) {
    start->forceActiveFocus();
    QCoreApplication::processEvents();
    std::vector<std::string> stops;
    QQuickItem* first = nullptr;
    for (int press = 0; press < 200; ++press) {
        f.key(Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QQuickItem* focus = f.window().activeFocusItem();
        if (!focus || focus == first) break;
        if (!first) first = focus;
        const std::vector<QQuickItem*> rings = testing::focusRingsSeen(f.root());
        auto* control = rings.size() == 1 ? rings.front()->property("target").value<QQuickItem*>() : nullptr;
        const std::string name = describe(control && contains(control, focus) ? control : focus);
        stops.push_back(name);
        EXPECT_EQ(rings.size(), 1u) << name << " wears " << rings.size() << " rings";
        EXPECT_TRUE(rings.size() != 1 || contains(control, focus)) << name << " wears " << describe(control) << "'s ring";
        // Seen once the window has drawn the press: what the page made just before may give its
        // scrolling view more room only as that frame lays it out.
        QQuickItem* shown = control ? control : focus;
        if (!outOfView(*shown, f.window()).empty()) f.frames(2);
        EXPECT_EQ(outOfView(*shown, f.window()), "") << name << " is out of sight";
        if (rings.size() == 1) {
            EXPECT_EQ(ringCutBy(*rings.front()), "") << name << "'s ring is cut off";
        }
    }
    return stops;
}

std::vector<std::string> reversed(std::vector<std::string> stops) {
    std::reverse(stops.begin(), stops.end());
    return stops;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " | ") + name;
    return text;
}

// The sidebar's rows, the first stops of every page.
const std::vector<std::string> sidebar{"sidebar-today", "sidebar-stats", "sidebar-devices", "sidebar-settings"};

std::vector<std::string> operator+(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}
std::vector<std::string> repeated(const std::string& name, std::size_t count) { return std::vector<std::string>(count, name); }

struct PageCase {
    const char* section;
    WindowSize size;
    // The stops after the sidebar, in reading order, for the window as it stands.
    std::function<std::vector<std::string>(KeyboardWindow&)> stops;
};

std::vector<std::string> devicesStops(KeyboardWindow& f) {
    std::vector<std::string> stops{"device-edit"};
    for (int index = 0; index < f.devices().property("periodTitles").toStringList().size(); ++index) {
        stops.push_back("device-period-" + std::to_string(index));
    }
    stops.push_back("device-carousel-controls");
    // A pencil per playback device it was used with, then the session list's next page (the first
    // page has no previous one).
    return stops + repeated("renamePlaybackDevice", std::size_t(f.devices().property("rankingRows").toList().size()))
           + std::vector<std::string>{"device-session-next"};
}

// The selectable days of the calendar's month: those before today.
std::vector<std::string> calendarDays(KeyboardWindow& f) {
    std::vector<std::string> days;
    const auto* calendar = qobject_cast<const MacMonthlyListeningCalendar*>(f.stats().calendar());
    if (!calendar) return days;
    for (const QVariant& cell : calendar->property("cells").toList()) {
        const QVariantMap day = cell.toMap();
        if (!day.value("blank").toBool() && !day.value("future").toBool()) {
            days.push_back("calendar-day-" + std::to_string(day.value("dayNumber").toInt()));
        }
    }
    return days;
}

// The rows of a usage card that open their headphone's page.
std::vector<std::string> usageRows(const QObject& page) {
    std::size_t buttons = 0;
    if (const auto* usage = page.property("usage").value<QObject*>()) {
        for (const QVariant& row : usage->property("rows").toList()) buttons += row.toMap().value("isButton").toBool();
    }
    return repeated("usage-row", buttons);
}

std::vector<std::string> todayStops(KeyboardWindow& f) { return std::vector<std::string>{"today-top-headphone"} + usageRows(f.today()); }

// The steps to the period before and after where there is one, a segment per period, the usage
// rows, and the calendar: its way back to this month and its steps where they apply, and its days.
std::vector<std::string> statsStops(KeyboardWindow& f) {
    std::vector<std::string> stops;
    if (f.stats().property("canStepBack").toBool()) stops.push_back("stats-previous");
    if (f.stats().property("canStepForward").toBool()) stops.push_back("stats-next");
    for (int index = 0; index < f.stats().property("periods").toList().size(); ++index) {
        stops.push_back("stats-period-" + std::to_string(index));
    }
    stops = stops + usageRows(f.stats());
    if (const QObject* calendar = f.stats().calendar()) {
        if (calendar->property("canReturn").toBool()) stops.push_back("calendar-return-to-current");
        if (calendar->property("canStepBack").toBool()) stops.push_back("calendar-previous");
        if (calendar->property("canStepForward").toBool()) stops.push_back("calendar-next");
    }
    return stops + calendarDays(f);
}

// The cards from the top: recording, the phone, the cloud, updates, the removed devices, the two
// pages' looks, the style and the app icon. The aura's switch is left out where the window is drawn
// in software, which keeps the aura still whatever it says.
std::vector<std::string> settingsStops(KeyboardWindow& f) {
    std::vector<std::string> stops{"记录 Mac 耳机输出", "记录 TestPhones", "记录 Studio Monitor", "登录时启动 Hushtally",
                                   "copyPairingCode", "取消配对", "clearLocalCopy", "同步到 iCloud", "自动检查更新",
                                   "settingsRemovedDevices", "backdropPicker", "backdropPicker", "settingsLanguage"};
    for (const QString& glass : f.settings().property("glassOptions").toStringList()) stops.push_back(glass.toStdString());
    if (!WindowRenderer::of(f.window()).software()) stops.push_back("播放 Aura 动效");
    return stops + std::vector<std::string>{"显示菜单栏图标", "macAppIconOption_classic", "macAppIconOption_black",
                                            "macAppIconOption_white", "隐藏程序坞图标"};
}

TEST(TabOrder, EveryPageInReadingOrder) {
    const PageCase cases[] = {
        {"devices", {1120, 800}, devicesStops},
        {"devices", {740, 570}, devicesStops},
        {"today", {1120, 800}, todayStops},
        {"stats", {1120, 800}, statsStops},
        {"today", {740, 570}, todayStops},
        {"stats", {740, 570}, statsStops},
        {"settings", {1120, 800}, settingsStops},
        {"settings", {740, 570}, settingsStops},
    };
    for (const PageCase& page : cases) {
        SCOPED_TRACE(::testing::Message() << page.section << " at " << page.size.width << "x" << page.size.height);
        KeyboardWindow f(page.size);
        f.show(page.section);
        const std::vector<std::string> expected = sidebar + page.stops(f);
        const std::vector<std::string> forward = tabStops(f, f.window().contentItem(), false);
        EXPECT_EQ(forward, expected) << "forward:  " << joined(forward) << "\nexpected: " << joined(expected);
        const std::vector<std::string> backward = tabStops(f, f.window().contentItem(), true);
        EXPECT_EQ(backward, reversed(expected)) << "backward: " << joined(backward);
    }
}

struct SheetCase {
    const char* name;
    // Opens the sheet on its page; the popup, once open.
    std::function<QObject*(KeyboardWindow&)> open;
    // The stops from the control the sheet focuses as it opens round to it.
    std::function<std::vector<std::string>(KeyboardWindow&)> stops;
};

QObject* editorSheet(KeyboardWindow& f) {
    f.show("devices");
    f.model().editHeadphone();
    return f.openedPopup("editorSheet");
}

// The form as the first headphone of the demo shows it: its name, the look, the picture and the
// statistics' start, then the footer.
std::vector<std::string> editorStops(KeyboardWindow& f) {
    const HeadphoneEditor& editor = *f.editor();
    std::vector<std::string> stops;
    if (editor.property("showsBatteryStyle").toBool()) stops.push_back("batteryStylePicker");
    if (!editor.property("productColorRow").toString().isEmpty()) stops.push_back("productColorPicker");
    if (editor.property("showsProductColorRestore").toBool()) stops.push_back("restoreProductColor");
    stops.push_back("cardColorWell");
    if (editor.property("usesCustomColor").toBool()) stops.push_back("restoreCardColor");
    stops.push_back("changeDeviceArtwork");
    if (editor.property("canRestoreArtwork").toBool()) stops.push_back("restoreDeviceArtwork");
    stops.push_back("showArtworkCatalog");
    if (editor.property("hasCustomArtwork").toBool()) {
        if (editor.property("cutoutToggleEnabled").toBool()) stops.push_back("cutoutSwitch");
        stops = stops + std::vector<std::string>{"rotateLeft", "rotateRight"};
    }
    stops.push_back("historyLimitPicker");
    if (editor.property("limitsHistory").toBool()) stops.push_back("historyStartButton");
    return stops + std::vector<std::string>{"device-delete", "editorCancel", "editorSave", "editorName"};
}

const SheetCase sheetCases[] = {
    {"headphone editor", editorSheet, editorStops},
    {"catalog picker",
     [](KeyboardWindow& f) -> QObject* {
         QObject* sheet = editorSheet(f);
         if (!sheet) return nullptr;
         f.editor()->showArtworkCatalog();
         return QTest::qWaitFor([&] { return f.item("catalogRows") != nullptr; }, 5000) ? sheet : nullptr;
     },
     [](KeyboardWindow&) { return std::vector<std::string>{"catalogRows", "catalogCancel", "catalogSearch"}; }},
    {"date picker",
     [](KeyboardWindow& f) -> QObject* {
         if (!editorSheet(f)) return nullptr;
         f.editor()->setLimitsHistory(true);
         QQuickItem* start = nullptr;
         if (!QTest::qWaitFor([&] { return (start = f.item("historyStartButton")) != nullptr; }, 5000)) return nullptr;
         start->forceActiveFocus(Qt::TabFocusReason);
         f.key(Qt::Key_Space);
         return f.openedPopup("historyDatePicker");
     },
     [](KeyboardWindow& f) {
         std::vector<std::string> stops;
         const HeadphoneEditor& editor = *f.editor();
         if (editor.property("canShowPreviousMonth").toBool()) stops.push_back("previousMonth");
         if (editor.property("canShowNextMonth").toBool()) stops.push_back("nextMonth");
         for (const QVariant& day : editor.property("historyDays").toList()) {
             const QVariantMap cell = day.toMap();
             if (cell.value("number").toInt() > 0 && cell.value("enabled").toBool()) {
                 stops.push_back("historyDay-" + std::to_string(cell.value("number").toInt()));
             }
         }
         return stops;
     }},
    {"playback device name",
     [](KeyboardWindow& f) -> QObject* {
         f.show("devices");
         const QVariantList rows = f.devices().property("rankingRows").toList();
         if (rows.isEmpty()) return nullptr;
         f.devices().editPlaybackDevice(rows.front().toMap().value("key").toString());
         return f.openedPopup("playbackDeviceNameSheet");
     },
     [](KeyboardWindow& f) {
         std::vector<std::string> stops;
         if (f.devices().property("editHadCustomName").toBool()) stops.push_back("playbackDeviceRestore");
         return stops + std::vector<std::string>{"playbackDeviceCancel", "playbackDeviceSave", "playbackDeviceNameField"};
     }},
    {"removed devices",
     [](KeyboardWindow& f) -> QObject* {
         f.show("settings");
         f.settings().showRemovedDevices();
         return f.openedPopup("removedDevicesSheet");
     },
     [](KeyboardWindow&) { return std::vector<std::string>{"restoreRemovedDevice", "removedDevicesDone"}; }},
};

// In a sheet Tab goes round its own controls only, never to the page behind it.
TEST(TabOrder, EverySheetInReadingOrder) {
    for (const SheetCase& sheet : sheetCases) {
        SCOPED_TRACE(sheet.name);
        KeyboardWindow f({1120, 800});
        QObject* popup = sheet.open(f);
        ASSERT_TRUE(popup) << "it opens";
        QQuickItem* start = f.window().activeFocusItem();
        ASSERT_TRUE(start);
        const std::vector<std::string> expected = sheet.stops(f);
        const std::vector<std::string> forward = tabStops(f, start, false);
        EXPECT_EQ(forward, expected) << "forward:  " << joined(forward) << "\nexpected: " << joined(expected);
        // Two stops in: the ring on a control inside the sheet.
        f.key(Qt::Key_Tab);
        f.key(Qt::Key_Tab);
        f.frames(2);
        f.keepPicture(QStringLiteral("keys-sheet-%1").arg(QString::fromLatin1(sheet.name).replace(QLatin1Char(' '), QLatin1Char('-'))));
    }
}

// Tabs from the window's start to the control of that name; whether it got there.
bool tabTo(KeyboardWindow& f, const char* name) {
    f.window().contentItem()->forceActiveFocus();
    for (int press = 0; press < 200; ++press) {
        f.key(Qt::Key_Tab);
        if (QQuickItem* focus = f.window().activeFocusItem(); focus && focus->objectName() == QLatin1String(name)) return true;
    }
    return false;
}

double sessionPage(KeyboardWindow& f) { return f.devices().property("sessionPage").toInt(); }
int periodIndex(KeyboardWindow& f) { return f.devices().property("periodIndex").toInt(); }
int statsPeriod(KeyboardWindow& f) {
    const QVariantList periods = f.stats().property("periods").toList();
    for (int index = 0; index < periods.size(); ++index) {
        if (periods[index].toMap().value("selected").toBool()) return index;
    }
    return -1;
}
int selectedDay(KeyboardWindow& f) {
    for (const QVariant& cell : f.stats().calendar()->property("cells").toList()) {
        if (cell.toMap().value("selected").toBool()) return cell.toMap().value("dayNumber").toInt();
    }
    return -1;
}

// Space and Return do what a click does to the control Tab reached, and the control keeps the focus
// in view: the session list's next page, low in the page, turns the list and stays in sight.
TEST(TabOrder, SpaceAndReturnActOnTheFocusedControl) {
    struct Case {
        const char* section;
        WindowSize size;
        const char* control;
        Qt::Key key;
        std::function<int(KeyboardWindow&)> value;
        int after;
    };
    const Case cases[] = {
        {"devices", {1120, 800}, "device-session-next", Qt::Key_Space, sessionPage, 1},
        {"devices", {740, 570}, "device-session-next", Qt::Key_Return, sessionPage, 1},
        {"devices", {1120, 800}, "device-period-1", Qt::Key_Return, periodIndex, 1},
        {"devices", {1120, 800}, "device-period-2", Qt::Key_Space, periodIndex, 2},
        {"stats", {1120, 800}, "stats-period-2", Qt::Key_Space, statsPeriod, 2},
        {"stats", {1120, 800}, "calendar-day-1", Qt::Key_Return, selectedDay, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.control << " at " << c.size.width << "x" << c.size.height);
        KeyboardWindow f(c.size);
        f.show(c.section);
        ASSERT_TRUE(tabTo(f, c.control));
        QPointer<QQuickItem> control = f.window().activeFocusItem();
        ASSERT_NE(c.value(f), c.after);
        f.key(c.key);
        EXPECT_EQ(c.value(f), c.after);
        // The focus stays, unless the control turned off: the last page's next page hands it to the
        // previous page.
        const bool last = QLatin1String(c.control) == QLatin1String("device-session-next")
                          && f.devices().property("sessionPageCount").toInt() == c.after + 1;
        EXPECT_EQ(describe(f.window().activeFocusItem()), last ? "device-session-previous" : c.control);
        if (last) control = f.window().activeFocusItem();
        // The change is laid out in the frames that follow, and the control looked for in view.
        f.frames(3);
        ASSERT_TRUE(control) << "gone";
        EXPECT_EQ(outOfView(*control, f.window()), "");
        f.keepPicture(QStringLiteral("keys-%1-%2x%3").arg(QString::fromLatin1(c.control)).arg(c.size.width).arg(c.size.height));
    }
}

// The catalog's list is one stop: the arrow keys walk its rows, keeping the row they are on in view,
// and Return picks it.
TEST(TabOrder, TheCatalogIsOneStopWalkedByTheArrowKeys) {
    KeyboardWindow f({1120, 800});
    ASSERT_TRUE(sheetCases[1].open(f));
    // From the search field, where the picker opens.
    f.key(Qt::Key_Tab);
    QQuickItem* list = f.item("catalogRows");
    ASSERT_TRUE(list && list->hasActiveFocus());
    for (int press = 0; press < 14; ++press) f.key(Qt::Key_Down);
    f.frames(2);
    auto* row = list->property("currentItem").value<QQuickItem*>();
    ASSERT_TRUE(row);
    EXPECT_EQ(list->property("currentIndex").toInt(), 14);
    EXPECT_EQ(outOfView(*row, f.window()), "");
    const QString title = row->property("modelData").toMap().value("title").toString();
    f.key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.editor()->property("catalogPicker").value<QObject*>(); }, 5000)) << "picked";
    EXPECT_EQ(f.editor()->property("artworkChoiceName").toString(), title);
}

// A restore from the keyboard takes its row and its button off the sheet: the keys and their ring go
// on to the sheet's next control, the restore button of the row that took its place, and after the
// last row "完成".
TEST(TabOrder, ARestoredRowHandsTheKeysToTheSheetsNextControl) {
    KeyboardWindow f({1120, 800});
    f.removed().emplace("removed-2", RemovedDeviceDetails{"AirPods Old", std::nullopt});
    f.show("settings");
    f.settings().showRemovedDevices();
    ASSERT_TRUE(f.openedPopup("removedDevicesSheet"));
    f.key(Qt::Key_Tab);
    ASSERT_EQ(describe(f.window().activeFocusItem()), "restoreRemovedDevice");
    struct Press {
        Qt::Key key;
        const char* next;
        std::size_t left;
    };
    for (const Press press : {Press{Qt::Key_Space, "restoreRemovedDevice", 1}, Press{Qt::Key_Return, "removedDevicesDone", 0}}) {
        SCOPED_TRACE(press.next);
        f.key(press.key);
        EXPECT_EQ(f.removed().size(), press.left) << "restored";
        QQuickItem* focus = f.window().activeFocusItem();
        EXPECT_EQ(describe(focus), press.next);
        f.frames(2);
        const std::vector<QQuickItem*> rings = testing::focusRingsSeen(f.root());
        EXPECT_TRUE(rings.size() == 1 && rings.front()->property("target").value<QQuickItem*>() == focus)
            << rings.size() << " rings";
        f.keepPicture(QStringLiteral("keys-restored-%1").arg(press.left));
    }
    EXPECT_TRUE(f.openedPopup("removedDevicesSheet")) << "the sheet stays";
}

void settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

int distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The ring on the dark sidebar, over the aura and over a light photo, each kept under screenshots/:
// its bright band stands out where the page is dark, its dark edge where the page is light.
TEST(TabOrder, TheRingShowsOnEveryLook) {
    struct Case {
        const char* picture;
        const char* section;
        const char* control;
        bool light;
    };
    const Case cases[] = {
        {"focus-sidebar", "devices", "sidebar-stats", false},
        {"focus-aura", "devices", "device-period-1", false},
        {"focus-photo", "today", "today-top-headphone", true},
        {"focus-settings", "settings", "settingsRemovedDevices", false},
    };
    const QRgb band = QColor("#7ab8ff").rgb();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        KeyboardWindow f({1120, 800});
        if (c.light) f.photoBehindToday(QColor(236, 232, 224));
        f.show(c.section);
        QQuickItem* control = f.item(c.control);
        ASSERT_TRUE(control);
        f.window().contentItem()->forceActiveFocus();
        settle(300);
        const QImage before = f.window().grabWindow();
        control->forceActiveFocus(Qt::TabFocusReason);
        settle(300);
        const QImage after = f.window().grabWindow();
        EXPECT_TRUE(after.save(QDir(QStringLiteral(HUSHTALLY_SCREENSHOTS)).filePath(QString::fromLatin1(c.picture) + QStringLiteral(".png"))));
        // Above the middle of the control's top: the band two pixels out, the dark edge four.
        const double ratio = after.devicePixelRatio();
        const QRectF frame = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
        const QPoint atBand = (QPointF(frame.center().x(), std::round(frame.top()) - 2) * ratio).toPoint();
        const QPoint atEdge = (QPointF(frame.center().x(), std::round(frame.top()) - 4) * ratio).toPoint();
        EXPECT_LT(distance(after.pixel(atBand), band), 90) << std::hex << after.pixel(atBand);
        if (c.light) {
            EXPECT_LT(qGray(after.pixel(atEdge)), qGray(before.pixel(atEdge)) - 60) << "the dark edge on the light page";
        } else {
            EXPECT_GT(qGray(after.pixel(atBand)), qGray(before.pixel(atBand)) + 60) << "the bright band on the dark page";
        }
    }
}

}  // namespace
}  // namespace hushtally

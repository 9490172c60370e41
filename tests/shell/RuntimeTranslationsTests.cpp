// Every text the window shows at run time has a finished translation in every table: the demo window
// walks its pages, their periods and the headphone editor while the look-ups are recorded. A key that
// reaches the look-up without a literal the build gathers (a plain string handed through a variable)
// is missing from the tables, and fails here.
//
// Run by hand (--gtest_also_run_disabled_tests), the walk is repeated in every language at the
// default and the smallest window size, and each screen is kept under screenshots/screens/ in the
// build folder, to be looked at (under xvfb-run with QT_QPA_PLATFORM=xcb for the real renderer).
#include "kit/support/QtWarningsFail.h"
#include "pages/DevicesView.h"
#include "pages/StatsView.h"
#include "pages/TodayView.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/support/LanguageFixture.h"
#include "platform/support/RecordingTranslations.h"
#include "shell/AppIconStyle.h"
#include "shell/AppState.h"
#include "shell/DevicesPageFactory.h"
#include "shell/EditorSheetFactory.h"
#include "shell/MacWindowModel.h"
#include "shell/MainWindow.h"
#include "shell/PreviewFlow.h"
#include "shell/QtTranslations.h"
#include "shell/StatsPageFactory.h"
#include "shell/TrayMenu.h"
#include "shell/TodayPageFactory.h"
#include "shell/settings/MacSettingsPage.h"
#include "shell/settings/SettingsPageFactory.h"
#include "shell/settings/support/SettingsFakes.h"
#include "support/IdleRecorder.h"
#include "support/QuickItems.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace hushtally {
namespace {

using testing::findItem;

using testing::NoIcon;

void settle(int milliseconds = 100) {
    QElapsedTimer timer;
    timer.start();
    do {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (timer.elapsed() < milliseconds);
}

// The demo window as the application makes it, with every page and the editor's sheet.
struct DemoWindow {
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    EventHub events;
    NoIcon icon;
    AppState app;
    MainWindow window;

    explicit DemoWindow(AppLanguage language)
        : app(language),
          window(
              [this] {
                  MainWindow::Parts parts;
                  parts.model = std::make_unique<MacWindowModel>(
                      MacWindowModel::Services{.app = app, .defaults = *defaults, .isDemo = true});
                  const TodayPageSources sources{*parts.model, *defaults, events};
                  parts.todayPage = makeTodayPage(sources);
                  parts.statsPage = makeStatsPage(sources);
                  parts.devicesPage = makeDevicesPage(DevicesPageSources{*parts.model, *defaults, events});
                  parts.settingsPage = makeSettingsPage(SettingsPageSources{
                      .defaults = *defaults, .app = app, .selectLanguage = [](AppLanguage) {}, .appIcon = icon,
                      .isDemo = true, .events = &events, .window = parts.model.get()});
                  parts.editorSheet = std::make_unique<EditorSheetHost>(EditorSheetSources{*parts.model, *defaults, events});
                  return parts;
              },
              false) {}

    MacWindowModel& model() { return *window.model(); }
    QObject* pageModel(const char* page, const char* property) {
        QQuickItem* item = findItem(window.window()->contentItem(), QString::fromUtf8(page));
        return item ? item->property(property).value<QObject*>() : nullptr;
    }
};

// Shows every page, each period of Stats and Devices, and the editor; `shown` is called on each.
void walk(DemoWindow& demo, const std::function<void(const QString&)>& shown) {
    demo.window.open(false);
    settle();
    ASSERT_TRUE(demo.window.window());
    // A page is made between frames and drawn once whole: the pictures wait for that.
    const auto settleWhole = [&demo] {
        const QQuickItem* content = demo.window.window()->contentItem();
        QElapsedTimer waited;
        waited.start();
        do {
            settle(50);
        } while ((testing::isStillLoading(content) || !testing::allStagesOpen(content)) && waited.elapsed() < 10000);
        settle(150);
    };
    demo.model().selectSidebar(QStringLiteral("today"));
    settleWhole();
    shown(QStringLiteral("today"));
    demo.model().selectSidebar(QStringLiteral("stats"));
    settleWhole();
    QObject* stats = demo.pageModel("stats-page", "stats");
    ASSERT_TRUE(stats) << "the Stats page shows";
    for (int period = 0; period < 4; ++period) {
        QMetaObject::invokeMethod(stats, "selectPeriod", Q_ARG(int, period));
        settleWhole();
        shown(QStringLiteral("stats-%1").arg(period));
    }
    demo.model().selectSidebar(QStringLiteral("devices"));
    settleWhole();
    QObject* devices = demo.pageModel("devices-page", "devices");
    ASSERT_TRUE(devices) << "the Devices page shows";
    for (int period = 0; period < 3; ++period) {
        QMetaObject::invokeMethod(devices, "choosePeriod", Q_ARG(int, period));
        settleWhole();
        shown(QStringLiteral("devices-%1").arg(period));
    }
    demo.model().editHeadphone();
    settleWhole();
    shown(QStringLiteral("editor"));
    demo.model().dismissEditor();
    settle();
    demo.model().selectSidebar(QStringLiteral("settings"));
    settleWhole();
    shown(QStringLiteral("settings"));
}

TEST(RuntimeTranslations, EveryTextTheWindowShowsHasAFinishedTranslationInEveryTable) {
    testing::RecordingTranslations tables;
    const testing::LanguageFixture english("zh-Hans-US", "US", "en", &tables);
    const testing::QtWarningsFail warnings;
    DemoWindow demo(AppLanguage::english);
    walk(demo, [](const QString&) {});
    EXPECT_GT(tables.keys().size(), 150u) << "the walk showed the pages";
    EXPECT_TRUE(tables.keys().contains("第一次佩戴")) << "the walk reached the Devices page's tiles";
    EXPECT_EQ(tables.untranslated(), std::set<std::string>{});
}

// The Flickable that scrolls the most content below `root`, among those that show.
QQuickItem* mainFlickable(QQuickItem* root) {
    QQuickItem* best = nullptr;
    double bestExtent = 0;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        if (item->inherits("QQuickFlickable")) {
            const double extent = item->property("contentHeight").toDouble() - item->height();
            if (extent > bestExtent) {
                best = item;
                bestExtent = extent;
            }
        }
        for (QQuickItem* child : item->childItems()) visit(child);
    };
    if (root) visit(root);
    return best;
}

// Where the pictures go: $HUSHTALLY_GRABS, else screenshots/screens in the build folder.
QString grabFolder() {
    const QString chosen = qEnvironmentVariable("HUSHTALLY_GRABS");
    return chosen.isEmpty() ? QDir(QStringLiteral(HUSHTALLY_SCREENSHOTS)).filePath(QStringLiteral("screens")) : chosen;
}

TEST(RuntimeTranslations, DISABLED_ScreensInEveryLanguage) {
    const QString folder = grabFolder();
    QDir().mkpath(folder);
    struct Language {
        const char* code;
        const char* name;  // in the pictures' file names
        AppLanguage language;
    };
    const Language languages[] = {{"zh-Hans", "zh_CN", AppLanguage::simplifiedChinese},
                                  {"zh-Hant", "zh_TW", AppLanguage::traditionalChinese},
                                  {"en", "en", AppLanguage::english},
                                  {"de", "de", AppLanguage::german},
                                  {"ja", "ja", AppLanguage::japanese},
                                  {"fr", "fr", AppLanguage::french}};
    const QString only = qEnvironmentVariable("HUSHTALLY_GRAB_LANGUAGES");
    for (const Language& language : languages) {
        if (!only.isEmpty() && !only.split(u',').contains(QString::fromLatin1(language.name))) continue;
        for (const QSize size : {QSize(1120, 800), QSize(740, 570)}) {
            // The system's region is the United States: a 12-hour clock wherever the language allows it.
            const testing::LanguageFixture fixture("zh-Hans-US", "US", language.code);
            // Qt's own texts and dates, as the application applies them with the language.
            QtTranslations qtTexts;
            qtTexts.apply(language.code);
            DemoWindow demo(language.language);
            const auto save = [&](const QString& screen) {
                demo.window.window()->grabWindow().save(QDir(folder).filePath(QStringLiteral("%1-%2x%3-%4.png")
                                                                                  .arg(QString::fromLatin1(language.name))
                                                                                  .arg(size.width())
                                                                                  .arg(size.height())
                                                                                  .arg(screen)));
            };
            // The screen, then the rest of its page a window's height at a time.
            const auto grabScrolled = [&](const QString& screen, QQuickItem* root) {
                save(screen);
                QQuickItem* flickable = mainFlickable(root);
                if (!flickable) return;
                const double end = flickable->property("contentHeight").toDouble() - flickable->height();
                int part = 1;
                for (double y = 0.85 * flickable->height(); part < 12 && y < end + 0.85 * flickable->height(); y += 0.85 * flickable->height()) {
                    flickable->setProperty("contentY", std::min(y, end));
                    settle(150);
                    save(QStringLiteral("%1-%2").arg(screen).arg(++part));
                }
                flickable->setProperty("contentY", 0);
                settle(50);
            };
            // The pointer away from the window: no hover readout in the pictures.
            QCursor::setPos(4000, 4000);
            walk(demo, [&](const QString& screen) {
                QQuickWindow* window = demo.window.window();
                if (window->size() != size) {
                    window->resize(size);
                    settle(300);
                }
                QQuickItem* content = window->contentItem();
                if (screen == QStringLiteral("today")) {
                    grabScrolled(screen, findItem(content, QStringLiteral("today-page")));
                } else if (screen == QStringLiteral("stats-0")) {
                    grabScrolled(screen, findItem(content, QStringLiteral("stats-page")));
                } else if (screen == QStringLiteral("stats-2")) {
                    // The month: a day of the calendar chosen, its detail under the grid.
                    QObject* stats = demo.pageModel("stats-page", "stats");
                    QObject* calendar = stats ? stats->property("calendar").value<QObject*>() : nullptr;
                    if (calendar) {
                        QMetaObject::invokeMethod(calendar, "selectDay", Q_ARG(int, 9));
                        settle(300);
                    }
                    grabScrolled(screen, findItem(content, QStringLiteral("stats-page")));
                } else if (screen == QStringLiteral("devices-0")) {
                    grabScrolled(screen, findItem(content, QStringLiteral("devices-page")));
                    // A tooltip: the pointer rests on the carousel's next button.
                    if (QQuickItem* next = findItem(content, QStringLiteral("device-carousel-next"), true)) {
                        QCursor::setPos(next->mapToGlobal(QPointF(next->width() / 2, next->height() / 2)).toPoint());
                        settle(1200);
                        save(QStringLiteral("tooltip"));
                        QCursor::setPos(4000, 4000);
                        settle(200);
                    }
                    // The keyboard in the carousel's controls: its focus ring.
                    if (QQuickItem* controls = findItem(content, QStringLiteral("device-carousel-controls"), true)) {
                        controls->forceActiveFocus(Qt::TabFocusReason);
                        settle(200);
                        save(QStringLiteral("focus"));
                    }
                } else if (screen == QStringLiteral("editor")) {
                    QQuickItem* sheet = findItem(content, QStringLiteral("headphoneEditorSheet"));
                    grabScrolled(screen, sheet);
                    // Qt's own dialogs as the sheet opens them, drawn inside the window.
                    const auto grabDialog = [&](QObject* dialog, const QString& name) {
                        if (!dialog) return;
                        QMetaObject::invokeMethod(dialog, "open");
                        settle(400);
                        save(name);
                        QMetaObject::invokeMethod(dialog, "reject");
                        settle(200);
                    };
                    if (sheet) {
                        grabDialog(sheet->findChild<QObject*>(QStringLiteral("artworkImporter")), QStringLiteral("dialog-file"));
                        QObject* colours = nullptr;
                        for (QObject* child : sheet->findChildren<QObject*>()) {
                            if (child->inherits("QQuickColorDialog")) colours = child;
                        }
                        grabDialog(colours, QStringLiteral("dialog-colour"));
                    }
                } else if (screen == QStringLiteral("settings")) {
                    grabScrolled(screen, content);
                } else {
                    save(screen);
                }
            });
        }
        // The tray's menu on a desktop without a colour preference, in the window's dark look.
        const testing::LanguageFixture fixture("zh-Hans-US", "US", language.code);
        testing::IdleRecorder idle;
        const FixedColorSchemeSettings scheme(ColorScheme::noPreference);
        TrayMenu tray(idle.recorder, TrayMenu::Actions{[] {}, [] {}, [] {}}, scheme);
        tray.menu().adjustSize();
        tray.menu().grab().save(
            QDir(folder).filePath(QStringLiteral("%1-menu-tray.png").arg(QString::fromLatin1(language.name))));
    }
}

}  // namespace
}  // namespace hushtally

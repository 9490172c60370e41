// The window's QML view over its model, offscreen: page hosts, the loading indicator, the footer.
#include "pages/MacMonthlyListeningCalendar.h"
#include "pages/StatsView.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "shell/AppState.h"
#include "shell/MacWindowModel.h"
#include "shell/MainWindow.h"
#include "shell/PreviewFlow.h"
#include "shell/StatsPageFactory.h"
#include "shell/TodayPageFactory.h"
#include "pages/TodayView.h"
#include "kit/MacAppearanceSettings.h"
#include "base/Uuid.h"
#include "platform/support/LanguageFixture.h"
#include "support/ElidedTexts.h"
#include "support/IdleRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <optional>

namespace hushtally {
namespace {

struct QuickWindowFixture {
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppState app{AppLanguage::simplifiedChinese};
    EventHub events;
    MainWindow window;

    // The Stats page's view model when asked for, made as the application makes it: disabled until
    // its host shows it.
    QPointer<StatsView> stats;

    explicit QuickWindowFixture(bool demo, bool withStats = false)
        : window(
              [this, demo, withStats] {
                  MainWindow::Parts parts;
                  parts.model = std::make_unique<MacWindowModel>(MacWindowModel::Services{app, *defaults, nullptr, nullptr, demo});
                  if (withStats) {
                      auto page = makeStatsPage(TodayPageSources{*parts.model, *defaults, events});
                      stats = page.get();
                      parts.statsPage = std::move(page);
                  }
                  return parts;
              },
              false) {
        window.open(false);
        QCoreApplication::processEvents();
    }

    // Items in the visual tree: a Loader's item hangs below it as a visual child.
    QQuickItem* item(const char* name) const { return find(window.window()->contentItem(), QString::fromUtf8(name)); }
    static QQuickItem* find(QQuickItem* root, const QString& name) {
        if (root->objectName() == name) return root;
        for (QQuickItem* child : root->childItems()) {
            if (QQuickItem* found = find(child, name)) return found;
        }
        return nullptr;
    }
    bool shown(const char* name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
};

TEST(MacWindowModel, QuickPagesAreBuiltOnFirstVisitAndKept) {
    QuickWindowFixture f(true);
    ASSERT_TRUE(f.window.window());
    QPointer<QQuickItem> today = f.item("page-today");
    ASSERT_TRUE(today);
    EXPECT_FALSE(f.item("page-stats"));
    EXPECT_FALSE(f.item("page-devices"));
    EXPECT_FALSE(f.item("page-settings"));

    f.window.model()->selectSidebar("stats");
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.item("page-stats"));
    EXPECT_FALSE(today->isVisible());
    f.window.model()->selectSidebar("today");
    QCoreApplication::processEvents();
    EXPECT_EQ(f.item("page-today"), today.data());
    EXPECT_TRUE(today->isVisible());
    EXPECT_FALSE(f.item("page-stats")->isVisible());
    EXPECT_FALSE(f.item("page-devices"));
}

TEST(MacWindowModel, QuickStatsPageRunsOnlyWhileShown) {
    QuickWindowFixture f(true, true);
    ASSERT_TRUE(f.stats);
    EXPECT_FALSE(f.stats->isEnabled());
    // The calendar in the page's last section has the preview but analyses nothing before the page shows.
    const auto* calendar = qobject_cast<const MacMonthlyListeningCalendar*>(f.stats->calendar());
    ASSERT_TRUE(calendar);
    EXPECT_TRUE(calendar->hasPreview());
    EXPECT_FALSE(calendar->isEnabled());
    EXPECT_FALSE(calendar->isLoadingMonth());
    f.window.model()->selectSidebar("stats");
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.shown("stats-page") && f.stats->hasReport(); }, 10000));
    EXPECT_TRUE(f.stats->isEnabled());
    EXPECT_TRUE(calendar->isEnabled());
    // The calendar's section at the page's foot, and the calendar in it, are made frames after the page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.item("stats-calendar-section"); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.find(f.item("stats-calendar-section"), QStringLiteral("calendar-card")); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->loadingState().isReady(); }, 10000));
    f.window.model()->selectSidebar("today");
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.stats->isEnabled());
    EXPECT_FALSE(calendar->isEnabled());
    f.window.model()->selectSidebar("stats");
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.stats->isEnabled());
    EXPECT_TRUE(calendar->isEnabled());
}

// A first visit makes the page's top at once and its lower sections over the following frames, so
// that no one turn of the window's thread makes the whole page: the calendar at the page's foot
// comes frames after the header.
TEST(MacWindowModel, QuickStatsPageMakesItsLowerSectionsAfterItsFirstFrames) {
    QuickWindowFixture f(true, true);
    int frames = 0;
    QObject::connect(f.window.window(), &QQuickWindow::frameSwapped, f.window.window(), [&] { ++frames; },
                     Qt::QueuedConnection);
    f.window.model()->selectSidebar("stats");
    std::optional<int> headerAt;
    std::optional<int> calendarAt;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!headerAt && f.item("stats-header")) headerAt = frames;
            if (!calendarAt && f.item("calendar-card")) calendarAt = frames;
            return calendarAt.has_value();
        },
        10000));
    ASSERT_TRUE(headerAt);
    EXPECT_GE(*calendarAt - *headerAt, 2) << "the calendar was made with the header";
}

TEST(MacWindowModel, QuickLoadingIndicatorAndFooter) {
    QuickWindowFixture demo(true);
    EXPECT_FALSE(demo.shown("loadingIndicator"));
    ASSERT_TRUE(demo.item("statusLine"));
    EXPECT_TRUE(demo.shown("statusLine"));
    EXPECT_EQ(demo.item("statusLine")->property("text").toString(), "示例数据");

    QuickWindowFixture loading(false);
    EXPECT_TRUE(loading.shown("loadingIndicator"));
    EXPECT_FALSE(loading.item("page-today"));  // no data page before a preview
    loading.window.model()->showSettings();
    QCoreApplication::processEvents();
    EXPECT_FALSE(loading.shown("loadingIndicator"));
    EXPECT_TRUE(loading.shown("page-settings"));
    EXPECT_EQ(loading.item("sectionTitle")->property("text").toString(), "设置");
}

TEST(MacWindowModel, QuickClosingDestroysTheWindowAndReopeningKeepsTheSection) {
    QuickWindowFixture f(true);
    f.window.model()->selectSidebar("devices");
    QPointer<QQuickWindow> first = f.window.window();
    first->close();
    for (int i = 0; i < 5 && first; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(first);
    EXPECT_FALSE(f.window.model());
    f.window.open(true);
    f.window.open(true);  // opening again never makes a second window
    ASSERT_TRUE(f.window.window());
    EXPECT_EQ(f.window.model()->section(), "devices");
    EXPECT_TRUE(f.item("page-devices"));
    EXPECT_FALSE(f.item("page-today"));
}

// A window over a recorder that waits for headphone output, in one of the shipped languages.
struct RecordingWindowFixture {
    testing::IdleRecorder idle;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppState app;
    MainWindow window;

    explicit RecordingWindowFixture(AppLanguage language)
        : app(language),
          window(
              [this] {
                  MainWindow::Parts parts;
                  parts.model = std::make_unique<MacWindowModel>(
                      MacWindowModel::Services{.app = app, .defaults = *defaults, .recorder = &idle.recorder});
                  return parts;
              },
              false) {
        window.open(false);
        QCoreApplication::processEvents();
    }
    QQuickItem* sidebar() const { return QuickWindowFixture::find(window.window()->contentItem(), QStringLiteral("sidebar")); }
};

// At its default width the sidebar shows its rows and the recorder's status whole, in every language.
TEST(MacWindowModel, QuickSidebarCutsNoTextInAnyLanguage) {
    for (const char* code : {"zh-Hans", "zh-Hant", "en", "de", "ja", "fr"}) {
        SCOPED_TRACE(code);
        testing::LanguageFixture language(code, "US", code);
        RecordingWindowFixture f(*AppLanguages::fromRawValue(code));
        ASSERT_TRUE(f.window.window());
        f.window.window()->resize(1120, 800);
        QCoreApplication::processEvents();
        QQuickItem* sidebar = f.sidebar();
        ASSERT_TRUE(sidebar);
        EXPECT_EQ(sidebar->width(), 186);
        const QStringList cut = testing::elidedTexts(sidebar);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
    }
}

// The sidebar's edge drags it wider and narrower, never beyond 154 to 245. The layout applies a new
// width when the window next polishes its items, in its next frame: each width is looked for until
// then, however long a loaded machine takes to get there, and the next drag starts at the edge where
// the last one left it.
TEST(MacWindowModel, QuickSidebarIsDraggedWithinItsBounds) {
    RecordingWindowFixture f(AppLanguage::simplifiedChinese);
    QQuickWindow* window = f.window.window();
    ASSERT_TRUE(window);
    window->resize(1120, 800);
    QQuickItem* sidebar = f.sidebar();
    ASSERT_TRUE(sidebar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar->width() == 186; }, 10000)) << "laid out at its usual width";
    struct Drag {
        int by;
        double width;
    };
    for (const Drag drag : {Drag{30, 216}, Drag{200, 245}, Drag{-50, 195}, Drag{-300, 154}, Drag{20, 174}}) {
        SCOPED_TRACE(drag.by);
        const QPoint edge(int(sidebar->width()) - 1, 400);
        QTest::mousePress(window, Qt::LeftButton, {}, edge);
        QTest::mouseMove(window, edge + QPoint(drag.by / 2, 0));
        QTest::mouseMove(window, edge + QPoint(drag.by, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, edge + QPoint(drag.by, 0));
        EXPECT_TRUE(QTest::qWaitFor([&] { return sidebar->width() == drag.width; }, 10000))
            << "laid out at " << sidebar->width() << ", not " << drag.width;
    }
}

// A Today page with a photo backdrop in a window whose aura stands still. The photo is one vivid
// colour, so that anything else in the title band shows.
struct PhotoTodayFixture {
    QTemporaryDir support;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppState app{AppLanguage::simplifiedChinese};
    EventHub events;
    std::unique_ptr<MacAppearanceSettings> appearance;
    std::unique_ptr<MainWindow> window;
    static inline const QColor photo{200, 40, 150};

    PhotoTodayFixture() {
        EXPECT_TRUE(defaults->set("mac.animateAura", false));
        const QString path = MacAppearancePages::wallpaperPath(MacAppearancePage::today, support.path());
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(photo);
        EXPECT_TRUE(image.save(path, "JPG", 95));
        appearance = std::make_unique<MacAppearanceSettings>(*defaults, support.path());
        appearance->setToday(MacPageAppearance{.backdrop = MacBackdrop::photo, .photoRevision = UUID::random()});
        window = std::make_unique<MainWindow>(
            [this] {
                MainWindow::Parts parts;
                parts.model = std::make_unique<MacWindowModel>(
                    MacWindowModel::Services{app, *defaults, nullptr, nullptr, true, nullptr, {}, nullptr, appearance.get()});
                parts.todayPage = makeTodayPage(TodayPageSources{*parts.model, *defaults, events, appearance.get()});
                return parts;
            },
            false);
        window->open(false);
        window->window()->resize(1120, 800);
    }
    QQuickItem* item(const char* name) const {
        return QuickWindowFixture::find(window->window()->contentItem(), QString::fromUtf8(name));
    }
    bool waitFor(const std::function<bool()>& done) const {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
};

int distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The photo fills the page behind the section title, and cards scrolled up pass under the title band
// without showing in it: the band keeps the photo, before and after the scroll.
TEST(MacWindowModel, QuickTitleBandShowsThePhotoNotTheScrolledCards) {
    PhotoTodayFixture f;
    ASSERT_TRUE(f.waitFor([&] {
        QQuickItem* base = f.item("wallpaperBase");
        return base && base->isVisible() && f.item("today-tiles");
    }));
    QQuickItem* detail = f.item("detail");
    QQuickItem* page = f.item("today-page");
    QQuickItem* title = f.item("sectionTitle");
    ASSERT_TRUE(detail && page && title);
    EXPECT_EQ(page->mapToScene(QPointF(0, 0)).y(), detail->mapToScene(QPointF(0, 0)).y()) << "the page starts at the top";
    const QRectF band = detail->mapRectToScene(QRectF(0, 0, detail->width(), 56));
    // Beside the title's text, across the middle of the content column.
    const QPoint spot(int(band.center().x()), int(band.top() + 20));
    ASSERT_FALSE(title->mapRectToScene(title->boundingRect()).contains(spot));

    f.waitFor([] { return false; });  // the layers settle
    const QImage before = f.window->window()->grabWindow();
    auto* flickable = page->property("flickable").value<QQuickItem*>();
    ASSERT_TRUE(flickable);
    flickable->setProperty("contentY", 300);
    f.waitFor([] { return false; });
    const QImage after = f.window->window()->grabWindow();
    after.save(QDir(QStringLiteral(HUSHTALLY_SCREENSHOTS)).filePath(QStringLiteral("title-band-scrolled.png")));

    const double ratio = before.devicePixelRatio();
    const QColor dimmedPhoto = before.pixelColor(spot * ratio);
    EXPECT_LT(distance(dimmedPhoto, f.photo), 180) << "the photo (under its scrim) fills the band";
    EXPECT_LT(distance(after.pixelColor(spot * ratio), dimmedPhoto), 12) << "no card shows in the band";
    EXPECT_LT(distance(after.pixelColor(spot * ratio + QPoint(0, 15)), dimmedPhoto), 12);
}

}  // namespace
}  // namespace hushtally

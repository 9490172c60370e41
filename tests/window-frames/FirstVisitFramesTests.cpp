// The first visit of the Devices page in the demo window, drawn with OpenGL in the test display and
// made between frames by the window's incubation controller: every frame shows the headphone's card
// whole (its name, and its figure or its waiting line) beside its carousel, or shows no card at all.
#include "support/QuickItems.h"
#include "window-frames/DemoWindow.h"

#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using testing::findItem;

// Drawn at all: shown, and neither it nor any item above it fully transparent.
bool drawn(const QQuickItem* item) {
    if (!item || !item->isVisible()) return false;
    for (; item; item = item->parentItem()) {
        if (item->opacity() <= 0) return false;
    }
    return true;
}

// What is missing from the hero card as drawn now; empty when it is whole or not drawn at all.
std::string missingFromHero(QQuickItem* content) {
    QQuickItem* hero = findItem(content, QStringLiteral("device-hero"));
    if (!drawn(hero)) return {};
    std::string missing;
    const QQuickItem* name = findItem(hero, QStringLiteral("device-detail-name"));
    const auto* nameItem = name ? name->property("item").value<QQuickItem*>() : nullptr;
    if (!nameItem || nameItem->implicitWidth() <= 0) missing += "name ";
    const QQuickItem* figure = findItem(hero, QStringLiteral("device-hero-figure"));
    if (drawn(figure) && figure->implicitWidth() <= 0) missing += "duration ";
    const bool stated = drawn(figure) || drawn(findItem(hero, QStringLiteral("device-hero-waiting"))) ||
                        drawn(findItem(hero, QStringLiteral("device-hero-unsynced")));
    if (!stated) missing += "figure-or-waiting ";
    if (!drawn(findItem(content, QStringLiteral("device-card-surface")))) missing += "carousel ";
    return missing;
}

TEST(FirstVisitFrames, TheDevicesHeroCardIsWholeOrAbsentInEveryFrame) {
    testing::DemoWindow demo;
    QQuickWindow* window = demo.quick();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QQuickItem* content = window->contentItem();
    const QQmlIncubationController* incubation = qmlEngine(content)->incubationController();
    ASSERT_TRUE(incubation);
    ASSERT_TRUE(QTest::qWaitFor([&] { return findItem(content, QStringLiteral("today-page")) != nullptr; }, 10000));

    // Read at each frame's synchronisation, while the window's thread waits: what that frame shows.
    std::mutex lock;
    int frames = 0;
    int heroFrames = 0;
    std::vector<std::string> halves;
    QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [&] {
        const std::lock_guard guard(lock);
        ++frames;
        QQuickItem* page = findItem(content, QStringLiteral("page-devices"));
        if (!page || !page->isVisible()) return;
        if (drawn(findItem(page, QStringLiteral("device-hero")))) ++heroFrames;
        if (std::string missing = missingFromHero(page); !missing.empty()) {
            halves.push_back("frame " + std::to_string(frames) + ": " + missing);
        }
    }, Qt::DirectConnection);

    demo.window.model()->selectSidebar(QStringLiteral("devices"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QQuickItem* page = findItem(content, QStringLiteral("page-devices"));
            return page && findItem(page, QStringLiteral("device-sessions")) && !testing::isStillLoading(page) &&
                   incubation->incubatingObjectCount() == 0;
        },
        20000));
    QTest::qWait(300);  // the frame of the last change

    const std::lock_guard guard(lock);
    EXPECT_GT(heroFrames, 0) << "the card was drawn";
    for (const std::string& half : halves) ADD_FAILURE() << "a half-made card in " << half;
}

}  // namespace
}  // namespace hushtally

// The carousel hosted alone inside a Flickable, driven with wheel, trackpad, mouse and key events sent
// to its window: what steps the carousel, and what reaches the page's scroller instead.
#include "pages-render/DeviceCarouselHost.h"

#include "pages/DeviceCarouselScrollInput.h"
#include "platform/support/LanguageFixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <QWheelEvent>

namespace hushtally {
namespace {

using testing::WarningsFail;

std::vector<PreviewHeadphone> headphones(int count) {
    std::vector<PreviewHeadphone> list;
    for (int k = 0; k < count; ++k) {
        list.push_back(PreviewHeadphone{.id = std::string(1, static_cast<char>('a' + k)), .modelName = "Phones " + std::to_string(k)});
    }
    return list;
}

// A 400 × 400 scroller in a taller window: the carousel's lower 200 points are clipped off by it but
// still lie inside the window. Key presses the carousel passes on land in `passedKeys`. `inFront` is
// QML for what stands over the page, in the overlay of an application window like the program's, made
// before the page as the program's sheets are (the carousel then sees the window's wheel events before
// the overlay does, as in the program).
QByteArray flickableScene(bool enabled, const char* inFront = "") {
    return QStringLiteral(R"(
import QtQuick
import QtQuick.Controls
import Hushtally.Pages
ApplicationWindow {
    width: 400; height: 600; color: "black"
    %2
    Flickable {
        objectName: "page"
        width: 400; height: 400
        clip: true
        contentWidth: 400; contentHeight: 1600
        boundsBehavior: Flickable.StopAtBounds
        Item {
            id: content
            objectName: "content"
            width: 400; height: 1600
            property var passedKeys: []
            Keys.onPressed: (event) => { passedKeys = passedKeys.concat([event.key]); event.accepted = true }
            DeviceCarouselView {
                objectName: "carousel"
                x: 65; y: 100; width: 270; height: 500
                enabled: %1
                carousel: carouselModel
            }
        }
    }
}
)").arg(enabled ? "true" : "false", QString::fromUtf8(inFront)).toUtf8();
}

struct Fixture : testing::DeviceCarouselHost {
    explicit Fixture(int count, bool enabled = true, const char* inFront = "")
        : DeviceCarouselHost(headphones(count), std::nullopt, "a", flickableScene(enabled, inFront)) {
        page = item("page");
        input = qobject_cast<DeviceCarouselScrollInput*>(item("device-carousel-scroll"));
    }

    // Puts the pointer over a point of the window, as a gesture's events are placed where it is.
    void pointAt(QPoint scenePoint) const {
        const QPoint global = scene->window()->mapToGlobal(scenePoint);
        QCursor::setPos(global);
        QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), global, 2000);
    }

    bool wheel(QPoint at, QPoint pixel, QPoint angle, Qt::ScrollPhase phase = Qt::NoScrollPhase,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWheelEvent event(at, scene->window()->mapToGlobal(at), pixel, angle, Qt::NoButton, modifiers, phase, false);
        event.setTimestamp(timestamp);
        timestamp += 20;
        QGuiApplication::sendEvent(scene->window(), &event);
        return event.isAccepted();
    }
    bool notch(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        timestamp += 200;  // apart from the notch before
        return wheel(at, {}, {0, -120}, Qt::NoScrollPhase, modifiers);
    }
    // A swipe's events at the pointer: began, the moves, ended, then momentum.
    void swipe(QPoint at, const std::vector<QPoint>& moves, const std::vector<QPoint>& momentum) {
        pointAt(at);
        wheel(at, {}, {}, Qt::ScrollBegin);
        for (QPoint move : moves) wheel(at, move, move * 2, Qt::ScrollUpdate);
        wheel(at, {}, {}, Qt::ScrollEnd);
        for (QPoint move : momentum) wheel(at, move, move * 2, Qt::ScrollMomentum);
    }

    double scrolled() const {
        QTest::qWait(400);  // a wheel flick glides
        return page->property("contentY").toDouble();
    }

    QQuickItem* page = nullptr;
    DeviceCarouselScrollInput* input = nullptr;
    quint64 timestamp = 100000;
};

const QPoint overCarousel(200, 300);
const QPoint overClippedCarousel(200, 500);

TEST(DeviceCarouselInput, AWheelNotchStepsOnceAndThePageStays) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    Fixture f(3);
    ASSERT_TRUE(f.input);
    EXPECT_TRUE(f.input->isWatching());
    f.notch(overCarousel);
    EXPECT_EQ(f.writes, std::vector<std::string>{"b"});
    EXPECT_EQ(f.scrolled(), 0);
    // Two more notches 0.2 s apart; the last wraps round to the first headphone.
    f.notch(overCarousel);
    f.notch(overCarousel);
    EXPECT_EQ(f.writes, (std::vector<std::string>{"b", "c", "a"}));
}

TEST(DeviceCarouselInput, ScrollingNotMeantForTheCarouselScrollsThePage) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    struct Case {
        const char* name;
        int count;
        bool enabled;
        std::function<void(Fixture&)> scroll;
    };
    const std::vector<Case> cases = {
        {"shift + wheel", 3, true, [](Fixture& f) { f.notch(overCarousel, Qt::ShiftModifier); }},
        {"control + wheel", 3, true, [](Fixture& f) { f.notch(overCarousel, Qt::ControlModifier); }},
        {"a sideways-first gesture and its momentum", 3, true,
         [](Fixture& f) { f.swipe(overCarousel, {{-30, -5}, {0, -60}, {0, -60}}, {{0, -40}, {0, -40}}); }},
        {"a horizontal wheel", 3, true, [](Fixture& f) { f.wheel(overCarousel, {}, {-240, -120}); f.notch({200, 30}); }},
        {"a disabled carousel", 3, false, [](Fixture& f) { f.notch(overCarousel); }},
        {"one headphone", 1, true, [](Fixture& f) { f.notch(overCarousel); }},
    };
    for (const auto& c : cases) {
        Fixture f(c.count, c.enabled);
        c.scroll(f);
        EXPECT_TRUE(f.writes.empty()) << c.name;
        EXPECT_GT(f.scrolled(), 0) << c.name;
    }
}

TEST(DeviceCarouselInput, ThePointerOverTheClippedPartGivesUpTheGesture) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    Fixture f(3);
    ASSERT_TRUE(f.input);
    f.notch(overClippedCarousel);
    EXPECT_TRUE(f.writes.empty());

    f.pointAt(overCarousel);
    f.wheel(overCarousel, {}, {}, Qt::ScrollBegin);
    f.wheel(overCarousel, {0, -10}, {0, -20}, Qt::ScrollUpdate);
    EXPECT_EQ(f.input->ownsTrackpadGesture(), true);
    f.pointAt(overClippedCarousel);
    f.wheel(overClippedCarousel, {0, -50}, {0, -100}, Qt::ScrollUpdate);
    EXPECT_EQ(f.input->ownsTrackpadGesture(), false);
    f.pointAt(overCarousel);
    f.wheel(overCarousel, {0, -50}, {0, -100}, Qt::ScrollUpdate);
    EXPECT_TRUE(f.writes.empty()) << "the rest of the gesture belongs to the page";
}

TEST(DeviceCarouselInput, AnOwnedSwipeStepsAndItsMomentumMovesNeither) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    Fixture f(5);
    f.swipe(overCarousel, {{0, 0}, {2, -20}, {0, -25}}, {{0, -60}, {0, -60}, {0, -60}});
    EXPECT_EQ(f.writes, std::vector<std::string>{"b"});
    EXPECT_EQ(f.scrolled(), 0);
}

TEST(DeviceCarouselInput, AFaintCardIgnoresClicks) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    Fixture f(5);
    QQuickItem* view = f.item("carousel");
    ASSERT_TRUE(view);
    // Stand the track between two places: the second card sinks past the lower edge of the slots.
    view->setProperty("position", -0.3);
    QTest::qWait(50);
    QQuickItem* faint = f.item("device-b");
    QQuickItem* clear = f.item("device-e");
    ASSERT_TRUE(faint && clear);
    EXPECT_FALSE(faint->isEnabled());
    EXPECT_TRUE(clear->isEnabled());
    QTest::mouseClick(f.scene->window(), Qt::LeftButton, Qt::NoModifier,
                      faint->mapToScene(QPointF(faint->width() / 2, faint->height() / 3)).toPoint());
    EXPECT_TRUE(f.writes.empty());
    QTest::mouseClick(f.scene->window(), Qt::LeftButton, Qt::NoModifier,
                      clear->mapToScene(QPointF(clear->width() / 2, clear->height() / 3)).toPoint());
    EXPECT_EQ(f.writes, std::vector<std::string>{"e"});
    EXPECT_FALSE(f.item("device-c")) << "a card without a slot is not built";
}

TEST(DeviceCarouselInput, ArrowKeysAtTheEndsOfTwoReachThePage) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    Fixture f(2);
    QQuickItem* controls = f.item("device-carousel-controls");
    QQuickItem* content = f.item("content");
    ASSERT_TRUE(controls && content);
    controls->forceActiveFocus();
    QTest::keyClick(f.scene->window(), Qt::Key_Up);
    QTest::keyClick(f.scene->window(), Qt::Key_Down);
    QTest::keyClick(f.scene->window(), Qt::Key_Down);
    EXPECT_EQ(f.writes, std::vector<std::string>{"b"});
    EXPECT_EQ(content->property("passedKeys").toList(), (QVariantList{int(Qt::Key_Up), int(Qt::Key_Down)}));
}

TEST(DeviceCarouselInput, ArrowButtonsStepAndADisabledOneDoesNothing) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    Fixture f(2);
    QQuickItem* previous = f.item("device-carousel-previous");
    QQuickItem* next = f.item("device-carousel-next");
    ASSERT_TRUE(previous && next);
    f.page->setProperty("contentY", 250);  // the controls row into the scroller's view
    QTest::qWait(50);
    const auto click = [&](QQuickItem* button) {
        QTest::mouseClick(f.scene->window(), Qt::LeftButton, Qt::NoModifier,
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    };
    EXPECT_FALSE(previous->isEnabled());
    click(previous);
    EXPECT_TRUE(f.writes.empty());
    click(next);
    EXPECT_EQ(f.writes, std::vector<std::string>{"b"});
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_EQ(f.item("device-carousel-counter")->property("text").toString(), QStringLiteral("2 / 2"));
}

// The positions the view draws while the model moves: an animated step passes through fractional places, a
// key press stands at the new place at once.
TEST(DeviceCarouselInput, StepsGlideAndKeysJump) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    Fixture f(5);
    QQuickItem* view = f.item("carousel");
    ASSERT_TRUE(view);
    std::vector<double> drawn;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { drawn.push_back(view->property("position").toDouble()); });
    sampler.start(10);
    f.carousel.step(-1, true);
    QTRY_COMPARE_WITH_TIMEOUT(view->property("position").toDouble(), -1.0, 2000);
    sampler.stop();
    EXPECT_TRUE(std::ranges::any_of(drawn, [](double p) { return p < -0.05 && p > -0.95; })) << "it glides";

    f.item("device-carousel-controls")->forceActiveFocus();
    QTest::keyClick(f.scene->window(), Qt::Key_Up);
    EXPECT_EQ(view->property("position").toDouble(), -2.0) << "a key press moves at once";
    EXPECT_EQ(f.writes, (std::vector<std::string>{"e", "d"}));
}

// A popup over the page takes the wheel where it stands, and a modal one anywhere, dimmed or not.
TEST(DeviceCarouselInput, APopupInFrontTakesTheWheel) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    const QPoint overPopup(100, 300);
    struct Case {
        const char* popup;
        std::vector<std::string> stepsBesideIt;
    };
    const Case cases[] = {
        {"Popup { parent: Overlay.overlay; visible: true; x: 0; y: 250; width: 150; height: 100 }", {"b"}},
        {"Popup { parent: Overlay.overlay; visible: true; modal: true; x: 0; y: 250; width: 150; height: 100 }", {}},
        {"Popup { parent: Overlay.overlay; visible: true; modal: true; dim: false; x: 0; y: 250; width: 150; height: 100 }", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        Fixture f(3, true, c.popup);
        f.notch(overPopup);
        EXPECT_TRUE(f.writes.empty()) << "over the popup";
        f.notch(overCarousel);
        EXPECT_EQ(f.writes, c.stepsBesideIt) << "beside it";
    }
}

TEST(DeviceCarouselInput, TheInputWatchesOneWindowAtATime) {
    const WarningsFail warnings;
    QQuickWindow first;
    QQuickWindow second;
    auto* input = new DeviceCarouselScrollInput;
    input->setParentItem(first.contentItem());
    EXPECT_TRUE(input->isWatching());
    input->setParentItem(second.contentItem());
    EXPECT_TRUE(input->isWatching());
    input->setParentItem(nullptr);
    EXPECT_FALSE(input->isWatching());
    input->setParentItem(second.contentItem());
    delete input;  // and the window's filter goes with it
    QWheelEvent event({10, 10}, {10, 10}, {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(&second, &event);
}

}  // namespace
}  // namespace hushtally

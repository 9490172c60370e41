// The kit's focus ring and what it gives the keyboard: when the ring shows, where a focused control
// is scrolled to, and what Space and Return do to the control that wears it.
#include "kit/KeyboardFocus.h"
#include "kit/KitModule.h"
#include "kit/ScrollReveal.h"
#include "kit/support/QtWarningsFail.h"
#include "support/QuickItems.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace hushtally {
namespace {

TEST(FocusRing, ShowsForTheKeyboardsFocusOnly) {
    struct Case {
        FocusState state;
        bool shown;
    };
    const Case cases[] = {
        {{.activeFocus = false}, false},
        {{.activeFocus = true}, true},
        {{.activeFocus = true, .visualFocus = false}, false},                            // a click gave it
        {{.activeFocus = true, .keyboardLast = false}, false},                           // a click since
        {{.activeFocus = true, .editsText = true, .visualFocus = false, .keyboardLast = false}, true},  // text is typed
        {{.activeFocus = false, .editsText = true}, false},
        {{.activeFocus = true, .visualFocus = false, .fromPopup = true}, true},  // a popup gave the keys back
        {{.activeFocus = true, .visualFocus = false, .fromPopup = true, .keyboardLast = false}, false},  // after a click
    };
    for (const Case& c : cases) {
        EXPECT_EQ(showsFocusRing(c.state), c.shown)
            << c.state.activeFocus << c.state.editsText << c.state.visualFocus << c.state.fromPopup << c.state.keyboardLast;
    }
}

TEST(FocusRing, ScrollsAsLittleAsShowsTheWhole) {
    struct Case {
        const char* what;
        double offset;
        double start;
        double end;
        double revealed;
    };
    // A view 100 long over content scrollable from 0 to 400.
    const Case cases[] = {
        {"inside already", 50, 60, 90, 50},
        {"below", 0, 150, 180, 80},
        {"above", 200, 120, 140, 120},
        {"across the bottom edge", 0, 90, 120, 20},
        {"longer than the view", 0, 150, 300, 150},
        {"past the content's end", 300, 480, 510, 400},
        {"before its start", 100, -20, 10, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(revealedOffset(c.offset, 100, c.start, c.end, 0, 400), c.revealed) << c.what;
    }
    EXPECT_EQ(revealedOffset(0, 100, 150, 180, 0, -30), 0) << "content shorter than the view does not scroll";
}

// Three buttons, an item that is no control and a switch in a scrolling column, a window shortcut
// for Return, and counts of what each was asked.
const char* const scene = R"(
import QtQuick
import QtQuick.Controls
import Hushtally.Kit
Window {
    width: 300; height: 200
    property int clicks: 0
    property int activations: 0
    property int shortcuts: 0
    property alias flickable: flickable
    Shortcut { sequences: ["Return", "Enter"]; onActivated: shortcuts += 1 }
    MacButton { objectName: "top"; text: "Top"; onClicked: clicks += 1 }
    Flickable {
        id: flickable
        y: 40; width: 300; height: 160
        contentHeight: 1200
        clip: true
        Item {
            objectName: "plain"
            y: 500; width: 40; height: 20
            activeFocusOnTab: true
            FocusRing { onActivated: activations += 1 }
        }
        MacSwitch { objectName: "switch"; y: 800 }
        TextField { objectName: "field"; y: 900; FocusRing {} }
        MacButton { objectName: "bottom"; y: 1170; text: "Bottom"; onClicked: clicks += 1 }
    }
}
)";

class Scene {
public:
    explicit Scene(const char* qml = scene) {
        Kit::registerModule(engine_);
        QQmlComponent component(&engine_);
        component.setData(qml, QUrl(QStringLiteral("qrc:/keyboard-focus/Scene.qml")));
        window_.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!window_) {
            ADD_FAILURE() << component.errorString().toStdString();
            return;
        }
        window_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        window_->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    QQuickWindow& window() const { return *window_; }
    QQuickItem* item(const char* name) const { return testing::findItem(window_->contentItem(), QString::fromLatin1(name)); }
    int count(const char* name) const { return window_->property(name).toInt(); }
    double scrolled() const { return window_->property("flickable").value<QQuickItem*>()->property("contentY").toDouble(); }
    // The ring a control wears.
    QQuickItem* ring(const char* control) const {
        return testing::findItem(item(control), QStringLiteral("focusRing"));
    }
    bool ringShows(const char* control) const {
        QQuickItem* found = ring(control);
        return found && found->isVisible();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(window_.get(), key, modifiers); }
    void click(QQuickItem& target) {
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, target.mapToScene(target.boundingRect().center()).toPoint());
    }

private:
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
};

TEST(FocusRing, TabShowsTheRingAndScrollsTheControlIntoView) {
    const testing::QtWarningsFail warnings;
    Scene s;
    s.window().contentItem()->forceActiveFocus();
    s.key(Qt::Key_Tab);
    EXPECT_EQ(s.window().activeFocusItem(), s.item("top"));
    EXPECT_TRUE(s.ringShows("top"));
    EXPECT_EQ(s.scrolled(), 0);
    s.key(Qt::Key_Tab);
    EXPECT_EQ(s.window().activeFocusItem(), s.item("plain"));
    EXPECT_FALSE(s.ringShows("top"));
    EXPECT_TRUE(s.ringShows("plain"));
    // The item, 20 high at 500, with the ring's room below it, at the foot of the 160 high view.
    EXPECT_EQ(s.scrolled(), 500 + 20 + KeyboardFocus::revealMargin - 160);
    s.key(Qt::Key_Tab);
    s.key(Qt::Key_Tab);
    s.key(Qt::Key_Tab);
    EXPECT_EQ(s.window().activeFocusItem(), s.item("bottom"));
    EXPECT_EQ(s.scrolled(), 1200 - 160) << "as far as the content goes";
    s.key(Qt::Key_Tab, Qt::ShiftModifier);
    s.key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(s.window().activeFocusItem(), s.item("switch"));
    EXPECT_EQ(s.scrolled(), 800 - KeyboardFocus::revealMargin);
}

TEST(FocusRing, AClickLeavesNoRing) {
    const testing::QtWarningsFail warnings;
    Scene s;
    QQuickItem* top = s.item("top");
    ASSERT_TRUE(top);
    s.click(*top);
    EXPECT_EQ(s.count("clicks"), 1);
    EXPECT_TRUE(top->hasActiveFocus()) << "a button takes the focus from a click";
    EXPECT_FALSE(s.ringShows("top")) << "and shows no ring for it";
    // Tabbing shows the ring; a click anywhere, even on nothing, takes it away.
    s.key(Qt::Key_Tab);
    ASSERT_TRUE(s.item("plain")->hasActiveFocus());
    EXPECT_TRUE(s.ringShows("plain"));
    QTest::mouseClick(&s.window(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 20));
    EXPECT_TRUE(s.item("plain")->hasActiveFocus());
    EXPECT_FALSE(s.ringShows("plain"));
}

// Return presses the button that wears the ring, as Space does, and is not the window's shortcut
// then; a button the mouse focused leaves Return to the shortcut. Space and Return on an item that is
// no control activate it.
TEST(FocusRing, SpaceAndReturnActivateTheControlThatWearsTheRing) {
    const testing::QtWarningsFail warnings;
    struct Case {
        const char* control;
        Qt::Key key;
        int clicks;
        int activations;
        int shortcuts;
        bool checked;
    };
    const Case cases[] = {
        {"top", Qt::Key_Space, 1, 0, 0, false},
        {"top", Qt::Key_Return, 1, 0, 0, false},
        {"top", Qt::Key_Enter, 1, 0, 0, false},
        {"plain", Qt::Key_Space, 0, 1, 0, false},
        {"plain", Qt::Key_Return, 0, 1, 0, false},
        {"switch", Qt::Key_Return, 0, 0, 0, true},
        {"switch", Qt::Key_Space, 0, 0, 0, true},
        {"field", Qt::Key_Return, 0, 0, 1, false},  // text keeps its keys: Return is the window's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.control << " " << c.key);
        Scene s;
        QQuickItem* control = s.item(c.control);
        ASSERT_TRUE(control);
        control->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(s.ringShows(c.control));
        s.key(c.key);
        EXPECT_EQ(s.count("clicks"), c.clicks);
        EXPECT_EQ(s.count("activations"), c.activations);
        EXPECT_EQ(s.count("shortcuts"), c.shortcuts);
        if (QLatin1String(c.control) == QLatin1String("switch")) {
            EXPECT_EQ(control->property("checked").toBool(), c.checked);
        }
    }

    Scene s;
    QQuickItem* top = s.item("top");
    s.click(*top);
    ASSERT_TRUE(top->hasActiveFocus());
    s.key(Qt::Key_Return);
    EXPECT_EQ(s.count("clicks"), 1) << "only the click";
    EXPECT_EQ(s.count("shortcuts"), 1) << "Return is the window's";
}


// A button on the page that opens a popup, whose own button opens a second popup over it.
const char* const popupScene = R"(
import QtQuick
import QtQuick.Controls
import Hushtally.Kit
Window {
    width: 400; height: 300
    MacButton { objectName: "opener"; text: "Open"; onClicked: outer.open() }
    MacButton { objectName: "other"; y: 40; text: "Other" }
    Popup {
        id: outer
        objectName: "outer"
        y: 80; width: 200; height: 120
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        MacButton { objectName: "inner-opener"; focus: true; text: "More"; onClicked: inner.open() }
    }
    Popup {
        id: inner
        objectName: "inner"
        x: 220; y: 80; width: 100; height: 100
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        MacButton { text: "Inside" }
    }
}
)";

// A popup the keys opened gives them back to its opener as it closes, the ring on it while the
// keyboard works the window; one over another gives them back inside the first.
TEST(FocusRing, APopupGivesTheKeysBackToItsOpener) {
    const testing::QtWarningsFail warnings;
    struct Case {
        const char* name;
        std::vector<const char*> openers;  // pressed by Space in turn, each inside what the last opened
        std::function<void(Scene&)> close;
        const char* focus;                 // where the keys are then
        bool ring;
    };
    const auto escape = [](Scene& s) { s.key(Qt::Key_Escape); };
    const Case cases[] = {
        {"Escape", {"opener"}, escape, "opener", true},
        {"a click outside", {"opener"}, [](Scene& s) { QTest::mouseClick(&s.window(), Qt::LeftButton, Qt::NoModifier, QPoint(390, 290)); },
         "opener", false},
        {"Escape from the second", {"opener", "inner-opener"}, escape, "inner-opener", true},
        {"Escape from both", {"opener", "inner-opener"}, [](Scene& s) {
             s.key(Qt::Key_Escape);
             s.key(Qt::Key_Escape);
         }, "opener", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(popupScene);
        for (const char* name : c.openers) {
            QQuickItem* opener = s.window().findChild<QQuickItem*>(QString::fromLatin1(name));
            ASSERT_TRUE(opener);
            opener->forceActiveFocus(Qt::TabFocusReason);
            s.key(Qt::Key_Space);
        }
        QObject* inner = s.window().findChild<QObject*>(QStringLiteral("inner"));
        ASSERT_TRUE(inner);
        ASSERT_EQ(inner->property("visible").toBool(), c.openers.size() == 2) << "opened";
        c.close(s);
        QQuickItem* expected = s.window().findChild<QQuickItem*>(QString::fromLatin1(c.focus));
        ASSERT_TRUE(expected);
        EXPECT_EQ(s.window().activeFocusItem(), expected)
            << "the keys are on " << (s.window().activeFocusItem() ? s.window().activeFocusItem()->metaObject()->className() : "nothing");
        QQuickItem* ring = testing::findItem(expected, QStringLiteral("focusRing"));
        ASSERT_TRUE(ring);
        EXPECT_EQ(ring->isVisible(), c.ring);
    }
}

// An opener hidden or turned off while its popup is open gets nothing back.
TEST(FocusRing, AGoneOpenerGetsNothingBack) {
    const testing::QtWarningsFail warnings;
    for (const char* property : {"visible", "enabled"}) {
        SCOPED_TRACE(property);
        Scene s(popupScene);
        QQuickItem* opener = s.item("opener");
        ASSERT_TRUE(opener);
        opener->forceActiveFocus(Qt::TabFocusReason);
        s.key(Qt::Key_Space);
        opener->setProperty(property, false);
        s.key(Qt::Key_Escape);
        EXPECT_FALSE(opener->hasActiveFocus());
        EXPECT_FALSE(s.window().findChild<QObject*>(QStringLiteral("outer"))->property("visible").toBool());
    }
}

}  // namespace
}  // namespace hushtally

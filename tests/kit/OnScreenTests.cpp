// Indicators run only while they can be seen: a running animation makes the window draw frame after
// frame, so one left spinning under the fold, in a hidden page or behind a transparent page costs
// frames (and a core with software OpenGL) while nothing on screen changes.
#include "kit/KitModule.h"
#include "kit/OnScreen.h"
#include "kit/support/QtWarningsFail.h"
#include "support/QuickItems.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace hushtally {
namespace {

// Four spinners: one in view, one under the fold of a scrolling column, one in a hidden page and one
// in a transparent page; and the sound-reduction card's own loading mark under the fold.
const char* const scene = R"(
import QtQuick
import Hushtally.Kit
Window {
    width: 300; height: 200
    property alias flickable: flickable
    ProgressSpinner { objectName: "inView"; width: 20; height: 20 }
    Flickable {
        id: flickable
        y: 40; width: 300; height: 160
        contentHeight: 1200
        clip: true
        ProgressSpinner { objectName: "belowFold"; y: 900; width: 20; height: 20 }
    }
    Item { visible: false; ProgressSpinner { objectName: "hiddenPage"; width: 20; height: 20 } }
    Item { opacity: 0; ProgressSpinner { objectName: "transparentPage"; width: 20; height: 20 } }
}
)";

class Spinners {
public:
    Spinners() {
        Kit::registerModule(engine_);
        QQmlComponent component(&engine_);
        component.setData(scene, QUrl(QStringLiteral("qrc:/onscreen/Scene.qml")));
        window_.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!window_) {
            ADD_FAILURE() << component.errorString().toStdString();
            return;
        }
        window_->show();
        drawn();
    }

    QQuickWindow* window() const { return window_.get(); }
    QQuickItem* item(const QString& name) const { return testing::findItem(window_->contentItem(), name); }
    // Whether the spinner's indicator turns.
    bool spins(const char* name) const {
        QQuickItem* spinner = item(QString::fromLatin1(name));
        return spinner && spinner->property("spins").toBool();
    }
    // Lets the window draw what changed; the spinners look again with every frame.
    void drawn() const {
        QSignalSpy swapped(window_.get(), &QQuickWindow::frameSwapped);
        window_->update();
        swapped.wait(5000);
        QTest::qWait(50);
    }

private:
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
};

TEST(OnScreen, OnlyTheSpinnerInViewTurns) {
    const testing::QtWarningsFail warnings;
    const Spinners scene;
    ASSERT_TRUE(scene.window());
    EXPECT_TRUE(scene.spins("inView"));
    EXPECT_FALSE(scene.spins("belowFold"));
    EXPECT_FALSE(scene.spins("hiddenPage"));
    EXPECT_FALSE(scene.spins("transparentPage"));
    // The style's own indicator is hidden with it: its rotation runs while it is visible.
    QQuickItem* belowFold = scene.item(QStringLiteral("belowFold"));
    ASSERT_TRUE(belowFold);
    EXPECT_FALSE(belowFold->childItems().front()->isVisible());

    // Scrolled into view it turns; scrolled away again it stops.
    auto* flickable = scene.window()->property("flickable").value<QQuickItem*>();
    ASSERT_TRUE(flickable);
    flickable->setProperty("contentY", 850);
    scene.drawn();
    EXPECT_TRUE(scene.spins("belowFold"));
    EXPECT_TRUE(isOnScreen(*belowFold));
    flickable->setProperty("contentY", 0);
    scene.drawn();
    EXPECT_FALSE(scene.spins("belowFold"));
}

TEST(OnScreen, NothingTurnsInAMinimisedOrHiddenWindow) {
    const testing::QtWarningsFail warnings;
    const Spinners scene;
    ASSERT_TRUE(scene.window());
    ASSERT_TRUE(scene.spins("inView"));
    scene.window()->showMinimized();
    QTest::qWait(50);
    EXPECT_FALSE(scene.spins("inView"));
    scene.window()->showNormal();
    scene.drawn();
    EXPECT_TRUE(scene.spins("inView"));
    scene.window()->hide();
    QTest::qWait(50);
    EXPECT_FALSE(scene.spins("inView"));
}

TEST(OnScreen, AnItemOutsideTheWindowOrEmptyIsNotShown) {
    const testing::QtWarningsFail warnings;
    const Spinners scene;
    ASSERT_TRUE(scene.window());
    QQuickItem* spinner = scene.item(QStringLiteral("inView"));
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(isOnScreen(*spinner));
    spinner->setX(400);
    EXPECT_FALSE(isOnScreen(*spinner)) << "right of the window";
    spinner->setX(290);
    EXPECT_TRUE(isOnScreen(*spinner)) << "partly in the window";
    spinner->setWidth(0);
    EXPECT_FALSE(isOnScreen(*spinner)) << "nothing of it to see";
}

}  // namespace
}  // namespace hushtally

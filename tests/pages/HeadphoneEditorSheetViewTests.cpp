// The editor's sheet driven by keys and clicks: Return saves and Escape cancels, not while an input
// method composes or a picture job runs; Escape in the catalog picker closes only the picker, and
// closing it leaves no row reading it.
#include "kit/support/QtWarningsFail.h"
#include "pages/HeadphoneArtworkCatalogPicker.h"
#include "pages/PagesModule.h"
#include "pages/support/EditorFixtures.h"
#include "platform/support/LanguageFixture.h"
#include "support/QuickItems.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace hushtally {
namespace {

using std::nullopt;

// Holds the real QML sheet in a window, with an editor whose surroundings are fakes. editor_ and
// window_ are null until open() has run, so a test calls it first. Members go in reverse order:
// the window before the engine, the engine before the editor the QML reads, and the editor before
// what its Services refer to.
class SheetView : public ::testing::Test {
protected:
    // The runner decides when picture jobs run; by default they finish inside the call that starts
    // them. A failed ASSERT in here leaves open() but not the test that called it.
    void open(HeadphoneEditor::JobRunner runner = testing::inPlace()) {
        PreviewHeadphone headphone{"hp-1", "AirPods Pro"};
        // The sheet starts with an own picture, which the rotate button turns and which a
        // cancelled picker must leave in place.
        headphone.preferences.customArtwork =
            HeadphoneArtworkJobs::uncut(*HeadphoneCutout::pngData(testing::markedPicture()));
        editor_ = std::make_unique<HeadphoneEditor>(
            HeadphoneEditor::Inputs{headphone, nullopt, DateInterval::between(Date{0}, Date{86'400 * 40}),
                                    Calendar::gregorianUTC()},
            HeadphoneEditor::Services{[this](const HeadphonePreferences& preferences) -> std::expected<void, StoreError> {
                                          saved_.push_back(preferences);
                                          return {};
                                      },
                                      []() -> std::expected<void, StoreError> { return {}; }, [this] { ++dismissals_; },
                                      battery_, events_, *defaults_, catalog_, artwork_, segmenter_, std::move(runner)});
        // The module and editorModel must be in place before create(), since the sheet's bindings
        // read the editor while it is built. The context gets a bare pointer and editor_ stays the
        // owner.
        Pages::registerModule(engine_);
        engine_.rootContext()->setContextProperty(QStringLiteral("editorModel"), editor_.get());
        QQmlComponent component(&engine_);
        component.setData("import QtQuick\nimport Hushtally.Pages\n"
                          "Window { width: 500; height: 760; HeadphoneEditorSheet { anchors.fill: parent; editor: editorModel } }",
                          QUrl(QStringLiteral("qrc:/test/Editor.qml")));
        // create() hands the object to its caller. The cast gives null when creation failed or the
        // root is no window, and the ASSERT then prints what the component has to say.
        window_.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window_) << component.errorString().toStdString();
        window_->show();
        window_->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        // Being exposed is not enough: an item has active focus, and so gets the keys, only in an
        // active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    // findChildren follows QObject parents, not visual ones, so the window's own object tree is
    // tried when the content item's has no match. The result is null if neither has the name, and
    // the first match wins if several do.
    QQuickItem* item(const char* name) const {
        const QString objectName = QString::fromLatin1(name);
        for (QQuickItem* found : window_->contentItem()->findChildren<QQuickItem*>()) {
            if (found->objectName() == objectName) return found;
        }
        return window_->findChild<QQuickItem*>(objectName);
    }

    // Events are processed after the key so that whatever it queued has run before the caller
    // checks anything.
    void key(Qt::Key key) {
        QTest::keyClick(window_.get(), key);
        QCoreApplication::processEvents();
    }

    // Declared first, so the language is set before the editor and the sheet take their texts and
    // stays until both are gone.
    const testing::LanguageFixture chinese_{"zh-Hans-CN", "CN"};
    const testing::QtWarningsFail warnings_;
    std::vector<HeadphonePreferences> saved_;
    int dismissals_ = 0;
    testing::FakeBatteryStates battery_;
    EventHub events_;
    std::unique_ptr<UserDefaults> defaults_ = UserDefaults::inMemory();
    FixedCatalogAccess catalog_{std::make_shared<const ArtworkCatalogIndex>(HeadphoneArtworkCatalog::empty())};
    NoArtworkCatalog artwork_;
    std::shared_ptr<testing::ScriptedSegmenter> segmenter_ = std::make_shared<testing::ScriptedSegmenter>();
    std::unique_ptr<HeadphoneEditor> editor_;
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
};

TEST_F(SheetView, TypingThenReturnSaves) {
    open();
    QQuickItem* name = item("editorName");
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->hasActiveFocus()) << "the name field takes the focus";
    // The letters go to the window, not to the field, so they reach the name only through its
    // focus. The exact match on "Desk" below also shows that nothing else was in the field.
    for (const char letter : std::string_view("Desk")) QTest::keyClick(window_.get(), letter);
    key(Qt::Key_Return);
    ASSERT_EQ(saved_.size(), 1u);
    EXPECT_EQ(saved_[0].displayName, "Desk");
    EXPECT_EQ(dismissals_, 1);
}

TEST_F(SheetView, EscapeCancelsWithoutSaving) {
    open();
    key(Qt::Key_Escape);
    EXPECT_TRUE(saved_.empty());
    EXPECT_EQ(dismissals_, 1);
}

TEST_F(SheetView, KeysWaitWhileAnInputMethodComposes) {
    open();
    QQuickItem* name = item("editorName");
    ASSERT_TRUE(name);
    // A preedit text without a commit string leaves the field composing. The ASSERT on the
    // property makes sure of that state; without it the two keys below would prove nothing.
    QInputMethodEvent composing(QStringLiteral("ni"), {});
    QCoreApplication::sendEvent(name, &composing);
    ASSERT_TRUE(name->property("inputMethodComposing").toBool());
    key(Qt::Key_Return);
    key(Qt::Key_Escape);
    EXPECT_TRUE(saved_.empty());
    EXPECT_EQ(dismissals_, 0);

    // This event has no preedit text, so it ends the composing and inserts its commit string. One
    // save after the next Return also shows that the earlier Return was dropped and not kept for
    // later.
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("你"));
    QCoreApplication::sendEvent(name, &committed);
    key(Qt::Key_Return);
    ASSERT_EQ(saved_.size(), 1u);
    EXPECT_EQ(saved_[0].displayName, "你");
}

TEST_F(SheetView, ARunningJobHoldsSaveAndRemoval) {
    // The job stays pending until finishAll(), which gives the test time to look at the busy
    // sheet.
    testing::DeferredJobs jobs;
    open(jobs.runner());
    QQuickItem* rotate = item("rotateRight");
    ASSERT_TRUE(rotate);
    QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, rotate->mapToScene(rotate->boundingRect().center()).toPoint());
    ASSERT_TRUE(editor_->isBusy());
    EXPECT_FALSE(item("editorSave")->isEnabled());
    EXPECT_FALSE(item("device-delete")->isEnabled());
    EXPECT_TRUE(item("editorCancel")->isEnabled());
    EXPECT_TRUE(item("artworkBusyOverlay")->isVisible());
    // Return has to be held back as well as the button, as it saves without a click.
    key(Qt::Key_Return);
    EXPECT_TRUE(saved_.empty());
    jobs.finishAll();
    QCoreApplication::processEvents();
    EXPECT_TRUE(item("editorSave")->isEnabled());
    EXPECT_FALSE(item("artworkBusyOverlay")->isVisible());
}

TEST_F(SheetView, AnAlertOpensEachTimeItsFlagIsSet) {
    open();
    auto* alert = window_->findChild<QObject*>(QStringLiteral("saveErrorAlert"));
    ASSERT_TRUE(alert);
    // The second round matters: had closing left the flag set, setting it to true again would
    // change nothing and the alert would stay shut.
    for (int round = 0; round < 2; ++round) {
        editor_->setSaveError(true);
        QCoreApplication::processEvents();
        EXPECT_TRUE(alert->property("visible").toBool()) << round;
        QMetaObject::invokeMethod(alert, "close");
        QCoreApplication::processEvents();
        EXPECT_FALSE(editor_->saveError()) << round << ": closing clears the flag";
    }
}

TEST_F(SheetView, PickingADayClosesThePickerAndSetsTheStart) {
    open();
    editor_->setProperty("limitsHistory", true);
    QCoreApplication::processEvents();
    QQuickItem* button = item("historyStartButton");
    ASSERT_TRUE(button);
    QMetaObject::invokeMethod(button, "clicked");
    QCoreApplication::processEvents();
    QObject* picker = window_->findChild<QObject*>(QStringLiteral("historyDatePicker"));
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->property("visible").toBool());
    // Delegates hang in the visual tree only.
    QQuickItem* day = testing::findItem(picker->property("contentItem").value<QQuickItem*>(), QStringLiteral("historyDay-12"));
    ASSERT_TRUE(day);
    QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier,
                      day->mapToScene(day->boundingRect().center()).toPoint());
    QCoreApplication::processEvents();
    EXPECT_FALSE(picker->property("visible").toBool());
    // The start is an instant, so it is split in the same UTC calendar the editor was given;
    // another time zone could make it the 11th or the 13th.
    const DateComponents picked = Calendar::gregorianUTC().dateComponents(
        {CalendarComponent::year, CalendarComponent::month, CalendarComponent::day}, editor_->historyStart());
    EXPECT_EQ(picked.day, 12);
}

TEST_F(SheetView, EscapeInThePickerClosesOnlyThePicker) {
    open();
    editor_->showArtworkCatalog();
    QCoreApplication::processEvents();
    QQuickItem* search = item("catalogSearch");
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->hasActiveFocus()) << "typing starts in the search at once";
    key(Qt::Key_Escape);
    QCoreApplication::processEvents();
    // A single Escape must be used up by the picker. If it went on to the sheet, dismissals_ would
    // be 1.
    EXPECT_EQ(editor_->picker(), nullptr);
    EXPECT_EQ(dismissals_, 0);
    EXPECT_TRUE(editor_->customArtwork()) << "cancelling keeps the own picture";
}

// A catalog list that still moves when the picker closes makes rows in the view being dropped; they
// go with the view, before the picker, and none reads a picker that has gone.
TEST_F(SheetView, RowsMadeAfterThePickerClosedReadNoGonePicker) {
    open();
    window_->setHeight(420);  // a short list, with rows out of view
    editor_->showArtworkCatalog();
    QCoreApplication::processEvents();
    QQuickItem* rows = item("catalogRows");
    ASSERT_TRUE(rows);
    rows->setProperty("cacheBuffer", 0);  // no row is made before it comes into view
    QCoreApplication::processEvents();
    editor_->picker()->cancel();
    // The list settles at its end after the view was dropped, and only then is what was dropped deleted.
    rows->setProperty("contentY", rows->property("contentHeight").toDouble() - rows->height());
    // Deferred deletes are sent by name because a plain processEvents() can leave them waiting.
    // They run here while warnings_ is still in place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editor_->picker(), nullptr);
}

}  // namespace
}  // namespace hushtally

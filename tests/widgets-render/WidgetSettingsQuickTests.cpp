/*
 * Drives the widget window and its settings dialog with simulated mouse and key events, and checks
 * what is asked of the host and what is shown. showWidget() and showSettings() build the two
 * windows, named() finds items in them by object name, and choose() picks from a combo. One test
 * follows a choice from the hold through the dialog's saved values to the widget's title; the
 * other checks that Escape closes the popup in front. Both run the event loop between steps,
 * because loading, exposure and popups finish later.
 */
#include "WidgetPictureSupport.h"

#include "widgets/ConfiguredContent.h"
#include "widgets/WidgetSettingsModel.h"
#include "widgets/WidgetViewModel.h"
#include "widgets/WidgetsModule.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace hushtally {
namespace {

// What a widget window asks of the host, counted.
class CountingActions : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    Q_PROPERTY(QVariantList families READ families CONSTANT)
    Q_PROPERTY(bool configurable READ configurable CONSTANT)

public:
    QVariantMap texts() const { return {{QStringLiteral("edit"), QStringLiteral("编辑小组件")}}; }
    QVariantList families() const { return {QStringLiteral("small")}; }
    bool configurable() const { return true; }
    // The one request the tests check; the other slots accept their calls and do nothing.
    int edits = 0;

public slots:
    void edit() { ++edits; }
    void resize(const QString&) {}
    void remove() {}
    void openPicker() {}
    void move(int, int) {}
};

// Repeater's items are visual children only: the search walks the item tree.
QQuickItem* namedIn(QQuickItem* item, const QString& name) {
    // Depth first with the parent before its children, so of several items with one name the first
    // in tree order wins. No match gives null, which the tests also use to show that a choice is
    // absent.
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = namedIn(child, name)) return found;
    }
    return nullptr;
}

QQuickItem* named(QQuickView& view, const char* name) { return namedIn(view.rootObject(), QLatin1String(name)); }

void choose(QQuickView& view, const char* combo, int index) {
    QQuickItem* item = named(view, combo);
    ASSERT_NE(item, nullptr) << combo;
    // Emits the combo's signal directly, as a pick from its list would, so the list need not be
    // opened.
    QMetaObject::invokeMethod(item, "activated", Q_ARG(int, index));
}

// A widget's window as the host shows it.
std::unique_ptr<QQuickView> showWidget(QQmlEngine& engine, WidgetViewModel& widget, CountingActions& actions) {
    auto window = std::make_unique<QQuickView>(&engine, nullptr);
    window->setResizeMode(QQuickView::SizeRootObjectToView);
    // Initial properties are applied when the root object is created, so they have to be set
    // before the source. Both hold plain pointers, and the caller keeps the objects alive.
    window->setInitialProperties({{QStringLiteral("view"), QVariant::fromValue(&widget)},
                                  {QStringLiteral("actions"), QVariant::fromValue(&actions)}});
    window->setSource(QUrl(QStringLiteral("qrc:/Hushtally/Widgets/HostWindow.qml")));
    window->resize(170, 170);
    window->show();
    return window;
}

// The settings dialog the host opens for a widget.
std::unique_ptr<QQuickView> showSettings(QQmlEngine& engine, WidgetSettingsModel& settings) {
    auto dialog = std::make_unique<QQuickView>(&engine, nullptr);
    dialog->setResizeMode(QQuickView::SizeRootObjectToView);
    dialog->setInitialProperties({{QStringLiteral("settings"), QVariant::fromValue(&settings)}});
    dialog->setSource(QUrl(QStringLiteral("qrc:/Hushtally/Widgets/WidgetSettings.qml")));
    dialog->resize(420, 300);
    dialog->show();
    return dialog;
}

TEST(WidgetSettingsQuick, HoldingABandWidgetOpensItsSettingsAndAChosenHeadphoneIsStoredAndShown) {
    const QString& container = testing::widgetFixture;
    const auto calendar = testing::berlin();
    const Date now = testing::fixtureNow();
    // Declared before the windows, as are the widget, the actions and the settings: locals are
    // destroyed in reverse order, so each window goes before what it points at.
    QQmlEngine engine;
    WidgetsModule::registerModule(engine);

    QJsonObject stored = WidgetConfiguration::initialValues(WidgetKind::todayBand);
    WidgetViewModel widget(WidgetKind::todayBand, WidgetFamily::small);
    widget.setLanguage(testing::sourceLanguage());
    CountingActions actions;
    const auto shown = showWidget(engine, widget, actions);
    QQuickView& window = *shown;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // A click is not a hold.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(85, 85));
    // Gives a late request time to arrive before the count is checked to be still zero.
    QTest::qWait(50);
    EXPECT_EQ(actions.edits, 0);
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(85, 85));
    // Keeps the button down with the event loop running, so that a hold can be noticed before the
    // release.
    QTest::qWait(1200);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(85, 85));
    // Exactly one: neither the long press nor its release may ask a second time.
    ASSERT_EQ(actions.edits, 1);

    // The dialog the host opens for it.
    WidgetSettingsModel settings(WidgetKind::todayBand, stored, container, testing::sourceLanguage());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.loading(); }, 5000));
    // Stays empty until the signal comes, which tells no save at all from a save of empty values.
    std::optional<QJsonObject> saved;
    QObject::connect(&settings, &WidgetSettingsModel::saved, [&](const QJsonObject& values) { saved = values; });
    const auto shownDialog = showSettings(engine, settings);
    QQuickView& dialog = *shownDialog;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(named(dialog, "choice-headphone"), nullptr) << "offered only for a chosen headphone";
    // The third style has to bring in the headphone choice that was absent a moment ago; the wait
    // lets the dialog create it before it is looked up.
    choose(dialog, "choice-style", 2);
    QTest::qWait(50);
    choose(dialog, "choice-headphone", 0);
    QQuickItem* save = named(dialog, "save");
    ASSERT_NE(save, nullptr);
    // The button's centre is in its own coordinates, while the click needs the window's: a button
    // of 80 × 30 whose corner is at (300, 250) is clicked at (340, 265).
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, save->mapToScene(QPointF(save->width() / 2, save->height() / 2)).toPoint());
    // Nothing waits here: the signal has to have come by the time the click returns.
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->value(QStringLiteral("headphone")).toObject(),
              (QJsonObject{{"id", "usb:studio-phones"}, {"name", "Studio Phones"}}));

    // The widget with its new values shows the chosen headphone.
    widget.setConfiguration(*saved);
    // The entry is built from the values the dialog saved, so the check covers that the content
    // source can read them back.
    const auto timeline = ConfiguredContent::source(WidgetKind::todayBand, *saved, container, calendar).timeline(now, calendar);
    widget.setEntry(timeline.entries.front(), "Europe/Berlin");
    EXPECT_EQ(widget.content().value(QStringLiteral("title")).toString(), QStringLiteral("Studio Phones"));
    EXPECT_EQ(widget.content().value(QStringLiteral("rangeLabel")).toString(), QStringLiteral("今天"));
}

// Escape closes what opens in front, and only it: the widget's menu, opened by a right click, and the
// list of a settings choice, opened by a click, with its settings still open behind it.
TEST(WidgetSettingsQuick, EscapeClosesTheMenuAndTheChoicesList) {
    QQmlEngine engine;
    WidgetsModule::registerModule(engine);
    WidgetViewModel widget(WidgetKind::todayBand, WidgetFamily::small);
    widget.setLanguage(testing::sourceLanguage());
    CountingActions actions;
    WidgetSettingsModel settings(WidgetKind::todayBand, WidgetConfiguration::initialValues(WidgetKind::todayBand),
                                 testing::widgetFixture, testing::sourceLanguage());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.loading(); }, 5000));
    const auto window = showWidget(engine, widget, actions);
    const auto dialog = showSettings(engine, settings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()) && QTest::qWaitForWindowExposed(dialog.get()));
    // A popup's "opened" turns true once its enter transition is done, and "visible" stays true
    // until its exit transition is over. Waiting for the first before Escape and for the end of
    // the second after it keeps both checks clear of the transitions. A popup that was not found
    // counts as not open, so isShown() is reached only with a real one.
    const auto isOpen = [](const QObject* popup) { return popup && popup->property("opened").toBool(); };
    const auto isShown = [](const QObject* popup) { return popup->property("visible").toBool(); };

    // On a desktop the click makes its window the active one, which hears the keys; here the test does.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseClick(window.get(), Qt::RightButton, {}, QPoint(85, 85));
    // A menu is a popup and not an item, so namedIn() would not meet it; the search goes through
    // the object tree instead.
    QObject* menu = window->rootObject()->findChild<QObject*>(QStringLiteral("widgetMenu"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return isOpen(menu); }, 5000)) << "a right click opens the menu";
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isShown(menu); }, 2000)) << "Escape closes the menu";

    QQuickItem* choice = named(*dialog, "choice-style");
    ASSERT_NE(choice, nullptr);
    // Key events are meant for the active window, so the activation moves from the widget to the
    // dialog before the second Escape.
    dialog->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTest::mouseClick(dialog.get(), Qt::LeftButton, {}, choice->mapToScene(QPointF(choice->width() / 2, choice->height() / 2)).toPoint());
    // The list is reached through the combo's own property, as it is no visual child of the combo.
    auto* list = choice->property("popup").value<QObject*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return isOpen(list); }, 5000)) << "a click opens the choice's list";
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isShown(list); }, 2000)) << "Escape closes the list";
    EXPECT_TRUE(dialog->isVisible()) << "and leaves the settings open";
}

}  // namespace
}  // namespace hushtally

#include "WidgetSettingsQuickTests.moc"

/*
 * Loads the headphone name view with a real model and a fixed battery source, and checks that the
 * badge moves from beside the name to below it when the width runs short.
 */
#include "kit/KitModule.h"
#include "kit/MacBatteryBadge.h"
#include "kit/MacHeadphoneNameModel.h"
#include "kit/support/QtWarningsFail.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

// Answers with the same two levels for whatever device is asked about, so the badge has content
// without real hardware.
class TwoBuds : public BatteryStateSource {
public:
    HeadphoneBatteryDisplay::State displayState(const HeadphoneBatteryDisplay::Device&) override {
        return {{{HeadphoneBattery::Part::left, 40}, {HeadphoneBattery::Part::right, 90}}, false};
    }
};

TEST(MacHeadphoneNameView, BadgeBesideTheNameOrBelowIt) {
    const testing::QtWarningsFail warnings;
    TwoBuds states;
    EventHub hub;
    const auto defaults = UserDefaults::inMemory();
    // The model is given its sources by reference and is itself lent to the engine; this order of
    // declaration destroys the view and engine first, then the model, then the sources.
    MacHeadphoneNameModel model(states, hub, *defaults);
    PreviewHeadphone headphone;
    headphone.id = "key";
    headphone.modelName = "Desk Phones";
    model.setHeadphone(headphone);

    QQmlEngine engine;
    Kit::registerModule(engine);
    // Must be set before the component is created, because the QML binds to nameModel by name.
    engine.rootContext()->setContextProperty(QStringLiteral("nameModel"), &model);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Hushtally.Kit\nMacHeadphoneName { model: nameModel; width: 400 }",
                      QUrl(QStringLiteral("qrc:/test/Name.qml")));
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(view) << component.errorString().toStdString();
    auto* badge = view->findChild<MacBatteryBadge*>();
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->levels().size(), 2) << "shown once created";
    EXPECT_TRUE(badge->isVisible());
    EXPECT_GT(badge->x(), 0);
    const double besideHeight = view->implicitHeight();

    // Too narrow for name and badge together: the badge returns to the left edge on a lower line,
    // and the view grows taller.
    view->setWidth(60);
    EXPECT_EQ(badge->x(), 0);
    EXPECT_GT(badge->y(), 0);
    EXPECT_GT(view->implicitHeight(), besideHeight);
}

}  // namespace
}  // namespace hushtally

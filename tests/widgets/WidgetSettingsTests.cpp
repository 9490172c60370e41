/*
 * Drives the model behind a widget's settings dialog without showing the dialog. A model starts
 * from a kind and its stored values, receives the headphones on offer through setEntities, and
 * lists its parameters as maps with a key and a current index. Choices are made by index and
 * change the values in memory, and save() hands these out through the saved signal. The tests also
 * fix what happens to stored values that no longer fit.
 */
#include "WidgetTestSupport.h"

#include "widgets/WidgetSettingsModel.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::chinese;

// The order matters, as the tests choose and expect headphones by their index here: 0 is Phones A
// and 1 is Phones B.
const std::vector<EntityValue> bandHeadphones{{"a", "Phones A"}, {"b", "Phones B"}};

// Finds a parameter's map by its key. A key that isn't listed gives an empty map, whose current
// value reads as 0.
QVariantMap parameter(const WidgetSettingsModel& model, const QString& key) {
    for (const auto& each : model.parameters()) {
        if (each.toMap().value(QStringLiteral("key")).toString() == key) return each.toMap();
    }
    return {};
}

// Keeps the order in which the model lists its parameters, so the tests check the order as well as
// the selection.
QStringList keys(const WidgetSettingsModel& model) {
    QStringList found;
    for (const auto& each : model.parameters()) found.append(each.toMap().value(QStringLiteral("key")).toString());
    return found;
}

TEST(WidgetSettingsModel, TheBandOffersItsHeadphoneAndRangeOnceAChosenHeadphoneIsTheStyle) {
    WidgetSettingsModel model(WidgetKind::todayBand, WidgetConfiguration::initialValues(WidgetKind::todayBand), std::nullopt, chinese());
    model.setEntities(bandHeadphones);
    EXPECT_EQ(keys(model), QStringList{QStringLiteral("style")});
    // Index 2 is the style stored as selectedHeadphone, and only that style brings in the other
    // two parameters.
    model.choose(QStringLiteral("style"), 2);
    EXPECT_EQ(keys(model), (QStringList{QStringLiteral("style"), QStringLiteral("headphone"), QStringLiteral("range")}));
    // No headphone is preselected: -1 means no choice, while 0 would be the first headphone.
    EXPECT_EQ(parameter(model, QStringLiteral("headphone")).value(QStringLiteral("current")).toInt(), -1);
    model.choose(QStringLiteral("headphone"), 1);
    std::vector<QJsonObject> saved;
    // Connected before save(), because a signal emitted earlier would be missed. Collecting the
    // values in a list also shows that it is emitted just once.
    QObject::connect(&model, &WidgetSettingsModel::saved, [&](const QJsonObject& values) { saved.push_back(values); });
    model.save();
    ASSERT_EQ(saved.size(), 1u);
    const auto& values = saved.front();
    EXPECT_EQ(values.value(QStringLiteral("headphone")).toObject(), (QJsonObject{{"id", "b"}, {"name", "Phones B"}}));
    EXPECT_EQ(values.value(QStringLiteral("style")).toString(), QStringLiteral("selectedHeadphone"));
    // The test never chooses a range, so this is the default, written out with the chosen values.
    EXPECT_EQ(values.value(QStringLiteral("range")).toString(), QStringLiteral("today"));
}

TEST(WidgetSettingsModel, StoredChoicesAreShownThroughTheQuery) {
    struct Case {
        const char* name;
        WidgetKind kind;
        QJsonObject stored;
        const char* key;
        int current;
    };
    const QJsonObject gone{{"id", "gone"}, {"name", "Old Phones"}};
    // Headphones are matched by id alone: b is found at index 1 although it was stored under
    // another name. Values are matched by case, and one that isn't recognised falls back to the
    // kind's own default, which is total at index 3 for the archive and today at index 0 for the
    // band.
    const std::vector<Case> cases = {
        {"a headphone that left shows no choice", WidgetKind::todayBand,
         {{"style", "selectedHeadphone"}, {"headphone", gone}}, "headphone", -1},
        {"a present headphone", WidgetKind::todayBand,
         {{"style", "selectedHeadphone"}, {"headphone", QJsonObject{{"id", "b"}, {"name", "Renamed"}}}}, "headphone", 1},
        {"the archive without a headphone: the automatic choice", WidgetKind::archive, {{"range", "total"}}, "device", 0},
        {"a stored \"Today\" reads as unset: the archive's total", WidgetKind::archive, {{"range", "Today"}}, "range", 3},
        {"the band's unknown range reads as today", WidgetKind::todayBand,
         {{"style", "selectedHeadphone"}, {"range", "year"}}, "range", 0},
        {"the spotlight's default metric", WidgetKind::spotlight, {}, "metric", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetSettingsModel model(c.kind, c.stored, std::nullopt, chinese());
        // The archive's list begins with an automatic entry, so its index 0 means automatic. The
        // band has no such entry, and its index 0 is a headphone.
        model.setEntities(c.kind == WidgetKind::archive ? std::vector<EntityValue>{{"auto", "auto"}, {"a", "Phones A"}} : bandHeadphones);
        EXPECT_EQ(parameter(model, QString::fromLatin1(c.key)).value(QStringLiteral("current")).toInt(), c.current);
    }
}

TEST(WidgetSettingsModel, SavingLeavesTheValuesItDidNotTouch) {
    // A gone headphone keeps its id when another parameter is edited: the provider, not the dialog,
    // decides what a missing headphone means.
    const QJsonObject stored{{"style", "selectedHeadphone"}, {"headphone", QJsonObject{{"id", "gone"}, {"name", "Old"}}}};
    WidgetSettingsModel model(WidgetKind::todayBand, stored, std::nullopt, chinese());
    model.setEntities(bandHeadphones);
    model.choose(QStringLiteral("range"), 1);
    // An index outside the choices is ignored, so the week chosen just before stays.
    model.choose(QStringLiteral("range"), 99);
    // The dialog shows a gone headphone as no choice, yet its stored value is still there: being
    // absent from the list doesn't clear it.
    EXPECT_EQ(model.values().value(QStringLiteral("headphone")).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("gone"));
    EXPECT_EQ(model.values().value(QStringLiteral("range")).toString(), QStringLiteral("week"));
}

}  // namespace
}  // namespace hushtally

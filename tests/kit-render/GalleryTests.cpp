// Every kit component drawn with the demo's headphones, for a person to look at (kit-gallery folder of
// the build). The checks only make sure each piece drew.
#include "kit-render/RenderSupport.h"

#include "kit/MacHeadphoneNameModel.h"
#include "kit/MacTheme.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "preview/ListeningPreview.h"

#include <QColor>

namespace hushtally {
namespace {

using HeadphoneBattery::Level;
using HeadphoneBattery::Part;

// Fixed battery states by headphone key: the demo has no batteries.
class GalleryBatteries : public BatteryStateSource {
public:
    // The device argument is ignored: the answer depends on how many calls came before, so the
    // order in which the name models ask decides which headphone gets which state.
    HeadphoneBatteryDisplay::State displayState(const HeadphoneBatteryDisplay::Device&) override {
        const std::vector<HeadphoneBatteryDisplay::State> states{
            {{{Part::headset, 64}}, false},
            {{{Part::left, 15}, {Part::right, 80}, {Part::chargingCase, 50}}, false},
            {{{Part::left, 72}, {Part::right, 35}, {Part::chargingCase, 60}}, true},
        };
        // The index wraps round the three states: calls 0, 1 and 2 get the headset, the low left
        // bud and the third state, whose flag is true, and call 3 starts again with the headset.
        // One more read in a model shifts the states that follow.
        return states[next_++ % states.size()];
    }

private:
    // Counts the calls of every model that shares this object; the gallery hands one object to all
    // its name models, so they draw from a single sequence.
    std::size_t next_ = 0;
};

// Listening on the demo's own day: the demo is fixed in time, so the pictures do not change with the
// day the test runs.
double secondsOnDemoDay(const ListeningPreview& demo, const std::vector<ListeningRecord>& records) {
    // Midnight comes from the demo's own calendar and its own now, so neither the machine's clock
    // nor its time zone setting is consulted here.
    const Date dayStart = demo.calendar().startOfDay(demo.now());
    double total = 0;
    for (const auto& record : records) {
        // A record belongs to the day by its start alone and then counts with its full length. One
        // from 23:50 to 00:20 adds nothing to the day it ends in, and one that starts just before
        // now is not cut off at now.
        if (record.start >= dayStart && record.start <= demo.now()) total += record.end.timeIntervalSince(record.start);
    }
    return total;
}

TEST(KitGallery, DemoComponents) {
    // Declared first and so destroyed last, which keeps it alive while the scene, the models and
    // their sources are torn down.
    const testing::WarningsFail warnings;
    const ListeningPreview demo = ListeningPreview::demo();
    // The battery source, the hub and the defaults are declared ahead of the models built with
    // them, so they are destroyed after those models.
    GalleryBatteries batteries;
    EventHub hub;
    const auto defaults = UserDefaults::inMemory();
    // Gives the last demo headphone the rings style while the others have nothing stored, so the
    // picture can show both. It is stored before the models are built, and back() needs a demo
    // with at least one headphone.
    ASSERT_TRUE(defaults->set("mac.headphoneBatteryStyle." + demo.headphones().back().id, std::string("rings")));

    // The scene gets raw pointers to these models. Holding them by unique_ptr keeps their
    // addresses when the vector grows, and declaring them before the scene makes them outlive it.
    std::vector<std::unique_ptr<MacHeadphoneNameModel>> names;
    QVariantList headphones;
    for (const auto& headphone : demo.headphones()) {
        names.push_back(std::make_unique<MacHeadphoneNameModel>(batteries, hub, *defaults));
        names.back()->setHeadphone(headphone);
        headphones.push_back(QVariantMap{{"model", QVariant::fromValue<QObject*>(names.back().get())},
                                         {"tint", MacTheme::color(headphone.accentColor())}});
    }
    // Without listening on the demo's day the health tile would show a zero duration and the
    // picture would say little, so the test stops here.
    ASSERT_GT(secondsOnDemoDay(demo, demo.healthRecords()), 0);
    // The keys are the names the QML text reads, such as gallery.healthSeconds; renaming one here
    // means renaming it there too.
    const QVariantMap gallery{{"headphones", headphones},
                              {"healthSeconds", secondsOnDemoDay(demo, demo.healthRecords())},
                              {"macSeconds", secondsOnDemoDay(demo, demo.macRecords())}};

    // The column is 760 - 32 = 728 wide. The headphone cards differ by index: the first is the
    // hero, the second is selected, and the durations go up by half an hour from 3725 s (1:02:05),
    // to 5525 s for the second.
    const testing::Scene scene(R"(
import QtQuick
import Hushtally.Kit
Window {
    width: 760; height: 560; color: Theme.background
    Column {
        x: 16; y: 16; width: parent.width - 32; spacing: 12
        MacCardGrid {
            objectName: "metrics"
            width: parent.width
            columns: [4, 2, 1]
            MetricCard { title: "今日收听"; isDuration: true; seconds: gallery.healthSeconds; tint: Theme.sourceColor("health"); detail: "健康 App"; bars: [3, 5, 2, 8, 6, 9, 4, 7] }
            MetricCard { title: "Mac"; isDuration: true; seconds: gallery.macSeconds; tint: Theme.sourceColor("mac"); bars: [1, 0, 4] }
            MetricCard { title: "平均音量"; value: "72"; unit: "dB"; tint: Theme.sourceColor("manual"); detail: "一句较长的说明文字，用来看两行是否保留" }
            MetricCard { title: "无数据"; isDuration: true; tint: Theme.ice }
        }
        MacCardGrid {
            objectName: "headphones"
            width: parent.width
            columns: [3, 2, 1]
            Repeater {
                model: gallery.headphones
                CardSurface {
                    required property var modelData
                    required property int index
                    style: index === 0 ? "headphoneHero" : "headphone"
                    selected: index === 1
                    tint: modelData.tint
                    implicitHeight: 120
                    MacHeadphoneName {
                        x: 16; y: 16; width: parent.width - 32
                        model: modelData.model
                        tint: "white"
                    }
                    DurationFigure { x: 16; y: 70; seconds: 3725 + index * 1800; color: modelData.tint }
                }
            }
        }
        Row {
            spacing: 12
            Repeater {
                model: ["metric", "panel", "headphone", "headphoneHero"]
                CardSurface {
                    required property string modelData
                    width: 160; height: 90; style: modelData; tint: "#ff9f0a"; increasedContrast: modelData === "panel"
                    Text { x: 16; y: 16; text: modelData; color: Theme.frost; textFormat: Text.PlainText }
                    MiniBars { x: 16; y: 50; values: [0, 5, 10]; tint: "#ff9f0a" }
                }
            }
        }
    }
}
)",
                               {{QStringLiteral("gallery"), gallery}});
    // A scene that fails to load records a failure but cannot end the test from its constructor;
    // stopping here keeps item() from using a null window.
    ASSERT_TRUE(scene.window());
    const QImage image = scene.grab();
    testing::keep(image, QStringLiteral("gallery"));
    for (const char* grid : {"metrics", "headphones"}) {
        // An objectName that is not found gives an empty rectangle, so a renamed grid fails the
        // height check as well as the pixel count.
        const QRect area = scene.frameOf(grid);
        EXPECT_GT(area.height(), 100) << grid;
        int drawn = 0;
        for (int y = area.top(); y < area.bottom(); y += 2) {
            // Looks at every second pixel in both directions, about a quarter of the area. A pixel
            // counts when its three channel differences from the page background add up to more
            // than 30.
            for (int x = area.left(); x < area.right(); x += 2) drawn += testing::distance(image.pixel(x, y), MacTheme::background().rgb()) > 30;
        }
        EXPECT_GT(drawn, 500) << grid;
    }
}

}  // namespace
}  // namespace hushtally

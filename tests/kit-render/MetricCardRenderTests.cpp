// A metric tile's detail at the widths the Today page gives its tiles: a detail that wraps shows on
// two whole lines, one that fits keeps its line, and every tile keeps room for two.
#include "kit-render/RenderSupport.h"

namespace hushtally {
namespace {

TEST(MetricCardRender, ADetailThatWrapsShowsWhole) {
    const testing::WarningsFail warnings;
    const testing::Scene scene(R"qml(
import QtQuick
import Hushtally.Kit
Window {
    width: 480; height: 200; color: Theme.background
    Row {
        x: 16; y: 16; spacing: 12
        MetricCard { objectName: "long"; width: 205; title: "Durchschnittspegel"; value: "63"; unit: "dB(A)"; detail: "Apple Health · Pegelaufzeichnungen" }
        MetricCard { objectName: "short"; width: 205; title: "Tragevorgänge"; value: "6"; unit: "Mal"; detail: "Im Schnitt 37 Min. pro Mal" }
    }
}
)qml");
    ASSERT_TRUE(scene.window());
    testing::keep(scene.grab(), QStringLiteral("metric-card-details"));
    const auto detailOf = [&](const char* card) {
        const QQuickItem* found = scene.item(card);
        return found ? found->findChild<QQuickItem*>(QStringLiteral("metric-detail")) : nullptr;
    };
    const QQuickItem* wrapped = detailOf("long");
    const QQuickItem* single = detailOf("short");
    ASSERT_TRUE(wrapped && single);
    EXPECT_EQ(wrapped->property("lineCount").toInt(), 2);
    EXPECT_FALSE(wrapped->property("truncated").toBool()) << "no line elided";
    EXPECT_EQ(single->property("lineCount").toInt(), 1);
    EXPECT_NEAR(scene.item("long")->height(), scene.item("short")->height(), 1.0) << "tiles of a row line up";
}

}  // namespace
}  // namespace hushtally

/*
 * Tests the card grid at two levels. The layout functions are checked as plain arithmetic: measure
 * picks the column count and row heights, and height and frames derive the total and the card
 * rectangles from those rows. The QML item is then loaded without a window and must reach the same
 * geometry as its text and width change. Because no frame is drawn, the item tests have to call
 * settle after a change before they read positions.
 */
#include "kit/KitModule.h"
#include "kit/MacCardGrid.h"
#include "kit/MacCardGridLayout.h"

#include "kit/support/QtWarningsFail.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using MacCardGridLayout::Rows;

// A constant height leaves the width as the only thing that decides the columns.
double fixedHeight(int, double) { return 50; }

TEST(MacCardGridLayout, ColumnCountFollowsTheWidth) {
    const std::vector<int> pages{4, 2, 1};
    struct Case {
        double width;
        std::vector<int> columns;
        double minimumWidth;
        int count;
        double columnWidth;
    };
    // A count is taken when its columns, with gaps of 12 between them, are at least the minimum
    // wide: 4 * 172 + 3 * 12 = 724. At 723 four no longer fit, so two share (723 - 12) / 2 =
    // 355.5. One column is the last resort, even below the minimum or with no usable count listed.
    const std::vector<Case> cases{
        {724, pages, 172, 4, 172},     // equality admits four
        {723, pages, 172, 2, 355.5},
        {356, pages, 172, 2, 172},
        {355, pages, 172, 1, 355},
        {172, pages, 172, 1, 172},
        {100, pages, 172, 1, 100},
        {1000, {}, 172, 1, 1000},
        {1000, {0, -2, 3}, 172, 3, (1000 - 24) / 3.0},  // counts below 1 are passed over
        {1000, {0}, 172, 1, 1000},
        {540, {3, 2, 1}, 172, 3, 172},
        {539, {3, 2, 1}, 172, 2, 263.5},
    };
    for (const auto& c : cases) {
        const Rows rows = MacCardGridLayout::measure(c.width, c.columns, c.minimumWidth, 1, fixedHeight);
        EXPECT_EQ(rows.columns, c.count) << c.width;
        EXPECT_DOUBLE_EQ(rows.columnWidth, c.columnWidth) << c.width;
    }
}

TEST(MacCardGridLayout, RowsTakeTheirTallestCard) {
    const std::vector<double> heights{80, 120, 40, 60, 90};
    std::vector<double> offeredWidths;
    // The callback is asked for a card's height at the final column width, (400 - 12) / 2 = 194,
    // because wrapped text has no height until its width is known.
    const Rows rows = MacCardGridLayout::measure(400, {2, 1}, 172, 5, [&](int index, double width) {
        offeredWidths.push_back(width);
        return heights[static_cast<std::size_t>(index)];
    });
    EXPECT_EQ(rows, (Rows{2, 194, {120, 60, 90}}));
    EXPECT_EQ(offeredWidths, std::vector<double>(5, 194));
    EXPECT_DOUBLE_EQ(MacCardGridLayout::height(rows), 120 + 60 + 90 + 2 * 12);
    // Cards are stretched to their row, so the first is 120 high although it asked for 80. Rows
    // start at 0, 120 + 12 = 132 and 132 + 60 + 12 = 204.
    const std::vector<QRectF> expected{{0, 0, 194, 120},   {206, 0, 194, 120}, {0, 132, 194, 60},
                                       {206, 132, 194, 60}, {0, 204, 194, 90}};
    EXPECT_EQ(MacCardGridLayout::frames(rows, 5), expected);
}

TEST(MacCardGridLayout, EmptyAndOpenWidths) {
    // With no cards there are no rows, and the height must be 0, not a negative gap.
    const Rows empty = MacCardGridLayout::measure(500, {4, 2, 1}, 172, 0, fixedHeight);
    EXPECT_TRUE(empty.heights.empty());
    EXPECT_EQ(MacCardGridLayout::height(empty), 0);
    EXPECT_TRUE(MacCardGridLayout::frames(empty, 0).empty());
    // Without a proposed width the minimum of one column is used for measuring, which leaves room
    // for a single column.
    const double open = MacCardGridLayout::measuringWidth(std::nullopt, 172);
    EXPECT_EQ(open, 172);
    EXPECT_EQ(MacCardGridLayout::measure(open, {4, 2, 1}, 172, 3, fixedHeight).columns, 1);
}

using QmlWarningsFail = testing::QtWarningsFail;

// The caller owns the returned item and must keep the engine alive longer than it. A failed load
// is reported here and returns null, so callers still have to assert the result.
std::unique_ptr<QQuickItem> load(QQmlEngine& engine, const char* source) {
    QQmlComponent component(&engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/test/Grid.qml")));
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(object.release()));
}

void settle(QQuickItem& root) {
    // Polishing normally runs before a frame; without a window the test asks for it.
    QCoreApplication::processEvents();
    // Events are handled first, so that size changes they bring are included in the layout pass.
    for (MacCardGrid* grid : root.findChildren<MacCardGrid*>()) grid->ensurePolished();
}

TEST(MacCardGrid, GrowingTextMovesTheCardsAfterIt) {
    // Declared before the engine, so it is destroyed last and still exists while the items are
    // torn down.
    const QmlWarningsFail warnings;
    QQmlEngine engine;
    Kit::registerModule(engine);
    const auto root = load(engine, R"(
import QtQuick
import Hushtally.Kit
Item {
    width: 400
    property alias grid: grid
    MacCardGrid {
        id: grid
        width: parent.width
        columns: [2, 1]
        Text { objectName: "first"; text: "short"; wrapMode: Text.Wrap; font.pixelSize: 13 }
        Rectangle { objectName: "second"; implicitHeight: 30 }
        Rectangle { objectName: "third"; implicitHeight: 40 }
    }
})");
    ASSERT_TRUE(root);
    auto* grid = root->findChild<MacCardGrid*>();
    ASSERT_TRUE(grid);
    settle(*root);
    auto* first = root->findChild<QQuickItem*>(QStringLiteral("first"));
    auto* second = root->findChild<QQuickItem*>(QStringLiteral("second"));
    auto* third = root->findChild<QQuickItem*>(QStringLiteral("third"));
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(first->width(), 194);
    EXPECT_EQ(second->position(), QPointF(206, 0));
    // The height of the text depends on the font, so expectations are built from the measured
    // value and not from fixed numbers.
    const double shortRow = std::max(first->implicitHeight(), 30.0);
    EXPECT_EQ(third->position(), QPointF(0, shortRow + 12));

    first->setProperty("text", QString(QStringLiteral("many words that wrap onto several lines ")).repeated(6));
    settle(*root);
    EXPECT_GT(first->implicitHeight(), shortRow);
    EXPECT_EQ(third->y(), first->implicitHeight() + 12);
    // The rectangle asked for 30 but follows its row, which the wrapped text has made taller.
    EXPECT_EQ(second->height(), first->implicitHeight());
    EXPECT_EQ(grid->implicitHeight(), first->implicitHeight() + 12 + 40);

    // Two columns would now be (300 - 12) / 2 = 144 wide, too narrow, so the cards stack. The text
    // wraps anew at 300, which is why its height is read again after settling.
    root->setWidth(300);
    settle(*root);
    EXPECT_EQ(grid->columnCount(), 1);
    EXPECT_EQ(second->position(), QPointF(0, first->implicitHeight() + 12));
}

}  // namespace
}  // namespace hushtally

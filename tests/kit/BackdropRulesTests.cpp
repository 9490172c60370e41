#include "kit/BackdropRules.h"
#include "kit/MacWallpaperImage.h"
#include "kit/WallpaperBlur.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <limits>

namespace hushtally {
namespace {

TEST(MacPhotoWallpaper, ScrollProgress) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double offset;
        double height;
        double progress;
    };
    const std::vector<Case> cases{
        {0, 800, 0},     {280, 800, 0.5}, {700, 800, 1},  {5000, 800, 1}, {-50, 800, 0}, {-50, 0, 0},
        {0.5, 1, 0.5},   {3, 1, 1},       {0.5, 0, 0.5},  {nan, 800, 0},  {100, nan, 1}, {10, -100, 1},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(MacPhotoWallpaperRules::scrollProgress(c.offset, c.height), c.progress) << c.offset << " in " << c.height;
    }
}

TEST(MacPhotoWallpaper, ReducedMotionOrTransparencyDropTheScrolledLayer) {
    EXPECT_TRUE(MacPhotoWallpaperRules::showsScrolledLayer(false, false));
    EXPECT_FALSE(MacPhotoWallpaperRules::showsScrolledLayer(true, false));
    EXPECT_FALSE(MacPhotoWallpaperRules::showsScrolledLayer(false, true));
    EXPECT_EQ(MacPhotoWallpaperRules::scrimOpacity(false), 0.14);
    EXPECT_EQ(MacPhotoWallpaperRules::scrimOpacity(true), 0);
}

TEST(Aura, MovesOnlyWhenAnimatedUnreducedSeenAndActive) {
    struct Case {
        bool animates;
        bool reduceMotion;
        QWindow::Visibility visibility;
        bool applicationActive;
        bool moves;
    };
    const std::vector<Case> cases{
        {true, false, QWindow::Windowed, true, true},   {true, false, QWindow::Maximized, true, true},
        {true, false, QWindow::FullScreen, true, true}, {false, false, QWindow::Windowed, true, false},
        {true, true, QWindow::Windowed, true, false},   {true, false, QWindow::Windowed, false, false},
        {true, false, QWindow::Minimized, true, false}, {true, false, QWindow::Hidden, true, false},
    };
    const BackdropRules rules;
    for (const auto& c : cases) {
        EXPECT_EQ(rules.auraAnimates(c.animates, c.reduceMotion, c.visibility, c.applicationActive), c.moves)
            << c.animates << c.reduceMotion << c.visibility << c.applicationActive;
    }
}

TEST(MacPage, ColumnIsCentredUpTo1220) {
    const std::vector<std::tuple<double, double, double>> cases{
        // available width, column width, column x
        {2000, 1220, 390}, {1274, 1220, 27}, {1000, 946, 27}, {40, 0, 27},
    };
    for (const auto& [available, width, x] : cases) {
        EXPECT_EQ(MacPageLayout::columnWidth(available), width) << available;
        EXPECT_EQ(MacPageLayout::columnX(available), x) << available;
    }
}

TEST(WallpaperBlur, SigmaIsFivePercentOfTheShortSideAtFullStrength) {
    EXPECT_NEAR(WallpaperBlur::sigma(QSize(2560, 1707), 50), 42.675, 1e-9);
    EXPECT_NEAR(WallpaperBlur::sigma(QSize(2560, 1707), 110), 93.885, 1e-9);
    EXPECT_NEAR(WallpaperBlur::sigma(QSize(1707, 2560), 60), 51.21, 1e-9);
    EXPECT_EQ(WallpaperBlur::sigma(QSize(100, 100), 0), 0);
}

}  // namespace
}  // namespace hushtally

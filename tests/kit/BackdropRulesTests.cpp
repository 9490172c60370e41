/*
 * Checks the rules behind the page backdrop with tables of inputs and expected results: how far
 * the wallpaper has scrolled, when the aura may move, which renderers count as software, where the
 * page column sits and how strong the blur is. The rules are called directly with plain values, so
 * no window is needed. The tables hold the ordinary cases next to limits and invalid numbers.
 */
#include "kit/BackdropRules.h"
#include "kit/MacWallpaperImage.h"
#include "kit/SceneRenderer.h"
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
    // Progress is the offset divided by 70 percent of the height, kept between 0 and 1: 280 of 800
    // is 280 / 560 = 0.5. The divisor is at least 1, so 0.5 in a height of 1 stays 0.5, and a
    // zero, negative or NaN height does no harm. A NaN offset counts as 0.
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
    // Either setting is enough by itself to drop the layer.
    EXPECT_FALSE(MacPhotoWallpaperRules::showsScrolledLayer(true, false));
    EXPECT_FALSE(MacPhotoWallpaperRules::showsScrolledLayer(false, true));
    EXPECT_EQ(MacPhotoWallpaperRules::scrimOpacity(false), 0.14);
    EXPECT_EQ(MacPhotoWallpaperRules::scrimOpacity(true), 0);
}

TEST(Aura, MovesOnlyWhenAnimatedUnreducedOnAGpuSeenAndActive) {
    struct Case {
        bool animates;
        bool reduceMotion;
        bool software;
        QWindow::Visibility visibility;
        bool applicationActive;
        bool moves;
    };
    // Each row that must not move differs from a moving one in a single condition, so a failure
    // points to that condition. The last row shows that full screen does not make up for a
    // software renderer.
    const std::vector<Case> cases{
        {true, false, false, QWindow::Windowed, true, true},   {true, false, false, QWindow::Maximized, true, true},
        {true, false, false, QWindow::FullScreen, true, true}, {false, false, false, QWindow::Windowed, true, false},
        {true, true, false, QWindow::Windowed, true, false},   {true, false, false, QWindow::Windowed, false, false},
        {true, false, false, QWindow::Minimized, true, false}, {true, false, false, QWindow::Hidden, true, false},
        {true, false, true, QWindow::Windowed, true, false},   {true, false, true, QWindow::FullScreen, true, false},
    };
    const BackdropRules rules;
    // The message prints the inputs one after the other without spaces, in the order of the
    // arguments.
    for (const auto& c : cases) {
        EXPECT_EQ(rules.auraAnimates(c.animates, c.reduceMotion, c.software, c.visibility, c.applicationActive), c.moves)
            << c.animates << c.reduceMotion << c.software << c.visibility << c.applicationActive;
    }
}

TEST(Aura, OnlyASoftwareRasterizerCountsAsSoftware) {
    using Api = QSGRendererInterface::GraphicsApi;
    // Under OpenGL the renderer's name decides. The word LLVM alone must not count, since hardware
    // drivers print it too; "llvmpipe" does, also in the middle of a name.
    const std::vector<std::tuple<Api, QString, bool>> cases{
        {Api::OpenGL, QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)"), true},
        {Api::OpenGL, QStringLiteral("Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)"), true},
        {Api::OpenGL, QStringLiteral("softpipe"), true},
        {Api::OpenGL, QStringLiteral("Software Rasterizer"), true},
        {Api::OpenGL, QStringLiteral("Google SwiftShader"), true},
        {Api::OpenGL, QStringLiteral("D3D12 (Microsoft Basic Render Driver)"), true},
        {Api::Software, QString(), true},
        // GPUs, also those whose driver names the LLVM compiler, and virtual GPUs drawn by the host's.
        {Api::OpenGL, QStringLiteral("AMD Radeon RX 6700 XT (navi22, LLVM 15.0.7, DRM 3.49, 6.1.0-9-amd64)"), false},
        {Api::OpenGL, QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"), false},
        {Api::OpenGL, QStringLiteral("NVIDIA GeForce RTX 3060/PCIe/SSE2"), false},
        {Api::OpenGL, QStringLiteral("SVGA3D; build: RELEASE;  LLVM;"), false},
        {Api::OpenGL, QStringLiteral("virgl (AMD Radeon Graphics)"), false},
        {Api::Vulkan, QString(), false},
        {Api::OpenGL, QString(), false},
    };
    for (const auto& [api, renderer, software] : cases) EXPECT_EQ(drawsInSoftware(api, renderer), software) << renderer.toStdString();
}

TEST(MacPage, ColumnIsCentredUpTo1220) {
    // The width is what is left after 27 on both sides, at most 1220 and never below 0: 1000 - 54
    // = 946. Beyond 1274 the column is centred, so 2000 gives (2000 - 1220) / 2 = 390. The left
    // margin stays 27 even at 40, where half the space would be 20.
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
    // The short side times 0.05 times the strength in percent: 1707 * 0.05 = 85.35, and half of
    // that is 42.675. A strength above 100 is not capped, as the next line shows with 110.
    EXPECT_NEAR(WallpaperBlur::sigma(QSize(2560, 1707), 50), 42.675, 1e-9);
    EXPECT_NEAR(WallpaperBlur::sigma(QSize(2560, 1707), 110), 93.885, 1e-9);
    // The sides are swapped here, so the result shows that the shorter one is used whichever way
    // the picture stands.
    EXPECT_NEAR(WallpaperBlur::sigma(QSize(1707, 2560), 60), 51.21, 1e-9);
    EXPECT_EQ(WallpaperBlur::sigma(QSize(100, 100), 0), 0);
}

}  // namespace
}  // namespace hushtally

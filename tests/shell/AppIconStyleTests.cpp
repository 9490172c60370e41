/*
 * Checks how a stored icon style is read, and what is then drawn and handed to the application.
 * Stored values go through an in-memory defaults, applyAppIcon is watched through a recording
 * target in place of a desktop, and the drawings are judged by single pixels of the image
 * renderAppIconArtwork returns. Those pixel positions are computed from appIconTile, so a failure
 * in the geometry test should be looked at before one in the artwork tests.
 */
#include "platform/defaults/UserDefaults.h"
#include "shell/AppIconStyle.h"

#include <gtest/gtest.h>

#include <vector>

namespace hushtally {
namespace {

// Keeps one entry per call, so that a reset (an empty optional) can be told from no call at all.
class RecordingIconTarget final : public AppIconTarget {
public:
    std::vector<std::optional<QImage>> icons;
    void setApplicationIcon(const std::optional<QImage>& image) override { icons.push_back(image); }
};

// Matching is exact and case-sensitive: "Black" and the empty text read as classic, just as a
// missing value does.
TEST(AppIconStyle, StoredValuesReadExactly) {
    const struct {
        std::optional<std::string> stored;
        MacAppIconStyle style;
    } cases[] = {
        {std::nullopt, MacAppIconStyle::classic}, {"black", MacAppIconStyle::black},
        {"white", MacAppIconStyle::white},        {"Black", MacAppIconStyle::classic},
        {"WHITE", MacAppIconStyle::classic},      {"", MacAppIconStyle::classic},
    };
    for (const auto& c : cases) {
        // A store of its own for each case, or the text of one case would still be there for the
        // next.
        auto defaults = UserDefaults::inMemory();
        if (c.stored) {
            ASSERT_TRUE(defaults->set(AppIconStyles::storageKey, *c.stored));
        }
        EXPECT_EQ(AppIconStyles::stored(*defaults), c.style) << c.stored.value_or("(none)");
    }
}

// The side is 0.81 of the size (58 × 0.81 = 46.98) and the radius 0.234375 of the side (414.72 ×
// 0.234375 = 97.2). At 58 the radius comes to 11.0109, hence the wider tolerance.
TEST(AppIconStyle, TileGeometry) {
    EXPECT_NEAR(appIconTile(58).side, 46.98, 1e-9);
    EXPECT_NEAR(appIconTile(58).cornerRadius, 11.01, 0.01);
    EXPECT_NEAR(appIconTile(512).side, 414.72, 1e-9);
    EXPECT_NEAR(appIconTile(512).cornerRadius, 97.2, 1e-9);
}

TEST(AppIconStyle, ClassicResetsAndOthersRenderAtScaleTwo) {
    RecordingIconTarget target;
    applyAppIcon(MacAppIconStyle::classic, target);
    applyAppIcon(MacAppIconStyle::black, target);
    ASSERT_EQ(target.icons.size(), 2u);
    EXPECT_FALSE(target.icons[0]);
    ASSERT_TRUE(target.icons[1]);
    // 512 at scale 2 gives 1024 pixels a side.
    EXPECT_EQ(target.icons[1]->size(), QSize(1024, 1024));
}

// Pixels of the artwork at the two sizes the settings row and the running icon use: outside the
// tile transparent, the tile's fill at its edge, the glyph's tint at the glyph.
TEST(AppIconStyle, ArtworkPixels) {
    for (const double size : {58.0, 512.0}) {
        // At size 58 the side is 46.98 and the margin 5.51, so (1, 1) lies outside the tile, the
        // edge point is (29, 7) and the glyph point (19, 34).
        const double tileSide = appIconTile(size).side;
        const double margin = (size - tileSide) / 2;
        const QPoint outside(1, 1);
        const QPoint tileEdge(static_cast<int>(size / 2), static_cast<int>(margin + 2));
        // The left ear cup of the glyph sits in the lower left of the glyph's frame.
        const QPoint glyph(static_cast<int>(margin + tileSide * 0.29), static_cast<int>(margin + tileSide * 0.62));
        const struct {
            MacAppIconStyle style;
            QColor fill;
            QColor tint;
        } cases[] = {
            {MacAppIconStyle::black, Qt::black, Qt::white},
            {MacAppIconStyle::white, Qt::white, QColor(18, 20, 23)},
        };
        for (const auto& c : cases) {
            // Scale 1 makes one unit one pixel, so the points computed above index the image
            // directly.
            const QImage image = renderAppIconArtwork(c.style, size, 1);
            ASSERT_EQ(image.width(), static_cast<int>(size));
            EXPECT_EQ(image.pixelColor(outside).alpha(), 0) << size;
            EXPECT_EQ(image.pixelColor(tileEdge).rgb(), c.fill.rgb()) << size;
            EXPECT_EQ(image.pixelColor(glyph).rgb(), c.tint.rgb()) << size;
        }
        // Classic without an installed icon: the black tile lit by the aura, with the white glyph.
        const QImage classic = renderAppIconArtwork(MacAppIconStyle::classic, size, 1);
        EXPECT_EQ(classic.pixelColor(outside).alpha(), 0);
        const QColor lit = classic.pixelColor(static_cast<int>(margin + tileSide * 0.3), static_cast<int>(margin + tileSide * 0.12));
        EXPECT_GT(lit.blue(), 80) << size;
        EXPECT_GT(lit.blue(), lit.red()) << size;
        EXPECT_EQ(classic.pixelColor(glyph).rgb(), QColor(Qt::white).rgb()) << size;
    }
}

TEST(AppIconStyle, ClassicShowsTheInstalledIconWhenThereIsOne) {
    QImage installed(10, 20, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    installed.fill(Qt::red);
    const QImage image = renderAppIconArtwork(MacAppIconStyle::classic, 58, 1, installed);
    // Fitted with its aspect ratio kept: 29 × 58 in the middle.
    EXPECT_EQ(image.pixelColor(29, 29).rgb(), QColor(Qt::red).rgb());
    // The fitted icon covers x from 14.5 to 43.5, so x = 5 is in the empty strip beside it.
    EXPECT_EQ(image.pixelColor(5, 29).alpha(), 0);
}

TEST(AppIconStyle, TitlesFollowTheOrder) {
    std::vector<QString> titles;
    for (const auto style : AppIconStyles::allCases) titles.push_back(AppIconStyles::title(style));
    EXPECT_EQ(titles, (std::vector<QString>{"默认", "黑色", "白色"}));
}

}  // namespace
}  // namespace hushtally

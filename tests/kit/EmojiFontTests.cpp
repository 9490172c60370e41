#include "kit/MacTheme.h"
#include "models/ListeningMood.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

// Pixels of clear colour (not grey, not nearly black or white) in a mood drawn with the font: a
// colour emoji has many, an empty box or a text font's outline none.
int colouredPixels(const QFont& font, const QString& text) {
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QFont sized = font;
        sized.setPixelSize(32);
        painter.setFont(sized);
        painter.drawText(image.rect(), Qt::AlignCenter, text);
    }
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.hsvSaturation() > 90 && colour.value() > 60) ++count;
        }
    }
    return count;
}

// Every mood the calendar's stickers and the Today headline show comes out in colour from the emoji
// font; the text font alone draws most of them as outlines, which is why they name the emoji font.
TEST(EmojiFont, EveryMoodDrawsInColour) {
    ASSERT_TRUE(QFontDatabase::hasFamily(MacTheme::emojiFamily())) << "scripts/install-deps installs fonts-noto-color-emoji";
    const QFont emoji(MacTheme::emojiFamily());
    int outlinedByTheTextFont = 0;
    for (const ListeningMood mood : ListeningMoods::allCases) {
        const QString text = QString::fromUtf8(ListeningMoods::rawValue(mood));
        SCOPED_TRACE(text.toStdString());
        EXPECT_GT(colouredPixels(emoji, text), 80);
        if (colouredPixels(QFont(QStringLiteral("DejaVu Sans")), text) < 20) ++outlinedByTheTextFont;
    }
    EXPECT_GT(outlinedByTheTextFont, 8);
}

}  // namespace
}  // namespace hushtally

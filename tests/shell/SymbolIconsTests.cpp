// The symbol table's icons have our own drawings behind them, for desktops whose theme lacks them.
#include "platform/SymbolNames.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

struct Coverage {
    double drawn = 0;        // share of the pixels that are drawn (not transparent)
    double meanGray = 0;     // of the drawn pixels
};

Coverage coverage(const QImage& image) {
    int drawn = 0;
    double gray = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) <= 128) continue;
            ++drawn;
            gray += qGray(image.pixel(x, y));
        }
    }
    return {double(drawn) / (image.width() * image.height()), drawn ? gray / drawn : 0};
}

// Every icon the table names has a drawing of ours that renders: some of the square drawn, not all,
// in a light colour that reads on the dark window.
TEST(SymbolNames, EveryIconHasADrawingThatRenders) {
    const QString folder = SymbolNames::fallbackIconFolder();
    const QStringList names = SymbolNames::allIconNames();
    // The drawings side by side on the window's background, for a person to look at.
    QImage strip(48 * static_cast<int>(names.size()), 48, QImage::Format_ARGB32);
    strip.fill(QColor("#121418"));
    QPainter painter(&strip);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".svg");
        ASSERT_TRUE(QFile::exists(path));
        const QImage image = QIcon(path).pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(48, 48));
        const Coverage covered = coverage(image);
        EXPECT_GT(covered.drawn, 0.08);
        EXPECT_LT(covered.drawn, 0.8);
        EXPECT_GT(covered.meanGray, 180);
        painter.drawImage(48 * static_cast<int>(names.indexOf(name)), 0, image);
    }
    painter.end();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(HUSHTALLY_SCREENSHOTS)));
    EXPECT_TRUE(strip.save(QStringLiteral(HUSHTALLY_SCREENSHOTS "/symbol-icons.png")));
}

}  // namespace
}  // namespace hushtally

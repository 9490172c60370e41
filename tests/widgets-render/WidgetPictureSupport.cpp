/*
 * Fixes the scene the widget picture tests draw in and judges what they drew. The moment, time
 * zone and language are constants, so a reference does not depend on the day or the machine's
 * settings. expectMatchesReference() stores the picture, loads its reference and hands both to
 * compare(), whose share of differing pixels decides the result.
 */
#include "WidgetPictureSupport.h"

#include "platform/Translations.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace hushtally::testing {

Calendar berlin() { return *Calendar::gregorian("Europe/Berlin"); }

Date fixtureNow() { return *berlin().date(DateComponents{.year = 2025, .month = 3, .day = 10, .hour = 14, .minute = 20}); }

WidgetLanguage sourceLanguage() {
    // The returned language points at these tables, so they have to outlive the call.
    static const FixedTranslations tables({});
    return WidgetLanguage{"zh-Hans", "zh-Hans", "zh-Hans", &tables};
}

WidgetPictureRenderer& renderer() {
    static WidgetPictureRenderer instance;
    return instance;
}

Comparison compare(const QImage& actual, const QImage& expected) {
    // Pictures of different sizes get the default share of 1, a sure mismatch, and a null
    // difference picture.
    if (actual.size() != expected.size()) return {};
    QImage difference(actual.size(), QImage::Format_ARGB32);
    difference.fill(Qt::black);
    qint64 differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            const int delta = std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                                        std::abs(qBlue(a) - qBlue(e)), std::abs(qAlpha(a) - qAlpha(e))});
            // The worst channel decides: red off by 41 counts the pixel, four channels off by 40
            // each do not.
            if (delta > 40) {
                ++differing;
                difference.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    }
    return {static_cast<double>(differing) / (actual.width() * actual.height()), difference};
}

void expectMatchesReference(const QString& name, const QImage& actual) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_FALSE(actual.isNull());
    const QDir outputs(QStringLiteral(HUSHTALLY_WIDGET_PICTURES));
    QDir().mkpath(outputs.path());
    actual.save(outputs.filePath(name + QStringLiteral("-actual.png")));
    const QString referencePath = QDir(QStringLiteral(HUSHTALLY_WIDGET_REFERENCES)).filePath(name + QStringLiteral(".png"));
    // An existing reference is left as it is; it has to be deleted before a new one can be
    // written.
    if (!QFile::exists(referencePath) && qEnvironmentVariableIsSet("HUSHTALLY_WRITE_REFERENCES")) actual.save(referencePath);
    const QImage expected(referencePath);
    ASSERT_FALSE(expected.isNull()) << "no reference " << referencePath.toStdString();
    const auto comparison = compare(actual, expected.convertToFormat(QImage::Format_ARGB32));
    comparison.difference.save(outputs.filePath(name + QStringLiteral("-diff.png")));
    // In a 170 × 170 picture, 28900 pixels, 288 may differ and 289 fail.
    EXPECT_LT(comparison.differingShare, 0.01);
}

}  // namespace hushtally::testing

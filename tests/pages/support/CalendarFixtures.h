#pragma once

#include "kit/HeadphoneArtwork.h"
#include "pages/MacMonthlyListeningCalendar.h"

#include <QBuffer>
#include <QImage>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace hushtally::testing {

// Waits until the month and its stickers are done; false after ten seconds.
inline bool settled(const MacMonthlyListeningCalendar& calendar) {
    return QTest::qWaitFor([&] { return !calendar.isLoadingMonth() && !calendar.isPreparingStickers(); }, 10000);
}

inline QImage filledImage(int width, int height, QColor color = Qt::red) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

inline QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A catalog whose products are the headphones named in `pictures`; each download answers on the next
// turn of the event loop, with the picture when one is given.
class FakeCatalog final : public HeadphoneArtworkSource {
public:
    std::map<std::string, std::optional<QImage>> pictures;  // by headphone id
    std::vector<QString> downloads;
    // While set, downloads wait in `held` until `release` answers them.
    bool hold = false;
    std::vector<std::function<void()>> held;

    void release() {
        auto answers = std::move(held);
        held.clear();
        for (auto& answer : answers) answer();
    }

    std::optional<Product> product(const PreviewHeadphone& headphone) override {
        if (!pictures.contains(headphone.id)) return std::nullopt;
        return Product{QString::fromStdString("https://catalog.invalid/" + headphone.id)};
    }
    std::optional<QImage> cachedImage(const Product&) override { return std::nullopt; }
    void image(const Product& product, ImageHandler done) override {
        downloads.push_back(product.imageAddress);
        const std::string id = product.imageAddress.section('/', -1).toStdString();
        std::optional<QImage> picture = pictures.contains(id) ? pictures.at(id) : std::nullopt;
        auto answer = [done = std::move(done), picture] { done(picture); };
        if (hold) {
            held.push_back(std::move(answer));
        } else {
            QTimer::singleShot(0, std::move(answer));
        }
    }
};

}  // namespace hushtally::testing

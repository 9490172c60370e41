#pragma once

#include "models/PreviewHeadphone.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace hushtally {

// What the artwork view needs of the catalog: the product a headphone stands for, its pictures at
// hand, and a download. The artwork store provides it in the application, a fake in tests.
class HeadphoneArtworkSource {
public:
    struct Product {
        QString imageAddress;

        friend bool operator==(const Product&, const Product&) = default;
    };
    using ImageHandler = std::function<void(std::optional<QImage> image)>;

    virtual ~HeadphoneArtworkSource() = default;
    virtual std::optional<Product> product(const PreviewHeadphone& headphone) = 0;
    virtual std::optional<QImage> cachedImage(const Product& product) = 0;
    // Calls `done` once on the main thread, with no image when the download failed.
    virtual void image(const Product& product, ImageHandler done) = 0;
};

// What the artwork view shows, first matching rule: the user's own photo, the catalog picture, the
// built-in asset, the headphone symbol; with the catalog status shown, a failure mark or a spinner
// while the catalog picture is missing.
struct ArtworkDisplay {
    enum class Kind { customImage, catalogImage, asset, symbol, failure, loading };

    Kind kind = Kind::symbol;
    QImage image;
    QString asset;
    QString symbol;
    QColor symbolColor;
};

// A finished download: the address it was for and the picture, if any came.
struct ArtworkResult {
    QString imageAddress;
    std::optional<QImage> image;
};

// The user's photo decoded within a bounded allocation; none when it is damaged or too large.
std::optional<QImage> decodedCustomArtwork(const PreviewHeadphone& headphone);

ArtworkDisplay artworkDisplay(const PreviewHeadphone& headphone, bool showsCatalogStatus,
                              const std::optional<ArtworkResult>& result, HeadphoneArtworkSource& source);

// The view's state: one download per product address; a result arriving for an address the view no
// longer shows, or after it went away, is dropped.
class HeadphoneArtworkModel : public QObject {
    Q_OBJECT

public:
    explicit HeadphoneArtworkModel(HeadphoneArtworkSource& source, QObject* parent = nullptr);

    void setHeadphone(const PreviewHeadphone& headphone, bool showsCatalogStatus);
    ArtworkDisplay display() const;
    const std::optional<ArtworkResult>& result() const { return result_; }

signals:
    void changed();

private:
    void load(const std::optional<HeadphoneArtworkSource::Product>& product);

    HeadphoneArtworkSource& source_;
    std::optional<PreviewHeadphone> headphone_;
    bool showsCatalogStatus_ = false;
    std::optional<QString> loadingAddress_;
    std::uint64_t generation_ = 0;
    std::optional<ArtworkResult> result_;
};

}  // namespace hushtally

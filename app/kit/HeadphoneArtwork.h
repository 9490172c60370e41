#pragma once

#include "models/PreviewHeadphone.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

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

// A catalog that knows no product: every headphone shows its built-in picture (a demo run, a page
// made without the artwork store).
class NoArtworkCatalog final : public HeadphoneArtworkSource {
public:
    std::optional<Product> product(const PreviewHeadphone&) override { return std::nullopt; }
    std::optional<QImage> cachedImage(const Product&) override { return std::nullopt; }
    void image(const Product&, ImageHandler done) override { done(std::nullopt); }
};

// What the artwork view draws for a display: a picture, a theme icon in a colour (the headphone's
// symbol, or, since the program ships no photographs of its own, a built-in asset drawn as the
// model's symbol in the headphone's accent colour), or the catalog status.
struct ArtworkDrawing {
    enum class Kind { picture, icon, failure, loading };

    Kind kind = Kind::icon;
    QImage picture;
    QString iconName;
    QColor iconColor;
    double inset = 0;  // around an icon
    QString statusText;  // the failure's or the spinner's label

    friend bool operator==(const ArtworkDrawing&, const ArtworkDrawing&) = default;
};

ArtworkDrawing artworkDrawing(const ArtworkDisplay& display, const PreviewHeadphone& headphone);

// The view's state: one download per product address; a result arriving for an address the view no
// longer shows, or after it went away, is dropped.
class HeadphoneArtworkModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the pages")
    // "picture", "icon", "failure" or "loading".
    Q_PROPERTY(QString kind READ kindName NOTIFY changed)
    Q_PROPERTY(QVariant picture READ picture NOTIFY changed)
    Q_PROPERTY(QString iconName READ iconName NOTIFY changed)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY changed)
    Q_PROPERTY(double inset READ inset NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)

public:
    explicit HeadphoneArtworkModel(HeadphoneArtworkSource& source, QObject* parent = nullptr);

    void setHeadphone(const PreviewHeadphone& headphone, bool showsCatalogStatus);
    ArtworkDisplay display() const;
    // Kept from the last change: the photo is decoded once, not on every read of a property.
    const ArtworkDrawing& drawing() const { return drawing_; }
    const std::optional<ArtworkResult>& result() const { return result_; }

    QString kindName() const;
    QVariant picture() const { return drawing_.picture; }
    QString iconName() const { return drawing_.iconName; }
    QColor iconColor() const { return drawing_.iconColor; }
    double inset() const { return drawing_.inset; }
    QString statusText() const { return drawing_.statusText; }

signals:
    void changed();

private:
    void load(const std::optional<HeadphoneArtworkSource::Product>& product);
    void redraw();

    HeadphoneArtworkSource& source_;
    std::optional<PreviewHeadphone> headphone_;
    bool showsCatalogStatus_ = false;
    std::optional<QString> loadingAddress_;
    std::uint64_t generation_ = 0;
    std::optional<ArtworkResult> result_;
    ArtworkDrawing drawing_;
};

}  // namespace hushtally

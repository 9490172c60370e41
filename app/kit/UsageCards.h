#pragma once

#include "records/ListeningSummary.h"

#include <QImage>
#include <QObject>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {

class HeadphoneArtworkModel;
class HeadphoneArtworkSource;
class ListeningPreview;
class MacHeadphoneNameModel;
struct PreviewHeadphone;

// A device's part of a total: min(duration / total, 1); 0 for a total that is not above 0 or not a
// number.
double usageShare(double duration, double total);

// The "耳机使用情况" card: every device worn in the summary, longest first, with its share of the
// summary's whole time. A row is a button only when the page can open devices and the key names a
// known headphone.
class DeviceUsageCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the pages")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)
    Q_PROPERTY(QString barLabel READ barLabel CONSTANT)
    Q_PROPERTY(QColor tint READ tint CONSTANT)

public:
    using OpenDevice = std::function<void(const std::string& key)>;
    // The live name of a known headphone (with its battery badge); none: the plain name.
    using NameModels = std::function<std::unique_ptr<MacHeadphoneNameModel>(const PreviewHeadphone&)>;

    struct Row {
        std::string key;
        QString name;
        double duration = 0;
        double share = 0;
        bool hasHeadphone = false;
        bool isButton = false;
    };

    // A known headphone's row shows its artwork, with catalog pictures from `artwork` when given.
    DeviceUsageCardModel(const ListeningPreview& preview, const ListeningSummary& summary, OpenDevice openDevice,
                         NameModels nameModels = {}, HeadphoneArtworkSource* artwork = nullptr,
                         QObject* parent = nullptr);
    ~DeviceUsageCardModel() override;

    const std::vector<Row>& rowValues() const { return rows_; }
    QVariantList rows() const;
    QString title() const;
    QString emptyText() const;
    QString barLabel() const;
    QColor tint() const;
    Q_INVOKABLE void open(const QString& key) const;

private:
    std::vector<Row> rows_;
    std::vector<std::unique_ptr<MacHeadphoneNameModel>> names_;  // by row; null for plain names
    OpenDevice openDevice_;
    std::unique_ptr<HeadphoneArtworkSource> noCatalog_;
    std::vector<std::unique_ptr<HeadphoneArtworkModel>> artworks_;  // by row; null for other devices
};

// The "音量分布" card: level time in the three exposure bands, as one stacked bar and a legend row
// per band. A summary may hold fewer than three bands; the missing ones count as 0.
class VolumeDistributionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the pages")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool hasLevels READ hasLevels CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QVariantList bands READ bands CONSTANT)
    Q_PROPERTY(QColor tint READ tint CONSTANT)

public:
    struct Band {
        QString label;
        double seconds = 0;
        double fraction = 0;  // of the level time, for the bar
    };

    explicit VolumeDistributionModel(const ListeningSummary& summary, QObject* parent = nullptr);

    const std::vector<Band>& bandValues() const { return bands_; }
    bool hasLevels() const { return hasLevels_; }
    QVariantList bands() const;
    QString title() const;
    QString emptyText() const;
    QColor tint() const;

private:
    std::vector<Band> bands_;
    bool hasLevels_ = false;
};

// Draws a picture scaled to fit, keeping its aspect.
class KitPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A QImage; anything else draws nothing.
    Q_PROPERTY(QVariant image READ imageValue WRITE setImageValue NOTIFY imageChanged)

public:
    explicit KitPicture(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) {}
    QImage image() const { return image_; }
    void setImage(const QImage& image);
    QVariant imageValue() const { return image_; }
    void setImageValue(const QVariant& image) { setImage(image.value<QImage>()); }
    void paint(QPainter* painter) override;

signals:
    void imageChanged();

private:
    QImage image_;
};

}  // namespace hushtally

/*
 * Prepares a listening summary for two QML cards, time by device and time by volume band, and
 * paints a picture item. Both card models take what they need from the summary in their
 * constructors and keep it unchanged; their QML lists are rebuilt from it on each read. In the
 * device card rows_, names_ and artworks_ run in parallel, so one index must fit all three.
 */
#include "kit/UsageCards.h"

#include "kit/HeadphoneArtwork.h"
#include "kit/MacFormat.h"
#include "kit/MacHeadphoneNameModel.h"
#include "kit/MacTheme.h"
#include "models/ListeningPalette.h"
#include "platform/L10n.h"
#include "platform/SymbolNames.h"
#include "preview/ListeningPreview.h"
#include "stats/StatsAnalysis.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace hushtally {
double usageShare(double duration, double total) {
    // The negated test also catches a NaN total.
    if (!(total > 0)) return 0;
    const double share = duration / total;
    // A NaN duration counts as 0, and a device with more time than the total is held at a full
    // bar: 90 of 60 gives 1, not 1.5.
    return std::isnan(share) ? 0 : std::min(share, 1.0);
}

DeviceUsageCardModel::DeviceUsageCardModel(const ListeningPreview& preview, const ListeningSummary& summary,
                                           OpenDevice openDevice, NameModels nameModels,
                                           HeadphoneArtworkSource* artwork, QObject* parent)
    : QObject(parent), openDevice_(std::move(openDevice)), noCatalog_(std::make_unique<NoArtworkCatalog>()) {
    for (const auto& usage : StatsAnalysis::DeviceUsage::ranked(summary.devices)) {
        const PreviewHeadphone* headphone = preview.headphone(usage.key);
        // The button flag tests the member openDevice_, because the parameter has already been
        // moved from.
        rows_.push_back(Row{usage.key, preview.deviceName(usage.key), usage.duration,
                            usageShare(usage.duration, summary.duration), headphone != nullptr,
                            headphone != nullptr && static_cast<bool>(openDevice_)});
        // A null is stored for a plain name, which keeps the indexes in step with rows_.
        names_.push_back(headphone && nameModels ? nameModels(*headphone) : nullptr);
        std::unique_ptr<HeadphoneArtworkModel> picture;
        if (headphone) {
            // noCatalog_ is declared before artworks_ and so outlives the pictures made with it. A
            // source passed in belongs to the caller.
            picture = std::make_unique<HeadphoneArtworkModel>(artwork ? *artwork : *noCatalog_);
            picture->setHeadphone(*headphone, false);
        }
        artworks_.push_back(std::move(picture));
    }
}

// Defined here because the header only forward-declares types held by unique_ptr, and deleting
// them needs the full types.
DeviceUsageCardModel::~DeviceUsageCardModel() = default;

QVariantList DeviceUsageCardModel::rows() const {
    QVariantList list;
    for (std::size_t k = 0; k < rows_.size(); ++k) {
        const Row& row = rows_[k];
        // The name and artwork objects stay owned by this model; the list carries bare pointers,
        // null where a row has none.
        list.push_back(QVariantMap{
            {"key", QString::fromStdString(row.key)},
            {"name", row.name},
            {"nameModel", QVariant::fromValue<QObject*>(names_[k].get())},
            {"durationText", MacFormat::duration(row.duration)},
            {"percentText", MacFormat::percent(row.share)},
            {"share", row.share},
            {"isButton", row.isButton},
            {"artwork", QVariant::fromValue<QObject*>(artworks_[k].get())},
            {"iconName", SymbolNames::iconName("headphones")},
        });
    }
    return list;
}

QString DeviceUsageCardModel::title() const { return L10n::string("耳机使用情况"); }
QString DeviceUsageCardModel::emptyText() const { return L10n::string("本周期暂无耳机使用记录"); }
QString DeviceUsageCardModel::barLabel() const { return L10n::string("佩戴时长占比"); }
QColor DeviceUsageCardModel::tint() const { return MacTheme::color(ListeningPalette::sky); }

void DeviceUsageCardModel::open(const QString& key) const {
    const std::string device = key.toStdString();
    for (const Row& row : rows_) {
        // isButton is true only when openDevice_ holds a function, so the call cannot hit an empty
        // one. Unknown keys do nothing.
        if (row.key == device && row.isButton) openDevice_(device);
    }
}

VolumeDistributionModel::VolumeDistributionModel(const ListeningSummary& summary, QObject* parent)
    : QObject(parent), hasLevels_(summary.levelDuration > 0) {
    static const std::array<const char*, 3> ranges{"<60", "60\u2013<85", "\u226585"};
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        // Missing bands count as 0 seconds, and bands past the third are ignored.
        const double seconds = k < summary.bands.size() ? summary.bands[k] : 0;
        const double fraction = hasLevels_ ? seconds / summary.levelDuration : 0;
        // Each fraction is of the level time, not of the whole listening time: 900 s of 3600 s
        // gives 0.25. A result that is not finite becomes 0 so the bar can still be laid out.
        bands_.push_back(Band{L10n::format("%@ dB(A)", ranges[k]), seconds, std::isfinite(fraction) ? fraction : 0});
    }
}

QVariantList VolumeDistributionModel::bands() const {
    QVariantList list;
    // The index also picks the colour, so seriesColors needs an entry for each band.
    for (std::size_t k = 0; k < bands_.size(); ++k) {
        list.push_back(QVariantMap{{"label", bands_[k].label},
                                   {"durationText", MacFormat::duration(bands_[k].seconds)},
                                   {"fraction", bands_[k].fraction},
                                   {"color", MacTheme::color(ListeningPalette::seriesColors[k])}});
    }
    return list;
}

QString VolumeDistributionModel::title() const { return L10n::string("音量分布"); }
QString VolumeDistributionModel::emptyText() const { return L10n::string("无有效音量记录"); }
QColor VolumeDistributionModel::tint() const { return MacTheme::color(ListeningPalette::lavender); }

void KitPicture::setImage(const QImage& image) {
    // QImage compares by content, so setting an equal picture neither signals nor repaints.
    if (image == image_) return;
    image_ = image;
    emit imageChanged();
    update();
}

void KitPicture::paint(QPainter* painter) {
    if (image_.isNull()) return;
    const QSizeF fitted = QSizeF(image_.size()).scaled(size(), Qt::KeepAspectRatio);
    // Centres the fitted picture: 400 × 200 in a 100 × 100 item becomes 100 × 50, drawn from y =
    // 25.
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image_);
}

}  // namespace hushtally

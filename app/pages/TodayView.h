#pragma once

#include "base/Date.h"
#include "kit/TrendChart.h"
#include "kit/UsageCards.h"
#include "models/ListeningMood.h"
#include "models/ListeningSource.h"
#include "models/PreviewHeadphone.h"
#include "pages/ListeningTimeline.h"
#include "pages/MetricTile.h"
#include "preview/ListeningPreview.h"
#include "preview/PreviewDay.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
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
class MacHeadphoneNameModel;
class SoundReductionCardModel;

// One source's part of today's total under the big figure.
struct TodayChip {
    ListeningSource source = ListeningSource::mac;
    double seconds = 0;

    friend bool operator==(const TodayChip&, const TodayChip&) = default;
};

// One metric tile of the overview.
using TodayTile = MetricTile;

// Everything the Today page shows that is not a card of the kit, derived from one preview and its day.
struct TodayFigures {
    QString dateLine;
    std::optional<ListeningMood> mood;
    double total = 0;
    std::vector<TodayChip> chips;
    std::optional<PreviewHeadphone> topHeadphone;
    std::vector<TodayTile> tiles;
    std::vector<TrendPoint> cumulativePoints;
    std::optional<Date> latestRecord;  // the footer's time; none without segments
};

// The page's rules. Each takes the day the preview gives for today, read once by the caller: without a
// cached day every read of it fits the whole history again.
namespace TodayRules {

// The headphone of the day's longest-worn device key; none when that key (the first ranked, never a
// later one) is no headphone's.
const PreviewHeadphone* topHeadphone(const ListeningPreview& preview, const PreviewDay& day);
// Apple Health when the preview holds any health record (even with 0 s today), Mac output always,
// manual corrections only with manual time today.
std::vector<TodayChip> chips(const ListeningPreview& preview, const PreviewDay& day);
// The first of the greatest duration in the given order; sessions run newest first, so of equally
// long sessions the latest wins.
const ListeningSession* longestSession(const std::vector<ListeningSession>& sessions);
std::vector<TodayTile> tiles(const ListeningPreview& preview, const PreviewDay& day);
// The running total from the day's start over the fitted intervals, flat between intervals, ending
// at `now`.
std::vector<TrendPoint> cumulativePoints(const std::vector<ListeningRecord>& intervals, Date dayStart, Date now);
std::optional<Date> latestEnd(const std::vector<PreviewDay::Segment>& segments);
TodayFigures figures(const ListeningPreview& preview, const PreviewDay& day);
ListeningTimeline timeline(const ListeningPreview& preview, const PreviewDay& day);

}  // namespace TodayRules

// The Today page for QML: derived again for every new preview and on a language change, never while
// drawing. The kit's cards are made anew with each preview (their old objects go after QML let go of
// them); the sound-reduction card lives on and follows the preview.
class TodayView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window")
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY changed)
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY changed)
    Q_PROPERTY(QString moodEmoji READ moodEmoji NOTIFY changed)
    Q_PROPERTY(QString moodLabel READ moodLabel NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)
    Q_PROPERTY(QVariantList chips READ chipList NOTIFY changed)
    Q_PROPERTY(bool hasTopHeadphone READ hasTopHeadphone NOTIFY changed)
    Q_PROPERTY(QString topHeadphoneCaption READ topHeadphoneCaption NOTIFY changed)
    Q_PROPERTY(QString topHeadphoneTitle READ topHeadphoneTitle NOTIFY changed)
    Q_PROPERTY(QString topHeadphoneHelp READ topHeadphoneHelp NOTIFY changed)
    Q_PROPERTY(QColor topHeadphoneGlow READ topHeadphoneGlow NOTIFY changed)
    Q_PROPERTY(QObject* topHeadphoneName READ topHeadphoneName NOTIFY changed)
    Q_PROPERTY(QObject* topHeadphoneArtwork READ topHeadphoneArtwork NOTIFY changed)
    Q_PROPERTY(QString overviewTitle READ overviewTitle NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tileList NOTIFY changed)
    Q_PROPERTY(hushtally::ListeningTimelineModel* timeline READ timeline CONSTANT)
    Q_PROPERTY(QObject* usage READ usage NOTIFY changed)
    Q_PROPERTY(QObject* volume READ volume NOTIFY changed)
    Q_PROPERTY(QObject* soundReduction READ soundReduction NOTIFY changed)
    Q_PROPERTY(QString cumulativeTitle READ cumulativeTitle NOTIFY changed)
    Q_PROPERTY(QString cumulativeIcon READ cumulativeIcon CONSTANT)
    Q_PROPERTY(hushtally::TrendChartModel* cumulative READ cumulative CONSTANT)
    Q_PROPERTY(bool hasFooter READ hasFooter NOTIFY changed)
    Q_PROPERTY(QString footerText READ footerText NOTIFY changed)
    Q_PROPERTY(QString footerIcon READ footerIcon CONSTANT)
    Q_PROPERTY(QVariant wallpaper READ wallpaper NOTIFY wallpaperChanged)
    Q_PROPERTY(QVariant dataTextColor READ dataTextColor NOTIFY dataTextColorChanged)

public:
    using OpenDevice = std::function<void(const std::string& id)>;

    struct Services {
        OpenDevice openDevice;
        // The live names of headphones (with their battery badges); none: plain names.
        DeviceUsageCardModel::NameModels nameModels;
        // Catalog pictures; none: built-in pictures only.
        HeadphoneArtworkSource* artwork = nullptr;
    };

    explicit TodayView(Services services, QObject* parent = nullptr);
    ~TodayView() override;

    void setPreview(const ListeningPreview& preview);
    void retranslate();
    void setWallpaper(const QVariant& wallpaper);
    // A colour, or undefined for none.
    void setDataTextColor(const QVariant& color);
    // A hidden page builds no report.
    Q_INVOKABLE void setEnabled(bool enabled);

    const std::optional<TodayFigures>& figures() const { return figures_; }
    bool hasPreview() const { return preview_.has_value(); }
    QString dateLine() const;
    QString moodEmoji() const;
    QString moodLabel() const;
    QString heading() const;
    double total() const;
    QVariantList chipList() const;
    bool hasTopHeadphone() const;
    QString topHeadphoneCaption() const;
    QString topHeadphoneTitle() const;
    QString topHeadphoneHelp() const;
    QColor topHeadphoneGlow() const;
    QObject* topHeadphoneName() const;
    QObject* topHeadphoneArtwork() const;
    QString overviewTitle() const;
    QVariantList tileList() const;
    ListeningTimelineModel* timeline() const { return timeline_.get(); }
    QObject* usage() const { return usage_; }
    QObject* volume() const { return volume_; }
    QObject* soundReduction() const;
    QString cumulativeTitle() const;
    QString cumulativeIcon() const;
    TrendChartModel* cumulative() const { return cumulative_.get(); }
    bool hasFooter() const;
    QString footerText() const;
    QString footerIcon() const;
    QVariant wallpaper() const { return wallpaper_; }
    QVariant dataTextColor() const { return dataTextColor_; }

    // The headphone column: opens the Devices page on the day's top headphone.
    Q_INVOKABLE void openTopHeadphone();

signals:
    void changed();
    void wallpaperChanged();
    void dataTextColorChanged();

private:
    void derive();
    QVariantList makeChipList() const;
    QVariantList makeTileList() const;
    template <class T>
    void replace(QPointer<T>& slot, T* next);

    Services services_;
    std::unique_ptr<HeadphoneArtworkSource> noCatalog_;
    std::optional<ListeningPreview> preview_;
    std::optional<TodayFigures> figures_;
    std::unique_ptr<ListeningTimelineModel> timeline_;
    std::unique_ptr<TrendChartModel> cumulative_;
    std::unique_ptr<HeadphoneArtworkModel> artwork_;
    std::unique_ptr<MacHeadphoneNameModel> name_;
    std::unique_ptr<SoundReductionCardModel> soundReduction_;
    QPointer<DeviceUsageCardModel> usage_;
    QPointer<VolumeDistributionModel> volume_;
    // What QML reads, made once per derivation.
    QVariantList chips_;
    QVariantList tiles_;
    QString footer_;
    QVariant wallpaper_;
    QVariant dataTextColor_;
    bool enabled_ = true;
};

}  // namespace hushtally

#pragma once

#include "kit/UsageCards.h"
#include "pages/StatsBarChart.h"
#include "pages/StatsRules.h"
#include "platform/KeyedTask.h"
#include "preview/ListeningPreview.h"
#include "stats/ListeningHighlights.h"
#include "stats/StatsAnalysis.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace hushtally {

class HeadphoneArtworkModel;
class HeadphoneArtworkSource;
class HourlyDistributionModel;
class MacMonthlyListeningCalendar;
class MacHeadphoneNameModel;
class SoundReductionCardModel;
class TrendChartModel;

// The highlights on screen and the scope they were computed for.
struct StatsHighlights {
    ListeningPreview::AnalysisScope scope;
    ListeningHighlights value;
};

// The Stats page: the chosen period, its report against the period before, the personal records and
// the charts. The period report and the highlights run as keyed tasks on workers while the page is
// enabled; what QML reads is derived once per report, pin, period or preview, never per binding read.
class StatsView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window")
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY changed)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The page's fixed texts and symbols by role, looked up again on a language change.
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
    Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY changed)
    Q_PROPERTY(QVariantList periods READ periodList NOTIFY changed)
    Q_PROPERTY(int periodIndex READ periodIndex NOTIFY changed)
    Q_PROPERTY(bool canStepBack READ canStepBack NOTIFY changed)
    Q_PROPERTY(bool canStepForward READ canStepForward NOTIFY changed)
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY changed)
    Q_PROPERTY(bool showsFailure READ showsFailure NOTIFY changed)
    Q_PROPERTY(QString banner READ banner NOTIFY changed)
    Q_PROPERTY(QString cardTitle READ cardTitle NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)
    Q_PROPERTY(QString comparison READ comparison NOTIFY changed)
    Q_PROPERTY(hushtally::StatsBarChartModel* bars READ bars CONSTANT)
    Q_PROPERTY(QVariant pinnedDuration READ pinnedDurationValue WRITE setPinnedDurationValue NOTIFY changed)
    Q_PROPERTY(QVariantList averages READ averageList NOTIFY changed)
    Q_PROPERTY(bool hasHighlights READ hasHighlights NOTIFY changed)
    Q_PROPERTY(QVariantList highlightTiles READ highlightTileList NOTIFY changed)
    Q_PROPERTY(bool hasMostWorn READ hasMostWorn NOTIFY changed)
    Q_PROPERTY(QString mostWornCaption READ mostWornCaption NOTIFY changed)
    Q_PROPERTY(QString mostWornName READ mostWornName NOTIFY changed)
    Q_PROPERTY(double mostWornSeconds READ mostWornSeconds NOTIFY changed)
    Q_PROPERTY(QObject* mostWornArtwork READ mostWornArtwork NOTIFY changed)
    Q_PROPERTY(QObject* mostWornHeadphoneName READ mostWornHeadphoneName NOTIFY changed)
    Q_PROPERTY(int chartsId READ chartsId NOTIFY chartsIdChanged)
    Q_PROPERTY(QObject* hourly READ hourly NOTIFY changed)
    Q_PROPERTY(QObject* usage READ usage NOTIFY changed)
    Q_PROPERTY(QObject* volume READ volume NOTIFY changed)
    Q_PROPERTY(bool hasVolumeTrend READ hasVolumeTrend NOTIFY changed)
    Q_PROPERTY(QObject* volumeTrend READ volumeTrend NOTIFY changed)
    Q_PROPERTY(QObject* cumulative READ cumulative NOTIFY changed)
    Q_PROPERTY(QObject* soundReduction READ soundReduction NOTIFY changed)
    Q_PROPERTY(QObject* calendar READ calendar NOTIFY calendarChanged)
    Q_PROPERTY(QVariant wallpaper READ wallpaper NOTIFY wallpaperChanged)
    Q_PROPERTY(QVariant dataTextColor READ dataTextColor NOTIFY dataTextColorChanged)

public:
    using ReportRequest = StatsReportRequest;

    // The two analyses, replaceable so that tests can block, fail and count them. Both run on a worker
    // with their own copies and throw CancellationError once asked to stop.
    struct Analyzers {
        using Period = std::function<StatsAnalysis(std::span<const ListeningRecord> records, DateInterval range,
                                                   bool annual, Calendar calendar, Date now,
                                                   std::optional<DateInterval> comparison, bool includeTrendHours,
                                                   const CancellationPredicate& cancellation)>;
        using Highlights = std::function<ListeningHighlights(std::span<const ListeningRecord> records, Calendar calendar,
                                                             Date now, const CancellationPredicate& cancellation)>;
        Period period;
        Highlights highlights;

        // The core's period statistics (devices by their record labels) and highlights.
        static Analyzers standard();
    };

    struct Services {
        Analyzers analyzers = Analyzers::standard();
        // The live names of headphones (with their battery badges); none: plain names.
        DeviceUsageCardModel::NameModels nameModels;
        // Catalog pictures; none: built-in pictures only.
        HeadphoneArtworkSource* artwork = nullptr;
    };

    explicit StatsView(Services services, QObject* parent = nullptr);
    ~StatsView() override;

    void setPreview(const ListeningPreview& preview);
    void retranslate();
    // The monthly calendar shown in the page's last section. From here on it follows this page's
    // preview, enabled flag and language, so that a hidden page runs none of its analyses either.
    void setCalendar(std::unique_ptr<MacMonthlyListeningCalendar> calendar);
    void setWallpaper(const QVariant& wallpaper);
    void setDataTextColor(const QVariant& color);
    // The host's enabled flag: a hidden page stops its analyses and starts none.
    Q_INVOKABLE void setEnabled(bool enabled);
    Q_INVOKABLE void selectPeriod(int index);
    void selectPeriod(StatsPeriod period);
    // By −1 or +1.
    Q_INVOKABLE void step(int by);
    void setPinnedDuration(std::optional<Date> pin);

    // The page's state.
    StatsPeriod period() const { return period_; }
    std::optional<Date> anchor() const { return anchor_; }
    const std::shared_ptr<const StatsDisplay>& display() const { return display_; }
    std::optional<Date> pinnedDuration() const { return pinned_; }
    const std::optional<StatsHighlights>& highlights() const { return highlights_; }
    const std::optional<ReportRequest>& failedRequest() const { return failedRequest_; }
    bool isEnabled() const { return enabled_; }
    // What the calendar card analyses.
    const ListeningPreview* preview() const { return preview_ ? &*preview_ : nullptr; }
    std::optional<ReportRequest> currentRequest() const;
    DateInterval periodRange() const;

    bool hasPreview() const { return preview_.has_value(); }
    QString title() const;
    QVariantMap texts() const { return texts_; }
    QString periodLabel() const { return periodLabel_; }
    QVariantList periodList() const { return periods_; }
    int periodIndex() const { return static_cast<int>(period_); }
    bool canStepBack() const { return canStepBack_; }
    bool canStepForward() const { return canStepForward_; }
    bool hasReport() const { return display_ != nullptr; }
    bool showsFailure() const { return showsFailure_; }
    QString banner() const { return banner_; }
    QString cardTitle() const;
    double total() const { return total_; }
    QString comparison() const { return comparison_; }
    StatsBarChartModel* bars() const { return bars_.get(); }
    QVariant pinnedDurationValue() const;
    void setPinnedDurationValue(const QVariant& pin);
    QVariantList averageList() const { return averages_; }
    bool hasHighlights() const { return display_ && highlights_; }
    QVariantList highlightTileList() const { return highlightTiles_; }
    bool hasMostWorn() const { return hasHighlights() && mostWorn_.has_value(); }
    QString mostWornCaption() const { return mostWorn_ ? mostWorn_->caption : QString(); }
    QString mostWornName() const { return mostWorn_ ? mostWorn_->name : QString(); }
    double mostWornSeconds() const { return mostWorn_ ? mostWorn_->duration : 0; }
    QObject* mostWornArtwork() const;
    QObject* mostWornHeadphoneName() const;
    int chartsId() const { return chartsId_; }
    QObject* hourly() const;
    QObject* usage() const { return usage_; }
    QObject* volume() const { return volume_; }
    bool hasVolumeTrend() const { return hasVolumeTrend_; }
    QObject* volumeTrend() const;
    QObject* cumulative() const;
    QObject* soundReduction() const;
    // None until one is set.
    QObject* calendar() const;
    QVariant wallpaper() const { return wallpaper_; }
    QVariant dataTextColor() const { return dataTextColor_; }

    const std::optional<StatsMostWorn>& mostWorn() const { return mostWorn_; }

signals:
    void changed();
    void enabledChanged();
    // The displayed range changed: the hourly and trend cards start afresh.
    void chartsIdChanged();
    void previewChanged();
    void calendarChanged();
    void wallpaperChanged();
    void dataTextColorChanged();

private:
    // Starts or stops the tasks whose identity changed, then derives what the page shows.
    void refresh();
    void loadReport(const ReportRequest& request);
    void loadHighlights(const ListeningPreview::AnalysisScope& scope);
    void deliverReport(const ReportRequest& request, KeyedTask<ReportRequest, StatsAnalysis>::Outcome outcome);
    bool isStale(const ReportRequest& request) const;
    void deriveTexts();
    void deriveHeader();
    void deriveReport();
    void derivePin();
    void deriveHighlights();
    template <class T>
    void replace(QPointer<T>& slot, T* next);

    Services services_;
    std::unique_ptr<HeadphoneArtworkSource> noCatalog_;
    std::optional<ListeningPreview> preview_;
    StatsPeriod period_ = StatsPeriod::week;
    std::optional<Date> anchor_;
    std::shared_ptr<const StatsDisplay> display_;
    std::optional<Date> pinned_;
    std::optional<StatsHighlights> highlights_;
    std::optional<ReportRequest> failedRequest_;
    bool enabled_ = true;

    // The tasks' identities as last seen: a task starts only when its identity changes.
    std::optional<ReportRequest> reportIdentity_;
    std::optional<ListeningPreview::AnalysisScope> highlightsIdentity_;
    KeyedTask<ReportRequest, StatsAnalysis> reportTask_;
    KeyedTask<ListeningPreview::AnalysisScope, ListeningHighlights> highlightsTask_;

    // Derived for QML.
    QVariantMap texts_;
    QString periodLabel_;
    QVariantList periods_;
    bool canStepBack_ = false;
    bool canStepForward_ = false;
    bool showsFailure_ = false;
    QString banner_;
    double total_ = 0;
    QString comparison_;
    QVariantList averages_;
    QVariantList highlightTiles_;
    std::optional<StatsMostWorn> mostWorn_;
    int chartsId_ = 0;
    std::optional<DateInterval> chartsRange_;
    bool hasVolumeTrend_ = false;
    std::unique_ptr<StatsBarChartModel> bars_;
    std::unique_ptr<HourlyDistributionModel> hourly_;
    std::unique_ptr<TrendChartModel> volumeTrend_;
    std::unique_ptr<TrendChartModel> cumulative_;
    std::unique_ptr<HeadphoneArtworkModel> artwork_;
    std::unique_ptr<MacHeadphoneNameModel> name_;
    std::unique_ptr<SoundReductionCardModel> soundReduction_;
    std::unique_ptr<MacMonthlyListeningCalendar> calendar_;
    QPointer<DeviceUsageCardModel> usage_;
    QPointer<VolumeDistributionModel> volume_;
    QVariant wallpaper_;
    QVariant dataTextColor_;
};

}  // namespace hushtally

#pragma once

#include "kit/HourlyDistribution.h"
#include "kit/TrendChart.h"
#include "kit/UsageCards.h"
#include "pages/DelayTimer.h"
#include "pages/DeviceCarousel.h"
#include "pages/DevicePeriodReport.h"
#include "pages/DevicesRules.h"
#include "pages/PlaybackNameStore.h"
#include "platform/KeyedTask.h"
#include "preview/ListeningPreview.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {

class HeadphoneArtworkModel;
class HeadphoneArtworkSource;
class MacHeadphoneNameModel;

// The Devices page for QML: the period's report for the headphone in focus, its history and sessions,
// and the names of the devices it played from. Both analyses are keyed tasks whose identity is their
// request while the page is enabled and none while it is hidden; a result is kept per period and per
// headphone, so coming back to either costs nothing while it still answers.
class DevicesView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window")
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY changed)
    Q_PROPERTY(bool hasHeadphone READ hasHeadphone NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QStringList periodTitles READ periodTitles NOTIFY changed)
    Q_PROPERTY(QVariantList periodWidths READ periodWidths NOTIFY changed)
    Q_PROPERTY(int periodIndex READ periodIndex NOTIFY changed)
    Q_PROPERTY(QColor periodTint READ periodTint NOTIFY changed)
    // The headphone carousel, fed from the preview, the period's report and the window's selection.
    Q_PROPERTY(hushtally::DeviceCarousel* carousel READ carousel CONSTANT)
    Q_PROPERTY(QString shownID READ shownID NOTIFY changed)
    Q_PROPERTY(QString shownName READ shownName NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor paleAccent READ paleAccent NOTIFY changed)
    Q_PROPERTY(QObject* heroName READ heroName NOTIFY changed)
    Q_PROPERTY(QObject* heroArtwork READ heroArtwork NOTIFY changed)
    // "report", "waiting" or "unsynced".
    Q_PROPERTY(QString heroState READ heroState NOTIFY changed)
    Q_PROPERTY(double heroSeconds READ heroSeconds NOTIFY changed)
    Q_PROPERTY(QString heroShareText READ heroShareText NOTIFY changed)
    Q_PROPERTY(bool isMacOutput READ isMacOutput NOTIFY changed)
    Q_PROPERTY(bool showsDetail READ showsDetail NOTIFY changed)
    Q_PROPERTY(bool historyReady READ historyReady NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tileList NOTIFY changed)
    Q_PROPERTY(hushtally::TrendChartModel* trend READ trend CONSTANT)
    Q_PROPERTY(hushtally::HourlyDistributionModel* hourly READ hourly CONSTANT)
    Q_PROPERTY(QVariantList rankingRows READ rankingRows NOTIFY changed)
    Q_PROPERTY(QString sessionTitle READ sessionTitle NOTIFY changed)
    Q_PROPERTY(int sessionCount READ sessionCount NOTIFY changed)
    Q_PROPERTY(QVariantList sessionRows READ sessionRows NOTIFY changed)
    Q_PROPERTY(int sessionPage READ shownSessionPage NOTIFY changed)
    Q_PROPERTY(int sessionPageCount READ sessionPageCount NOTIFY changed)
    Q_PROPERTY(bool isEditingName READ isEditingName NOTIFY editingChanged)
    Q_PROPERTY(QString editDefaultName READ editDefaultName NOTIFY editingChanged)
    Q_PROPERTY(bool editHadCustomName READ editHadCustomName NOTIFY editingChanged)
    Q_PROPERTY(QString editInitialText READ editInitialText NOTIFY editingChanged)
    Q_PROPERTY(bool showsStoreFailure READ showsStoreFailure NOTIFY storeFailureChanged)
    Q_PROPERTY(QString storeFailureTitle READ storeFailureTitle NOTIFY storeFailureChanged)

public:
    using BuildReport = std::function<DevicePeriodReport(const ListeningPreview&, DevicePeriod,
                                                         const ListeningPreview::AnalysisScope&,
                                                         const CancellationPredicate&)>;
    using BuildHistory = std::function<DeviceHistoryAnalysis(const ListeningPreview&, const HistoryRequest&,
                                                             const CancellationPredicate&)>;

    // The wait before a history analysis starts.
    static constexpr std::chrono::milliseconds historyDelay{120};

    struct Services {
        std::function<void()> openSettings;
        // Writes the window's selection (the carousel moved); the window then calls `setSelection`.
        std::function<void(const std::string& id)> select;
        // None in a demo run: names then live in the page only.
        PlaybackNameStore* names = nullptr;
        DeviceUsageCardModel::NameModels nameModels;
        HeadphoneArtworkSource* artwork = nullptr;
        std::unique_ptr<DelayTimer> timer;  // none: a precise timer
        BuildReport buildReport;           // none: `makePeriodReport`
        BuildHistory buildHistory;         // none: the history analyser
    };

    explicit DevicesView(Services services, QObject* parent = nullptr);
    ~DevicesView() override;

    void setPreview(const ListeningPreview& preview);
    // Where names are kept outside a demo run; set once, by the window, before the first preview.
    void setNames(PlaybackNameStore* names) { services_.names = names; }
    void setSelection(std::optional<std::string> id);
    Q_INVOKABLE void setEnabled(bool enabled);
    void setPeriod(DevicePeriod period);
    Q_INVOKABLE void choosePeriod(int index);
    Q_INVOKABLE void select(const QString& id);
    Q_INVOKABLE void openSettings();
    void retranslate();
    // The store's names changed: rows and sessions show them anew.
    void reloadNames();

    // The page's state and derived values, for the tests and QML alike.
    DevicePeriod period() const { return period_; }
    const PeriodReports& periodReports() const { return periodReports_; }
    const Histories& histories() const { return histories_; }
    std::size_t rawSessionPage() const { return sessionPage_; }
    const std::map<std::string, std::string>& demoPlaybackNames() const { return demoNames_; }
    const PreviewHeadphone* selectedHeadphone() const;
    const DevicePeriodReport* currentReport() const;
    std::optional<HistoryRequest> historyRequest() const;
    std::optional<bool> hasLocalHistory() const;
    const DeviceHistoryAnalysis* shownHistory() const;
    std::optional<std::string> customPlaybackDeviceName(const std::string& key) const;
    // The store's failure text, or nothing; a demo run never fails.
    [[nodiscard]] std::expected<void, std::string> savePlaybackDeviceName(const std::optional<std::string>& name,
                                                                          const std::string& key);

    bool hasPreview() const { return preview_.has_value(); }
    bool hasHeadphone() const { return selectedHeadphone() != nullptr; }
    QString subtitle() const;
    QStringList periodTitles() const;
    // Each period segment's width, in the order of the titles.
    QVariantList periodWidths() const;
    int periodIndex() const;
    QColor periodTint() const;
    DeviceCarousel* carousel() const { return carousel_.get(); }
    QString shownID() const;
    QString shownName() const;
    QColor accent() const;
    QColor paleAccent() const;
    QObject* heroName() const;
    QObject* heroArtwork() const;
    QString heroState() const;
    double heroSeconds() const;
    QString heroShareText() const;
    bool isMacOutput() const;
    bool showsDetail() const;
    bool historyReady() const { return shownHistory() != nullptr; }
    QVariantList tileList() const { return tiles_; }
    TrendChartModel* trend() const { return trend_.get(); }
    HourlyDistributionModel* hourly() const { return hourly_.get(); }
    QVariantList rankingRows() const { return rankingRows_; }
    QString sessionTitle() const;
    int sessionCount() const;
    QVariantList sessionRows() const;
    int shownSessionPage() const;
    int sessionPageCount() const;

    // The session list's buttons: move from the page shown (the clamped one), then bring the list's
    // top into view.
    Q_INVOKABLE void previousSessionPage();
    Q_INVOKABLE void nextSessionPage();

    // The rename sheet, opened by a ranking row's pencil for the device with that key.
    Q_INVOKABLE void editPlaybackDevice(const QString& key);
    bool isEditingName() const { return editing_.has_value(); }
    QString editDefaultName() const;
    bool editHadCustomName() const { return editingCustomName_.has_value(); }
    QString editInitialText() const;
    // The sheet's "保存" and "恢复默认名称": true when saved (the sheet closes), false when the store
    // refused (the sheet stays with its text and shows its alert).
    Q_INVOKABLE bool commitPlaybackName(const QString& typed);
    Q_INVOKABLE bool restoreDefaultPlaybackName();
    Q_INVOKABLE void closeNameEditor();

    // The headphone store could not store a change it had taken (written after the sheet that made it
    // closed) and went back to what it last stored: the page says so until the user acknowledges it,
    // as the rename sheet says it when what was undone is names of playback devices alone.
    void reportStoreFailure(bool playbackNamesOnly = false);
    bool showsStoreFailure() const { return showsStoreFailure_; }
    QString storeFailureTitle() const;
    Q_INVOKABLE void acknowledgeStoreFailure();

    // Layout for QML: the content column's width, and the arrangement below the header ("wide",
    // "carouselWidth", "carouselHeight").
    Q_INVOKABLE double contentWidth(double pageWidth) const;
    // The theme icon that stands for a symbol name.
    Q_INVOKABLE QString icon(const QString& symbol) const;
    Q_INVOKABLE QVariantMap arrangement(double width, double height) const;

signals:
    void changed();
    void editingChanged();
    // Bring the sessions card's top into view (after a page change of its buttons).
    void revealSessions();
    void storeFailureChanged();

private:
    void update();
    void runReactions();
    void updateReportTask();
    void updateHistoryTask();
    void startHistory(HistoryRequest request);
    void derive();
    void deriveHistory();
    void deriveCarousel();
    void setSessionPage(std::size_t page);

    Services services_;
    std::unique_ptr<HeadphoneArtworkSource> noCatalog_;
    std::optional<ListeningPreview> preview_;
    std::optional<std::string> selection_;
    bool enabled_ = true;
    DevicePeriod period_ = DevicePeriod::week;
    PeriodReports periodReports_;
    Histories histories_;
    std::size_t sessionPage_ = 0;
    std::optional<DeviceHistoryAnalysis::PlaybackDeviceUsage> editing_;
    std::optional<std::string> editingCustomName_;
    std::map<std::string, std::string> demoNames_;
    bool showsStoreFailure_ = false;
    bool storeFailureNamesOnly_ = false;

    // The identities of the two tasks as last seen: a change cancels what runs.
    std::optional<PeriodRequest> reportIdentity_;
    std::optional<HistoryRequest> historyIdentity_;
    KeyedTask<PeriodRequest, DevicePeriodReport> reportTask_;
    KeyedTask<HistoryRequest, DeviceHistoryAnalysis> historyTask_;
    // What the change reactions compare with; none before the first showing.
    std::optional<std::optional<SessionScope>> lastSessionScope_;
    std::optional<std::vector<std::string>> lastIDs_;
    std::optional<std::size_t> lastPageCount_;

    std::unique_ptr<DeviceCarousel> carousel_;
    std::unique_ptr<TrendChartModel> trend_;
    std::unique_ptr<HourlyDistributionModel> hourly_;
    std::unique_ptr<HeadphoneArtworkModel> artwork_;
    std::unique_ptr<MacHeadphoneNameModel> name_;
    QVariantList tiles_;
    QVariantList rankingRows_;
};

}  // namespace hushtally

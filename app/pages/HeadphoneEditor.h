#pragma once

#include "artwork/ForegroundSegmenter.h"
#include "base/Calendar.h"
#include "base/Date.h"
#include "models/AirPodsMax.h"
#include "models/HeadphonePreferences.h"
#include "models/PreviewHeadphone.h"
#include "monitoring/HeadphoneBatteryDisplay.h"
#include "pages/ArtworkCatalogAccess.h"
#include "pages/HeadphoneArtworkJobs.h"
#include "store/MacHeadphoneStore.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace hushtally {

class BatteryStateSource;
class EventHub;
class HeadphoneArtworkCatalogPicker;
class HeadphoneArtworkModel;
class HeadphoneArtworkSource;
class UserDefaults;

// The headphone editor sheet's state and every rule of it: seeded from the headphone when the sheet
// opens, edited by the form, handed to `save` as one preferences value or dropped with the sheet.
// Picture jobs run one at a time on the thread pool; a destroyed editor receives nothing and a
// cancelled job applies and shows nothing. Main thread only.
class HeadphoneEditor : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY changed)
    Q_PROPERTY(QString namePrompt READ namePrompt CONSTANT)
    Q_PROPERTY(bool showsBatteryStyle READ showsBatteryStyle NOTIFY changed)
    Q_PROPERTY(QString batteryStyle READ batteryStyleName WRITE setBatteryStyleName NOTIFY changed)
    Q_PROPERTY(QVariantList batteryStyles READ batteryStyles NOTIFY changed)
    Q_PROPERTY(QVariantList batteryLevels READ batteryLevels NOTIFY changed)
    Q_PROPERTY(bool batteryStale READ batteryStale NOTIFY changed)
    // "catalog", "palette" or "" for no product colour row.
    Q_PROPERTY(QString productColorRow READ productColorRow NOTIFY changed)
    Q_PROPERTY(QVariantList productColorOptions READ productColorOptions NOTIFY changed)
    Q_PROPERTY(int productColorIndex READ productColorIndex WRITE setProductColorIndex NOTIFY changed)
    Q_PROPERTY(bool showsProductColorRestore READ showsProductColorRestore NOTIFY changed)
    Q_PROPERTY(QColor cardColor READ displayedCardColor WRITE setCardColor NOTIFY changed)
    Q_PROPERTY(bool usesCustomColor READ usesCustomColor NOTIFY changed)
    Q_PROPERTY(QObject* artworkPreview READ artworkPreview CONSTANT)
    Q_PROPERTY(QString artworkChoiceName READ artworkChoiceName NOTIFY changed)
    Q_PROPERTY(bool canRestoreArtwork READ canRestoreArtwork NOTIFY changed)
    Q_PROPERTY(bool hasCustomArtwork READ hasCustomArtwork NOTIFY changed)
    Q_PROPERTY(bool removesBackground READ removesBackground WRITE setCutout NOTIFY changed)
    Q_PROPERTY(bool cutoutToggleEnabled READ cutoutToggleEnabled NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(bool showsArtworkImporter READ showsArtworkImporter WRITE setShowsArtworkImporter NOTIFY changed)
    Q_PROPERTY(QObject* catalogPicker READ catalogPicker NOTIFY catalogPickerChanged)
    Q_PROPERTY(bool limitsHistory READ limitsHistory WRITE setLimitsHistory NOTIFY changed)
    Q_PROPERTY(QString historyStartText READ historyStartText NOTIFY changed)
    Q_PROPERTY(QString historyMonthTitle READ historyMonthTitle NOTIFY changed)
    Q_PROPERTY(QStringList historyWeekdays READ historyWeekdays CONSTANT)
    Q_PROPERTY(QVariantList historyDays READ historyDays NOTIFY changed)
    Q_PROPERTY(bool canShowPreviousMonth READ canShowPreviousMonth NOTIFY changed)
    Q_PROPERTY(bool canShowNextMonth READ canShowNextMonth NOTIFY changed)
    Q_PROPERTY(QString artworkError READ artworkErrorText NOTIFY changed)
    Q_PROPERTY(bool showsArtworkError READ showsArtworkError WRITE setShowsArtworkError NOTIFY changed)
    Q_PROPERTY(bool saveError READ saveError WRITE setSaveError NOTIFY changed)
    Q_PROPERTY(bool confirmsRemoval READ confirmsRemoval WRITE setConfirmsRemoval NOTIFY changed)
    Q_PROPERTY(bool removalError READ removalError WRITE setRemovalError NOTIFY changed)
    Q_PROPERTY(QString removalMessage READ removalMessage CONSTANT)
    Q_PROPERTY(QString rotateLeftIcon READ rotateLeftIcon CONSTANT)
    Q_PROPERTY(QString rotateRightIcon READ rotateRightIcon CONSTANT)

public:
    using Action = std::function<std::expected<void, StoreError>()>;
    using SaveAction = std::function<std::expected<void, StoreError>(const HeadphonePreferences&)>;
    // Runs a picture job on a worker and hands its result back on the main thread, unless the editor
    // is gone by then. The thread pool in the application; tests may run it in place.
    using JobRunner = std::function<void(HeadphoneEditor& owner, std::function<HeadphoneArtworkJobs::Result()> job,
                                         std::function<void(HeadphoneArtworkJobs::Result)> done)>;

    struct Inputs {
        PreviewHeadphone headphone;
        std::optional<AirPodsMaxColor> defaultProductColor;
        DateInterval dates;  // the history starts the user may pick, both ends included
        Calendar calendar;
    };

    struct Services {
        SaveAction save;
        Action remove;
        std::function<void()> dismiss;
        BatteryStateSource& battery;
        EventHub& events;
        UserDefaults& defaults;
        ArtworkCatalogAccess& catalog;
        HeadphoneArtworkSource& artwork;
        std::shared_ptr<const ForegroundSegmenter> segmenter;
        JobRunner runJob;  // the thread pool when not given
    };

    // A running picture job: stopping it drops its outcome.
    struct ArtworkTask {
        std::stop_source stop;
    };

    HeadphoneEditor(Inputs inputs, Services services, QObject* parent = nullptr);
    ~HeadphoneEditor() override;

    const Inputs& inputs() const { return inputs_; }

    // The name block.
    QString displayName() const { return displayName_; }
    void setDisplayName(const QString& name);
    QString namePrompt() const { return QString::fromStdString(inputs_.headphone.modelName); }

    // The battery style row: only for a reading of two levels or more.
    bool showsBatteryStyle() const { return battery_.levels.size() >= 2; }
    HeadphoneBatteryDisplay::Style batteryStyle() const { return batteryStyle_; }
    void setBatteryStyle(HeadphoneBatteryDisplay::Style style);
    QString batteryStyleName() const;
    void setBatteryStyleName(const QString& rawValue);
    QVariantList batteryStyles() const;
    const HeadphoneBatteryDisplay::State& battery() const { return battery_; }
    QVariantList batteryLevels() const;
    bool batteryStale() const { return battery_.isStale; }
    // Reads the battery again (it may link and save, so it is never asked for from a binding).
    void refreshBattery();

    // The product colour rows.
    PreviewHeadphone editedHeadphone() const;
    QString productColorRow() const;
    QVariantList productColorOptions() const;
    int productColorIndex() const;
    void setProductColorIndex(int index);
    bool showsProductColorRestore() const;
    Q_INVOKABLE void restoreProductColor();
    // The catalog colour row's value: the edited headphone's catalog product, else the base product.
    std::optional<std::string> catalogColorID() const;
    void setCatalogColorID(const std::string& id);
    // The palette row's value and its default.
    std::optional<AirPodsMaxColor> paletteColorSelection() const;
    std::optional<AirPodsMaxColor> paletteFallbackColor() const;
    void setPaletteColor(AirPodsMaxColor color);
    std::optional<AirPodsMaxColor> productColor() const { return productColor_; }

    // The card colour row.
    QColor displayedCardColor() const;
    void setCardColor(const QColor& color);
    bool usesCustomColor() const { return usesCustomColor_; }
    Q_INVOKABLE void restoreDefaultCardColor();

    // The picture section.
    QObject* artworkPreview() const;
    const std::optional<std::string>& artworkSelectionID() const { return artworkSelectionID_; }
    const std::optional<DeviceArtwork>& customArtwork() const { return customArtwork_; }
    QString artworkChoiceName() const;
    bool canRestoreArtwork() const { return customArtwork_ || artworkSelectionID_; }
    bool hasCustomArtwork() const { return customArtwork_.has_value(); }
    bool removesBackground() const { return customArtwork_ && customArtwork_->removesBackground; }
    bool cutoutToggleEnabled() const;
    bool isBusy() const { return artworkTask_.has_value(); }
    bool showsArtworkImporter() const { return showsArtworkImporter_; }
    void setShowsArtworkImporter(bool shows);
    Q_INVOKABLE void showArtworkImporter() { setShowsArtworkImporter(true); }
    Q_INVOKABLE void showArtworkCatalog();
    Q_INVOKABLE void restoreDefaultArtwork();
    // The importer's answer: a local file, or an empty URL when it could not open the choice.
    Q_INVOKABLE void handleImportedImage(const QUrl& file);
    void handleImportedPath(std::optional<QString> path);
    void setCutout(bool on);
    Q_INVOKABLE void rotateArtworkLeft();
    QString rotateLeftIcon() const;
    QString rotateRightIcon() const;
    Q_INVOKABLE void rotateArtworkRight();
    // Drops a request while a job runs; otherwise runs the job and applies its outcome.
    void startArtworkTask(QString failureText, bool cutoutWanted, std::function<HeadphoneArtworkJobs::Result(std::stop_token)> job);

    // The catalog picker, present while it replaces the form.
    QObject* catalogPicker() const;
    HeadphoneArtworkCatalogPicker* picker() const { return picker_; }
    void selectCatalogArtwork(std::optional<std::string> id);
    void closeArtworkCatalog();

    // The history rows and their month grid.
    bool limitsHistory() const { return limitsHistory_; }
    void setLimitsHistory(bool limits);
    Date historyStart() const { return historyStart_; }
    void setHistoryStart(Date date);
    QString historyStartText() const;
    // The date picker's month: it opens on the history start's month and steps only to months with a
    // day that may be picked.
    Date shownMonth() const { return shownMonth_; }
    QString historyMonthTitle() const;
    QStringList historyWeekdays() const;
    QVariantList historyDays() const;
    bool canShowPreviousMonth() const;
    bool canShowNextMonth() const;
    Q_INVOKABLE void showPreviousMonth();
    Q_INVOKABLE void showNextMonth();
    // A day cell's value: the day's start in seconds since the reference date.
    Q_INVOKABLE void pickHistoryDay(double seconds);
    // Where the arrow keys go from a day cell: the day `days` days on, its month shown; its number,
    // or 0 when that day may not be picked (nothing changes then).
    Q_INVOKABLE int stepHistoryDay(double seconds, int days);

    // Alerts.
    const std::optional<QString>& artworkError() const { return artworkError_; }
    QString artworkErrorText() const { return artworkError_.value_or(QString()); }
    bool showsArtworkError() const { return artworkError_.has_value(); }
    void setShowsArtworkError(bool shows);
    bool saveError() const { return saveError_; }
    void setSaveError(bool shows);
    bool confirmsRemoval() const { return confirmsRemoval_; }
    void setConfirmsRemoval(bool shows);
    bool removalError() const { return removalError_; }
    void setRemovalError(bool shows);
    // Names the headphone as stored, never as edited.
    QString removalMessage() const;

    // The preferences the edits stand for.
    HeadphonePreferences editedPreferences() const;
    Q_INVOKABLE void saveChanges();
    Q_INVOKABLE void requestRemoval() { setConfirmsRemoval(true); }
    Q_INVOKABLE void confirmRemoval();
    Q_INVOKABLE void cancel();
    // The sheet went away: the running job, if any, is stopped.
    Q_INVOKABLE void sheetClosed();
    // The sheet appeared: the first battery reading.
    Q_INVOKABLE void shown();

signals:
    void changed();
    void catalogPickerChanged();

private:
    void touch();
    void applyJobOutcome(const std::stop_token& stop, const QString& failureText, bool cutoutWanted,
                         HeadphoneArtworkJobs::Result result);
    std::optional<Bytes> uncutPicture() const;
    void startRotation(bool clockwise);
    HeadphoneBatteryDisplay::Style savedBatteryStyle() const;
    std::optional<Date> neighbourMonth(int offset) const;

    Inputs inputs_;
    Services services_;
    QString displayName_;
    std::optional<AirPodsMaxColor> productColor_;
    std::optional<std::string> artworkSelectionID_;
    std::optional<DeviceArtwork> customArtwork_;
    bool showsArtworkImporter_ = false;
    std::optional<ArtworkTask> artworkTask_;
    std::optional<QString> artworkError_;
    bool usesCustomColor_ = false;
    QColor cardColor_;
    bool limitsHistory_ = false;
    Date historyStart_;
    Date shownMonth_;
    HeadphoneBatteryDisplay::Style batteryStyle_;
    HeadphoneBatteryDisplay::State battery_;
    bool saveError_ = false;
    bool confirmsRemoval_ = false;
    bool removalError_ = false;
    std::unique_ptr<HeadphoneArtworkModel> preview_;
    HeadphoneArtworkCatalogPicker* picker_ = nullptr;  // a child, made anew for each showing
};

}  // namespace hushtally

#pragma once

#include "base/Calendar.h"
#include "base/Date.h"
#include "kit/UsageCards.h"
#include "models/ListeningMood.h"
#include "pages/CalendarStickers.h"
#include "platform/KeyedTask.h"
#include "preview/ListeningPreview.h"
#include "stats/StatsAnalysis.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hushtally {

class HeadphoneArtworkModel;

// The month's statistics as the card holds them: none yet, the analysis with the scope it answers, or
// a failure of the last analysis.
struct CalendarLoadingState {
    enum class Kind { loading, ready, failed };

    Kind kind = Kind::loading;
    std::optional<ListeningPreview::AnalysisScope> scope;  // only when ready
    std::shared_ptr<const StatsAnalysis> analysis;          // only when ready

    static CalendarLoadingState ready(ListeningPreview::AnalysisScope scope, StatsAnalysis analysis) {
        return {Kind::ready, scope, std::make_shared<const StatsAnalysis>(std::move(analysis))};
    }
    static CalendarLoadingState failed() { return {Kind::failed, std::nullopt, nullptr}; }
    bool isReady() const { return kind == Kind::ready; }
};

// One cell of the day grid: a blank before the first or after the last day, or a day with everything
// its face and its accessibility need.
struct CalendarCell {
    bool blank = true;
    int dayNumber = 0;
    Date date;
    bool future = false;
    bool today = false;
    bool selected = false;
    std::optional<double> duration;
    QString shortText;
    double tintOpacity = 0;  // 0: no fill
    double ringWidth = 0;    // 0: no ring
    double ringOpacity = 0;
    std::optional<std::string> mostWornKey;
    std::optional<ListeningMood> mood;
    QString label;
    QString accessibilityValue;

    friend bool operator==(const CalendarCell&, const CalendarCell&) = default;
};

// One headphone of the selected day, ranked from 1; its share is of the day's whole listening.
struct CalendarDayRow {
    int rank = 0;
    std::string key;
    QString name;
    double duration = 0;
    double total = 0;
    bool hasHeadphone = false;

    friend bool operator==(const CalendarDayRow&, const CalendarDayRow&) = default;
};

// A line with one emoji in it, in three pieces in the order the language's format puts them: the
// emoji is drawn in the emoji font (the text font has only an outline of most moods), the words
// around it in the text font.
struct CalendarEmojiLine {
    QString before;
    QString emoji;
    QString after;

    // The emoji found in a filled format; all of it before the emoji when the emoji is not in it.
    static CalendarEmojiLine around(const QString& line, const QString& emoji);
    QString text() const { return before + emoji + after; }

    friend bool operator==(const CalendarEmojiLine&, const CalendarEmojiLine&) = default;
};

// The panel under the grid: the day's date and mood, then a status line or the day's figures.
struct CalendarDayDetail {
    QString date;
    std::optional<CalendarEmojiLine> moodLine;
    std::optional<QString> status;  // without listening
    std::optional<double> duration;
    QString summary;
    std::vector<CalendarDayRow> rows;

    friend bool operator==(const CalendarDayDetail&, const CalendarDayDetail&) = default;
};

// The card's rules, each over plain values so that tests reach them in any zone.
namespace CalendarRules {

// The calendar month that holds the date.
std::optional<DateInterval> monthInterval(const Calendar& calendar, Date date);
// Every day of the month, as the start of day d − 1 days after the month's start: lookups by the
// analyzer's bucket starts then match on days that begin at another hour.
std::vector<Date> monthDays(const Calendar& calendar, DateInterval month);
// Cells before the first day, with weeks starting on the calendar's first weekday.
int leadingBlanks(const Calendar& calendar, Date monthStart);
int rowCount(int leadingBlanks, int dayCount);
// The selection; else today while the month has not ended; else the month's first day.
Date effectiveDay(std::optional<Date> selected, const ListeningPreview& preview, DateInterval month);
// The anchor a step of `delta` months leads to; none after now or when the calendar gives no date.
std::optional<Date> steppedAnchor(const Calendar& calendar, DateInterval month, int delta, Date now);
bool canStepBack(const ListeningPreview& preview, DateInterval month);
bool isCurrentMonth(const ListeningPreview& preview, DateInterval month);
// Whole minutes, never rounded up.
QString shortDuration(std::optional<double> seconds, bool future, CalendarLoadingState::Kind kind);
// 0.07 + 0.25 × intensity; none at intensity 0.
double tintOpacity(double intensity);
QString dayStatus(const ListeningPreview& preview, CalendarLoadingState::Kind kind);
// The very short standalone weekday names of the app's language, from the calendar's first weekday.
QStringList weekdaySymbols(const Calendar& calendar);

// The analyzer over the whole month, one bucket per day, without comparison or trend hours.
StatsAnalysis monthStatistics(const ListeningPreview& preview, DateInterval month, const CancellationPredicate& cancellation);

std::vector<CalendarCell> cells(const ListeningPreview& preview, DateInterval month, const CalendarLoadingState& state,
                                Date selectedDay);
CalendarDayDetail dayDetail(const ListeningPreview& preview, Date day, const CalendarLoadingState& state);

}  // namespace CalendarRules

// The monthly calendar card for QML: one month's total, day grid and selected day. The Stats page hands
// it the preview and its enabled flag; the month is analysed on the pool while enabled and only when
// its scope changed, and its headphone stickers are prepared beside it.
class MacMonthlyListeningCalendar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Stats page")
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString returnTitle READ returnTitle NOTIFY changed)
    Q_PROPERTY(QString previousLabel READ previousLabel NOTIFY changed)
    Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY changed)
    Q_PROPERTY(QString titleIcon READ titleIcon CONSTANT)
    Q_PROPERTY(QString previousIcon READ previousIcon CONSTANT)
    Q_PROPERTY(QString nextIcon READ nextIcon CONSTANT)
    Q_PROPERTY(QString stickerIcon READ stickerIcon CONSTANT)
    Q_PROPERTY(bool canReturn READ canReturn NOTIFY changed)
    Q_PROPERTY(bool canStepBack READ canStepBack NOTIFY changed)
    Q_PROPERTY(bool canStepForward READ canStepForward NOTIFY changed)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    Q_PROPERTY(bool hasTotal READ hasTotal NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)
    Q_PROPERTY(QString totalLabel READ totalLabel NOTIFY changed)
    Q_PROPERTY(QString totalValue READ totalValue NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QStringList weekdays READ weekdays NOTIFY changed)
    Q_PROPERTY(QVariantList cells READ cellList NOTIFY changed)
    Q_PROPERTY(QString selectionDate READ selectionDate NOTIFY changed)
    Q_PROPERTY(QString moodLine READ moodLine NOTIFY changed)
    Q_PROPERTY(QString moodBefore READ moodBefore NOTIFY changed)
    Q_PROPERTY(QString moodEmoji READ moodEmoji NOTIFY changed)
    Q_PROPERTY(QString moodAfter READ moodAfter NOTIFY changed)
    Q_PROPERTY(QString dayStatus READ dayStatus NOTIFY changed)
    Q_PROPERTY(bool hasDayDuration READ hasDayDuration NOTIFY changed)
    Q_PROPERTY(double dayDuration READ dayDuration NOTIFY changed)
    Q_PROPERTY(QString daySummary READ daySummary NOTIFY changed)
    Q_PROPERTY(QVariantList dayRows READ dayRowList NOTIFY changed)

public:
    // The month's statistics from a preview, on a worker; throws CancellationError once asked to stop.
    using MonthAnalysis = std::function<StatsAnalysis(const ListeningPreview& preview, DateInterval month,
                                                      const CancellationPredicate& cancellation)>;

    struct Services {
        HeadphoneArtworkSource* artwork = nullptr;  // catalog pictures; none: no catalog stickers
        StickerPreparation::Decoder decoder;        // none: CalendarStickers::thumbnail
        StickerPreparation::AssetImages assetImages;  // none: no built-in pictures ship
        QThreadPool* pool = nullptr;                // none: the global pool
        MonthAnalysis analysis;                     // none: CalendarRules::monthStatistics
    };

    explicit MacMonthlyListeningCalendar(Services services, QObject* parent = nullptr);
    // Without the catalog, built-in pictures or a pool of its own.
    MacMonthlyListeningCalendar();
    ~MacMonthlyListeningCalendar() override;

    void setPreview(const ListeningPreview& preview);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    void retranslate();

    Q_INVOKABLE void stepMonth(int delta);
    Q_INVOKABLE void returnToCurrentMonth();
    // The day of the given number in the shown month; a future day takes no click.
    Q_INVOKABLE void selectDay(int dayNumber);
    // The headphone sticker's picture of a day as a QImage, or undefined for the symbol. A QImage
    // inside the cell list does not survive the trip through JavaScript.
    Q_INVOKABLE QVariant stickerImage(int dayNumber) const;

    // State, for tests and the page.
    const std::optional<Date>& monthAnchor() const { return monthAnchor_; }
    const std::optional<Date>& selectedDay() const { return selectedDay_; }
    const CalendarLoadingState& loadingState() const { return state_; }
    const std::optional<StickerSet>& preparedStickers() const { return preparedStickers_; }
    std::optional<DateInterval> monthInterval() const;
    StickerSources stickerSources() const;
    // The prepared thumbnails while they were made from the current sources, else none.
    std::map<std::string, QImage> shownThumbnails() const;
    const std::vector<CalendarCell>& cellValues() const { return cells_; }
    const std::optional<CalendarDayDetail>& detail() const { return detail_; }
    bool isLoadingMonth() const { return monthTask_.isRunning(); }
    bool isPreparingStickers() const { return stickers_.isRunning(); }

    bool hasPreview() const { return preview_.has_value(); }
    QString title() const;
    QString returnTitle() const;
    QString previousLabel() const;
    QString nextLabel() const;
    QString titleIcon() const;
    QString previousIcon() const;
    QString nextIcon() const;
    // A day's headphone without a picture.
    QString stickerIcon() const;
    bool canReturn() const;
    bool canStepBack() const;
    bool canStepForward() const { return canReturn(); }
    QString monthTitle() const { return monthTitle_; }
    bool hasTotal() const;
    double total() const;
    QString totalLabel() const;
    QString totalValue() const;
    QString statusLine() const;
    QStringList weekdays() const { return weekdays_; }
    QVariantList cellList() const { return cellList_; }
    QString selectionDate() const;
    // The whole line (for accessibility) and its pieces (for drawing).
    QString moodLine() const;
    QString moodBefore() const;
    QString moodEmoji() const;
    QString moodAfter() const;
    QString dayStatus() const;
    bool hasDayDuration() const;
    double dayDuration() const;
    QString daySummary() const;
    QVariantList dayRowList() const { return dayRowList_; }

signals:
    void changed();
    void enabledChanged();

private:
    void refresh();
    void startTasks();
    void loadMonth(const ListeningPreview::AnalysisScope& scope, DateInterval month);
    void derive();
    QVariantList makeCellList();
    QVariantList makeDayRowList();

    Services services_;
    std::unique_ptr<HeadphoneArtworkSource> noCatalog_;
    std::optional<ListeningPreview> preview_;
    bool enabled_ = true;
    std::optional<Date> monthAnchor_;
    std::optional<Date> selectedDay_;
    CalendarLoadingState state_;
    std::optional<StickerSet> preparedStickers_;
    // The month start of the last derivation: a month that follows now changes with the date.
    std::optional<Date> shownMonthStart_;
    KeyedTask<ListeningPreview::AnalysisScope, StatsAnalysis> monthTask_;
    std::optional<ListeningPreview::AnalysisScope> monthIdentity_;  // the request of the last load started
    StickerPreparation stickers_;
    std::optional<StickerSources> stickerKey_;  // the sources of the running or last started preparation
    // Derived once per change.
    std::vector<CalendarCell> cells_;
    std::optional<CalendarDayDetail> detail_;
    QString monthTitle_;
    QStringList weekdays_;
    std::optional<std::pair<std::string, int>> weekdaysKey_;  // the language and first weekday they are for
    QVariantList cellList_;
    QVariantList dayRowList_;
    std::map<int, QImage> stickerImages_;  // by day number
    std::vector<std::unique_ptr<HeadphoneArtworkModel>> rowArtworks_;
};

}  // namespace hushtally

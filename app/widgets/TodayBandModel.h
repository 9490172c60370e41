#pragma once

#include "base/Calendar.h"
#include "widgets/SnapshotProvider.h"
#include "widgets/WidgetConfiguration.h"
#include "widgets/WidgetL10n.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace hushtally {

// One entry of the today band: the shared entry with the widget's configuration.
struct TodayBandEntry {
    WidgetEntry widget;
    TodayBandStyle style = TodayBandStyle::topHeadphone;
    // The configured headphone's key, kept when it has left the snapshot.
    std::optional<std::string> headphoneID;
    ArchiveRange range = ArchiveRange::today;

    // The headphones of the band: the chosen one alone, whatever its figures; else today's
    // headphones with date-checked listening, the longest stored today first, equal ones by key.
    std::vector<WidgetSnapshot::ArchiveDevice> bandDevices(const Calendar& calendar) const;

    friend bool operator==(const TodayBandEntry&, const TodayBandEntry&) = default;
};

// Every text and figure the band draws for an entry.
struct TodayBandContent {
    QString title;
    std::optional<QString> rangeLabel;
    std::optional<QString> caption;
    // None shows a dash.
    std::optional<double> seconds;
    std::optional<double> level;
    bool showsLevel = false;
    std::vector<WidgetSnapshot::ArchiveDevice> devices;

    TodayBandContent(const TodayBandEntry& entry, const Calendar& calendar, const WidgetLanguage& language);

    // The parts present joined with " · "; the level part whenever a level is known.
    QString accessibilityLabel(const WidgetLanguage& language) const;
    // The row's level figure: whole decibels, halves away from zero; "—" without a level.
    QString levelFigure() const;

    friend bool operator==(const TodayBandContent&, const TodayBandContent&) = default;
};

// The band's big duration as number and unit texts in order: "—" alone without seconds; hours with
// "小时" and minutes with "分" only when there are some; "<1" for listening under half a minute.
std::vector<QString> bandDurationParts(std::optional<double> seconds, const WidgetLanguage& language);

// The slots of the band of pictures: the headphones repeat to fill at least seven slots, shrinking
// when there are more.
struct BandSlots {
    int count = 0;
    double scale = 1;
    // Slot i shows picture i mod the number of headphones, centred at x + 34·scale, 32.5 (before the
    // -15° turn).
    double x(int slot) const { return (27.0 * slot - 20.0) * scale; }
    static BandSlots forDevices(int devices);
    friend bool operator==(const BandSlots&, const BandSlots&) = default;
};

class TodayBandProvider {
public:
    explicit TodayBandProvider(std::optional<QString> container, WidgetFileAccess files = WidgetFileAccess::storage());

    static TodayBandEntry placeholder(Date now);
    // The artwork of every headphone an entry of the list can show (its range taken as today).
    static SnapshotProvider::SelectImages imageSelection(TodayBandStyle style, std::optional<std::string> headphoneID,
                                                         const Calendar& calendar);
    static TodayBandEntry makeEntry(const WidgetEntry& entry, const TodayBandConfiguration& configuration);

    TodayBandEntry snapshot(const TodayBandConfiguration& configuration, Date now, const Calendar& calendar) const;
    MappedTimeline<TodayBandEntry> timeline(const TodayBandConfiguration& configuration, Date now,
                                            const Calendar& calendar) const;

private:
    SnapshotProvider source(const TodayBandConfiguration& configuration, const Calendar& calendar) const;

    std::optional<QString> container_;
    WidgetFileAccess files_;
};

}  // namespace hushtally

#pragma once

#include "base/Calendar.h"
#include "widgets/SnapshotProvider.h"
#include "widgets/WidgetConfiguration.h"
#include "widgets/WidgetL10n.h"

#include <QString>

namespace hushtally {

struct SpotlightEntry {
    WidgetEntry widget;
    SpotlightMetric metric = SpotlightMetric::today;
    friend bool operator==(const SpotlightEntry&, const SpotlightEntry&) = default;
};

// The one figure of the spotlight widget and its caption.
struct SpotlightContent {
    // Today: the entry's day (0 without one). Total: the sum of the stored totals, with no date test.
    double seconds = 0;
    // The dash instead of a figure: only a total without any listening.
    bool showsDash = false;
    QString caption;
    QString accessibilityLabel;

    SpotlightContent(const SpotlightEntry& entry, const Calendar& calendar, const WidgetLanguage& language);
    friend bool operator==(const SpotlightContent&, const SpotlightContent&) = default;
};

// Never reads the archive: the widget draws no pictures.
class SpotlightProvider {
public:
    explicit SpotlightProvider(std::optional<QString> container, WidgetFileAccess files = WidgetFileAccess::storage());

    static SpotlightEntry placeholder(Date now);
    static SpotlightEntry makeEntry(const WidgetEntry& entry, const SpotlightConfiguration& configuration);
    SpotlightEntry snapshot(const SpotlightConfiguration& configuration, Date now) const;
    MappedTimeline<SpotlightEntry> timeline(const SpotlightConfiguration& configuration, Date now,
                                            const Calendar& calendar) const;

private:
    SnapshotProvider source_;
};

}  // namespace hushtally

#include "widgets/WidgetImageSelections.h"

#include "widgets/MonthWidget.h"
#include "widgets/RankingWidget.h"
#include "widgets/ZoneCalendar.h"

#include <string>

namespace hushtally {

SnapshotProvider::SelectImages imageSelection(WidgetKind kind, std::function<Date()> clock, const Calendar& calendar) {
    switch (kind) {
        case WidgetKind::month:
            // The cells' own calendar (the view model lends it by the timeline's zone), whatever
            // zone the machine is in.
            return [clock = std::move(clock), timeZone = std::string(calendar.timeZoneIdentifier())](const std::vector<WidgetEntry>& entries) {
                return MonthWidget::stickerSelection(entries, clock(), zoneCalendar(timeZone));
            };
        case WidgetKind::ranking: return RankingWidget::artworkSelection;
        default: return {};
    }
}

}  // namespace hushtally

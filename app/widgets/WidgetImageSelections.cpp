#include "widgets/WidgetImageSelections.h"

#include "platform/CurrentCalendar.h"
#include "widgets/MonthWidget.h"
#include "widgets/RankingWidget.h"

namespace hushtally {

SnapshotProvider::SelectImages imageSelection(WidgetKind kind, std::function<Date()> clock) {
    switch (kind) {
        case WidgetKind::month:
            return [clock = std::move(clock)](const std::vector<WidgetEntry>& entries) {
                return MonthWidget::stickerSelection(entries, clock(), currentCalendar());
            };
        case WidgetKind::ranking: return RankingWidget::artworkSelection;
        default: return {};
    }
}

}  // namespace hushtally

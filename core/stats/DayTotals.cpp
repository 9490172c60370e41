/*
 * Cuts each added span at calendar day starts and sums the pieces per day, reusing the last day's
 * bounds while the cursor stays inside them.
 */
#include "stats/DayTotals.h"

namespace hushtally {

void DayTotals::add(Date start, Date end) {
    Date cursor = start;
    while (cursor < end) {
        throwIfCancelled(cancellation_);
        const auto day = dayContaining(cursor);
        if (!day) {
            return;
        }
        const Date pieceEnd = earlier(day->next, end);
        *day->total += pieceEnd - cursor;
        cursor = pieceEnd;
    }
}

std::optional<DayTotals::Day> DayTotals::dayContaining(Date cursor) {
    if (lastDay_ && lastDay_->start <= cursor && cursor < lastDay_->next) {
        return lastDay_;
    }
    const Date start = calendar_.startOfDay(cursor);
    const auto next = calendar_.startOfDayByAdding(1, start);
    // A next day at or before the cursor would keep the loop in `add` from advancing.
    if (!next || !(*next > cursor)) {
        return std::nullopt;
    }
    lastDay_ = Day{.start = start, .next = *next, .total = &seconds_.try_emplace(start, 0.0).first->second};
    return lastDay_;
}

}  // namespace hushtally

// Record fitting as it stood before the active set was ordered: every fragment walks all active
// records and the sweep takes a linear minimum over them. Quadratic when records overlap, but plainly
// right; the differential tests hold the shipped fitting to its output.
#pragma once

#include "sessions/SessionBuilder.h"

namespace hushtally::reference {

std::vector<ListeningRecord> fittedIntervals(std::span<const ListeningRecord> records, DateInterval interval,
                                             Date through, const CancellationPredicate& cancellation);

bool forEachFittedInterval(std::span<const ListeningRecord> records, DateInterval interval, Date through,
                           const CancellationPredicate& cancellation,
                           const std::function<void(ListeningRecord&&)>& body);

}  // namespace hushtally::reference

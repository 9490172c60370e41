#pragma once

#include "base/Cancellation.h"
#include "base/Date.h"
#include "records/ListeningRecord.h"

#include <functional>
#include <span>
#include <vector>

// Record fitting: the one pipeline under every figure. Records of several sources that overlap are
// cut at every start and end into fragments that overlap nothing, each carrying only what all the
// records covering it agree on; short gaps of one known headphone are bridged by gap fillers, and
// everything is clipped to the requested interval. Only fitted records are summed, so overlapping
// sources never count twice.
namespace hushtally::SessionBuilder {

// The widening of the sweep window on each side of the interval, and the longest gap a gap filler
// bridges (a gap of exactly this length still is).
inline constexpr double maximumGap = 60.0;

// The fitted records in time order: fragments ("session-fragment-" + seconds text of the fragment's
// start before clipping) and gap fillers ("wear-gap-" + seconds text of the end of the fragment
// before the gap). Nothing after `through` is considered. The records may come in any order; when
// two share an id, the later one in the input is fitted. Empty when cancelled, never partial.
std::vector<ListeningRecord> fittedIntervals(std::span<const ListeningRecord> records, DateInterval interval,
                                             Date through, const CancellationPredicate& cancellation);

// The same run, handing each fitted record to `body` as soon as it is known instead of collecting
// them. False when the run was cancelled (the body may have received part of the records by then).
bool forEachFittedInterval(std::span<const ListeningRecord> records, DateInterval interval, Date through,
                           const CancellationPredicate& cancellation,
                           const std::function<void(ListeningRecord&&)>& body);

}  // namespace hushtally::SessionBuilder

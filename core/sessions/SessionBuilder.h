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

// The longest record that counts, in seconds: a week. Listening never runs that long without a pause;
// a record that claims to is broken or hostile input, and would cost every analysis a step for each
// day and hour it spans. Fitting refuses it, as it refuses a record that does not end after it starts.
inline constexpr double longestRecord = 7 * 24 * 3600.0;

// Whether fitted records carry their ids. Callers that only sum the records skip building the texts.
enum class FittedIds { built, omitted };

// The fitted records in time order: fragments ("session-fragment-" + seconds text of the fragment's
// start before clipping) and gap fillers ("wear-gap-" + seconds text of the end of the fragment
// before the gap). Nothing after `through` is considered; records longer than `longestRecord` are not
// fitted. The records may come in any order; when
// two share an id, the later one in the input is fitted. Empty when cancelled, never partial.
std::vector<ListeningRecord> fittedIntervals(std::span<const ListeningRecord> records, DateInterval interval,
                                             Date through, const CancellationPredicate& cancellation,
                                             FittedIds ids = FittedIds::built);

// The same run, handing each fitted record to `body` as soon as it is known instead of collecting
// them. False when the run was cancelled (the body may have received part of the records by then).
bool forEachFittedInterval(std::span<const ListeningRecord> records, DateInterval interval, Date through,
                           const CancellationPredicate& cancellation,
                           const std::function<void(ListeningRecord&&)>& body,
                           FittedIds ids = FittedIds::built);

}  // namespace hushtally::SessionBuilder

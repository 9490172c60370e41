#pragma once

#include "base/Date.h"
#include "records/ListeningRecord.h"
#include "wear/WearEdit.h"

#include <span>
#include <vector>

// Where the user's wear edits change what counts as listening.
namespace hushtally::WearTimeline {

// Whether the record was made for a listening edit (or cut from such a record): its id begins
// with "manual-".
bool isManual(const ListeningRecord& record);

// The list with a new edit put in: the new edit wins wherever it covers older ones, the result is
// sorted by start, and touching edits that agree are joined. A new edit that does not end after it
// starts leaves the list exactly as given.
std::vector<WearEdit> overwriting(std::span<const WearEdit> edits, const WearEdit& newEdit);

// The corrected timeline: the main records fitted, the secondary records where the main ones leave
// gaps, then every edit in list order (a later edit decides where edits overlap). A not-listening
// edit cuts away what it covers; a listening edit fills what nothing covers with manual records on
// one headphone. Nothing at or after `through` counts. The result is in time order, overlaps
// nothing and every record is final wear time.
//
// Without edits and secondary records the main records come back exactly as given. Edits that do
// not end after they start are skipped.
std::vector<ListeningRecord> applying(std::span<const WearEdit> edits, std::span<const ListeningRecord> records,
                                      std::span<const ListeningRecord> adding, Date through);

}  // namespace hushtally::WearTimeline

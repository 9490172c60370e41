// The wear timeline as it stood before edits found their records by binary search: each edit
// rebuilds or scans the whole working list. Kept for the differential tests only.
#pragma once

#include "wear/WearTimeline.h"

namespace hushtally::reference::WearTimeline {

bool isManual(const ListeningRecord& record);

std::vector<WearEdit> overwriting(std::span<const WearEdit> edits, const WearEdit& newEdit);

std::vector<ListeningRecord> applying(std::span<const WearEdit> edits, std::span<const ListeningRecord> records,
                                      std::span<const ListeningRecord> adding, Date through);

}  // namespace hushtally::reference::WearTimeline

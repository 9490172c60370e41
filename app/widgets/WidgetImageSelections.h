#pragma once

#include "widgets/SnapshotProvider.h"
#include "widgets/WidgetKinds.h"

#include <functional>

namespace hushtally {

// The archive images a kind's provider reads for its timeline: none for most kinds, the month's
// stickers and moods, the ranking's artwork. `clock` is the host's; the month judges each entry's
// month against it.
SnapshotProvider::SelectImages imageSelection(WidgetKind kind, std::function<Date()> clock);

}  // namespace hushtally

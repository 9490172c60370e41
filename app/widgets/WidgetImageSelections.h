#pragma once

#include "base/Calendar.h"
#include "widgets/SnapshotProvider.h"
#include "widgets/WidgetKinds.h"

#include <functional>

namespace hushtally {

// The archive images a kind's provider reads for its timeline: none for most kinds, the month's
// stickers and moods, the ranking's artwork. `clock` is the host's; the month judges each entry's
// month against it, in the zone of `calendar`, which must be the zone the timeline is made in: the
// month's cells are laid out in that zone, and a sticker is only worth reading for a day they show.
SnapshotProvider::SelectImages imageSelection(WidgetKind kind, std::function<Date()> clock, const Calendar& calendar);

}  // namespace hushtally

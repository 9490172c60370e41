#pragma once

#include "base/Date.h"
#include "formats/WidgetArchiveAssets.h"
#include "formats/WidgetSnapshot.h"

#include <memory>

namespace hushtally {

struct WidgetEntryPictures;

// What a widget entry rests on: nothing read yet (the host's placeholder), no readable snapshot, or
// a snapshot.
enum class WidgetEntryState {
    placeholder,
    needsSync,
    content,
};

// One entry of a widget's timeline: what the widget shows from `date` on. Views take "today" from the
// date, never from the clock. The entries of one timeline share one decoded snapshot and one read of
// the archive, hence the shared, immutable pointers.
struct WidgetEntry {
    Date date;
    WidgetEntryState state = WidgetEntryState::placeholder;
    // Present exactly when `state` is content.
    std::shared_ptr<const WidgetSnapshot> snapshot;
    // Present only for content entries of a provider that selects images and found the archive.
    std::shared_ptr<const WidgetArchiveAssets> assets;
    // The pictures the entry's kind draws, decoded with the timeline (widgets/WidgetEntryPictures.h);
    // present only for content entries of a provider that decodes pictures.
    std::shared_ptr<const WidgetEntryPictures> pictures;

    friend bool operator==(const WidgetEntry&, const WidgetEntry&) = default;
};

}  // namespace hushtally

#pragma once

#include "base/Date.h"
#include "preview/ListeningPreview.h"

#include <cstdint>
#include <set>
#include <string>

namespace hushtally {

// What a preparation depends on: the day of the recorder's time and the sum of the three counters
// (recorder, store durations, phone history). The counters only grow, so any change changes the sum.
struct PreviewRequest {
    Date day;
    std::int64_t revision = 0;

    friend bool operator==(const PreviewRequest&, const PreviewRequest&) = default;
};

// What a presentation depends on: the prepared preview's scope (day and revision included), how
// headphones look in the store, and which of this computer's outputs may be recorded.
struct PresentationRequest {
    ListeningPreview::AnalysisScope scope;
    std::int64_t preferencesRevision = 0;
    std::set<std::string> allowedIDs;

    friend bool operator==(const PresentationRequest&, const PresentationRequest&) = default;
};

}  // namespace hushtally

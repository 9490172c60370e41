#pragma once

#include "base/Cancellation.h"
#include "pages/DevicePeriod.h"
#include "pages/DeviceSessions.h"
#include "preview/ListeningPreview.h"
#include "records/ListeningSummary.h"

#include <map>
#include <set>
#include <string>

namespace hushtally {

// One period's figures for the Devices page, all devices together.
struct DevicePeriodReport {
    // What it was computed for: a report of another day is not shown, one of another revision is
    // shown until its replacement arrives.
    ListeningPreview::AnalysisScope scope;
    // Totals over the period's fitted records; `devices` gives seconds per device key.
    ListeningSummary summary;
    // Each device's sessions within the period, newest first.
    std::map<std::string, DeviceSessions, std::less<>> sessions;
    // The device keys of every record of the preview, whatever its date: a headphone known only from
    // another machine's settings has no records here and so no history to analyse.
    std::set<std::string, std::less<>> recordedDeviceIDs;
};

// Builds the report on the caller's thread (a worker). Throws CancellationError when `cancellation`
// answers yes: inside the fitting and once after it; nothing partial is returned.
[[nodiscard]] DevicePeriodReport makePeriodReport(const ListeningPreview& preview, DevicePeriod period,
                                                  const ListeningPreview::AnalysisScope& analysis,
                                                  const CancellationPredicate& cancellation);

}  // namespace hushtally

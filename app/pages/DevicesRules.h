#pragma once

#include "base/Date.h"
#include "pages/DevicePeriod.h"
#include "pages/DevicePeriodReport.h"
#include "preview/ListeningPreview.h"
#include "stats/DeviceHistoryAnalyzer.h"

#include <QFont>
#include <QStringList>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {

// The keys under which the Devices page computes and caches its figures; field by field, and a
// missing history start equals only a missing one.
struct PeriodRequest {
    DevicePeriod period = DevicePeriod::week;
    ListeningPreview::AnalysisScope analysis;

    friend bool operator==(const PeriodRequest&, const PeriodRequest&) = default;
};

struct HistoryScope {
    std::string deviceID;
    std::optional<Date> start;  // the headphone's history start

    friend bool operator==(const HistoryScope&, const HistoryScope&) = default;
};

struct HistoryRequest {
    HistoryScope scope;
    ListeningPreview::AnalysisScope analysis;

    friend bool operator==(const HistoryRequest&, const HistoryRequest&) = default;
};

// Which session list is shown: its first page comes back whenever this changes.
struct SessionScope {
    std::string deviceID;
    DevicePeriod period = DevicePeriod::week;

    friend bool operator==(const SessionScope&, const SessionScope&) = default;
};

// One headphone's analysed history with the request it answers.
struct HistoryEntry {
    HistoryRequest request;
    DeviceHistoryAnalysis value;
};

using PeriodReports = std::map<DevicePeriod, DevicePeriodReport>;
using Histories = std::map<std::string, HistoryEntry, std::less<>>;

namespace DevicesRules {

// Today's calendar day of the preview, its start and revision.
ListeningPreview::AnalysisScope analysisScope(const ListeningPreview& preview);

// The selected headphone when the preview has it, else the first; none for an empty list. An id that
// left the list stays selected while the first is shown: the page never writes the selection.
const PreviewHeadphone* shownHeadphone(const ListeningPreview& preview, const std::optional<std::string>& selection);

// The period's cached report while it is of today: a newer revision keeps it until it is replaced,
// midnight hides it.
const DevicePeriodReport* currentReport(const PeriodReports& reports, DevicePeriod period,
                                        const ListeningPreview::AnalysisScope& today);

// Whether the report's cache answers the request as it stands (the whole scope, revision included).
bool answers(const PeriodReports& reports, const PeriodRequest& request);

// None without a headphone or a report, and for a headphone known only from the cloud whose key no
// record carries: there is nothing to analyse.
std::optional<HistoryRequest> historyRequest(const PreviewHeadphone* headphone, const DevicePeriodReport* report,
                                             const ListeningPreview::AnalysisScope& today);

// None without a report; true without a cloud key; else whether any record carries its key.
std::optional<bool> hasLocalHistory(const PreviewHeadphone& headphone, const DevicePeriodReport* report);

// The cached history that may be shown for the headphone: computed for its id and its current
// history start, today. Of an older revision of the same day it still shows.
const DeviceHistoryAnalysis* shownHistory(const Histories& histories, const PreviewHeadphone& headphone,
                                          Date todayStart);

std::optional<SessionScope> sessionScope(const PreviewHeadphone* headphone, DevicePeriod period);

// Keeps the entries whose id is among the new ids; the order of the ids plays no part.
void pruneHistories(Histories& histories, const std::vector<std::string>& ids);

// Seconds per headphone id for the carousel, in the period's report: a headphone without records
// that is known only from the cloud is left out, any other without an entry counts 0.
std::map<std::string, double> carouselDurations(const ListeningPreview& preview, const DevicePeriodReport& report);

// The seconds and share of the period that the headphone stands for (share of at least 1 s).
struct HeadphoneShare {
    double seconds = 0;
    double fraction = 0;

    friend bool operator==(const HeadphoneShare&, const HeadphoneShare&) = default;
};
HeadphoneShare share(const DevicePeriodReport& report, const std::string& id);

// A headphone output of this computer.
bool isMacOutput(const PreviewHeadphone& headphone);

}  // namespace DevicesRules

// The arrangement below the page's header: a carousel column beside the detail (wide) or the
// carousel above it (compact).
struct DevicesLayout {
    bool wide = false;
    double carouselWidth = 0;  // wide: the carousel's column; compact: its width, at most 306
    double carouselHeight = 0;  // compact only: the visible height less 52, never negative

    friend bool operator==(const DevicesLayout&, const DevicesLayout&) = default;
};

namespace DevicesLayoutRules {

inline constexpr double sideAllowance = 54;
inline constexpr double maximumContentWidth = 1220;
inline constexpr double detailWidth = 350;
inline constexpr double spacing = 12;
inline constexpr double minimumCarouselWidth = 215;
inline constexpr double maximumCarouselWidth = 270;
inline constexpr double compactCarouselWidth = 306;
inline constexpr double compactHeightAllowance = 52;

double contentWidth(double pageWidth);

// The period control's segments are 70 points wide, wider where a title needs more room (its width
// in `font` with 12 points of margin), as the Stats picker's are: no title runs into the next.
inline constexpr double minimumSegmentWidth = 70;
inline constexpr double segmentMargin = 12;
std::vector<double> segmentWidths(const QStringList& titles, const QFont& font);

// `width` and `height`: the area below the header (the content column's width). A width that is not
// a number is compact.
DevicesLayout arrangement(double width, double height);

}  // namespace DevicesLayoutRules

}  // namespace hushtally

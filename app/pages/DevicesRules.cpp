/*
 * Decides what the Devices page shows and requests, from the preview, the cached reports and
 * histories, and the page's size. A report comes first: it tells whether a headphone has records
 * here, and only then is a history request formed. Lookups return pointers into the caller's
 * preview or caches, so a result lasts only as long as the entry it points to. The layout
 * functions at the end depend on their arguments and constants alone.
 */
#include "pages/DevicesRules.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <set>

namespace hushtally::DevicesRules {

ListeningPreview::AnalysisScope analysisScope(const ListeningPreview& preview) {
    return preview.analysisScope(preview.todayInterval());
}

const PreviewHeadphone* shownHeadphone(const ListeningPreview& preview, const std::optional<std::string>& selection) {
    if (selection) {
        // An id the preview no longer has falls through to the first headphone.
        if (const PreviewHeadphone* selected = preview.headphone(*selection)) return selected;
    }
    return preview.headphones().empty() ? nullptr : &preview.headphones().front();
}

const DevicePeriodReport* currentReport(const PeriodReports& reports, DevicePeriod period,
                                        const ListeningPreview::AnalysisScope& today) {
    const auto found = reports.find(period);
    // Only the day is compared here, while answers() compares the whole scope. After a revision
    // change the old report can therefore still be shown although the request counts as
    // unanswered.
    if (found == reports.end() || found->second.scope.day != today.day) return nullptr;
    return &found->second;
}

bool answers(const PeriodReports& reports, const PeriodRequest& request) {
    const auto found = reports.find(request.period);
    return found != reports.end() && found->second.scope == request.analysis;
}

std::optional<bool> hasLocalHistory(const PreviewHeadphone& headphone, const DevicePeriodReport* report) {
    if (!report) return std::nullopt;
    if (!headphone.cloudKey) return true;
    return report->recordedDeviceIDs.contains(headphone.id);
}

std::optional<HistoryRequest> historyRequest(const PreviewHeadphone* headphone, const DevicePeriodReport* report,
                                             const ListeningPreview::AnalysisScope& today) {
    if (!headphone || !report) return std::nullopt;
    // The result is empty only without a report, which the line above has ruled out, so it can be
    // dereferenced.
    if (!*hasLocalHistory(*headphone, report)) return std::nullopt;
    return HistoryRequest{HistoryScope{headphone->id, headphone->preferences.historyStart}, today};
}

const DeviceHistoryAnalysis* shownHistory(const Histories& histories, const PreviewHeadphone& headphone,
                                          Date todayStart) {
    const auto found = histories.find(headphone.id);
    if (found == histories.end()) return nullptr;
    const HistoryRequest& request = found->second.request;
    // A changed history start makes the cached analysis unusable even though its id still matches.
    if (request.scope != HistoryScope{headphone.id, headphone.preferences.historyStart}) return nullptr;
    if (request.analysis.day != todayStart) return nullptr;
    return &found->second.value;
}

std::optional<SessionScope> sessionScope(const PreviewHeadphone* headphone, DevicePeriod period) {
    if (!headphone) return std::nullopt;
    return SessionScope{headphone->id, period};
}

void pruneHistories(Histories& histories, const std::vector<std::string>& ids) {
    const std::set<std::string, std::less<>> kept(ids.begin(), ids.end());
    std::erase_if(histories, [&](const auto& entry) { return !kept.contains(entry.first); });
}

std::map<std::string, double> carouselDurations(const ListeningPreview& preview, const DevicePeriodReport& report) {
    std::map<std::string, double> durations;
    for (const PreviewHeadphone& headphone : preview.headphones()) {
        // Left out rather than set to 0, so the caller can tell a headphone without records here
        // from one that was merely unused in this period.
        if (headphone.cloudKey && !report.recordedDeviceIDs.contains(headphone.id)) continue;
        const auto found = report.summary.devices.find(headphone.id);
        durations[headphone.id] = found == report.summary.devices.end() ? 0 : found->second;
    }
    return durations;
}

HeadphoneShare share(const DevicePeriodReport& report, const std::string& id) {
    const auto found = report.summary.devices.find(id);
    const double seconds = found == report.summary.devices.end() ? 0 : found->second;
    // The floor of one second avoids dividing by zero in an empty period; 0.5 s out of a total of
    // 0.5 s gives 0.5, not 1.
    return HeadphoneShare{seconds, seconds / std::max(report.summary.duration, 1.0)};
}

bool isMacOutput(const PreviewHeadphone& headphone) { return headphone.id.starts_with("mac-output:"); }

}  // namespace hushtally::DevicesRules

namespace hushtally::DevicesLayoutRules {

double contentWidth(double pageWidth) {
    // A page of 1000 gives 946, one of 1400 is held at 1220, and one narrower than 54 gives 0.
    return std::min(std::max(pageWidth - sideAllowance, 0.0), maximumContentWidth);
}

std::vector<double> segmentWidths(const QStringList& titles, const QFont& font) {
    const QFontMetricsF metrics(font);
    std::vector<double> widths;
    widths.reserve(static_cast<std::size_t>(titles.size()));
    for (const QString& title : titles) {
        // An advance of 61.3 rounds up to 62 and gives 74; one of 50 gives 62 and is raised to 70.
        widths.push_back(std::max(minimumSegmentWidth, std::ceil(metrics.horizontalAdvance(title)) + segmentMargin));
    }
    return widths;
}

DevicesLayout arrangement(double width, double height) {
    // A width of 577 leaves 215, the narrowest wide layout; from 632 on the column stays at 270.
    // At 576 only 214 is left, so the layout turns compact with a width of 306.
    const double left = width - detailWidth - spacing;
    if (left >= minimumCarouselWidth) {
        return DevicesLayout{.wide = true, .carouselWidth = std::min(left, maximumCarouselWidth)};
    }
    // Also for a width that is not a number: every comparison with it fails.
    const double compactWidth = std::isfinite(width) ? std::clamp(width, 0.0, compactCarouselWidth) : 0.0;
    // Zero stands first in std::max, so a height that is not a number gives 0 too.
    return DevicesLayout{.wide = false,
                         .carouselWidth = compactWidth,
                         .carouselHeight = std::max(0.0, height - compactHeightAllowance)};
}

}  // namespace hushtally::DevicesLayoutRules

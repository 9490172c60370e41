/*
 * Turns a shared widget entry and a chosen metric into one figure with its caption and spoken
 * label. The provider gets its entries from a SnapshotProvider and attaches the configured metric
 * to each; SpotlightContent then works out the figure and texts from that entry, with the calendar
 * and language given to it.
 */
#include "widgets/SpotlightModel.h"

#include "widgets/WidgetFormat.h"

namespace hushtally {
namespace {

// A missing snapshot, a missing device list and a real zero all come back as 0, so callers can't
// tell them apart.
double figure(const SpotlightEntry& entry, const Calendar& calendar) {
    const WidgetSnapshot* snapshot = entry.widget.snapshot.get();
    if (!snapshot) return 0;
    if (entry.metric == SpotlightMetric::today) return snapshot->dayOrEmpty(entry.widget.date, calendar).duration;
    double total = 0;
    if (snapshot->archiveDevices) {
        for (const auto& device : *snapshot->archiveDevices) total += device.total.duration;
    }
    return total;
}

}  // namespace

SpotlightContent::SpotlightContent(const SpotlightEntry& entry, const Calendar& calendar, const WidgetLanguage& language) {
    const bool today = entry.metric == SpotlightMetric::today;
    seconds = figure(entry, calendar);
    const bool listened = seconds > 0;
    // With 0 seconds, today keeps its figure of 0 while the total shows the dash.
    showsDash = !listened && !today;
    if (listened) {
        caption = today ? WidgetL10n::text("今日聆听", language) : WidgetL10n::text("总聆听时长", language);
        accessibilityLabel = caption + u' ' + WidgetFormat::duration(seconds, language);
    } else {
        caption = today ? WidgetL10n::text("今天还没有聆听", language) : WidgetL10n::text("还没有聆听记录", language);
        accessibilityLabel = caption;
    }
}

// The empty selection function makes loadAssets return null, so the archive is not read.
SpotlightProvider::SpotlightProvider(std::optional<QString> container, WidgetFileAccess files)
    : source_(std::move(container), {}, std::move(files)) {}

SpotlightEntry SpotlightProvider::placeholder(Date now) {
    return SpotlightEntry{SnapshotProvider::placeholder(now), SpotlightMetric::today};
}

SpotlightEntry SpotlightProvider::makeEntry(const WidgetEntry& entry, const SpotlightConfiguration& configuration) {
    // A configuration without a metric falls back to today, as the placeholder does.
    return SpotlightEntry{entry, configuration.metric.value_or(SpotlightMetric::today)};
}

SpotlightEntry SpotlightProvider::snapshot(const SpotlightConfiguration& configuration, Date now) const {
    return makeEntry(source_.snapshotEntry(now), configuration);
}

MappedTimeline<SpotlightEntry> SpotlightProvider::timeline(const SpotlightConfiguration& configuration, Date now,
                                                           const Calendar& calendar) const {
    return source_.mappedTimeline(now, calendar,
                                  [&](const WidgetEntry& entry) { return makeEntry(entry, configuration); });
}

}  // namespace hushtally

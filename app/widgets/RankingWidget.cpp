/*
 * Turns an entry into the ranking widget's content: the day's duration, headline and hourly bars,
 * then up to three headphones ordered by their stored week. The same ranking picks the artwork to
 * load and the rows to show, so the two agree for a given snapshot. The content holds pointers
 * into the entry's images and must not outlive them.
 */
#include "widgets/RankingWidget.h"

#include "widgets/WidgetFormat.h"

#include <algorithm>
#include <cmath>

namespace hushtally::RankingWidget {

std::vector<WidgetSnapshot::ArchiveDevice> topDevices(const WidgetSnapshot* snapshot) {
    std::vector<WidgetSnapshot::ArchiveDevice> ranked;
    if (!snapshot || !snapshot->archiveDevices) return ranked;
    for (const auto& device : *snapshot->archiveDevices) {
        if (device.week.duration > 0) ranked.push_back(device);
    }
    // Sorted before the cut, so the longest weeks survive: 10, 50, 0, 30 and 20 seconds leave 50,
    // 30 and 20.
    std::ranges::stable_sort(ranked, std::greater<>(), [](const auto& device) { return device.week.duration; });
    if (ranked.size() > 3) ranked.resize(3);
    return ranked;
}

WidgetArchiveAssets::Selection artworkSelection(const std::vector<WidgetEntry>& entries) {
    WidgetArchiveAssets::Selection::Artwork artwork;
    for (const auto& entry : entries) {
        for (const auto& device : topDevices(entry.snapshot.get())) artwork.deviceKeys.insert(device.key);
    }
    return WidgetArchiveAssets::Selection{std::move(artwork)};
}

QString headline(const std::optional<WidgetSnapshot::Day>& today, const WidgetLanguage& language) {
    if (!today || today->sessionCount <= 0) return WidgetL10n::text("今天还没有聆听", language);
    // The count is widened to 64 bits to match the %lld in the text.
    return WidgetL10n::plural("今日 %lld 次 · 最长 %@", language, static_cast<std::int64_t>(today->sessionCount),
                              WidgetFormat::duration(today->longest, language));
}

double barWidth(double week, double peak, double trackWidth) {
    constexpr double narrowest = 3;
    // Written as negated comparisons so that NaN is caught too; `peak <= 0` would let it through
    // to the division.
    if (!(peak > 0) || !(trackWidth > 0) || !std::isfinite(week)) return narrowest;
    // In a track of 100, a week of 1800 against a peak of 3600 gives 50, while 36 against 3600
    // gives 1 and is raised to 3.
    const double ratio = std::clamp(week / peak, 0.0, 1.0);
    return std::max(trackWidth * ratio, narrowest);
}

RankingContent content(const WidgetEntry& entry, const Calendar& calendar, const WidgetLanguage& language,
                       WidgetAppearance appearance) {
    std::optional<WidgetSnapshot::Day> today;
    // Without a snapshot the day stays empty, and the content falls back to zero seconds, 24 zero
    // bars and no highlighted hour.
    if (entry.snapshot) today = entry.snapshot->dayOrEmpty(entry.date, calendar);

    RankingContent ranking;
    ranking.seconds = today ? today->duration : 0;
    ranking.duration = WidgetViews::durationParts(ranking.seconds, language);
    ranking.headline = headline(today, language);
    // The entry's hour, whether or not it has listening.
    if (entry.snapshot) ranking.highlightHour = calendar.component(CalendarComponent::hour, entry.date);
    ranking.bars = WidgetViews::hourlyBars(today ? today->hourly : std::vector<double>(24, 0.0), ranking.highlightHour, 48,
                                           appearance);
    ranking.title = WidgetL10n::text("近 7 天耳机排行", language);
    ranking.emptyTitle = WidgetL10n::text("近 7 天还没有排行", language);
    ranking.emptyDetail = WidgetL10n::text("戴上耳机开始记录", language);

    const auto devices = topDevices(entry.snapshot.get());
    // The list is sorted, so its first device holds the peak that every row's bar is measured
    // against.
    const double peak = devices.empty() ? 1 : devices.front().week.duration;
    for (std::size_t position = 0; position < devices.size(); ++position) {
        const auto& device = devices[position];
        RankingRow row;
        row.index = static_cast<int>(position) + 1;
        row.key = device.key;
        row.name = QString::fromStdString(device.name);
        row.duration = WidgetFormat::duration(device.week.duration, language);
        row.week = device.week.duration;
        row.peak = peak;
        if (entry.assets) {
            // Points at the bytes inside the entry's assets without copying them; a device that is
            // not found, or has no artwork, leaves the pointer null.
            if (const auto* found = entry.assets->device(device.key); found && found->artworkPNG) row.artwork = &*found->artworkPNG;
        }
        const bool leader = row.index == 1;
        row.barStart = WColor::sky.resolved(appearance, leader ? 0.85 : 0.55);
        row.barEnd = WColor::sky.resolved(appearance, leader ? 0.55 : 0.32);
        ranking.rows.push_back(std::move(row));
    }
    return ranking;
}

}  // namespace hushtally::RankingWidget

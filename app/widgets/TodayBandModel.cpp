/*
 * Chooses the headphones of the today band and builds the texts, durations and levels shown with
 * them. Both the image selection and TodayBandContent go through bandDevices, so the artwork
 * loaded belongs to the headphones that are drawn. The provider builds a SnapshotProvider for each
 * request, because the selection depends on the configuration, and then wraps the shared entries
 * with the configured style, headphone and range.
 */
#include "widgets/TodayBandModel.h"

#include "base/Text.h"
#include "widgets/WidgetFormat.h"

#include <algorithm>
#include <cmath>

namespace hushtally {
namespace {

using Device = WidgetSnapshot::ArchiveDevice;

// Halves round away from zero, so 62.5 gives "63". Both callers test that the level is finite
// first.
QString roundedLevel(double level) {
    // Adding zero turns a rounded -0 into 0.
    return QString::number(std::round(level) + 0.0, 'f', 0);
}

}  // namespace

std::vector<Device> TodayBandEntry::bandDevices(const Calendar& calendar) const {
    const WidgetSnapshot* snapshot = widget.snapshot.get();
    if (!snapshot || !snapshot->archiveDevices) return {};
    const auto& devices = *snapshot->archiveDevices;
    // The chosen headphone is returned even with no listening, so the band can still name it; an
    // id that is unset or no longer in the snapshot gives an empty list.
    if (style == TodayBandStyle::selectedHeadphone) {
        if (!headphoneID) return {};
        const auto found = std::ranges::find(devices, *headphoneID, &Device::key);
        if (found == devices.end()) return {};
        return {*found};
    }
    std::vector<Device> kept;
    for (const auto& device : devices) {
        // The filter asks for the figures as of the entry's date, so a stored today that doesn't
        // count for that date keeps its headphone out. The sort below compares the stored
        // durations directly.
        if (ArchiveRanges::stats(ArchiveRange::today, device, *snapshot, widget.date, calendar).duration > 0) {
            kept.push_back(device);
        }
    }
    // The key decides between equal durations, so the order, and with it the top headphone,
    // doesn't depend on the order in the snapshot.
    std::ranges::stable_sort(kept, [](const Device& a, const Device& b) {
        if (a.today.duration != b.today.duration) return a.today.duration > b.today.duration;
        return Text::compareCanonically(a.key, b.key) < 0;
    });
    if (style == TodayBandStyle::topHeadphone && kept.size() > 1) kept.resize(1);
    return kept;
}

TodayBandContent::TodayBandContent(const TodayBandEntry& entry, const Calendar& calendar, const WidgetLanguage& language) {
    auto found = entry.bandDevices(calendar);
    const WidgetSnapshot* snapshot = entry.widget.snapshot.get();
    // Stays empty only without a snapshot. That keeps an unknown duration, drawn as a dash, apart
    // from a day with 0 seconds.
    std::optional<WidgetSnapshot::Day> day;
    if (snapshot) day = snapshot->dayOrEmpty(entry.widget.date, calendar);
    const bool dayHasListening = day && day->duration > 0;
    const std::optional<double> dayDuration = day ? std::optional(day->duration) : std::nullopt;

    switch (entry.style) {
        case TodayBandStyle::topHeadphone:
            // Name and duration are read from the front element before the list is moved into
            // devices; the move has to stay last.
            if (!found.empty()) {
                title = QString::fromStdString(found.front().name);
                caption = WidgetL10n::text("今日聆听最多", language);
                seconds = found.front().today.duration;
                devices = std::move(found);
            } else if (dayHasListening) {
                // The day has listening but no headphone qualifies for it, so the day's own
                // duration is shown under an unknown name.
                title = WidgetL10n::text("未知设备", language);
                seconds = dayDuration;
            } else {
                title = WidgetL10n::text("今天还没有聆听", language);
                caption = WidgetL10n::text("戴上耳机开始记录", language);
                seconds = dayDuration;
            }
            return;
        case TodayBandStyle::todayTotal:
            title = WidgetL10n::text("今日聆听总时长", language);
            if (!dayHasListening) caption = WidgetL10n::text("今天还没有聆听", language);
            seconds = dayDuration;
            devices = std::move(found);
            return;
        case TodayBandStyle::selectedHeadphone:
            // Past this check the snapshot is known to exist, since bandDevices finds nothing
            // without one; the dereference below relies on that.
            if (found.empty()) {
                title = WidgetL10n::text("选择耳机", language);
                caption = WidgetL10n::text("长按小组件以选择耳机", language);
                return;
            }
            const auto stats = ArchiveRanges::stats(entry.range, found.front(), *snapshot, entry.widget.date, calendar);
            title = QString::fromStdString(found.front().name);
            rangeLabel = ArchiveRanges::displayText(entry.range, language);
            // Written as a negation so that a NaN duration also counts as no listening.
            if (!(stats.duration > 0)) {
                caption = entry.range == ArchiveRange::today ? WidgetL10n::text("今天还没有聆听", language)
                                                             : WidgetL10n::text("本周期暂无耳机使用记录", language);
            }
            // Without listening, today shows 0 while a longer range leaves the seconds empty and
            // shows a dash.
            if (stats.duration > 0 || entry.range == ArchiveRange::today) seconds = stats.duration;
            level = stats.averageLevel;
            showsLevel = stats.duration > 0;
            devices = std::move(found);
            return;
    }
}

QString TodayBandContent::levelFigure() const {
    return level && std::isfinite(*level) ? roundedLevel(*level) : QStringLiteral("—");
}

QString TodayBandContent::accessibilityLabel(const WidgetLanguage& language) const {
    QStringList parts{title};
    if (rangeLabel) parts.append(*rangeLabel);
    if (caption) parts.append(*caption);
    // A zero duration is left out of the label, since the caption already says that there was no
    // listening.
    if (seconds && *seconds > 0) parts.append(WidgetFormat::duration(*seconds, language));
    if (level && std::isfinite(*level)) {
        parts.append(WidgetL10n::text("平均分贝", language) + u' ' + roundedLevel(*level) + QStringLiteral(" dB"));
    }
    return parts.join(QStringLiteral(" · "));
}

// Zero parts are dropped: 2 hours 0 minutes gives "2", "小时", and 0 hours 5 minutes gives "5", "分".
std::vector<QString> bandDurationParts(std::optional<double> seconds, const WidgetLanguage& language) {
    if (!seconds) return {QStringLiteral("—")};
    const auto parts = WidgetFormat::components(*seconds);
    const QString minutesUnit = WidgetL10n::text("分", language);
    if (parts.hours >= 1) {
        std::vector<QString> texts{QString::number(parts.hours), WidgetL10n::text("小时", language)};
        if (parts.minutes >= 1) texts.insert(texts.end(), {QString::number(parts.minutes), minutesUnit});
        return texts;
    }
    if (parts.minutes >= 1) return {QString::number(parts.minutes), minutesUnit};
    // Reached when hours and minutes are both 0: 20 seconds gives "<1", exactly 0 gives "0".
    return {*seconds > 0 ? QStringLiteral("<1") : QStringLiteral("0"), minutesUnit};
}

// The scale keeps the distance from first to last slot at 27 · 6 = 162. Seven or fewer headphones
// give 7 slots at scale 1; ten give 10 slots at 6/9, and 27 · 9 · 6/9 is again 162. The minimum of
// 7 also keeps the divisor above zero.
BandSlots BandSlots::forDevices(int devices) {
    const int count = std::max(devices, 7);
    return BandSlots{count, 6.0 / (count - 1)};
}

TodayBandProvider::TodayBandProvider(std::optional<QString> container, WidgetFileAccess files)
    : container_(std::move(container)), files_(std::move(files)) {}

TodayBandEntry TodayBandProvider::placeholder(Date now) {
    return TodayBandEntry{SnapshotProvider::placeholder(now), TodayBandStyle::topHeadphone, std::nullopt, ArchiveRange::today};
}

SnapshotProvider::SelectImages TodayBandProvider::imageSelection(TodayBandStyle style, std::optional<std::string> headphoneID,
                                                                 const Calendar& calendar) {
    // Everything is captured by value because the function is stored in the provider and called
    // after this one has returned. The keys of all entries are gathered together, as a timeline's
    // entries can have different dates and so show different headphones.
    return [style, headphoneID = std::move(headphoneID), calendar](const std::vector<WidgetEntry>& entries) {
        WidgetArchiveAssets::Selection::Keys keys;
        for (const auto& entry : entries) {
            const TodayBandEntry band{entry, style, headphoneID, ArchiveRange::today};
            for (const auto& device : band.bandDevices(calendar)) keys.insert(device.key);
        }
        return WidgetArchiveAssets::Selection{WidgetArchiveAssets::Selection::Artwork{std::move(keys)}};
    };
}

TodayBandEntry TodayBandProvider::makeEntry(const WidgetEntry& entry, const TodayBandConfiguration& configuration) {
    return TodayBandEntry{entry, configuration.style,
                          configuration.headphone ? std::optional(configuration.headphone->id) : std::nullopt,
                          configuration.range};
}

SnapshotProvider TodayBandProvider::source(const TodayBandConfiguration& configuration, const Calendar& calendar) const {
    // An empty entry is enough here: only the style and the headphone id are taken from the
    // result.
    const TodayBandEntry configured = makeEntry({}, configuration);
    return SnapshotProvider(container_, imageSelection(configured.style, configured.headphoneID, calendar), files_);
}

TodayBandEntry TodayBandProvider::snapshot(const TodayBandConfiguration& configuration, Date now,
                                           const Calendar& calendar) const {
    return makeEntry(source(configuration, calendar).snapshotEntry(now), configuration);
}

MappedTimeline<TodayBandEntry> TodayBandProvider::timeline(const TodayBandConfiguration& configuration, Date now,
                                                           const Calendar& calendar) const {
    // Capturing by reference works because mappedTimeline calls the function for every entry
    // before it returns and doesn't keep it.
    return source(configuration, calendar).mappedTimeline(
        now, calendar, [&](const WidgetEntry& entry) { return makeEntry(entry, configuration); });
}

}  // namespace hushtally

/*
 * Builds the widgets' entries and timelines from the stored snapshot and image archive. One entry
 * is made from the snapshot, copied for each scheduled date, then given images and decoded
 * pictures for each provider. Several providers can be served together with one snapshot read and
 * at most one archive read, both through the first provider, so they must share a container. The
 * closing functions choose the entry to show and the time to wake next.
 */
#include "widgets/SnapshotProvider.h"

#include "widgets/WidgetSchedule.h"
#include "widgetstorage/WidgetAppGroupStorage.h"
#include "widgetstorage/WidgetAuraCache.h"

namespace hushtally {

WidgetFileAccess WidgetFileAccess::storage() {
    return WidgetFileAccess{
        .readSnapshot = [](const std::optional<QString>& location) { return WidgetAppGroupStorage::readSnapshot(location); },
        .readArchive =
            [](const std::optional<QString>& location, const WidgetArchiveAssets::Selection& selection) {
                return WidgetAppGroupStorage::readArchive(location, selection);
            },
        .readAura = [](const std::optional<QString>& directory, std::int64_t accentHex) { return WidgetAuraCache::read(accentHex, directory); },
    };
}

SnapshotProvider::SnapshotProvider(std::optional<QString> container, SelectImages selectImages, WidgetFileAccess files,
                                   DecodePictures decodePictures)
    : container_(std::move(container)),
      selectImages_(std::move(selectImages)),
      files_(std::move(files)),
      decodePictures_(std::move(decodePictures)) {}

WidgetEntry SnapshotProvider::placeholder(Date now) { return WidgetEntry{now, WidgetEntryState::placeholder, {}, {}}; }

// A snapshot that cannot be had gives a needsSync entry. Otherwise it is held by a shared pointer,
// so copies of the entry for other dates share one snapshot.
WidgetEntry SnapshotProvider::makeEntry(Date now) const {
    auto snapshot = files_.readSnapshot(WidgetAppGroupStorage::snapshotURL(container_));
    if (!snapshot) return WidgetEntry{now, WidgetEntryState::needsSync, {}, {}};
    return WidgetEntry{now, WidgetEntryState::content, std::make_shared<const WidgetSnapshot>(std::move(*snapshot)), {}};
}

std::optional<WidgetArchiveAssets::Selection> SnapshotProvider::selection(const std::vector<WidgetEntry>& entries) const {
    // Only the first entry's state is tested: the lists built here are copies of one entry and
    // share its state.
    if (entries.empty() || entries.front().state != WidgetEntryState::content || !selectImages_) return std::nullopt;
    auto selection = selectImages_(entries);
    // An empty selection counts as none, which spares opening the archive.
    if (selection.isEmpty()) return std::nullopt;
    return selection;
}

std::shared_ptr<const WidgetArchiveAssets> SnapshotProvider::loadAssets(const std::vector<WidgetEntry>& entries) const {
    const auto selected = selection(entries);
    if (!selected) return nullptr;
    auto assets = files_.readArchive(WidgetAppGroupStorage::archiveURL(container_), *selected);
    if (!assets) return nullptr;
    return std::make_shared<const WidgetArchiveAssets>(std::move(*assets));
}

// Decodes once for the whole list and gives every entry the same result. Call it after the assets
// are set, since the decoder receives the entries as they are at that moment.
void SnapshotProvider::decodePictures(std::vector<WidgetEntry>& entries) const {
    if (entries.empty() || entries.front().state != WidgetEntryState::content || !decodePictures_) return;
    const auto pictures = decodePictures_(entries);
    for (auto& each : entries) each.pictures = pictures;
}

std::vector<std::vector<WidgetEntry>> SnapshotProvider::withImages(std::span<const SnapshotProvider> providers,
                                                                   const std::vector<WidgetEntry>& entries) {
    std::vector<std::optional<WidgetArchiveAssets::Selection>> selections;
    std::vector<WidgetArchiveAssets::Selection> wanted;
    for (const auto& provider : providers) {
        // One item is stored per provider, even when it is none, so that the index below matches
        // selections to providers.
        selections.push_back(provider.selection(entries));
        if (selections.back()) wanted.push_back(*selections.back());
    }
    std::shared_ptr<const WidgetArchiveAssets> assets;
    if (!wanted.empty()) {
        const SnapshotProvider& reader = providers.front();
        // One widget reads exactly what it selects; several read what any of them selects.
        const auto selection = wanted.size() == 1 ? wanted.front() : WidgetArchiveAssets::Selection::combined(wanted);
        if (auto read = reader.files_.readArchive(WidgetAppGroupStorage::archiveURL(reader.container_), selection)) {
            assets = std::make_shared<const WidgetArchiveAssets>(std::move(*read));
        }
    }
    std::vector<std::vector<WidgetEntry>> each;
    each.reserve(providers.size());
    for (std::size_t index = 0; index < providers.size(); ++index) {
        std::vector<WidgetEntry> own = entries;
        // A provider that selected nothing keeps its entries without assets, even when the archive
        // was read for another. After a failed read the shared pointer is null for all of them.
        if (selections[index]) {
            for (auto& entry : own) entry.assets = assets;
        }
        providers[index].decodePictures(own);
        each.push_back(std::move(own));
    }
    return each;
}

// A span of one provider yields exactly one entry, so taking the front is valid.
WidgetEntry SnapshotProvider::snapshotEntry(Date now) const { return snapshotEntries(std::span(this, 1), now).front(); }

WidgetTimeline SnapshotProvider::timeline(Date now, const Calendar& calendar) const {
    return timelines(std::span(this, 1), now, calendar).front();
}

std::vector<WidgetEntry> SnapshotProvider::snapshotEntries(std::span<const SnapshotProvider> providers, Date now) {
    if (providers.empty()) return {};
    std::vector<WidgetEntry> previews;
    previews.reserve(providers.size());
    for (auto& entries : withImages(providers, {providers.front().makeEntry(now)})) previews.push_back(std::move(entries.front()));
    return previews;
}

std::vector<WidgetTimeline> SnapshotProvider::timelines(std::span<const SnapshotProvider> providers, Date now,
                                                        const Calendar& calendar) {
    if (providers.empty()) return {};
    const WidgetEntry entry = providers.front().makeEntry(now);
    // The schedule is told whether the entry lacks a snapshot, and it supplies both the entry
    // dates and the reload time shared by every timeline.
    const auto schedule = WidgetSchedule::make(entry.date, entry.state == WidgetEntryState::needsSync, calendar);
    std::vector<WidgetEntry> entries;
    entries.reserve(schedule.dates.size());
    for (const Date date : schedule.dates) {
        // Only the date differs between the copies, so all dates show the snapshot read above.
        WidgetEntry copy = entry;
        copy.date = date;
        entries.push_back(std::move(copy));
    }
    std::vector<WidgetTimeline> timelines;
    timelines.reserve(providers.size());
    for (auto& own : withImages(providers, entries)) {
        timelines.push_back(WidgetTimeline{std::move(own), schedule.reload, calendar.timeZoneIdentifier()});
    }
    return timelines;
}

// The last entry in the list that is not after now wins, so the list must be in date order. With
// entries at 9:00, 10:00 and 11:00, 10:30 gives the 10:00 entry, and 8:00 gives the first one
// although it lies ahead. The pointer refers into the caller's vector.
const WidgetEntry* currentEntry(const std::vector<WidgetEntry>& entries, Date now) {
    if (entries.empty()) return nullptr;
    const WidgetEntry* current = &entries.front();
    for (const auto& entry : entries) {
        if (entry.date <= now) current = &entry;
    }
    return current;
}

Date nextWake(const WidgetTimeline& timeline, Date now) {
    Date wake = timeline.reload;
    for (const auto& entry : timeline.entries) {
        if (entry.date > now) {
            wake = earlier(wake, entry.date);
            // In date order the first future entry is the nearest, so the search can stop. At
            // 10:30, with an entry at 11:00 and a reload at 12:00, the wake is 11:00; with no
            // future entry it is the reload.
            break;
        }
    }
    return wake;
}

}  // namespace hushtally

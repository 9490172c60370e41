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

WidgetEntry SnapshotProvider::makeEntry(Date now) const {
    auto snapshot = files_.readSnapshot(WidgetAppGroupStorage::snapshotURL(container_));
    if (!snapshot) return WidgetEntry{now, WidgetEntryState::needsSync, {}, {}};
    return WidgetEntry{now, WidgetEntryState::content, std::make_shared<const WidgetSnapshot>(std::move(*snapshot)), {}};
}

std::shared_ptr<const WidgetArchiveAssets> SnapshotProvider::loadAssets(const std::vector<WidgetEntry>& entries) const {
    if (entries.empty() || entries.front().state != WidgetEntryState::content || !selectImages_) return nullptr;
    const auto selection = selectImages_(entries);
    if (selection.isEmpty()) return nullptr;
    auto assets = files_.readArchive(WidgetAppGroupStorage::archiveURL(container_), selection);
    if (!assets) return nullptr;
    return std::make_shared<const WidgetArchiveAssets>(std::move(*assets));
}

void SnapshotProvider::decodePictures(std::vector<WidgetEntry>& entries) const {
    if (entries.empty() || entries.front().state != WidgetEntryState::content || !decodePictures_) return;
    const auto pictures = decodePictures_(entries);
    for (auto& each : entries) each.pictures = pictures;
}

WidgetEntry SnapshotProvider::snapshotEntry(Date now) const {
    std::vector<WidgetEntry> entries{makeEntry(now)};
    entries.front().assets = loadAssets(entries);
    decodePictures(entries);
    return entries.front();
}

WidgetTimeline SnapshotProvider::timeline(Date now, const Calendar& calendar) const {
    const WidgetEntry entry = makeEntry(now);
    const auto schedule = WidgetSchedule::make(entry.date, entry.state == WidgetEntryState::needsSync, calendar);
    std::vector<WidgetEntry> entries;
    entries.reserve(schedule.dates.size());
    for (const Date date : schedule.dates) {
        WidgetEntry copy = entry;
        copy.date = date;
        entries.push_back(std::move(copy));
    }
    const auto assets = loadAssets(entries);
    for (auto& each : entries) each.assets = assets;
    decodePictures(entries);
    return WidgetTimeline{std::move(entries), schedule.reload, calendar.timeZoneIdentifier()};
}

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
            break;
        }
    }
    return wake;
}

}  // namespace hushtally

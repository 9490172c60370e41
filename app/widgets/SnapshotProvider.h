#pragma once

#include "base/Calendar.h"
#include "widgets/WidgetEntry.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace hushtally {

// A widget's entries and when to ask again. `timeZone` is the zone the provider's calendar had: the
// models make their own calendar in it, so a timeline's days stay the days it was made for.
struct WidgetTimeline {
    std::vector<WidgetEntry> entries;
    Date reload;
    std::string timeZone;
};

// A configured widget's timeline: its own entries, one per shared entry, in the same order.
template <class Entry>
struct MappedTimeline {
    std::vector<Entry> entries;
    Date reload;
    std::string timeZone;
};

// How the provider reaches the shared container's files: the storage's readers, or in tests readers
// that count. Reading is the only access; nothing here can write.
struct WidgetFileAccess {
    std::function<std::optional<WidgetSnapshot>(const std::optional<QString>& location)> readSnapshot;
    std::function<std::optional<WidgetArchiveAssets>(const std::optional<QString>& location,
                                                     const WidgetArchiveAssets::Selection& selection)>
        readArchive;
    // The archive widget's aura picture of a colour from the aura folder; none when there is no such
    // file (and always without this reader).
    std::function<std::optional<QByteArray>(const std::optional<QString>& directory, std::int64_t accentHex)> readAura;

    // Through WidgetAppGroupStorage.
    static WidgetFileAccess storage();
};

// Turns the snapshot file into entries. Holds no state between requests: every request reads the
// snapshot anew, and the archive at most once, only for a content timeline whose widget selects
// images; a widget that draws pictures has them decoded here too, once for all the entries, so the
// thread that draws them decodes nothing. Safe on any thread; the calendar handed in belongs to the
// calling request alone.
class SnapshotProvider {
public:
    using SelectImages = std::function<WidgetArchiveAssets::Selection(const std::vector<WidgetEntry>&)>;
    // Given the entries with their assets, the pictures they draw; null for none.
    using DecodePictures = std::function<std::shared_ptr<const WidgetEntryPictures>(const std::vector<WidgetEntry>&)>;

    explicit SnapshotProvider(std::optional<QString> container, SelectImages selectImages = {},
                              WidgetFileAccess files = WidgetFileAccess::storage(), DecodePictures decodePictures = {});

    // Dated now, never with a snapshot, even when one could be read.
    static WidgetEntry placeholder(Date now);
    // Content with the snapshot, or needsSync without one; no assets.
    WidgetEntry makeEntry(Date now) const;
    // Null without a selection function, for an empty list or a list that is not content.
    std::shared_ptr<const WidgetArchiveAssets> loadAssets(const std::vector<WidgetEntry>& entries) const;
    // The entries of a content list, their assets loaded, given the pictures they draw.
    void decodePictures(std::vector<WidgetEntry>& entries) const;
    // The entry for a preview: makeEntry completed with its assets and pictures.
    WidgetEntry snapshotEntry(Date now) const;
    WidgetTimeline timeline(Date now, const Calendar& calendar) const;

    // The timelines (or preview entries) of several widgets, in their order, from one reading of the
    // shared container: the snapshot once, and the archive once with all their image selections
    // together. The archive is the largest file by far: its one read, held once, is shared by the
    // entries of every widget that selects images, and each widget's decoder makes its own pictures
    // of what it selected. All the providers read the first one's container through its files.
    static std::vector<WidgetTimeline> timelines(std::span<const SnapshotProvider> providers, Date now,
                                                 const Calendar& calendar);
    static std::vector<WidgetEntry> snapshotEntries(std::span<const SnapshotProvider> providers, Date now);
    // The timeline with every entry, its assets already loaded, passed through `transform` in date order.
    template <class Transform>
    auto mappedTimeline(Date now, const Calendar& calendar, Transform transform) const {
        using Entry = std::invoke_result_t<Transform&, const WidgetEntry&>;
        WidgetTimeline shared = timeline(now, calendar);
        MappedTimeline<Entry> mapped{{}, shared.reload, std::move(shared.timeZone)};
        mapped.entries.reserve(shared.entries.size());
        for (const auto& entry : shared.entries) mapped.entries.push_back(transform(entry));
        return mapped;
    }

private:
    // What the widget selects for these entries; none when it reads no archive for them.
    std::optional<WidgetArchiveAssets::Selection> selection(const std::vector<WidgetEntry>& entries) const;
    // Each provider's copy of `entries`, with the one archive read and its own pictures.
    static std::vector<std::vector<WidgetEntry>> withImages(std::span<const SnapshotProvider> providers,
                                                            const std::vector<WidgetEntry>& entries);

    std::optional<QString> container_;
    SelectImages selectImages_;
    WidgetFileAccess files_;
    DecodePictures decodePictures_;
};

// The entry shown at `now`: the last one dated at or before it, else the first.
const WidgetEntry* currentEntry(const std::vector<WidgetEntry>& entries, Date now);
// When the shown entry next changes or the timeline runs out: the first entry date after `now`, or
// the reload date, whichever comes first.
Date nextWake(const WidgetTimeline& timeline, Date now);

}  // namespace hushtally

/*
 * Adds up listening records per device, both over all time and per calendar day of a recent
 * window, and answers questions from those sums. Summarizing sends the records through the session
 * builder, whose fitted fragments go one by one into a tally; the tally is then turned into ranked
 * devices, totals and days. Later queries read only the stored sums, never the records, so they
 * reach no further back than the stored days. The coders at the end write and read the same
 * structures as JSON.
 */
#include "formats/WatchDeviceHistory.h"

#include "base/Text.h"
#include "sessions/SessionBuilder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hushtally {
namespace {

// The current day counts too, so 6 days back makes a 7-day week and 29 days back a 30-day window.
constexpr std::int64_t daysBeforeTodayInWeek = 6;
constexpr std::int64_t daysBeforeTodayInWindow = 29;


// The look-up takes the view directly, so a string is allocated only when the key is new.
void addSeconds(WatchDeviceHistory::Durations& durations, std::string_view key, double seconds) {
    if (const auto found = durations.find(key); found != durations.end()) {
        found->second += seconds;
    } else {
        durations.emplace(std::string(key), seconds);
    }
}

// Most listening first; equal listening in the platform's text order of the keys.
bool ranksBefore(double duration, std::string_view key, double otherDuration, std::string_view otherKey) {
    // Exact comparison keeps the order strict; a tolerance could make a equal b and b equal c
    // while a and c differ, which sorting does not allow.
    if (duration != otherDuration) {
        return duration > otherDuration;
    }
    return Text::compareCanonically(key, otherKey) < 0;
}

struct DeviceTally {
    double total = 0;
    // The last fragment of the device: the one its name and artwork are asked for.
    ListeningRecord last;
};

// The sums of one summarizing run. Only the part of a fragment from the window's start onward is
// split into days, so the per-day work stays bounded by the window whatever the history's length.
class Tally {
public:
    Tally(const Calendar& calendar, Date windowStart) : calendar_(calendar), windowStart_(windowStart) {}

    void add(std::string_view key, ListeningRecord&& fragment) {
        auto device = devices_.find(key);
        if (device == devices_.end()) {
            device = devices_.emplace(std::string(key), DeviceTally{}).first;
        }
        // The total takes the whole fragment, even the part before the window, while the days get
        // only what lies inside it. A device's total can therefore exceed the sum of its days.
        device->second.total += fragment.end - fragment.start;
        addToDays(device->first, fragment);
        // Comes last because the move gives the fragment away, and the day split above still reads
        // its start and end.
        device->second.last = std::move(fragment);
    }

    const std::map<std::string, DeviceTally, std::less<>>& devices() const { return devices_; }

    // Callable only on a tally that is being given up, since it moves the durations out. The map
    // is ordered by date, so the days come out oldest first.
    std::vector<WatchDeviceHistory::Day> recentDays() && {
        std::vector<WatchDeviceHistory::Day> recent;
        recent.reserve(days_.size());
        for (auto& [start, durations] : days_) {
            recent.push_back({.start = start, .durations = std::move(durations)});
        }
        return recent;
    }

private:
    void addToDays(std::string_view key, const ListeningRecord& fragment) {
        // A fragment that ended before the window starts with the cursor past its end, so the loop
        // never runs for it.
        Date cursor = later(windowStart_, fragment.start);
        while (cursor < fragment.end) {
            const auto day = calendar_.dateInterval(CalendarComponent::day, cursor);
            if (!day) {
                return;
            }
            // Cuts at the day's end or the fragment's end, whichever is first: listening from
            // 23:50 to 00:20 adds 600 seconds to the first day and 1200 to the next.
            const Date segmentEnd = earlier(day->end(), fragment.end);
            // Each pass must move the cursor forward; without this check an interval that does not
            // reach past the cursor would loop forever.
            if (!(segmentEnd > cursor)) {
                return;
            }
            // The day entry is created here, with a positive segment in hand, so days without
            // listening get no entry.
            addSeconds(days_[day->start], key, segmentEnd - cursor);
            cursor = segmentEnd;
        }
    }

    // Held by reference, so the calendar must outlive the tally; in summarizing it is the
    // function's own parameter.
    const Calendar& calendar_;
    const Date windowStart_;
    std::map<std::string, DeviceTally, std::less<>> devices_;
    std::map<Date, WatchDeviceHistory::Durations> days_;
};

// Sorts pointers to the tally's map entries rather than copies, so the tally must stay alive and
// unchanged until the devices are built. The unknown-device key is left out here though its time
// stays in the totals.
std::vector<WatchDeviceHistory::Device> rankedDevices(const Tally& tally,
                                                      const WatchDeviceHistory::PresentationFunction& presentation) {
    using Entry = const std::pair<const std::string, DeviceTally>*;
    std::vector<Entry> ranked;
    for (const auto& entry : tally.devices()) {
        if (entry.first != ListeningRecord::unknownDeviceKey) {
            ranked.push_back(&entry);
        }
    }
    // Stable, so keys that differ only in their composition keep their byte order.
    std::ranges::stable_sort(ranked, [](Entry a, Entry b) {
        return ranksBefore(a->second.total, a->first, b->second.total, b->first);
    });

    std::vector<WatchDeviceHistory::Device> devices;
    devices.reserve(ranked.size());
    for (const Entry entry : ranked) {
        // Asked after sorting, so the calls come in rank order. The one name returned fills both
        // the name and the model name.
        auto shown = presentation(entry->second.last);
        devices.push_back({.id = entry->first, .name = shown.name, .modelName = shown.name,
                           .artwork = std::move(shown.artwork)});
    }
    return devices;
}

}  // namespace

WatchDeviceHistory WatchDeviceHistory::summarize(std::span<const ListeningRecord> records, Date through,
                                                 Calendar calendar, const PresentationFunction& presentation,
                                                 const CancellationPredicate& cancellation) {
    const Date today = calendar.startOfDay(through);
    // If the calendar cannot step back, the window shrinks to the current day instead of failing.
    const Date windowStart = calendar.startOfDayByAdding(-daysBeforeTodayInWindow, today).value_or(today);
    // The records may be in any order, so all of them are scanned for the earliest start. With no
    // records, or none before today, the range begins at the start of today.
    Date rangeStart = today;
    for (const auto& record : records) {
        if (record.start < rangeStart) {
            rangeStart = record.start;
        }
    }

    if (cancellation()) {
        throw CancellationError();
    }
    Tally tally(calendar, windowStart);
    ListeningRecord::DeviceKeys keys;
    // The key is worked out from the intact fragment: the move in the same call is only a cast,
    // and the contents are taken later, inside the tally.
    const bool finished = SessionBuilder::forEachFittedInterval(
        records, DateInterval::between(rangeStart, through), through, cancellation,
        [&](ListeningRecord&& fragment) { tally.add(keys.keyFor(fragment), std::move(fragment)); });
    // The second test catches a cancellation that arrives once the fitting has finished, before
    // any presentation call is made.
    if (!finished || cancellation()) {
        throw CancellationError();
    }

    WatchDeviceHistory history{.devices = rankedDevices(tally, presentation)};
    for (const auto& [key, device] : tally.devices()) {
        history.total.emplace(key, device.total);
    }
    history.recentDays = std::move(tally).recentDays();
    return history;
}

// A day counts in full or not at all, by its start. With an end on the 10th, a week covers the 4th
// to the 10th. If the end lies 3 days after the day the history was summarized, a month can find
// at most 27 stored days.
WatchDeviceHistory::Durations WatchDeviceHistory::durations(WatchDeviceRange range, Date endingOn,
                                                            const Calendar& calendar) const {
    if (range == WatchDeviceRange::total) {
        return total;
    }
    const Date today = calendar.startOfDay(endingOn);
    const auto daysBack = range == WatchDeviceRange::week ? daysBeforeTodayInWeek : daysBeforeTodayInWindow;
    const Date start = calendar.startOfDayByAdding(-daysBack, today).value_or(today);
    Durations sums;
    for (const auto& day : recentDays) {
        if (day.start.isAtOrAfter(start) && day.start.isAtOrBefore(today)) {
            for (const auto& [key, seconds] : day.durations) {
                addSeconds(sums, key, seconds);
            }
        }
    }
    return sums;
}

std::vector<WatchDeviceHistory::RankedDevice> WatchDeviceHistory::weeklyRanking(Date endingOn,
                                                                                const Calendar& calendar) const {
    const Durations week = durations(WatchDeviceRange::week, endingOn, calendar);
    std::vector<RankedDevice> ranking;
    for (const auto& device : devices) {
        // Goes through the known devices rather than the week's keys, so a key without a device
        // entry is not ranked.
        const auto found = week.find(device.id);
        // A decoded history may hold odd numbers; a NaN let through would break the ordering the
        // sort relies on.
        if (found != week.end() && std::isfinite(found->second) && found->second > 0) {
            // Built here and then moved in, because the constructor is private and the vector
            // could not call it itself.
            ranking.push_back(RankedDevice(device, found->second));
        }
    }
    std::ranges::stable_sort(ranking, [](const RankedDevice& a, const RankedDevice& b) {
        return ranksBefore(a.duration, a.id(), b.duration, b.id());
    });
    return ranking;
}

namespace Json {

Value Coder<WatchDeviceHistory::Device>::encode(const WatchDeviceHistory::Device& device, const CodingPath& path) {
    return ObjectWriter(path)
        .field("id", device.id)
        .field("name", device.name)
        .field("modelName", device.modelName)
        .optional("artwork", device.artwork)
        .take();
}

WatchDeviceHistory::Device Coder<WatchDeviceHistory::Device>::decode(const Reader& reader) {
    return WatchDeviceHistory::Device{
        .id = reader.required<std::string>("id"),
        .name = reader.required<std::string>("name"),
        .modelName = reader.required<std::string>("modelName"),
        .artwork = reader.optional<std::string>("artwork"),
    };
}

Value Coder<WatchDeviceHistory::Day>::encode(const WatchDeviceHistory::Day& day, const CodingPath& path) {
    return ObjectWriter(path).field("start", day.start).field("durations", day.durations).take();
}

WatchDeviceHistory::Day Coder<WatchDeviceHistory::Day>::decode(const Reader& reader) {
    return WatchDeviceHistory::Day{
        .start = reader.required<Date>("start"),
        .durations = reader.required<WatchDeviceHistory::Durations>("durations"),
    };
}

// The devices are written in their present order, which carries the ranking.
Value Coder<WatchDeviceHistory>::encode(const WatchDeviceHistory& history, const CodingPath& path) {
    return ObjectWriter(path)
        .field("devices", history.devices)
        .field("recentDays", history.recentDays)
        .field("total", history.total)
        .optional("customArtworkID", history.customArtworkID)
        .take();
}

// Takes the values as read: nothing is sorted again and the totals are not checked against the
// days.
WatchDeviceHistory Coder<WatchDeviceHistory>::decode(const Reader& reader) {
    return WatchDeviceHistory{
        .devices = reader.required<std::vector<WatchDeviceHistory::Device>>("devices"),
        .recentDays = reader.required<std::vector<WatchDeviceHistory::Day>>("recentDays"),
        .total = reader.required<WatchDeviceHistory::Durations>("total"),
        .customArtworkID = reader.optional<std::string>("customArtworkID"),
    };
}

Value Coder<WatchDeviceArtwork>::encode(const WatchDeviceArtwork& artwork, const CodingPath& path) {
    return ObjectWriter(path)
        .field("id", artwork.id)
        .field("generatedAt", artwork.generatedAt)
        .field("images", artwork.images)
        .take();
}

// All three fields are required, so a set without images still needs its images field.
WatchDeviceArtwork Coder<WatchDeviceArtwork>::decode(const Reader& reader) {
    return WatchDeviceArtwork{
        .id = reader.required<std::string>("id"),
        .generatedAt = reader.required<Date>("generatedAt"),
        .images = reader.required<std::map<std::string, Bytes>>("images"),
    };
}

}  // namespace Json
}  // namespace hushtally

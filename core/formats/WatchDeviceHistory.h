#pragma once

#include "base/Base64.h"
#include "base/Calendar.h"
#include "base/Cancellation.h"
#include "base/Date.h"
#include "base/Json.h"
#include "records/ListeningRecord.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What a watch companion is told about the user's headphones: all-time listening per device, the
// last 30 calendar days per device, and the devices ranked by all-time listening with their names
// and artwork. No program here produces or reads it; it is an exchange format.
namespace hushtally {

enum class WatchDeviceRange {
    week,
    month,
    total,
};

namespace WatchDeviceRanges {
inline constexpr std::array<WatchDeviceRange, 3> allCases{WatchDeviceRange::week, WatchDeviceRange::month,
                                                         WatchDeviceRange::total};
}  // namespace WatchDeviceRanges

struct WatchDeviceHistory {
    // Seconds per device key.
    using Durations = std::map<std::string, double, std::less<>>;

    struct Device {
        std::string id;  // the device key
        std::string name;
        std::string modelName;
        std::optional<std::string> artwork;

        friend bool operator==(const Device&, const Device&) = default;
    };

    struct Day {
        Date start;  // the start of the calendar day
        Durations durations;

        friend bool operator==(const Day&, const Day&) = default;
    };

    // A device with its listening in the week ranked. Only `weeklyRanking` makes them.
    struct RankedDevice {
        Device device;
        double duration = 0;

        const std::string& id() const { return device.id; }

    private:
        RankedDevice(Device device, double duration) : device(std::move(device)), duration(duration) {}
        friend struct WatchDeviceHistory;
    };

    // How a caller wants a device shown, asked once per ranked device with the last fragment of it.
    struct Presentation {
        std::string name;
        std::optional<std::string> artwork;
    };
    // Must be safe to call from any thread: it runs on the thread that summarizes.
    using PresentationFunction = std::function<Presentation(const ListeningRecord&)>;

    // Devices with a known key, most all-time listening first, equal listening by key.
    std::vector<Device> devices;
    // The days of the last 30 calendar days that have listening, oldest first.
    std::vector<Day> recentDays;
    // All-time listening per device key, the unknown-device key included.
    Durations total;
    std::optional<std::string> customArtworkID;

    // Fits the records (any order) up to `through` and sums them per device, all time and per day of
    // the 30 calendar days ending with the day of `through`. The calendar is the run's own copy.
    // Throws CancellationError when cancelled before, during or right after the fitting; `presentation`
    // is called after that, so a cancelled run never calls it.
    static WatchDeviceHistory summarize(std::span<const ListeningRecord> records, Date through, Calendar calendar,
                                        const PresentationFunction& presentation,
                                        const CancellationPredicate& cancellation);

    // Listening per device key over the 7 (week) or 30 (month) calendar days ending with the day of
    // `endingOn`, or all time. Only keys with listening in those days appear.
    Durations durations(WatchDeviceRange range, Date endingOn, const Calendar& calendar) const;

    // The devices with listening in the week ending with the day of `endingOn`, most first, equal
    // listening by id.
    std::vector<RankedDevice> weeklyRanking(Date endingOn, const Calendar& calendar) const;

    friend bool operator==(const WatchDeviceHistory&, const WatchDeviceHistory&) = default;
};

// Named images for a watch; the names and the set's id mean whatever the two sides agree on.
struct WatchDeviceArtwork {
    std::string id;
    Date generatedAt;
    std::map<std::string, Bytes> images;

    friend bool operator==(const WatchDeviceArtwork&, const WatchDeviceArtwork&) = default;
};

namespace Json {
template <>
struct Coder<WatchDeviceHistory::Device> {
    static Value encode(const WatchDeviceHistory::Device& device, const CodingPath& path);
    static WatchDeviceHistory::Device decode(const Reader& reader);
};

template <>
struct Coder<WatchDeviceHistory::Day> {
    static Value encode(const WatchDeviceHistory::Day& day, const CodingPath& path);
    static WatchDeviceHistory::Day decode(const Reader& reader);
};

template <>
struct Coder<WatchDeviceHistory> {
    static Value encode(const WatchDeviceHistory& history, const CodingPath& path);
    static WatchDeviceHistory decode(const Reader& reader);
};

template <>
struct Coder<WatchDeviceArtwork> {
    static Value encode(const WatchDeviceArtwork& artwork, const CodingPath& path);
    static WatchDeviceArtwork decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally

#pragma once

#include "base/Calendar.h"
#include "records/ListeningRecord.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace hushtally::testing {

// 2026-03-10 00:00 UTC: the day the preparation tests run on.
inline Date testDay() { return *Calendar::gregorianUTC().date(DateComponents{.year = 2026, .month = 3, .day = 10}); }

inline Date hour(double hours) { return testDay() + hours * 3600; }

inline ListeningRecord record(std::string id, std::string device, double fromHour, double toHour,
                              std::optional<double> decibels = std::nullopt) {
    ListeningRecord result;
    result.id = std::move(id);
    result.device = std::move(device);
    result.start = hour(fromHour);
    result.end = hour(toHour);
    result.decibels = decibels;
    return result;
}

// A stretch of one device's listening, in hours of the test day.
struct Stretch {
    std::string key;
    double from = 0;
    double to = 0;
    friend bool operator==(const Stretch&, const Stretch&) = default;
    friend std::ostream& operator<<(std::ostream& stream, const Stretch& stretch) {
        return stream << stretch.key << " " << stretch.from << "–" << stretch.to;
    }
};

// What the records cover, per device, with touching pieces of one device joined: fitting may cut a
// record into pieces without changing what it says.
inline std::vector<Stretch> coverage(std::vector<ListeningRecord> records) {
    std::ranges::stable_sort(records, {}, &ListeningRecord::start);
    std::vector<Stretch> stretches;
    for (const auto& record : records) {
        const Stretch next{record.deviceKey(), (record.start - testDay()) / 3600, (record.end - testDay()) / 3600};
        if (!stretches.empty() && stretches.back().key == next.key && std::abs(stretches.back().to - next.from) < 1e-9) {
            stretches.back().to = next.to;
        } else {
            stretches.push_back(next);
        }
    }
    return stretches;
}

}  // namespace hushtally::testing

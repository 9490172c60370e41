#pragma once

#include "base/Calendar.h"
#include "models/ListeningMood.h"
#include "models/PreviewHeadphone.h"
#include "preview/ListeningPreview.h"
#include "records/ListeningRecord.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hushtally::testing {

// One calendar day in a time zone, with its wall-clock times.
class FixtureDay {
public:
    FixtureDay(const char* zone, int year, int month, int day)
        : calendar_(Calendar::gregorian(zone).value()), year_(year), month_(month), day_(day) {}

    const Calendar& calendar() const { return calendar_; }
    Date start() const { return at(0, 0); }
    // The wall-clock time of the day; a day offset reaches the days around it.
    Date at(int hour, int minute, int second = 0, int dayOffset = 0) const {
        return *calendar_.date(DateComponents{.year = year_, .month = month_, .day = day_ + dayOffset, .hour = hour,
                                              .minute = minute, .second = second});
    }

private:
    Calendar calendar_;
    int year_, month_, day_;
};

inline ListeningRecord listened(std::string id, std::string device, Date start, Date end,
                                std::optional<double> decibels = std::nullopt) {
    ListeningRecord record;
    record.id = std::move(id);
    record.device = std::move(device);
    record.start = start;
    record.end = end;
    record.decibels = decibels;
    return record;
}

struct FixtureSources {
    std::vector<ListeningRecord> health;
    std::vector<ListeningRecord> mac;
    std::vector<ListeningRecord> manual;
    std::map<std::string, ListeningMood> moods;
};

// The headphones the fixtures name: "pro" and "max" are headphones, "Mac" and anything else are not.
inline std::vector<PreviewHeadphone> fixtureHeadphones() {
    return {PreviewHeadphone{"pro", "AirPods Pro"}, PreviewHeadphone{"max", "AirPods Max"}};
}

// A preview as the window receives it, its day not prepared: every read of today() computes it.
inline ListeningPreview fixturePreview(const FixtureDay& day, Date now, FixtureSources sources) {
    return ListeningPreview(day.calendar(), now, fixtureHeadphones(), makeSharedRecords(std::move(sources.health)),
                            makeSharedRecords(std::move(sources.mac)),
                            std::make_shared<const std::vector<PhoneSoundReductionSample>>(),
                            makeSharedRecords(std::move(sources.manual)), nullptr, std::move(sources.moods), 1, false);
}

}  // namespace hushtally::testing

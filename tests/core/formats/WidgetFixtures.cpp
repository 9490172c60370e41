/*
 * Builds fixed sample data for widget tests: a 45-day snapshot in Berlin time and an image archive
 * with three devices and two moods. Nothing depends on the current clock or the machine's time
 * zone, so results can be compared exactly.
 */
#include "WidgetFixtures.h"

namespace hushtally::WidgetFixtures {

Calendar berlin() { return Calendar::gregorian("Europe/Berlin").value(); }

Date berlinDate(int year, int month, int day, int hour, int minute) {
    return berlin()
        .date(DateComponents{.year = year, .month = month, .day = day, .hour = hour, .minute = minute})
        .value();
}

namespace {

// Days vary by index so that full, partial and silent ones all occur. Fractions such as .25 and
// .0625 are exact in binary and survive a text round trip.
WidgetSnapshot::Day day(int index, Date start) {
    auto day = WidgetSnapshot::Day::empty(start);
    if (index % 5 == 4) {
        return day;  // a day without listening
    }
    // Fills six hours: 7, 10, 13, 16, 19 and 22.
    for (std::size_t hour = 7; hour < 23; hour += 3) {
        day.hourly[hour] = 600.25 + index;
    }
    day.duration = 3601.5 + index;
    day.longest = 1200.125;
    day.sessionCount = 1 + index % 3;
    day.deviceKey = "hkdevice:5:sonic|4:wave";
    day.deviceName = "Wave 4";
    // Odd days keep these optional members absent, so both forms get covered.
    if (index % 2 == 0) {
        day.averageLevel = 71.3 + index * 0.1;
        day.levelDuration = 1800.75;
        day.mood = "平静";
        day.leadingKnownDeviceName = "Wave 4";
        day.leadingKnownDeviceDuration = 3000.0;
        day.leadingKnownDeviceKey = "hkdevice:5:sonic|4:wave";
        day.longestInterval = DateInterval{start + 36000.375, 1200.125};
        day.latestRecordEnd = start + 80000.0625;
    }
    return day;
}

}  // namespace

WidgetSnapshot snapshot() {
    const Calendar calendar = berlin();
    const Date generatedAt = berlinDate(2024, 4, 10, 21, 30) + 15.25;
    const Date lastDay = calendar.startOfDay(generatedAt);
    WidgetSnapshot snapshot{.generatedAt = generatedAt, .languageCode = "zh-Hans"};
    for (int index = 0; index < 45; ++index) {
        // Index 44 is the day of generation, and 44 % 5 == 4 makes it silent. Steps are calendar
        // days because the range crosses the spring clock change, where one day has only 23 hours.
        snapshot.days.push_back(day(index, calendar.dateByAdding(CalendarComponent::day, index - 44, lastDay).value()));
    }
    const ArchiveRangeStats silent{};
    const ArchiveRangeStats week{5400.5, 3, 4, lastDay - 86400.0 * 5 + 3600, generatedAt - 60, 72.5};
    // The quotes in the name force escaping in JSON.
    snapshot.archiveDevices = std::vector<WidgetSnapshot::ArchiveDevice>{{
        .key = "hushtally-headphone:0F8FAD5B-D9CB-469F-A165-70867728950E",
        .name = "Studio \"Pro\"",
        .accentHex = 0x3A7BD5,
        .today = silent,
        .week = week,
        .month = week,
        .total = ArchiveRangeStats{123456.5, 40, 88, Date{7.0e8}, generatedAt - 60, std::nullopt},
    }};
    return snapshot;
}

// The PNG signature plus one tag byte: enough to tell images apart, but not a drawable picture.
Bytes png(std::uint8_t tag) { return Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, tag}; }

WidgetArchiveAssets archive() {
    using Source = WidgetArchiveAssets::ArtworkSource;
    // Each device uses three consecutive tags, so base tags must lie at least three apart.
    auto device = [](std::string key, std::int64_t accent, std::uint8_t tag, Source source) {
        return WidgetArchiveAssets::Device{std::move(key), accent, png(tag), png(tag + 1), png(tag + 2), source};
    };
    // One device per source kind. The custom number is 2^64 - 59, which a double would round to
    // 2^64.
    return WidgetArchiveAssets{
        .devices = std::vector{
            device("k1", 0x112233, 10, Source{Source::Custom{18446744073709551557ull, Date{7.5e8 + 0.125}}}),
            device("k2", 0x445566, 20, Source{Source::Bundled{"AirPodsPro2", Date{7.6e8}}}),
            device("k3", 0x778899, 30, Source{Source::Remote{"https://img.example.com/a%20b.png?v=2", 3}}),
        },
        .moods = std::map<std::string, Bytes>{{"calm", png(40)}, {"happy", png(41)}},
    };
}

}  // namespace hushtally::WidgetFixtures

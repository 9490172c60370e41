#pragma once

#include "base/Calendar.h"
#include "formats/WidgetArchiveAssets.h"
#include "formats/WidgetSnapshot.h"
#include "platform/Translations.h"
#include "widgets/WidgetEntry.h"
#include "widgets/WidgetL10n.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hushtally::testing {

inline Calendar zone(const char* identifier) { return *Calendar::gregorian(identifier); }

// A local wall time in the calendar's zone.
inline Date at(const Calendar& calendar, int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return *calendar.date(DateComponents{.year = year, .month = month, .day = day, .hour = hour, .minute = minute,
                                         .second = second});
}

// The source language's texts: every key reads as itself.
inline const Translations& noTables() {
    static const FixedTranslations tables({});
    return tables;
}

inline WidgetLanguage chinese() {
    return WidgetLanguage{"zh-Hans", "zh-Hans", "zh-Hans", &noTables()};
}

// A day of the calendar with listening spread over its hours.
inline WidgetSnapshot::Day listenedDay(const Calendar& calendar, Date dayStart, double seconds,
                                       std::optional<std::string> name = std::string("Studio Phones")) {
    auto day = WidgetSnapshot::Day::empty(calendar.startOfDay(dayStart));
    day.duration = seconds;
    day.longest = seconds / 2;
    day.sessionCount = 2;
    day.deviceKey = "usb:studio";
    day.deviceName = std::move(name);
    day.hourly[14] = seconds;
    return day;
}

// A snapshot of these days and, when given, these headphones' figures.
inline std::shared_ptr<const WidgetSnapshot> snapshotWith(
    std::vector<WidgetSnapshot::Day> days, std::optional<std::vector<WidgetSnapshot::ArchiveDevice>> devices = std::nullopt) {
    return std::make_shared<const WidgetSnapshot>(WidgetSnapshot{Date{}, "zh-Hans", std::move(days), std::move(devices)});
}

// A headphone with this much listening in the last seven days, named after its key.
inline WidgetSnapshot::ArchiveDevice weekDevice(std::string key, double week) {
    WidgetSnapshot::ArchiveDevice device;
    device.name = key + " phones";
    device.key = std::move(key);
    device.week.duration = week;
    return device;
}

inline WidgetEntry contentEntry(Date date, std::shared_ptr<const WidgetSnapshot> snapshot,
                                std::shared_ptr<const WidgetArchiveAssets> assets = nullptr) {
    return WidgetEntry{date, WidgetEntryState::content, std::move(snapshot), std::move(assets)};
}

}  // namespace hushtally::testing

#pragma once

#include "base/Date.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hushtally {

class Calendar;

// The moods a user can give a calendar day. A mood is stored as its emoji (the raw value), in the
// sync journal under a day key that every device computes alike, and in the widget snapshot.
enum class ListeningMood {
    happy,
    calm,
    excited,
    loved,
    focused,
    thoughtful,
    tired,
    bored,
    sad,
    anxious,
    annoyed,
    unwell,
    angry,
    furious,
    hurt,
    unlucky,
};

namespace ListeningMoods {

inline constexpr std::array<ListeningMood, 16> allCases{
    ListeningMood::happy,   ListeningMood::calm,       ListeningMood::excited, ListeningMood::loved,
    ListeningMood::focused, ListeningMood::thoughtful, ListeningMood::tired,   ListeningMood::bored,
    ListeningMood::sad,     ListeningMood::anxious,    ListeningMood::annoyed, ListeningMood::unwell,
    ListeningMood::angry,   ListeningMood::furious,    ListeningMood::hurt,    ListeningMood::unlucky,
};

// The emoji; one code point for all but `unlucky`, which is the three-code-point 😮‍💨.
std::string_view rawValue(ListeningMood mood);
// Exactly one of the sixteen emoji: no variation selector, no spaces, no part of a sequence.
std::optional<ListeningMood> fromRawValue(std::string_view rawValue);
QString title(ListeningMood mood);

// "<era>-<year>-<month>-<day>" of the instant's Gregorian day in the calendar's time zone, unpadded,
// as in "1-2026-3-7".
std::string dayKey(Date date, const Calendar& calendar);
// The same in the named time zone; absent only for a zone that is not known.
std::optional<std::string> dayKey(Date date, std::string_view timeZoneIdentifier);

}  // namespace ListeningMoods
}  // namespace hushtally

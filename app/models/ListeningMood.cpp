/*
 * Translates moods to and from their stored emoji, looks up their titles, and builds the key of a
 * calendar day. The mood lookups share one table in which a mood's numeric value is its row, so
 * the enum, `allCases` and the table must keep the same order. The day key with a zone name only
 * finds the calendar and hands over to the other overload.
 */
#include "models/ListeningMood.h"

#include "base/Calendar.h"
#include "platform/L10n.h"

#include <algorithm>

namespace hushtally::ListeningMoods {
namespace {

struct MoodRow {
    std::string_view rawValue;
    std::string_view titleKey;
};

constexpr std::array<MoodRow, 16> moodRows{{
    {"\U0001F604", L10n::key("开心")},
    {"\U0001F60C", L10n::key("平静")},
    {"\U0001F929", L10n::key("兴奋")},
    {"\U0001F970", L10n::key("幸福")},
    {"\U0001F60E", L10n::key("状态好")},
    {"\U0001F914", L10n::key("有心事")},
    {"\U0001F634", L10n::key("疲惫")},
    {"\U0001F610", L10n::key("无聊")},
    {"\U0001F622", L10n::key("难过")},
    {"\U0001F61F", L10n::key("焦虑")},
    {"\U0001F624", L10n::key("烦躁")},
    {"\U0001F912", L10n::key("不舒服")},
    {"\U0001F620", L10n::key("生气")},
    {"\U0001F621", L10n::key("愤怒")},
    {"\U0001F97A", L10n::key("委屈")},
    {"\U0001F62E\u200D\U0001F4A8", L10n::key("悲催")},
}};

}  // namespace

std::string_view rawValue(ListeningMood mood) { return moodRows[static_cast<std::size_t>(mood)].rawValue; }

std::optional<ListeningMood> fromRawValue(std::string_view text) {
    const auto found = std::ranges::find(moodRows, text, &MoodRow::rawValue);
    if (found == moodRows.end()) return std::nullopt;
    // The row found is also the position in `allCases`: a match in row 2 gives `excited`.
    return allCases[static_cast<std::size_t>(found - moodRows.begin())];
}

QString title(ListeningMood mood) { return L10n::string(moodRows[static_cast<std::size_t>(mood)].titleKey); }

std::optional<std::string> dayKey(Date date, std::string_view timeZoneIdentifier) {
    const auto calendar = Calendar::gregorian(timeZoneIdentifier);
    if (!calendar) return std::nullopt;
    return dayKey(date, *calendar);
}

std::string dayKey(Date date, const Calendar& calendar) {
    // The era is part of the key so that equal year numbers of different eras do not share a day.
    const auto components = calendar.dateComponents(
        {CalendarComponent::era, CalendarComponent::year, CalendarComponent::month, CalendarComponent::day}, date);
    std::string key;
    for (const auto& component : {components.era, components.year, components.month, components.day}) {
        // A missing component is skipped together with its hyphen: without an era the key would
        // read "2026-3-7", not "-2026-3-7".
        if (!component) continue;
        if (!key.empty()) key += '-';
        key += std::to_string(*component);
    }
    return key;
}

}  // namespace hushtally::ListeningMoods

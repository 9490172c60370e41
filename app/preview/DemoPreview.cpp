// The sample data shown with "--demo": fixed arithmetic from a fixed date, so that every launch shows
// the same fourteen months of listening.
#include "preview/ListeningPreview.h"

#include <array>
#include <string>

namespace hushtally {

namespace {

// Collects the demo's records and moods. Past days must be added oldest first and today last,
// since soundReduction walks the phone list in start order. Values come from the day number m by
// remainders, so nothing is random.
struct DemoBuilder {
    Calendar calendar;
    Date today;
    std::vector<ListeningRecord> phone;
    std::vector<ListeningRecord> mac;
    std::map<std::string, ListeningMood> moods;
    SharedText iPhone = std::string("iPhone");
    SharedText iPad = std::string("iPad");
    SharedText macBook = std::string("MacBook Pro");
    std::map<std::string, SharedText, std::less<>> headphones{
        {"max", std::string("max")}, {"pro", std::string("pro")}, {"airpods", std::string("airpods")}};

    Date dayBefore(int days) const { return *calendar.startOfDayByAdding(-days, today); }
    // Minutes count from midnight: 464 is 07:44 and 1162 is 19:22.
    Date atMinute(Date day, int minute) const { return *calendar.dateByAdding(CalendarComponent::minute, minute, day); }

    // Levels are whole tenths: (tenths) / 10 is the nearest double to the one-decimal value.
    static double tenths(int value) { return value / 10.0; }

    ListeningRecord record(std::string id, std::string_view headphone, Date start, Date end,
                           std::optional<double> decibels, SharedText sourceName) const {
        ListeningRecord result;
        result.id = std::move(id);
        result.start = start;
        result.end = end;
        result.decibels = decibels;
        // The name must be one of the three map keys, because the result of find is used
        // unchecked.
        result.device = headphones.find(headphone)->second;
        result.sourceName = std::move(sourceName);
        result.wearTimeIsFinal = true;
        return result;
    }

    // Adds the day that lies m days before today. The three time windows cannot overlap: the
    // morning ends by 11:38, the Mac window runs from 12:35 to 15:30 at the latest, and the
    // evening starts at 17:15 or later.
    void addPastDay(int m) {
        const Date day = dayBefore(m);
        // A weekday the calendar cannot give falls back to 2, which counts as a working day below.
        const int weekday = calendar.component(CalendarComponent::weekday, day).value_or(2);
        const bool weekend = weekday == 1 || weekday == 7;

        const std::string_view morningHeadphone = m % 5 == 0 ? "airpods" : m % 2 == 1 ? "pro" : "max";
        // Working days start between 07:44 and 08:30, weekends between 09:04 and 09:50. For m =
        // 10, a Thursday, 464 + 10 gives 07:54.
        const Date morningStart = atMinute(day, (weekend ? 544 : 464) + m % 47);
        // The remainder is taken before the sum: for m = 10 the length is 24 + 190 % 85 = 44
        // minutes and the level is 550 + 130 = 680 tenths, or 68.0.
        phone.push_back(record("morning-" + std::to_string(m), morningHeadphone, morningStart,
                               morningStart + 1440 + (19 * m % 85) * 60.0, tenths(550 + 13 * m % 194), iPhone));

        // Mac use covers the last 84 days, but on weekends just those where m is a multiple of
        // four: m = 7 is a Sunday and gives none, m = 8 is a Saturday and gives one.
        if (m <= 84 && !(weekend && m % 4 != 0)) {
            const Date start = atMinute(day, 755 + 7 * m % 45);
            mac.push_back(record("mac-" + std::to_string(m), m % 7 == 0 ? "pro" : "max", start,
                                 start + 2160 + (31 * m % 96) * 60.0, std::nullopt, macBook));
        }
        // Days whose m is divisible by three have no evening record. Of the others, remainder 1
        // wears "pro" and remainder 2 "airpods".
        if (m % 3 != 0) {
            const Date start = atMinute(day, 1035 + m % 62);
            phone.push_back(record("evening-" + std::to_string(m), m % 3 == 1 ? "pro" : "airpods", start,
                                   start + 1140 + (31 * m % 102) * 60.0, tenths(540 + 17 * m % 206),
                                   m % 4 == 0 ? iPad : iPhone));
        }
        // Five of nine remainders get a mood, which leaves gaps between the days that have one.
        if (m % 9 < 5) {
            static constexpr std::array<ListeningMood, 6> cycle{ListeningMood::calm,    ListeningMood::happy,
                                                               ListeningMood::thoughtful, ListeningMood::focused,
                                                               ListeningMood::excited, ListeningMood::tired};
            // The division drops its fraction: m = 10 gives 50 / 3 = 16, and 16 % 6 = 4 picks
            // excited.
            moods[ListeningMoods::dayKey(day, calendar)] = cycle[(5 * m / 3) % 6];
        }
    }

    // `count` gapless pieces from `firstMinute` over `minutes` minutes, split at whole minutes.
    void addPieces(std::string_view name, std::string_view headphone, const SharedText& sourceName, int firstMinute,
                   int minutes, std::span<const double> decibels) {
        const int count = static_cast<int>(decibels.size());
        for (int j = 0; j < count; ++j) {
            // A piece's end uses the same formula as the next one's start, so rounding leaves no
            // gap. The commute's 42 minutes in 8 pieces split at 0, 5, 10, 15, 21, 26, 31, 36 and
            // 42.
            phone.push_back(record("today-" + std::string(name) + "-" + std::to_string(j), headphone,
                                   atMinute(today, firstMinute + minutes * j / count),
                                   atMinute(today, firstMinute + minutes * (j + 1) / count), decibels[j], sourceName));
        }
    }

    // The times stay before the demo's now of 20:42: the walk ends at 18:05 and the Mac evening at
    // 19:59.
    void addToday() {
        static constexpr std::array commute{63.0, 62.2, 64.7, 67.2, 65.0, 65.6, 64.1, 60.5};
        static constexpr std::array reading{55.1, 54.2, 56.0, 58.0, 57.5, 58.2, 55.7};
        static constexpr std::array walk{61.4, 63.7, 68.4, 66.1, 66.8, 64.0};
        addPieces("commute", "pro", iPhone, 522, 42, commute);
        addPieces("reading", "max", iPad, 804, 39, reading);
        addPieces("walk", "airpods", iPhone, 1056, 29, walk);
        const Date macMorning = atMinute(today, 612);
        const Date macEvening = atMinute(today, 1162);
        mac.push_back(record("mac-morning", "max", macMorning, macMorning + 3720, std::nullopt, macBook));
        mac.push_back(record("mac-evening", "max", macEvening, macEvening + 2220, std::nullopt, macBook));
        moods[ListeningMoods::dayKey(today, calendar)] = ListeningMood::calm;
    }

    ListeningRecord manualRecord() const {
        // Runs from 20:04 to 20:17, after the last Mac record and before now.
        const Date start = atMinute(today, 1204);
        return record("manual-today", "pro", start, start + 780, std::nullopt, std::string("手动修正"));
    }

    // Samples for the phone records of the last 43 days; records on "airpods" keep their number but
    // give no sample.
    std::vector<PhoneSoundReductionSample> soundReduction() const {
        const Date cutOff = dayBefore(43);
        std::vector<PhoneSoundReductionSample> samples;
        auto record = phone.begin();
        // Stops at the first record on or after the cut-off, which works because the phone list is
        // in start order.
        while (record != phone.end() && record->start < cutOff) {
            ++record;
        }
        for (int k = 0; record != phone.end(); ++record, ++k) {
            if (record->deviceKey() == "airpods") {
                continue;
            }
            // For k = 10 the two values are 14.0 + 8.9 = 22.9 and 61.0 + 13.6 = 74.6.
            samples.push_back(PhoneSoundReductionSample{record->start, record->end, tenths(140 + 23 * k % 141),
                                                        tenths(610 + 37 * k % 234)});
        }
        return samples;
    }
};

// A fixed zone instead of the system's keeps day boundaries and weekdays the same on each
// computer.
Calendar demoCalendar() { return Calendar::gregorian("GMT+08:00", 2, 4).value(); }

ListeningPreview makeDemo() {
    const Calendar calendar = demoCalendar();
    const Date now = *calendar.date(DateComponents{.year = 2026, .month = 11, .day = 29, .hour = 20, .minute = 42});
    DemoBuilder builder{calendar, calendar.startOfDay(now)};
    // Runs from 425 days ago down to yesterday, which keeps the phone list in start order.
    // Multiples of 11 are skipped, so 38 days stay empty and 387 get records.
    for (int m = 425; m >= 1; --m) {
        if (m % 11 != 0) {
            builder.addPastDay(m);
        }
    }
    builder.addToday();
    // Taken after today is added and before the phone list is moved away below.
    auto samples = builder.soundReduction();
    // The null argument is the combined list, so allRecords joins the three lists itself. C++ does
    // not fix the order in which arguments are evaluated; manualRecord is unaffected by the moves
    // because it reads the calendar, today and the headphone map, none of which is moved.
    const ListeningPreview preview(calendar, now, PreviewHeadphone::samples(), makeSharedRecords(std::move(builder.phone)),
                             makeSharedRecords(std::move(builder.mac)),
                             std::make_shared<const std::vector<PhoneSoundReductionSample>>(std::move(samples)),
                             makeSharedRecords({builder.manualRecord()}), nullptr, std::move(builder.moods), 0, true);
    return preview.withCaches();
}

}  // namespace

ListeningPreview ListeningPreview::demo() {
    // Built by the first caller; the others wait for it. Each caller gets its own copy (and calendar).
    static const ListeningPreview built = makeDemo();
    return built;
}

}  // namespace hushtally

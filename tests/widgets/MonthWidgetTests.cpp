/*
 * Checks the month widget from its calendar arithmetic up to the map a view reads. The small
 * functions of MonthWidget are tried directly on fixed dates, then MonthWidget::content turns an
 * entry, a clock, a calendar and a language into cells, a total and a title. Listened days are
 * matched to cells by the instant they start, so the calendar that writes a day and the one that
 * draws it both matter. The clock is passed in rather than read, which keeps today and the future
 * cells fixed. The last test sends an entry through WidgetViewModel and reads back its rows and
 * title.
 */
#include "WidgetTestSupport.h"

#include "widgets/MonthWidget.h"
#include "widgets/WidgetViewModel.h"

#include <QVariantList>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::at;
using testing::contentEntry;
using testing::chinese;
using testing::listenedDay;
using testing::snapshotWith;
using testing::zone;

// Throws for a day the grid lacks, so a missing cell ends the test instead of passing as a blank
// one. The result refers into month.cells, so the month must be kept in a variable that outlives
// it.
const MonthCell& cellOfDay(const MonthContent& month, int day) {
    for (const auto& cell : month.cells) {
        if (cell.dayNumber == day) return cell;
    }
    throw std::out_of_range("no such day");
}

// Blanks plus days, rounded up to whole weeks, give the rows: June 2025 has 6 + 30 = 36 cells in
// use and so needs 42, while February 2027 has 0 + 28 and ends exactly after four rows.
TEST(MonthWidget, TheGridHasItsBlanksDaysAndRows) {
    const auto berlin = zone("Europe/Berlin");
    struct Case {
        const char* name;
        int year;
        int month;
        int blanks;
        int days;
        int rows;
    };
    const std::vector<Case> cases = {
        {"September 2025 starts on a Monday", 2025, 9, 0, 30, 5},
        {"June 2025 starts on a Sunday", 2025, 6, 6, 30, 6},
        {"February 2027 fills four rows", 2027, 2, 0, 28, 4},
        {"March 2025 starts on a Saturday and needs six rows", 2025, 3, 5, 31, 6},
        {"February of a leap year", 2024, 2, 3, 29, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 17th at 15:00 goes in, so monthStart has to drop both the day and the hour to pass.
        const Date start = MonthWidget::monthStart(at(berlin, c.year, c.month, 17, 15), berlin);
        EXPECT_EQ(start, at(berlin, c.year, c.month, 1));
        EXPECT_EQ(MonthWidget::leadingBlanks(start, berlin), c.blanks);
        EXPECT_EQ(MonthWidget::daysInMonth(start, berlin), c.days);
        const auto cells = MonthWidget::gridNumbers(start, berlin);
        EXPECT_EQ(static_cast<int>(cells.size()), c.rows * 7);
        EXPECT_EQ(cells[static_cast<std::size_t>(c.blanks)], 1);
        // The blank count is also the index of day 1. A month that starts on a Monday has no cell
        // before it, and 0 - 1 cast to std::size_t would index far past the end.
        if (c.blanks > 0) {
            EXPECT_FALSE(cells[static_cast<std::size_t>(c.blanks - 1)].has_value());
        }
    }
}

// Seconds are cut, not rounded: 3599 stays 59m, and 3900 is 65 minutes, shown as 1h05 with padded
// minutes. Zero and negative times give <1m, which keeps a recorded day apart from the dash of a
// day without a record. The future flag wins over both and leaves a single space, even for 5400
// seconds.
TEST(MonthWidget, DayLabelsCutMinutesAndKeepFutureCellsBlank) {
    const auto utc = zone("UTC");
    struct Case {
        std::optional<double> seconds;  // none: no day
        bool future;
        const char* label;
    };
    const std::vector<Case> cases = {
        {0, false, "<1m"},     {59, false, "<1m"},   {60, false, "1m"},      {3599, false, "59m"},
        {3600, false, "1h00"}, {3900, false, "1h05"}, {5400, false, "1h30"}, {-120, false, "<1m"},
        {std::nullopt, false, "—"}, {5400, true, " "}, {std::nullopt, true, " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::optional<WidgetSnapshot::Day> day;
        // No record is passed as a null pointer, not as a day of zero seconds; the two have
        // different labels.
        if (c.seconds) day = listenedDay(utc, at(utc, 2025, 3, 1), *c.seconds);
        EXPECT_EQ(MonthWidget::dayLabel(day ? &*day : nullptr, c.future), QString::fromUtf8(c.label));
    }
}

// 11100 seconds are 3 hours (10800) and 300 seconds, hence 3 h 5 min. Below an hour the 0 h stays,
// and a total of exactly zero is a dash, unlike a single day's label, which is <1m for zero.
TEST(MonthWidget, TheTotalKeepsItsHoursAndShowsUnderAMinute) {
    const auto joined = [](double seconds) {
        QString text;
        for (const auto& run : MonthWidget::totalRuns(seconds)) text += run.text;
        return text;
    };
    EXPECT_EQ(joined(0), QStringLiteral("—"));
    EXPECT_EQ(joined(30), QStringLiteral("0 h <1 min"));
    EXPECT_EQ(joined(11100), QStringLiteral("3 h 5 min"));
    EXPECT_EQ(joined(60), QStringLiteral("0 h 1 min"));
    const auto runs = MonthWidget::totalRuns(11100);
    using Font = MonthTextRun::Font;
    const std::vector<Font> fonts{Font::large, Font::small, Font::middle, Font::small, Font::large, Font::small, Font::middle};
    // The joined text cannot show a run set in the wrong font, so the fonts are compared one by
    // one. The sizes must agree first, as the loop indexes runs by the length of fonts.
    ASSERT_EQ(runs.size(), fonts.size());
    for (std::size_t index = 0; index < fonts.size(); ++index) EXPECT_EQ(runs[index].font, fonts[index]);
}

TEST(MonthWidget, CellsShowTheirOwnDaysWithFillsAgainstTheBusiestDay) {
    const auto berlin = zone("Europe/Berlin");
    // Both days start on 4 March, and their order in the snapshot decides. Were this one kept, the
    // cell would read 1m and the total would be 10900; were both added, the total would be 12700
    // instead of 12600.
    auto firstOfTwo = listenedDay(berlin, at(berlin, 2025, 3, 4), 100);
    const auto later = listenedDay(berlin, at(berlin, 2025, 3, 4), 1800);
    const auto snapshot = snapshotWith({
        listenedDay(berlin, at(berlin, 2025, 2, 28), 90000),  // the month before counts nowhere
        listenedDay(berlin, at(berlin, 2025, 3, 3), 3600),
        firstOfTwo,
        later,
        listenedDay(berlin, at(berlin, 2025, 3, 5), 0),
        listenedDay(berlin, at(berlin, 2025, 3, 11), 7200),  // after the reference date
    });
    const auto month = MonthWidget::content(contentEntry(at(berlin, 2025, 3, 10, 14), snapshot), at(berlin, 2025, 3, 10, 14),
                                            338, berlin, chinese(), WidgetAppearance::dark);
    // The later of two days on one start wins and counts once; the future day still counts.
    EXPECT_DOUBLE_EQ(month.days.total, 3600 + 1800 + 7200);
    // The peak comes from 11 March, a day still in the future. February's 90000 seconds would make
    // every March fill almost invisible if they counted.
    EXPECT_DOUBLE_EQ(month.days.peak, 7200);
    struct Case {
        int day;
        const char* label;
        double fillAlpha;  // 0: clear
        bool today;
        bool future;
    };
    // The fill is 0.07 + 0.25 * seconds / peak: 3 March has 3600 / 7200 = 0.5 and so 0.195, and
    // the busiest day reaches 0.32. A recorded day of zero seconds stays clear and does not get
    // the 0.07, though its label still differs from that of 6 March, which has no record.
    const std::vector<Case> cases = {
        {3, "1h00", 0.07 + 0.25 * 0.5, false, false},
        {4, "30m", 0.07 + 0.25 * 0.25, false, false},
        {5, "<1m", 0, false, false},
        {6, "—", 0, false, false},
        {10, "—", 0, true, false},
        {11, " ", 0.32, false, true},
        {12, " ", 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        const auto& cell = cellOfDay(month, c.day);
        EXPECT_EQ(cell.label, QString::fromUtf8(c.label));
        // The tolerance is just above 1/255, so an alpha rounded to eight bits still passes.
        EXPECT_NEAR(cell.fill.alphaF(), c.fillAlpha, 0.004);
        EXPECT_EQ(cell.isToday, c.today);
        EXPECT_EQ(cell.isFuture, c.future);
        EXPECT_EQ(cell.outlineWidth, c.today ? 1.35 : 0);
    }
    // A future day's number is dimmed even with data; today's is ice.
    EXPECT_EQ(cellOfDay(month, 11).numberColor, WColor::secondaryText.resolved(WidgetAppearance::dark, 0.4));
    EXPECT_EQ(cellOfDay(month, 10).numberColor, WColor::ice.resolved(WidgetAppearance::dark));
    EXPECT_EQ(month.title, QStringLiteral("2025年3月"));
}

// Midnight in Shanghai is 17:00 or 18:00 of the day before in Berlin, so none of those days begins
// where a Berlin cell does. They are left out of the cells and of the total alike, not moved to
// the nearest day.
TEST(MonthWidget, OnlyDaysStartingAtTheirOwnDayStartArePlaced) {
    struct Case {
        const char* name;
        const char* writer;
        const char* reader;
        int year;
        int month;
        int placed;
    };
    const std::vector<Case> cases = {
        {"written in Shanghai, read in Berlin", "Asia/Shanghai", "Europe/Berlin", 2025, 3, 0},
        {"written and read in Berlin", "Europe/Berlin", "Europe/Berlin", 2025, 3, 31},
        // The 1st begins at 01:00: a day start only when each cell is a day start of its own.
        {"Asuncion in October 2023", "America/Asuncion", "America/Asuncion", 2023, 10, 31},
        {"Berlin across the autumn change", "Europe/Berlin", "Europe/Berlin", 2025, 10, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto writer = zone(c.writer);
        const auto reader = zone(c.reader);
        std::vector<WidgetSnapshot::Day> days;
        // Noon exists on the 1st even where midnight is skipped, so startOfDay finds the true
        // first instant. The later days are stepped by calendar, since 86400 seconds would miss
        // the day starts after a clock change.
        const Date first = writer.startOfDay(at(writer, c.year, c.month, 1, 12));
        for (int offset = 0; offset < 31; ++offset) days.push_back(listenedDay(writer, *writer.startOfDayByAdding(offset, first), 600));
        // Late on the 31st no cell is in the future; a future cell has a blank label and would be
        // missing from the count of 10m.
        const Date now = at(reader, c.year, c.month, 31, 23);
        const auto month = MonthWidget::content(contentEntry(now, snapshotWith(days)), now, 338, reader, chinese(), WidgetAppearance::dark);
        int shown = 0;
        for (const auto& cell : month.cells) shown += cell.label == QStringLiteral("10m") ? 1 : 0;
        EXPECT_EQ(shown, c.placed);
        EXPECT_DOUBLE_EQ(month.days.total, 600.0 * c.placed);
    }
}

// March 2025 begins at the same instant in Berlin and in Lagos, yet Berlin's last two days start an
// hour earlier; and the first weekday moves the blanks. A month shown for one calendar must not lend its
// cells to the next.
TEST(MonthWidget, EachCalendarKeepsItsOwnCellsForAMonthStartingAtTheSameInstant) {
    struct Case {
        const char* name;
        const char* zone;
        int firstWeekday;
        int blanks;
    };
    // Neighbouring cases differ in the zone or in the first weekday, not both, so cells carried
    // over from the case before show which of the two was ignored.
    const std::vector<Case> cases = {
        {"Berlin from Monday", "Europe/Berlin", 2, 5},
        {"Lagos from Monday", "Africa/Lagos", 2, 5},
        {"Lagos from Sunday", "Africa/Lagos", 1, 6},
        {"Berlin from Sunday", "Europe/Berlin", 1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto calendar = *Calendar::gregorian(c.zone, c.firstWeekday);
        std::vector<WidgetSnapshot::Day> days;
        const Date first = at(calendar, 2025, 3, 1);
        // The case proves something only while both zones start the month at one instant; here
        // that is 23:00 UTC on 28 February.
        ASSERT_EQ(first, at(zone("Europe/Berlin"), 2025, 3, 1));
        for (int offset = 0; offset < 31; ++offset) days.push_back(listenedDay(calendar, *calendar.startOfDayByAdding(offset, first), 600));
        const Date now = at(calendar, 2025, 3, 31, 23);
        const auto month = MonthWidget::content(contentEntry(now, snapshotWith(days)), now, 338, calendar, chinese(), WidgetAppearance::dark);
        ASSERT_EQ(month.cells.size() % 7, 0U);
        EXPECT_EQ(month.cells[static_cast<std::size_t>(c.blanks)].dayNumber, 1);
        // 31 March starts at 22:00 UTC in Berlin and at 23:00 UTC in Lagos. With the other zone's
        // cells the day would find no match and show a dash.
        EXPECT_EQ(cellOfDay(month, 31).label, QStringLiteral("10m"));
        EXPECT_DOUBLE_EQ(month.days.total, 600.0 * 31);
    }
}

// The earlier of entry date and clock is the reference. Taking the entry's 1 April would switch to
// an empty April two hours early and leave 31 March without its mark.
TEST(MonthWidget, AnEntryLaterThanTheClockShowsTheClocksDay) {
    const auto berlin = zone("Europe/Berlin");
    const Date now = at(berlin, 2025, 3, 31, 22);
    const Date entryDate = at(berlin, 2025, 4, 1, 0);
    const auto month = MonthWidget::content(contentEntry(entryDate, snapshotWith({})), now, 338, berlin, chinese(), WidgetAppearance::dark);
    EXPECT_EQ(month.reference, now);
    EXPECT_EQ(month.monthStart, at(berlin, 2025, 3, 1));
    EXPECT_TRUE(cellOfDay(month, 31).isToday);
    EXPECT_FALSE(cellOfDay(month, 31).isFuture);
    EXPECT_EQ(cellOfDay(month, 31).label, QStringLiteral("—"));
    EXPECT_EQ(month.total.front().text, QStringLiteral("—"));
}

TEST(MonthWidget, StickersAndMoodsComeFromTheArchiveWhenTheyAreThere) {
    const auto utc = zone("UTC");
    auto named = listenedDay(utc, at(utc, 2025, 3, 3), 600);
    named.mood = "calm";
    auto withoutSticker = listenedDay(utc, at(utc, 2025, 3, 4), 600);
    withoutSticker.deviceKey = "usb:bare";
    withoutSticker.mood = "calm";
    auto unknownMood = listenedDay(utc, at(utc, 2025, 3, 5), 600);
    unknownMood.mood = "stormy";
    auto assets = std::make_shared<WidgetArchiveAssets>();
    // The second device has artwork but no sticker, and its day must stay without one: artwork
    // does not stand in for it.
    assets->devices = std::vector<WidgetArchiveAssets::Device>{
        {.deviceKey = "usb:studio", .stickerPNG = Bytes{1, 2, 3}},
        {.deviceKey = "usb:bare", .artworkPNG = Bytes{4}},
    };
    assets->moods = std::map<std::string, Bytes>{{"calm", Bytes{5}}};
    const Date now = at(utc, 2025, 3, 10);
    const auto month = MonthWidget::content(contentEntry(now, snapshotWith({named, withoutSticker, unknownMood}), assets), now, 338, utc,
                                            chinese(), WidgetAppearance::dark);
    struct Case {
        int day;
        bool sticker;
        bool mood;
    };
    // Sticker and mood are looked up apart, so one may be missing without the other: day 4 has
    // only a mood, and day 5 only a sticker because stormy is not in the archive.
    for (const auto& c : std::vector<Case>{{3, true, true}, {4, false, true}, {5, true, false}, {6, false, false}}) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(cellOfDay(month, c.day).sticker != nullptr, c.sticker);
        EXPECT_EQ(cellOfDay(month, c.day).moodImage != nullptr, c.mood);
    }
    // Without archive images the cells carry none.
    const auto bare = MonthWidget::content(contentEntry(now, snapshotWith({named})), now, 338, utc, chinese(), WidgetAppearance::dark);
    EXPECT_EQ(cellOfDay(bare, 3).sticker, nullptr);
    // (338 - 54) / 7 is about 40.57, and 0.3 of that gives a sticker of about 12.17.
    EXPECT_NEAR(MonthWidget::stickerSize(338), (338 - 54) / 7.0 * 0.3, 1e-9);
}

TEST(MonthWidget, TheStickerSelectionTakesEachEntrysOwnMonth) {
    const auto utc = zone("UTC");
    auto february = listenedDay(utc, at(utc, 2025, 2, 28), 600);
    february.deviceKey = "usb:february";
    february.mood = "sleepy";
    auto march = listenedDay(utc, at(utc, 2025, 3, 1), 600);
    march.deviceKey = "usb:march";
    march.mood = "calm";
    auto nameless = listenedDay(utc, at(utc, 2025, 3, 2), 600);
    nameless.deviceKey.reset();
    const auto snapshot = snapshotWith({february, march, nameless});
    const Date now = at(utc, 2025, 3, 1, 0, 30);
    // The second entry is dated after the clock: its month is the clock's, not its own.
    const auto selection = MonthWidget::stickerSelection(
        {contentEntry(at(utc, 2025, 2, 28, 23), snapshot), contentEntry(at(utc, 2025, 4, 1), snapshot),
         WidgetEntry{now, WidgetEntryState::needsSync, nullptr, nullptr}},
        now, utc);
    const auto* stickers = std::get_if<WidgetArchiveAssets::Selection::Stickers>(&selection.value);
    ASSERT_NE(stickers, nullptr);
    EXPECT_EQ(stickers->deviceKeys, (WidgetArchiveAssets::Selection::Keys{"usb:february", "usb:march"}));
    EXPECT_EQ(stickers->moods, (WidgetArchiveAssets::Selection::Keys{"calm", "sleepy"}));
    // No entries give an empty selection.
    EXPECT_TRUE(MonthWidget::stickerSelection({}, now, utc).isEmpty());
}

// One letter per day, Monday first in both languages, to match columns whose blanks are counted
// from Monday.
TEST(MonthWidget, WeekdaySymbolsStartOnMonday) {
    const auto utc = zone("UTC");
    const auto symbols = MonthWidget::weekdaySymbols(chinese(), utc);
    ASSERT_EQ(symbols.size(), 7U);
    EXPECT_EQ(symbols.front(), QStringLiteral("一"));
    EXPECT_EQ(symbols.back(), QStringLiteral("日"));
    const auto english = MonthWidget::weekdaySymbols(WidgetLanguage{"en", "en", "en", &testing::noTables()}, utc);
    EXPECT_EQ(english.front(), QStringLiteral("M"));
    EXPECT_EQ(english.back(), QStringLiteral("S"));
}

TEST(MonthWidget, TheViewModelJudgesTodayByTheHostsClock) {
    const auto berlin = zone("Europe/Berlin");
    const auto snapshot = snapshotWith({listenedDay(berlin, at(berlin, 2025, 3, 30), 600)});
    struct Case {
        const char* name;
        Date clock;
        const char* today;
        const char* title;
    };
    // The entry is dated on April 1st; drawn before that, the clock's day is today.
    const std::vector<Case> cases = {
        {"drawn the evening before", at(berlin, 2025, 3, 31, 22), "31", "2025年3月"},
        {"drawn on the day", at(berlin, 2025, 4, 1, 9), "1", "2025年4月"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetViewModel model(WidgetKind::month, WidgetFamily::large);
        model.setLanguage(chinese());
        // The clock is copied into the lambda, so the model does not depend on the loop's case.
        model.setClock([clock = c.clock] { return clock; });
        model.setEntry(contentEntry(at(berlin, 2025, 4, 1), snapshot), "Europe/Berlin");
        // Gathering the marked numbers in a list also catches a second today or none at all, which
        // a search for the first would miss.
        QStringList today;
        for (const auto& row : model.content().value(QStringLiteral("rows")).toList()) {
            for (const auto& cell : row.toList()) {
                if (cell.toMap().value(QStringLiteral("isToday")).toBool()) today << cell.toMap().value(QStringLiteral("number")).toString();
            }
        }
        EXPECT_EQ(today, QStringList{QString::fromUtf8(c.today)});
        EXPECT_EQ(model.content().value(QStringLiteral("title")).toString(), QString::fromUtf8(c.title));
    }
}

}  // namespace
}  // namespace hushtally

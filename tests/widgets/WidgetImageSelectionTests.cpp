/*
 * Checks which images each kind of widget asks the archive for. The snapshot comes from memory and
 * the archive read only records its selection, so no file is involved. Each case runs a whole
 * timeline through a provider, then compares the number of reads and the keys in the recorded
 * selection with what the kind should need.
 */
#include "WidgetTestSupport.h"

#include "widgets/WidgetImageSelections.h"


#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::at;
using testing::listenedDay;
using testing::weekDevice;
using testing::zone;

// A snapshot served from memory and every archive read recorded with its selection.
struct RecordingFiles {
    std::optional<WidgetSnapshot> snapshot;
    std::vector<WidgetArchiveAssets::Selection> reads;

    // The functions point back to this object, so it has to outlive the provider. Both ignore the
    // location they are given, and the archive read returns an empty archive rather than nothing,
    // so entries get assets even without images.
    WidgetFileAccess access() {
        return WidgetFileAccess{
            .readSnapshot = [this](const std::optional<QString>&) { return snapshot; },
            .readArchive =
                [this](const std::optional<QString>&, const WidgetArchiveAssets::Selection& selection) {
                    reads.push_back(selection);
                    return std::optional<WidgetArchiveAssets>(WidgetArchiveAssets{});
                },
        };
    }
};

TEST(WidgetImageSelections, EachKindReadsTheArchiveWithExactlyItsSelection) {
    const auto utc = zone("UTC");
    const Date now = at(utc, 2025, 3, 10, 12);
    auto march = listenedDay(utc, at(utc, 2025, 3, 9), 600);
    march.deviceKey = "usb:march";
    march.mood = "calm";
    auto february = listenedDay(utc, at(utc, 2025, 2, 27), 600);
    february.deviceKey = "usb:february";
    // The month at hand is March, so the February day must add no key to the month's selection.
    // The device given 0 stays out of the ranking's, which leaves "a" and "b".
    const WidgetSnapshot full{now, "zh-Hans", {february, march},
                              std::vector{weekDevice("a", 10), weekDevice("b", 30), weekDevice("c", 0)}};
    const WidgetSnapshot bare{now, "zh-Hans", {february}, std::nullopt};
    // A day of Shanghai starts at 16:00 UTC, where no day of a UTC month starts (the tests run in UTC).
    const auto shanghai = zone("Asia/Shanghai");
    // Midnight on 10 March in Shanghai is 16:00 UTC on 9 March. Selecting by UTC days would not
    // match this day's start, so the case passes only if the given calendar is used.
    auto shanghaiDay = listenedDay(shanghai, at(shanghai, 2025, 3, 10), 600);
    shanghaiDay.deviceKey = "usb:shanghai";
    const WidgetSnapshot inShanghai{now, "zh-Hans", {shanghaiDay}, std::nullopt};
    using Keys = WidgetArchiveAssets::Selection::Keys;
    struct Case {
        const char* name;
        WidgetKind kind;
        WidgetSnapshot snapshot;
        int reads;
        Keys deviceKeys;
        Keys moods;
        const Calendar* calendar = nullptr;  // none: UTC
    };
    const std::vector<Case> cases = {
        {"month", WidgetKind::month, full, 1, {"usb:march"}, {"calm"}},
        {"ranking", WidgetKind::ranking, full, 1, {"a", "b"}, {}},
        {"a month without days", WidgetKind::month, bare, 0, {}, {}},
        {"a ranking without headphones", WidgetKind::ranking, bare, 0, {}, {}},
        {"the card", WidgetKind::walletCard, full, 0, {}, {}},
        {"the dial", WidgetKind::tunerLevel, full, 0, {}, {}},
        {"today", WidgetKind::today, full, 0, {}, {}},
        {"a month made in Shanghai on a machine in UTC", WidgetKind::month, inShanghai, 1, {"usb:shanghai"}, {}, &shanghai},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder for each case keeps earlier reads out of the count.
        RecordingFiles files{c.snapshot, {}};
        const Calendar& calendar = c.calendar ? *c.calendar : utc;
        const SnapshotProvider provider(QStringLiteral("/nowhere"), imageSelection(c.kind, [now] { return now; }, calendar),
                                        files.access());
        const auto timeline = provider.timeline(now, calendar);
        ASSERT_EQ(static_cast<int>(files.reads.size()), c.reads);
        // Without a read there is no first selection to look at, so the checks below would access
        // an empty vector.
        if (c.reads == 0) continue;
        EXPECT_EQ(files.reads.front().deviceKeys(), c.deviceKeys);
        // The selection is a variant: the month uses the stickers alternative, which carries moods
        // as well as device keys, and the ranking must not.
        const auto* stickers = std::get_if<WidgetArchiveAssets::Selection::Stickers>(&files.reads.front().value);
        EXPECT_EQ(stickers != nullptr, c.kind == WidgetKind::month);
        if (stickers) {
            EXPECT_EQ(stickers->moods, c.moods);
        }
        for (const auto& entry : timeline.entries) EXPECT_NE(entry.assets, nullptr);
    }
}

}  // namespace
}  // namespace hushtally

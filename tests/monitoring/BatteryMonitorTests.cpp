/*
 * Runs the headphone battery monitor against in-memory defaults, a fake power source, a fake timer
 * and a clock that the tests set by hand. A pass is caused by start, by the timer or by a queued
 * change signal; it reads the current readings, merges them into samples, and may save the cache
 * and post a notification. The first fixture counts passes, saves and posts to show which of these
 * happened. The second starts from a prepared cache without any pass and checks how samples are
 * matched and linked to headphones. A monitor has to be made before its timer can be fired.
 */
#include "monitoring/BinaryPropertyList.h"
#include "monitoring/HeadphoneBatteryMonitor.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "support/BatteryTestSupport.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using namespace std::chrono_literals;
using HeadphoneBattery::Identity;
using HeadphoneBattery::Level;
using HeadphoneBattery::Part;
using HeadphoneBattery::Reading;
using HeadphoneBatteryDisplay::Device;
using HeadphoneBatteryDisplay::State;
using Frequency = HeadphoneBatteryMonitor::Frequency;
using testing::FakePowerSources;
using testing::FakeTimer;

// A reading with just a left level. Without a group its identity comes from the name, compared
// without regard to case or surrounding spaces, as the tests with "twin " and " desk" rely on.
Reading buds(std::string name, std::int64_t left, std::optional<std::string> group = std::nullopt) {
    return Reading{std::move(name), std::nullopt, std::move(group), std::nullopt, std::nullopt, {{Part::left, left}}};
}

// Holds what a monitor is built on, and counts its effects from outside: posts through the hub,
// saves through the change signal of the defaults.
class BatteryMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        hub_.observe(QString::fromLatin1(NotificationName::headphoneBatteryChanged), &hub_,
                     [this](const Notification&) { ++posts_; });
        // This counts any write to the cache key, including those a test makes through store, so
        // tests reset the counter after preparing a cache.
        QObject::connect(defaults_.get(), &UserDefaults::valueChanged, &hub_, [this](const QString& key) {
            if (key == QLatin1String(BatteryCache::defaultsKey.data())) ++cacheWrites_;
        });
    }

    // Ownership of the timer goes to the monitor and timer_ merely observes it, so it is valid
    // only while the newest monitor lives. The clock reads now_ at each call, so a test moves time
    // by assigning to it.
    std::unique_ptr<HeadphoneBatteryMonitor> makeMonitor(Frequency defaultFrequency = Frequency::live) {
        auto timer = std::make_unique<FakeTimer>();
        timer_ = timer.get();
        return std::make_unique<HeadphoneBatteryMonitor>(*defaults_, hub_, sources_, std::move(timer),
                                                         [this] { return now_; }, defaultFrequency);
    }

    // A missing value and a cache without samples give the same empty result.
    BatterySamples storedSamples() const {
        const auto stored = defaults_->dataValue(BatteryCache::defaultsKey);
        return stored ? loadBatteryCache(*stored).samples : BatterySamples{};
    }

    // Returns void because the ASSERT macros can only be used in functions that do. A failure
    // leaves this helper, not the calling test.
    void store(const BatteryCache& cache) { ASSERT_TRUE(defaults_->set(BatteryCache::defaultsKey, *encodeBatteryCache(cache))); }

    std::unique_ptr<UserDefaults> defaults_ = UserDefaults::inMemory();
    EventHub hub_;
    FakePowerSources sources_;
    FakeTimer* timer_ = nullptr;
    Date now_{800000000};
    int posts_ = 0;
    int cacheWrites_ = 0;
};

// Values that are not an exact raw value, such as "Live" or a boolean, fall back to the default
// frequency.
TEST_F(BatteryMonitorTest, FrequencyIsReadFromItsExactRawValue) {
    struct Case {
        std::optional<DefaultsValue> stored;
        Frequency expected;
    };
    const std::vector<Case> cases{{std::nullopt, Frequency::live}, {"hourly", Frequency::hourly}, {"off", Frequency::off},
                                  {"Live", Frequency::live},      {"", Frequency::live},          {true, Frequency::live}};
    for (const auto& c : cases) {
        if (c.stored) {
            ASSERT_TRUE(defaults_->set(HeadphoneBatteryMonitor::frequencyKey, *c.stored));
        } else {
            ASSERT_TRUE(defaults_->remove(HeadphoneBatteryMonitor::frequencyKey));
        }
        EXPECT_EQ(makeMonitor()->frequency(), c.expected);
    }
    // With live as the default, the table cannot tell whether "Live" was accepted or ignored. An
    // hourly default shows that it was ignored.
    ASSERT_TRUE(defaults_->set(HeadphoneBatteryMonitor::frequencyKey, "Live"));
    EXPECT_EQ(makeMonitor(Frequency::hourly)->frequency(), Frequency::hourly);
    EXPECT_EQ(HeadphoneBatteryMonitor::title(Frequency::hourly), QStringLiteral("每小时"));
}

// The wait is what is left of 3600 seconds since the last check: 1200 seconds ago leaves 2400.
// With no time left, no check yet or a check in the future, a pass runs at once and the next is a
// full hour away. Waits of 0.5 and 0.001 seconds both become one second.
TEST_F(BatteryMonitorTest, HourlyPassesWhenDueAndSchedulesTheNext) {
    struct Case {
        std::string name;
        std::optional<double> checkedAgo;  // seconds before now; absent: no check yet
        bool passAtStart;
        std::chrono::milliseconds interval;
    };
    const std::vector<Case> cases{
        {"20 minutes ago", 1200, false, 2400s},   {"never", std::nullopt, true, 3600s},
        {"an hour ago", 3600, true, 3600s},       {"in the future", -50, true, 3600s},
        {"half a second left", 3599.5, false, 1s}, {"just under an hour", 3599.999, false, 1s},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(defaults_->set(HeadphoneBatteryMonitor::frequencyKey, "hourly"));
        ASSERT_TRUE(defaults_->remove(BatteryCache::defaultsKey));
        // Subtracting -50 puts the check 50 seconds after now, as happens when the clock has been
        // set back.
        if (c.checkedAgo) store(BatteryCache{now_ - *c.checkedAgo, {}});
        sources_.passes = 0;
        auto monitor = makeMonitor();
        EXPECT_EQ(sources_.passes, 0) << c.name;  // construction reads nothing
        monitor->start();
        EXPECT_EQ(sources_.passes, c.passAtStart ? 1 : 0) << c.name;
        ASSERT_TRUE(timer_->scheduled) << c.name;
        EXPECT_EQ(timer_->scheduled->interval, c.interval) << c.name;
        // The timer is single-shot, because the next wait is worked out again after each pass.
        EXPECT_FALSE(timer_->scheduled->repeating);
        EXPECT_EQ(timer_->scheduled->tolerance, 30s);
    }

    // The timer fires when due: a pass, and the next timer an hour later.
    store(BatteryCache{now_ - 1200, {}});
    sources_.passes = 0;
    auto monitor = makeMonitor();
    monitor->start();
    // The store call above was counted as a write, so the counter starts again before the pass
    // under test.
    cacheWrites_ = 0;
    // 1200 seconds had gone by at the start, so another 2400 bring the check to exactly one hour.
    now_ = now_ + 2400;
    timer_->fire();
    EXPECT_EQ(sources_.passes, 1);
    EXPECT_EQ(monitor->checkedAt(), now_);
    EXPECT_EQ(timer_->scheduled->interval, 3600s);
    // An hourly pass that changed nothing still saves.
    EXPECT_EQ(cacheWrites_, 1);
    EXPECT_EQ(posts_, 0);
}

TEST_F(BatteryMonitorTest, LivePassesAtStartOnEveryChangeAndTick) {
    auto monitor = makeMonitor();
    monitor->start();
    EXPECT_EQ(sources_.passes, 1);
    ASSERT_TRUE(timer_->scheduled);
    EXPECT_EQ(timer_->scheduled->interval, 10s);
    EXPECT_TRUE(timer_->scheduled->repeating);
    EXPECT_EQ(timer_->scheduled->tolerance, 1s);

    // Changes are queued, one pass each, never coalesced.
    for (int i = 0; i < 3; ++i) emit sources_.powerSourcesChanged();
    // The count is still 1 because the signals are delivered through the event loop and not inside
    // emit.
    EXPECT_EQ(sources_.passes, 1);
    ASSERT_TRUE(testing::processEventsUntil([&] { return sources_.passes == 4; }));
    // Unlike a change signal, the timer runs its pass directly, so no events need processing.
    timer_->fire();
    EXPECT_EQ(sources_.passes, 5);

    monitor->stop();
    EXPECT_FALSE(timer_->scheduled);
    emit sources_.powerSourcesChanged();
    // Turning the event loop gives a wrongly queued pass the chance to show up before the count is
    // checked.
    testing::processEventsFor(50);
    EXPECT_EQ(sources_.passes, 5);
    monitor->start();
    EXPECT_EQ(sources_.passes, 6);
}

TEST_F(BatteryMonitorTest, ChangingTheFrequency) {
    auto monitor = makeMonitor();
    // Live is already in effect as the default, so choosing it neither posts nor stores a value.
    monitor->setFrequency(Frequency::live);
    EXPECT_EQ(posts_, 0);
    EXPECT_EQ(defaults_->value(HeadphoneBatteryMonitor::frequencyKey), std::nullopt);

    // While stopped: stored and posted, nothing scheduled.
    monitor->setFrequency(Frequency::hourly);
    EXPECT_EQ(posts_, 1);
    EXPECT_EQ(defaults_->stringValue(HeadphoneBatteryMonitor::frequencyKey), "hourly");
    EXPECT_EQ(timer_->scheduleCount, 0);
    EXPECT_EQ(sources_.passes, 0);

    monitor->setFrequency(Frequency::live);
    monitor->start();
    EXPECT_EQ(sources_.passes, 1);
    // Off while live: the subscription and the timer end, the monitor stays running.
    monitor->setFrequency(Frequency::off);
    EXPECT_TRUE(monitor->isRunning());
    EXPECT_FALSE(timer_->scheduled);
    emit sources_.powerSourcesChanged();
    testing::processEventsFor(50);
    EXPECT_EQ(sources_.passes, 1);
    // The three posts are the three real changes: to hourly, to live and to off. The passes add
    // none, because the source has no readings.
    EXPECT_EQ(posts_, 3);
    EXPECT_EQ(monitor->displayState(Device{"Buds", {}, {}, {}}), State::empty());

    // Since the monitor was still running while off, leaving off starts passes again without
    // another call to start.
    monitor->setFrequency(Frequency::live);
    EXPECT_EQ(sources_.passes, 2);
    emit sources_.powerSourcesChanged();
    ASSERT_TRUE(testing::processEventsUntil([&] { return sources_.passes == 3; }));
}

// Follows one sample through several passes. Posting depends on a visible change in levels or
// staleness, while saving also happens when just the time of the last success moves on.
TEST_F(BatteryMonitorTest, MergingPasses) {
    auto monitor = makeMonitor();
    // "Twin" and "twin " are the same identity with different levels. Neither can be preferred, so
    // both are left out and only Desk remains.
    sources_.current = {buds("Desk", 80), buds("Twin", 50), buds("twin ", 40)};
    monitor->start();
    // The two readings of one identity give nothing.
    EXPECT_EQ(monitor->samples().size(), 1u);
    EXPECT_EQ(posts_, 1);
    EXPECT_EQ(cacheWrites_, 1);

    // The same levels again: saved, not posted, successfulAt advances.
    now_ = now_ + 10;
    timer_->fire();
    EXPECT_EQ(posts_, 1);
    EXPECT_EQ(cacheWrites_, 2);
    EXPECT_EQ(monitor->samples().begin()->second.successfulAt, now_);

    // A new level posts once.
    sources_.current = {buds("Desk", 79)};
    timer_->fire();
    EXPECT_EQ(posts_, 2);

    // The headphone goes: stale with its last levels, saved and posted once.
    sources_.current = {};
    timer_->fire();
    EXPECT_EQ(posts_, 3);
    // Refers into the monitor's own samples, so it is used before the next pass can change them.
    const auto& sample = monitor->samples().begin()->second;
    EXPECT_TRUE(sample.isStale);
    EXPECT_EQ(sample.reading.levels, (std::vector<Level>{{Part::left, 79}}));
    EXPECT_EQ(storedSamples(), monitor->samples());
    const int writes = cacheWrites_;
    // The sample is already stale and stays so; repeating that neither posts nor saves, in
    // contrast to an hourly pass, which saves even without a change.
    timer_->fire();
    timer_->fire();
    EXPECT_EQ(posts_, 3);
    EXPECT_EQ(cacheWrites_, writes);  // an empty live pass without change writes nothing

    // The existing sample of an identity that two readings now share becomes stale too.
    sources_.current = {buds("Desk", 70), buds(" desk", 60)};
    timer_->fire();
    EXPECT_TRUE(monitor->samples().begin()->second.isStale);
    // The level is still the 79 of the last unambiguous pass; neither 70 nor 60 is taken over.
    EXPECT_EQ(monitor->samples().begin()->second.reading.levels.front().percentage, 79);
}

// A sample from the older layout has no group, so it is filed under an identity made from name and
// product. A grouped reading replaces it only if no other reading in the pass could equally be its
// successor.
TEST_F(BatteryMonitorTest, LegacySamplesMakeWayForTheirSuccessor) {
    // An older cache: one reading without a group.
    const auto legacyBytes = BinaryPropertyList::encode(BinaryPropertyList::Dictionary{
        {"checkedAt", now_ - 100},
        {"readings", BinaryPropertyList::Array{BinaryPropertyList::Dictionary{
                         {"name", "AirPods"}, {"appleProductID", 8228},
                         {"levels", BinaryPropertyList::Array{BinaryPropertyList::Dictionary{{"part", "Left"}, {"percentage", 40}}}}}}}});
    const Reading grouped{"AirPods", 8228, "G", 76, 8228, {{Part::left, 45}}};
    // Same name apart from case and same product, but another group. Having no levels, it still
    // makes the successor ambiguous.
    const Reading levelless{"airpods", 8228, "H", 76, 8228, {}};
    // Derived from the grouped reading, this is the very key under which the older sample is
    // expected after loading.
    const Identity legacyIdentity = HeadphoneBattery::legacyIdentity(grouped);
    struct Case {
        std::string name;
        std::vector<Reading> pass;
        bool legacyKept;
    };
    const std::vector<Case> cases{
        {"the only reading of that name and product", {grouped}, false},
        {"a second reading, even without levels", {grouped, levelless}, true},
    };
    for (const auto& c : cases) {
        // The pass of the previous case has overwritten the cache, so the older layout is put back
        // each time.
        ASSERT_TRUE(defaults_->set(BatteryCache::defaultsKey, *legacyBytes));
        auto monitor = makeMonitor();
        ASSERT_TRUE(monitor->samples().contains(legacyIdentity)) << c.name;
        EXPECT_EQ(monitor->samples().at(legacyIdentity).isLegacy, true);
        EXPECT_EQ(monitor->checkedAt(), now_ - 100);
        sources_.current = c.pass;
        monitor->start();
        EXPECT_EQ(monitor->samples().contains(legacyIdentity), c.legacyKept) << c.name;
        EXPECT_TRUE(monitor->samples().contains(Identity::group("G"))) << c.name;
        if (c.legacyKept) {
            // The kept sample had no reading of its own in this pass, so it turns stale like any
            // headphone that is gone.
            EXPECT_TRUE(monitor->samples().at(legacyIdentity).isStale) << c.name;
        }
        EXPECT_EQ(monitor->samples().at(Identity::group("G")).isLegacy, std::nullopt);
        // The converted samples reach the store in the current layout.
        EXPECT_TRUE(decodeBatteryCache(*defaults_->dataValue(BatteryCache::defaultsKey))) << c.name;
    }
}

TEST_F(BatteryMonitorTest, UnreadableCacheStartsEmptyAndIsReplacedByTheNextSave) {
    // Eight header characters and two more bytes look like the start of a binary property list but
    // cannot be read as one.
    ASSERT_TRUE(defaults_->set(BatteryCache::defaultsKey, Bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2}));
    auto monitor = makeMonitor();
    EXPECT_TRUE(monitor->samples().empty());
    EXPECT_EQ(monitor->checkedAt(), std::nullopt);
    monitor->saveCache();  // no check yet: the stored value stays
    // Still the 10 bytes stored above, so saving before the first check did not replace them.
    EXPECT_EQ(defaults_->dataValue(BatteryCache::defaultsKey)->size(), 10u);
    sources_.current = {buds("Desk", 80)};
    monitor->start();
    EXPECT_EQ(storedSamples().size(), 1u);

    // A value of another type than data is treated like an unreadable one.
    ASSERT_TRUE(defaults_->set(BatteryCache::defaultsKey, "not data"));
    EXPECT_TRUE(makeMonitor()->samples().empty());
}

TEST_F(BatteryMonitorTest, TimerAndSubscriptionEndWithTheMonitor) {
    auto monitor = makeMonitor();
    monitor->start();
    // A QPointer turns null when its object is destroyed, which shows here that the timer goes
    // with the monitor.
    const QPointer<FakeTimer> timer(timer_);
    emit sources_.powerSourcesChanged();  // a queued pass is waiting
    monitor.reset();
    EXPECT_TRUE(timer.isNull());
    emit sources_.powerSourcesChanged();
    testing::processEventsFor(50);
    // The one pass is from start. Neither the pass queued before the monitor was destroyed nor the
    // later signal may run.
    EXPECT_EQ(sources_.passes, 1);
}

// ---- Samples for headphones ----

class BatterySamplesTest : public BatteryMonitorTest {
protected:
    // Stores the cache and starts an hourly monitor on it, so the samples are exactly the prepared
    // ones. A further call replaces monitor_, and references from earlier calls must not be used
    // after that.
    HeadphoneBatteryMonitor& running(BatteryCache cache) {
        store(cache);
        monitor_ = makeMonitor(Frequency::hourly);  // a recent check: no pass at start
        monitor_->start();
        EXPECT_EQ(sources_.passes, 0);
        // Storing the cache was counted as a write; from here on the counter shows only what the
        // monitor saves.
        cacheWrites_ = 0;
        return *monitor_;
    }

    // The fixed success time of 5 lets tests recognise it later in what macSamples returns.
    static BatterySample sampleOf(Reading reading, bool stale = false,
                                  std::optional<Device::Identity> device = std::nullopt,
                                  std::optional<bool> byFallback = std::nullopt) {
        return BatterySample{std::move(reading), Date{5}, stale, std::move(device), byFallback, std::nullopt};
    }

    static BatteryCache cacheOf(std::vector<BatterySample> samples) {
        // The check lies 60 seconds before now_, which leaves 3540 seconds of the hour, so an
        // hourly monitor has no pass due at start.
        BatteryCache cache{Date{800000000 - 60}, {}};
        // std::move is just a cast here: the sample is moved from inside emplace, after its
        // identity has been computed. Of two samples with one identity, emplace would keep the
        // first.
        for (auto& sample : samples) cache.samples.emplace(HeadphoneBattery::identity(sample.reading), std::move(sample));
        return cache;
    }

    static Device device(std::string key, std::string name, std::optional<std::string> localIdentifier = std::nullopt) {
        return Device{std::move(key), std::nullopt, HeadphoneDevice{std::move(name), std::nullopt, std::nullopt, localIdentifier},
                      std::nullopt};
    }

    // Being in the derived fixture, it is destroyed before the defaults, hub and sources that it
    // was built on.
    std::unique_ptr<HeadphoneBatteryMonitor> monitor_;
};

TEST_F(BatterySamplesTest, DisplayStateIsEmptyWithoutAnAnswer) {
    auto& monitor = running(cacheOf({sampleOf(buds("Desk", 80))}));
    // This device has no headphone details, so its key alone has to match the reading's name.
    EXPECT_EQ(monitor.displayState(Device{"Desk", {}, {}, {}}), (State{{{Part::left, 80}}, false}));
    for (const auto& key : {std::string(), std::string(ListeningRecord::unknownDeviceKey)}) {
        EXPECT_EQ(monitor.displayState(device(key, "Desk")), State::empty());
    }
    EXPECT_EQ(monitor.displayState(std::nullopt), State::empty());
    monitor.stop();
    // Once stopped, the monitor answers neither of the two queries, although its samples were
    // loaded.
    EXPECT_EQ(monitor.displayState(device("k", "Desk")), State::empty());
    EXPECT_TRUE(monitor.macSamples({device("k", "Desk")}, {}).empty());
}

// The reading's group equals the headphone's local identifier once case and the leading space are
// ignored. That links the two although their names differ.
TEST_F(BatterySamplesTest, LocalIdentifierLinksDirectlyAndSavesOnce) {
    auto& monitor = running(cacheOf({sampleOf(buds("Whatever", 60, "0F8FAD5B-D9CB-469F-A165-70867728950E"), true)}));
    const Device phones = device("k", "Phones", " 0f8fad5b-d9cb-469f-a165-70867728950e");
    // A linked sample is shown even when stale, and the second member of the state passes the
    // staleness on.
    EXPECT_EQ(monitor.displayState(phones), (State{{{Part::left, 60}}, true}));
    const auto& stored = monitor.samples().begin()->second;
    // The link keeps the identifier trimmed and in upper case, not as the device supplied it.
    EXPECT_EQ(stored.device, (Device::Identity{"k", "0F8FAD5B-D9CB-469F-A165-70867728950E"}));
    EXPECT_EQ(stored.linkedByFallback, false);
    EXPECT_EQ(cacheWrites_, 1);
    EXPECT_EQ(monitor.displayState(phones), (State{{{Part::left, 60}}, true}));
    // The link already exists, so asking again saves nothing. Linking changes no levels, which is
    // why no post follows either.
    EXPECT_EQ(cacheWrites_, 1);
    EXPECT_EQ(posts_, 0);
    EXPECT_EQ(storedSamples(), monitor.samples());
}

// Several samples may be linked to one headphone. A single fresh one wins over stale ones, but two
// fresh or two stale ones give no answer, even if the name matches one of them. Devices named "x"
// match no reading, so their answer comes from the link alone.
TEST_F(BatterySamplesTest, LinkedSamples) {
    const Device::Identity linkK{"k", std::nullopt};
    struct Case {
        std::string name;
        std::vector<BatterySample> samples;
        Device device;
        State expected;
    };
    const std::vector<Case> cases{
        {"one linked, fresh one of two shown",
         {sampleOf(buds("A", 10), true, linkK), sampleOf(buds("B", 20), false, linkK)}, device("k", "x"), State{{{Part::left, 20}}, false}},
        {"two fresh", {sampleOf(buds("A", 10), false, linkK), sampleOf(buds("B", 20), false, linkK)}, device("k", "A"), State::empty()},
        {"two stale", {sampleOf(buds("A", 10), true, linkK), sampleOf(buds("B", 20), true, linkK)}, device("k", "A"), State::empty()},
        {"a link with any local identifier counts without one",
         {sampleOf(buds("A", 10), false, Device::Identity{"k", "L"})}, device("k", "x"), State{{{Part::left, 10}}, false}},
        {"linked to A, never shown for B by name", {sampleOf(buds("Desk", 10), false, Device::Identity{"a", std::nullopt})},
         device("b", "Desk"), State::empty()},
    };
    for (const auto& c : cases) {
        // Each case gets its own monitor and cache, because displayState can add links that would
        // affect the next case.
        auto& monitor = running(cacheOf(c.samples));
        EXPECT_EQ(monitor.displayState(c.device), c.expected) << c.name;
    }
}

// A match by name makes a firm link, while a match by model alone is marked as a fallback, which
// leaves room for a better match later.
TEST_F(BatterySamplesTest, FallbackLinks) {
    // Exact match: linked firmly; model match: linked by fallback and shown.
    auto& monitor = running(cacheOf({sampleOf(buds("Desk", 80)),
                                     sampleOf(Reading{"Kitchen", 0x2027, std::nullopt, 76, 0x2027, {{Part::left, 30}}})}));
    EXPECT_EQ(monitor.displayState(device("k", "desk")), (State{{{Part::left, 80}}, false}));
    EXPECT_EQ(monitor.samples().at(Identity::accessory("desk", std::nullopt, std::nullopt)).linkedByFallback, false);
    // Its name matches neither reading, but its product text "0x2027" stands for the same number
    // as the product of Kitchen, so only the model can link them.
    const Device pro{"p", std::nullopt, HeadphoneDevice{"Anna", "Apple", "0x2027"}, std::nullopt};
    EXPECT_EQ(monitor.displayState(pro), (State{{{Part::left, 30}}, false}));
    const auto& kitchen = monitor.samples().at(Identity::accessory("kitchen", 76, 0x2027));
    EXPECT_EQ(kitchen.device, (Device::Identity{"p", std::nullopt}));
    EXPECT_EQ(kitchen.linkedByFallback, true);

    // A fallback link to a key without local identifier becomes exact with the identifier once the
    // headphone has one and matches by name.
    auto& relinked = running(cacheOf({sampleOf(buds("Desk", 80), false, Device::Identity{"k", std::nullopt}, true)}));
    EXPECT_EQ(relinked.displayState(device("k", "Desk", "L1")), (State{{{Part::left, 80}}, false}));
    // The name matches now, so the link gains the identifier L1 and loses its fallback mark.
    EXPECT_EQ(relinked.samples().begin()->second.device, (Device::Identity{"k", "L1"}));
    EXPECT_EQ(relinked.samples().begin()->second.linkedByFallback, false);

    // Linked with another local identifier: shown only on an exact match, and the old link stays.
    auto& other = running(cacheOf({sampleOf(buds("Desk", 80), false, Device::Identity{"k", "OLD"}, false)}));
    // The key is the same but the identifiers differ, so the old link does not count and the name
    // has to decide. With the name Elsewhere below, nothing is shown.
    EXPECT_EQ(other.displayState(device("k", "Desk", "NEW")), (State{{{Part::left, 80}}, false}));
    EXPECT_EQ(other.samples().begin()->second.device, (Device::Identity{"k", "OLD"}));
    EXPECT_EQ(other.displayState(device("k", "Elsewhere", "NEW")), State::empty());
}

// Each fresh sample goes to one headphone or to nobody. A local identifier decides first, then the
// name, and the preferred keys only settle a tie between names.
TEST_F(BatterySamplesTest, MacSamplesPickOneHeadphonePerSample) {
    const Reading desk = buds("Desk", 80);
    BatterySample fresh = sampleOf(desk);
    // Differs both from the default of 5 and from the cache's own check time, so the expected
    // dates show that the sample's success time is reported.
    fresh.successfulAt = Date{790000000};
    const Reading group = buds("Group Phones", 55, "G1");
    auto& monitor = running(cacheOf({fresh, sampleOf(buds("Old", 5), true), sampleOf(group)}));
    const Device deskA = device("a", "Desk");
    const Device deskB = device("b", "desk");
    // Carries the name of one reading and the group of another. It receives the group's sample,
    // although the device named like that reading is the preferred one.
    const Device byIdentifier = device("c", "Desk", "G1");
    struct Case {
        std::string name;
        std::vector<Device> devices;
        std::set<std::string> preferred;
        std::map<std::string, MacBatterySample> expected;
    };
    const MacBatterySample deskSample{Date{790000000}, {{Part::left, 80}}};
    const MacBatterySample groupSample{Date{5}, {{Part::left, 55}}};
    const std::vector<Case> cases{
        {"a tie gives nobody", {deskA, deskB}, {}, {}},
        {"preference breaks the tie", {deskA, deskB}, {"b"}, {{"b", deskSample}}},
        {"local identifier beats a name", {byIdentifier, device("d", "Group Phones")}, {"d"}, {{"c", groupSample}}},
        {"stale samples are never offered", {device("o", "Old")}, {}, {}},
        {"checkedAt is when the levels were read", {deskA}, {}, {{"a", deskSample}}},
    };
    for (const auto& c : cases) EXPECT_EQ(monitor.macSamples(c.devices, c.preferred), c.expected) << c.name;
    // Unlike displayState, macSamples adds no links and saves nothing, so the cases above can
    // share one monitor without affecting each other.
    EXPECT_EQ(cacheWrites_, 0);
    EXPECT_TRUE(std::ranges::none_of(monitor.samples(), [](const auto& entry) { return entry.second.device.has_value(); }));
}

}  // namespace
}  // namespace hushtally

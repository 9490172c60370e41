/*
 * Reads headphone batteries on a schedule, merges each result into a map of samples keyed by
 * battery identity, and works out which sample belongs to a given headphone. A pass runs from the
 * timer or a power source change into mergeReadings(), which updates the map, saves the cache when
 * needed and posts if levels, readings or staleness changed. Lookups go from a device to a sample:
 * displayState() may write the link it finds back into the map, while macSamples() leaves the map
 * alone. Both give empty answers until start() has run and again after stop().
 */
#include "monitoring/HeadphoneBatteryMonitor.h"

#include "platform/EventHub.h"
#include "platform/L10n.h"
#include "platform/defaults/UserDefaults.h"
#include "records/ListeningRecord.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace hushtally {
namespace {

using HeadphoneBattery::Identity;
using HeadphoneBattery::Reading;
using HeadphoneBatteryDisplay::Device;
using HeadphoneBatteryDisplay::State;

std::chrono::milliseconds milliseconds(double seconds) {
    // Rounds up so that a wait is not cut short by part of a millisecond: 1.0004 s gives 1001 ms,
    // where plain truncation would give 1000.
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(seconds * 1000)));
}

// mergeReadings() compares this before and after a pass. Times and links are left out, so a new
// check time alone does not count as a change.
std::map<Identity, Reading> readingsOf(const BatterySamples& samples) {
    std::map<Identity, Reading> readings;
    for (const auto& [identity, sample] : samples) readings.emplace(identity, sample.reading);
    return readings;
}

// Adds what readingsOf() lacks, the stale flag, so a headphone that merely dropped out of the
// latest check still counts as a change.
std::map<Identity, State> statesOf(const BatterySamples& samples) {
    std::map<Identity, State> states;
    for (const auto& [identity, sample] : samples) states.emplace(identity, State{sample.reading.levels, sample.isStale});
    return states;
}

}  // namespace

std::string_view HeadphoneBatteryMonitor::rawValue(Frequency frequency) {
    switch (frequency) {
        case Frequency::off: return "off";
        case Frequency::hourly: return "hourly";
        case Frequency::live: return "live";
    }
    return "off";
}

std::optional<HeadphoneBatteryMonitor::Frequency> HeadphoneBatteryMonitor::frequencyFromRawValue(std::string_view text) {
    for (const Frequency frequency : allFrequencies) {
        if (rawValue(frequency) == text) return frequency;
    }
    return std::nullopt;
}

QString HeadphoneBatteryMonitor::title(Frequency frequency) {
    switch (frequency) {
        case Frequency::off: return L10n::string("耳机电量检测.关闭");
        case Frequency::hourly: return L10n::string("每小时");
        case Frequency::live: return L10n::string("实时");
    }
    return {};
}

HeadphoneBatteryMonitor::HeadphoneBatteryMonitor(UserDefaults& defaults, EventHub& hub, PowerSourceReader& powerSources,
                                                 std::unique_ptr<BatteryTimer> timer, Clock clock,
                                                 Frequency defaultFrequency, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      hub_(hub),
      powerSources_(powerSources),
      timer_(timer.release()),
      clock_(std::move(clock)),
      frequency_(defaultFrequency) {
    timer_->setParent(this);
    connect(timer_, &BatteryTimer::fired, this, &HeadphoneBatteryMonitor::timerFired);
    // Stored text that names no frequency ends at the default, just as a missing value does.
    if (const auto stored = defaults_.stringValue(frequencyKey)) {
        frequency_ = frequencyFromRawValue(*stored).value_or(defaultFrequency);
    }
    // The cached check time carries the hourly schedule across a restart: a cache 3000 s old
    // leaves 600 s to wait, not a full hour.
    if (const auto stored = defaults_.dataValue(BatteryCache::defaultsKey)) {
        auto loaded = loadBatteryCache(*stored);
        checkedAt_ = loaded.checkedAt;
        samples_ = std::move(loaded.samples);
    }
}

void HeadphoneBatteryMonitor::start() {
    if (isRunning_) return;
    isRunning_ = true;
    if (frequency_ == Frequency::hourly) scheduleHourlyCheck();
    if (frequency_ == Frequency::live) startLiveMonitoring();
}

void HeadphoneBatteryMonitor::stop() {
    if (!isRunning_) return;
    isRunning_ = false;
    timer_->cancel();
    // A change queued before the disconnect can still be delivered afterwards; refreshIfLive()
    // drops it by checking isRunning_ and the frequency again.
    if (frequency_ == Frequency::live) disconnect(liveSubscription_);
}

void HeadphoneBatteryMonitor::setFrequency(Frequency frequency) {
    if (frequency == frequency_) return;
    (void)defaults_.set(frequencyKey, std::string(rawValue(frequency)));
    applyFrequency(frequency);
    // Posted after the switch, so a listener that asks for displayState() gets the answer under
    // the new frequency.
    hub_.post(QString::fromLatin1(NotificationName::headphoneBatteryChanged), this);
}

void HeadphoneBatteryMonitor::applyFrequency(Frequency frequency) {
    if (!isRunning_) {
        frequency_ = frequency;
        return;
    }
    stop();  // under the old frequency, so leaving live mode ends its subscription
    frequency_ = frequency;
    start();
}

// With a check 600 s ago the next is due in 3000 s; with one 4000 s ago the remainder is negative
// and is clamped to 0, so it is due now. A last check that lies in the future, as after the clock
// was set back, also counts as due now, because waiting it out could take longer than the period.
std::optional<Date> HeadphoneBatteryMonitor::nextHourlyCheck(Date now) const {
    if (frequency_ != Frequency::hourly) return std::nullopt;
    if (!checkedAt_) return now;
    const double elapsed = now - *checkedAt_;
    if (elapsed < 0) return now;
    return now + std::max(0.0, hourlyPeriod - elapsed);
}

bool HeadphoneBatteryMonitor::checkHourlyIfDue() {
    const Date now = clock_();
    const auto due = nextHourlyCheck(now);
    if (!due || *due > now) return false;
    const auto readings = powerSources_.readings();
    // The clock is read a second time because fetching the readings may take a while; the next
    // period counts from when they arrived.
    mergeReadings(readings, clock_());
    return true;
}

// Runs a check if one is due, then sets the timer for the next. Each firing comes back here
// through timerFired(), which keeps the hourly chain going. The due time is worked out again after
// the check, since the check moves checkedAt_.
void HeadphoneBatteryMonitor::scheduleHourlyCheck() {
    if (!isRunning_ || frequency_ != Frequency::hourly) return;
    checkHourlyIfDue();
    const Date now = clock_();
    const auto due = nextHourlyCheck(now);
    if (!due) return;
    // At least one second, so a due time that is still "now" after the check cannot make the timer
    // fire in a tight loop.
    const double interval = std::max(*due - now, 1.0);
    timer_->schedule(milliseconds(interval), false, std::chrono::seconds(30));
}

void HeadphoneBatteryMonitor::startLiveMonitoring() {
    // Queued: each change gets a pass of its own, after the signal's emitter has returned.
    disconnect(liveSubscription_);
    liveSubscription_ = connect(&powerSources_, &PowerSourceReader::powerSourcesChanged, this,
                                &HeadphoneBatteryMonitor::refreshIfLive, Qt::QueuedConnection);
    timer_->schedule(milliseconds(liveInterval), true, std::chrono::seconds(1));
    // The first pass happens at once; otherwise the samples from the cache would stand until a
    // change or the first firing 10 s later.
    refreshIfLive();
}

void HeadphoneBatteryMonitor::refreshIfLive() {
    if (!isRunning_ || frequency_ != Frequency::live) return;
    const auto readings = powerSources_.readings();
    mergeReadings(readings, clock_());
}

void HeadphoneBatteryMonitor::timerFired() {
    if (frequency_ == Frequency::hourly) scheduleHourlyCheck();
    if (frequency_ == Frequency::live) refreshIfLive();
}

void HeadphoneBatteryMonitor::mergeReadings(const std::vector<Reading>& readings, Date checkedAt) {
    if (frequency_ == Frequency::off) return;
    // Both snapshots must be taken before the stale marks below, or a headphone that just
    // disappeared would go unnoticed.
    const auto readingsBefore = readingsOf(samples_);
    const auto statesBefore = statesOf(samples_);
    checkedAt_ = checkedAt;
    const auto fresh = uniqueReadings(readings);

    // A headphone missing from this check keeps its last levels and is only marked stale, so a
    // badge can go on showing them.
    for (auto& [identity, sample] : samples_) {
        if (!fresh.contains(identity)) sample.isStale = true;
    }
    // Level-less readings count here too: they make a legacy identity ambiguous.
    std::map<Identity, int> legacyCounts;
    for (const Reading& reading : readings) ++legacyCounts[HeadphoneBattery::legacyIdentity(reading)];

    for (const auto& [identity, reading] : fresh) {
        // Held as a copy, so the earlier link can still be carried into the new sample even if the
        // erase below removes that same entry.
        std::optional<Sample> previous;
        if (const auto found = samples_.find(identity); found != samples_.end()) previous = found->second;
        const Identity legacy = HeadphoneBattery::legacyIdentity(reading);
        // A legacy sample gives way only when exactly one reading of this check maps to its
        // identity. With two such readings nothing tells which of them it belonged to, so it
        // stays.
        if (const auto found = samples_.find(legacy);
            found != samples_.end() && found->second.isLegacy == true && legacyCounts[legacy] == 1) {
            samples_.erase(found);
        }
        samples_.insert_or_assign(identity, Sample{reading, checkedAt, false, previous ? previous->device : std::nullopt,
                                                   previous ? previous->linkedByFallback : std::nullopt, std::nullopt});
    }

    // Hourly mode saves even when nothing changed, because the stored check time decides when the
    // next check is due after a restart. In live mode an unchanged pass is saved only if it
    // brought fresh readings, so polling every 10 s with no headphone connected does not keep
    // rewriting the cache.
    if (readingsOf(samples_) != readingsBefore || statesOf(samples_) != statesBefore) {
        saveCache();
        hub_.post(QString::fromLatin1(NotificationName::headphoneBatteryChanged), this);
    } else if (!fresh.empty() || frequency_ == Frequency::hourly) {
        saveCache();
    }
}

void HeadphoneBatteryMonitor::saveCache() {
    if (!checkedAt_) return;
    const auto bytes = encodeBatteryCache(Cache{*checkedAt_, samples_});
    // A failed encode leaves the previously stored cache in place.
    if (!bytes) return;
    (void)defaults_.set(BatteryCache::defaultsKey, *bytes);
}

// ---- Samples for headphones ----

std::vector<Reading> HeadphoneBatteryMonitor::sampleReadings(bool freshOnly) const {
    std::vector<Reading> readings;
    for (const auto& [identity, sample] : samples_) {
        if (!freshOnly || !sample.isStale) readings.push_back(sample.reading);
    }
    return readings;
}

std::set<Identity> HeadphoneBatteryMonitor::freshIdentities() const {
    std::set<Identity> fresh;
    for (const auto& [identity, sample] : samples_) {
        if (!sample.isStale) fresh.insert(identity);
    }
    return fresh;
}

State HeadphoneBatteryMonitor::displayState(const std::optional<Device>& device) {
    // Tested before the lookup because sample() may store a link: neither an unknown device nor a
    // switched-off monitor should create one.
    if (!isRunning_ || frequency_ == Frequency::off || !device || device->key.empty() ||
        device->key == ListeningRecord::unknownDeviceKey) {
        return State::empty();
    }
    const auto found = sample(*device);
    if (!found) return State::empty();
    return State{found->reading.levels, found->isStale};
}

// Tries the strongest evidence first: the sample stored under the device's own local identifier,
// then samples already linked to its key, then the matching rules. The sample returned is the one
// found before any relinking, so its link fields may be older than those in the map;
// displayState() uses only its levels and stale flag.
std::optional<BatterySample> HeadphoneBatteryMonitor::sample(const Device& device) {
    const auto [key, localIdentifier] = device.identity();
    if (localIdentifier) {
        if (const auto direct = samples_.find(Identity::group(*localIdentifier)); direct != samples_.end()) {
            // A copy, because link() rewrites the stored entry while still reading its argument.
            // This route replaces a link to another key too, since the identifier outranks a name.
            const Sample found = direct->second;
            link(found, key, localIdentifier, false);
            return found;
        }
    }

    std::vector<const Sample*> linked;
    for (const auto& [identity, candidate] : samples_) {
        if (!candidate.device || candidate.device->key != key) continue;
        // A device without a local identifier accepts linked samples with any identifier; one that
        // has it accepts only its own.
        if (localIdentifier && candidate.device->localIdentifier != localIdentifier) continue;
        linked.push_back(&candidate);
    }
    if (linked.size() == 1) return *linked.front();
    if (linked.size() > 1) {
        // Of several linked samples, a single fresh one wins. If none or more than one is fresh,
        // the answer is nothing rather than a guess, and the matching rules are not tried.
        std::erase_if(linked, [](const Sample* candidate) { return candidate->isStale; });
        if (linked.size() == 1) return *linked.front();
        return std::nullopt;
    }

    const auto match = HeadphoneBatteryDisplay::matchReading(device, sampleReadings(false), freshIdentities());
    if (!match) return std::nullopt;
    const auto stored = samples_.find(HeadphoneBattery::identity(match->reading));
    if (stored == samples_.end()) return std::nullopt;
    const Sample found = stored->second;
    if (found.device) {
        // A sample linked to another headphone is not taken over by a match, and a fallback match
        // is too weak to reuse even a link to the same key.
        if (found.device->key != key || !match->exact) return std::nullopt;
        // An exact match confirms the link; it keeps an exact link that already names a local identifier.
        if (!(found.device->localIdentifier && found.linkedByFallback != true)) link(found, key, localIdentifier, false);
        return found;
    }
    // Remembers whether the link rests on a fallback, so that a later exact match for the same key
    // can strengthen it.
    link(found, key, localIdentifier, !match->exact);
    return found;
}

void HeadphoneBatteryMonitor::link(const Sample& sample, const std::string& key,
                                   const std::optional<std::string>& localIdentifier, bool byFallback) {
    const Device::Identity target{key, localIdentifier};
    // An unchanged link returns early, which spares a cache write each time a badge is shown. The
    // one repeat let through is an upgrade, where a fallback link to the same device becomes
    // exact.
    if (sample.device == target && !(sample.linkedByFallback == true && !byFallback)) return;
    const auto stored = samples_.find(HeadphoneBattery::identity(sample.reading));
    if (stored != samples_.end()) {
        stored->second.device = target;
        stored->second.linkedByFallback = byFallback;
    }
    saveCache();
}

std::map<std::string, MacBatterySample> HeadphoneBatteryMonitor::macSamples(const std::vector<Device>& devices,
                                                                            const std::set<std::string>& preferredKeys) const {
    if (!isRunning_ || frequency_ == Frequency::off) return {};
    const auto candidates = sampleReadings(true);
    const auto fresh = freshIdentities();

    struct Note {
        std::string key;
        int score;
    };
    std::map<Identity, std::vector<Note>> notes;
    for (const Device& device : devices) {
        // The weights rank the evidence so that preference only breaks ties: a local identifier
        // match scores 4, above a preferred exact match at 3, and a plain exact match scores 2,
        // above a preferred fallback at 1. Links stored by displayState() play no part.
        int score = preferredKeys.contains(device.key) ? 1 : 0;
        const auto localIdentifier = device.identity().localIdentifier;
        std::optional<Identity> candidate;
        if (localIdentifier && fresh.contains(Identity::group(*localIdentifier))) {
            candidate = Identity::group(*localIdentifier);
            score += 4;
        } else if (const auto match = HeadphoneBatteryDisplay::matchReading(device, candidates, fresh)) {
            candidate = HeadphoneBattery::identity(match->reading);
            if (match->exact) score += 2;
        } else {
            continue;
        }
        notes[*candidate].push_back(Note{device.key, score});
    }

    std::map<std::string, MacBatterySample> result;
    for (const auto& [identity, identityNotes] : notes) {
        const int best = std::ranges::max(identityNotes, {}, &Note::score).score;
        // Two devices with the same best score leave the sample unassigned, since it can belong to
        // only one. With scores 3 and 2 the first gets it; with 2 and 2 neither does.
        if (std::ranges::count(identityNotes, best, &Note::score) != 1) continue;
        const auto winner = std::ranges::find(identityNotes, best, &Note::score);
        const Sample& sample = samples_.at(identity);
        result.insert_or_assign(winner->key, MacBatterySample{sample.successfulAt, sample.reading.levels});
    }
    return result;
}

}  // namespace hushtally

#pragma once

#include "base/Date.h"
#include "monitoring/BatteryCache.h"
#include "monitoring/BatteryTimer.h"
#include "monitoring/HeadphoneBattery.h"
#include "monitoring/HeadphoneBatteryDisplay.h"
#include "monitoring/PowerSourceReader.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally {

class EventHub;
class UserDefaults;

// Decides when accessory batteries are read (hourly, or live on every change and every 10 s), keeps the
// last sample of every headphone seen, stores the samples, links them to displayed headphones and
// posts "Hushtally.headphoneBatteryChanged" when something a user can see changed. Main thread only.
class HeadphoneBatteryMonitor : public QObject {
    Q_OBJECT

public:
    enum class Frequency { off, hourly, live };
    static constexpr std::array<Frequency, 3> allFrequencies{Frequency::off, Frequency::hourly, Frequency::live};
    static std::string_view rawValue(Frequency frequency);
    static std::optional<Frequency> frequencyFromRawValue(std::string_view text);
    static QString title(Frequency frequency);

    using Sample = BatterySample;
    using Cache = BatteryCache;
    using LegacySample = LegacyBatterySample;
    using Clock = std::function<Date()>;

    static constexpr std::string_view frequencyKey = "headphoneBatteryDetectionFrequency";
    static constexpr double hourlyPeriod = 3600;
    static constexpr double liveInterval = 10;

    // Loads the stored frequency (else `defaultFrequency`) and the cached samples; starts nothing. The
    // timer becomes the monitor's child and ends with it.
    HeadphoneBatteryMonitor(UserDefaults& defaults, EventHub& hub, PowerSourceReader& powerSources,
                            std::unique_ptr<BatteryTimer> timer, Clock clock, Frequency defaultFrequency,
                            QObject* parent = nullptr);

    void start();
    void stop();
    // Stores and applies a new frequency and posts the change notification; the same value does nothing.
    void setFrequency(Frequency frequency);

    Frequency frequency() const { return frequency_; }
    bool isRunning() const { return isRunning_; }
    std::optional<Date> checkedAt() const { return checkedAt_; }
    const BatterySamples& samples() const { return samples_; }

    // The battery state a badge shows for the headphone. May link a sample to it and save the cache, so
    // call it from view models, not from bindings that re-evaluate freely; never posts.
    HeadphoneBatteryDisplay::State displayState(const std::optional<HeadphoneBatteryDisplay::Device>& device);

    // At most one fresh sample per headphone, by device key, for sync. Changes nothing.
    std::map<std::string, MacBatterySample> macSamples(const std::vector<HeadphoneBatteryDisplay::Device>& devices,
                                                       const std::set<std::string>& preferredKeys) const;

    // Writes the samples under "headphoneBatteryLastSample"; nothing before the first check.
    void saveCache();

private:
    void applyFrequency(Frequency frequency);
    void scheduleHourlyCheck();
    std::optional<Date> nextHourlyCheck(Date now) const;
    bool checkHourlyIfDue();
    void startLiveMonitoring();
    void refreshIfLive();
    void timerFired();
    void mergeReadings(const std::vector<HeadphoneBattery::Reading>& readings, Date checkedAt);

    std::optional<Sample> sample(const HeadphoneBatteryDisplay::Device& device);
    void link(const Sample& sample, const std::string& key, const std::optional<std::string>& localIdentifier,
              bool byFallback);
    std::vector<HeadphoneBattery::Reading> sampleReadings(bool freshOnly) const;
    std::set<HeadphoneBattery::Identity> freshIdentities() const;

    UserDefaults& defaults_;
    EventHub& hub_;
    PowerSourceReader& powerSources_;
    BatteryTimer* timer_;  // child
    Clock clock_;
    Frequency frequency_;
    BatterySamples samples_;
    std::optional<Date> checkedAt_;
    bool isRunning_ = false;
    QMetaObject::Connection liveSubscription_;
};

}  // namespace hushtally

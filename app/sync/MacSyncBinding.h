#pragma once

#include "monitoring/HeadphoneBattery.h"
#include "sync/DeviceCloudSync.h"

#include <QMetaObject>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {

class EventHub;

// This computer's side of cloud sync: the zone is made when a read finds it missing, and every pass
// also uploads the battery levels this computer measured, so the user's other devices can show them.
namespace MacSyncBinding {

// The battery samples to report, by the device key the other machines know the headphone by.
using BatterySamples = std::function<std::map<std::string, MacBatterySample>()>;

DeviceCloudSync::Platform platform(BatterySamples samples);

// The sample as sorted-key JSON without white space: the same sample gives the same bytes in every run
// and version, so an unchanged sample is not uploaded again.
std::optional<Bytes> batteryPayload(const MacBatterySample& sample);
// One `macBattery` entry per valid sample; its revision is the SHA-256 of the payload.
std::vector<DeviceSyncEntry> macBatteryEntries(const std::map<std::string, MacBatterySample>& samples);

// Schedules a pass on every battery change `monitor` posts, while `sync` exists.
QMetaObject::Connection batteryObserver(EventHub& events, const QObject* monitor, DeviceCloudSync& sync);

}  // namespace MacSyncBinding
}  // namespace hushtally

/*
 * Feeds headphone battery samples into the sync engine from two ends. A battery change
 * notification requests a pass, and that pass, after its merge, calls the hook set here, which
 * turns the samples of that moment into extra entries to upload.
 */
#include "sync/MacSyncBinding.h"

#include "base/Json.h"
#include "platform/EventHub.h"

#include <QCryptographicHash>
#include <QPointer>

namespace hushtally::MacSyncBinding {

DeviceCloudSync::Platform platform(BatterySamples samples) {
    DeviceCloudSync::Platform platform;
    platform.snapshotPolicy = DeviceCloudSync::Platform::SnapshotPolicy::recoverMissingZone;
    platform.stateChanged = [](const DeviceCloudSync::Platform::StateChange&) {};
    // The entries read from the cloud are ignored, so valid samples are returned even if the zone
    // already holds them.
    platform.collectExtraEntries = [samples = std::move(samples)](const std::vector<DeviceSyncEntry>&,
                                                                  const DeviceCloudSync::CurrencyCheck& ensureCurrent)
        -> std::expected<std::vector<DeviceSyncEntry>, SyncFailure> {
        // Stale work ends here, before the samples are read.
        if (auto current = ensureCurrent(); !current) return std::unexpected(current.error());
        // Without a sample source the map is empty and the pass gets no extra entries; calling an
        // empty std::function would throw.
        return macBatteryEntries(samples ? samples() : std::map<std::string, MacBatterySample>{});
    };
    return platform;
}

std::optional<Bytes> batteryPayload(const MacBatterySample& sample) {
    // The coder writes "checkedAt" before "levels" and "part" before "percentage": sorted already.
    const auto text = Json::encode(sample);
    if (!text) return std::nullopt;
    return Bytes(text->begin(), text->end());
}

std::vector<DeviceSyncEntry> macBatteryEntries(const std::map<std::string, MacBatterySample>& samples) {
    std::vector<DeviceSyncEntry> entries;
    for (const auto& [key, sample] : samples) {
        // A bad sample drops only itself; the others still go.
        if (!sample.isValid()) continue;
        auto payload = batteryPayload(sample);
        if (!payload) continue;
        // Hashes the exact payload bytes, so a change in key order or number format alters the
        // digest of an unchanged sample. The hex text has 64 digits.
        const QByteArray digest = QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char*>(payload->data()), static_cast<qsizetype>(payload->size())),
            QCryptographicHash::Sha256);
        entries.push_back(DeviceSyncEntry{DeviceSyncEntry::Field::macBattery, key, sample.checkedAt,
                                          digest.toHex().toStdString(), std::move(payload)});
    }
    return entries;
}

QMetaObject::Connection batteryObserver(EventHub& events, const QObject* monitor, DeviceCloudSync& sync) {
    return events.observe(
        QString::fromUtf8(NotificationName::headphoneBatteryChanged), &sync,
        [target = QPointer<DeviceCloudSync>(&sync)](const Notification&) {
            // The pointer turns null once the engine is destroyed. Changes at 0, 0.4 and 0.8 s
            // lead to one pass at about 1.8 s.
            if (target) target->scheduleSync();
        },
        monitor);
}

}  // namespace hushtally::MacSyncBinding

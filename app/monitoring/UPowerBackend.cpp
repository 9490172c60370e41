/*
 * Mirrors UPower's audio accessories in memory and turns them into power-source descriptions on
 * request. A refill asks for the device list, whose paths pass through a queue that feeds a
 * limited number of property reads; the replies end in acceptDevice, which decides what belongs in
 * the mirror and announces changes. UPower's signals join in: an added device is queued, a removed
 * one dropped, and changed properties are merged and judged again. Replies and retry timers carry
 * the generation they started in, so whatever began before a refill or a loss of the service has
 * no effect.
 */
#include "monitoring/UPowerBackend.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace hushtally {
namespace {

const QString upowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString upowerInterface = QStringLiteral("org.freedesktop.UPower");
const QString deviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Checks the stored type first, so a map without Type is refused. It is asked about complete
// property maps and about the partial ones of a change signal.
bool isAudioAccessory(const QVariantMap& properties) {
    const QVariant type = properties.value(QStringLiteral("Type"));
    if (type.metaType().id() != QMetaType::UInt) return false;
    const unsigned kind = type.toUInt();
    return kind == UPowerBackend::headsetType || kind == UPowerBackend::headphonesType;
}

std::optional<double> numberIn(const QVariant& value) {
    switch (value.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: return value.toDouble();
        default: return std::nullopt;
    }
}

// The a{sv} argument of a signal, whichever way the bus library handed it over.
QVariantMap propertyMap(const QVariant& argument) {
    if (argument.canConvert<QDBusArgument>()) return qdbus_cast<QVariantMap>(argument.value<QDBusArgument>());
    return argument.toMap();
}

// Errors that say the bus or UPower was busy rather than that the device cannot be read.
bool isWorthRetrying(const QDBusError& error) {
    switch (error.type()) {
        case QDBusError::LimitsExceeded:
        case QDBusError::NoReply:
        case QDBusError::Timeout:
        case QDBusError::TimedOut:
        case QDBusError::NoMemory: return true;
        default: return false;
    }
}

// 0.1 s, doubling, at most 5 s between tries. A busy bus keeps being tried at that pace; a device that
// cannot be read answers with another error and is given up.
std::chrono::milliseconds retryDelay(int attempt) {
    // Attempt 0 waits 100 ms, attempt 3 waits 800 ms, and attempt 6 gives 6400 ms, cut to 5000.
    // The inner limit keeps the shift small however long the retries go on.
    return std::min(std::chrono::milliseconds(100 << std::min(attempt, 6)), std::chrono::milliseconds(5000));
}

}  // namespace

UPowerBackend::UPowerBackend(QDBusConnection connection, QObject* parent)
    : PowerSourceReader(parent),
      connection_(std::move(connection)),
      watcher_(new QDBusServiceWatcher(QString::fromLatin1(service), connection_,
                                       QDBusServiceWatcher::WatchForOwnerChange, this)) {
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                // A direct hand-over from one owner to another has both names set: the old mirror
                // is dropped first, then the new owner is asked.
                if (!oldOwner.isEmpty()) serviceGone();
                if (!newOwner.isEmpty()) refill();
            });
    // Naming the service makes the bus library deliver only what its current owner sends.
    connection_.connect(QString::fromLatin1(service), upowerPath, upowerInterface, QStringLiteral("DeviceAdded"), this,
                        SLOT(deviceAdded(QDBusMessage)));
    connection_.connect(QString::fromLatin1(service), upowerPath, upowerInterface, QStringLiteral("DeviceRemoved"), this,
                        SLOT(deviceRemoved(QDBusMessage)));
    connection_.connect(QString::fromLatin1(service), QString(), propertiesInterface, QStringLiteral("PropertiesChanged"),
                        this, SLOT(propertiesChanged(QDBusMessage)));
    // The signals are connected before the first listing, so a device that appears while the
    // listing is under way is still reported.
    refill();
}

std::vector<HeadphoneBattery::Reading> UPowerBackend::readings() { return HeadphoneBattery::readings(descriptions()); }

std::vector<HeadphoneBattery::Description> UPowerBackend::descriptions() const {
    std::vector<HeadphoneBattery::Description> result;
    for (const auto& [path, properties] : devices_) {
        // acceptDevice lets in two kinds, so whatever is not a headset here is a pair of
        // headphones.
        const bool headset = properties.value(QStringLiteral("Type")).toUInt() == headsetType;
        HeadphoneBattery::Description description{
            {"Type", "Accessory Source"},
            {"Accessory Category", headset ? "Headset" : "Headphone"},
            {"Name", properties.value(QStringLiteral("Model")).toString().toStdString()},
            {"Max Capacity", 100},
        };
        if (const auto percentage = numberIn(properties.value(QStringLiteral("Percentage")))) {
            description.insert_or_assign("Current Capacity", *percentage);
        }
        const QVariant present = properties.value(QStringLiteral("IsPresent"));
        if (present.metaType().id() == QMetaType::Bool) description.insert_or_assign("Is Present", present.toBool());
        const QString serial = properties.value(QStringLiteral("Serial")).toString();
        if (!serial.isEmpty()) description.insert_or_assign("Group Identifier", serial.toStdString());
        result.push_back(std::move(description));
    }
    return result;
}

// Starts the mirror afresh. The generation moves on first, which silences replies and retries
// already under way; listeners hear of the emptied mirror at once and again as audio devices are
// read.
void UPowerBackend::refill() {
    ++generation_;
    forgetReads();
    const bool hadDevices = !devices_.empty();
    devices_.clear();
    if (hadDevices) emit powerSourcesChanged();
    enumerate(0);
}

// Asks for the device list and queues the paths in the reply. A busy error brings another try
// after retryDelay; with any other error the listing ends, and the mirror then grows through
// signals alone until the next refill.
void UPowerBackend::enumerate(int attempt) {
    const QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(service), upowerPath, upowerInterface, QStringLiteral("EnumerateDevices"));
    auto* pending = new QDBusPendingCallWatcher(connection_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, attempt, generation = generation_](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QList<QDBusObjectPath>> reply = *call;
                if (generation != generation_) return;
                if (reply.isError()) {
                    if (!isWorthRetrying(reply.error())) return;
                    QTimer::singleShot(retryDelay(attempt), this, [this, attempt, generation] {
                        if (generation == generation_) enumerate(attempt + 1);
                    });
                    return;
                }
                for (const QDBusObjectPath& path : reply.value()) fetchDevice(path.path());
            });
}

void UPowerBackend::fetchDevice(const QString& path) {
    if (waitingPaths_.insert(path).second) waiting_.push_back(path);
    readWaitingDevices();
}

void UPowerBackend::readWaitingDevices() {
    while (readsInFlight_ < maxReadsInFlight && !waiting_.empty()) {
        const QString path = waiting_.front();
        waiting_.pop_front();
        // A path removed and added again while waiting stands in the queue twice but in the set
        // once: the first entry is read, the second no longer finds its path in the set and is
        // skipped without taking a place.
        if (waitingPaths_.erase(path) == 0) continue;  // removed while it waited
        ++readsInFlight_;
        read(path, 0);
    }
}

// A read keeps its place among those in flight while it waits to be tried again, so a busy bus is not
// answered with more calls.
void UPowerBackend::read(const QString& path, int attempt) {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), path, propertiesInterface, QStringLiteral("GetAll"));
    call << deviceInterface;
    auto* pending = new QDBusPendingCallWatcher(connection_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, path, attempt, generation = generation_](QDBusPendingCallWatcher* reply) {
                reply->deleteLater();
                const QDBusPendingReply<QVariantMap> properties = *reply;
                // Leaves readsInFlight_ alone: forgetReads has already set it to zero, and
                // counting this stale read down would make room for more calls than the limit.
                if (generation != generation_) return;
                if (properties.isError() && isWorthRetrying(properties.error())) {
                    QTimer::singleShot(retryDelay(attempt), this, [this, path, attempt, generation] {
                        if (generation == generation_) read(path, attempt + 1);
                    });
                    return;
                }
                // The final answer, good or bad, gives up its place before the queue is served, so
                // the next waiting device can take it.
                --readsInFlight_;
                if (!properties.isError()) acceptDevice(path, properties.value());
                readWaitingDevices();
            });
}

// Reads of an earlier generation finish unheard; their places are free for the new one.
void UPowerBackend::forgetReads() {
    waiting_.clear();
    waitingPaths_.clear();
    readsInFlight_ = 0;
}

// The one place where devices enter the mirror: a complete map of an audio kind replaces the
// stored one, and a device that has changed to another kind is removed. A device that was not
// mirrored and is not audio causes no signal.
void UPowerBackend::acceptDevice(const QString& path, const QVariantMap& properties) {
    if (isAudioAccessory(properties)) {
        devices_[path] = properties;
        emit powerSourcesChanged();
    } else if (devices_.erase(path) > 0) {
        emit powerSourcesChanged();
    }
}

// Unlike refill, it asks nothing, as the old owner can no longer answer; the new generation also
// stops pending retries from calling it.
void UPowerBackend::serviceGone() {
    ++generation_;
    forgetReads();
    if (devices_.empty()) return;
    devices_.clear();
    emit powerSourcesChanged();
}

void UPowerBackend::deviceAdded(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.isEmpty()) return;
    fetchDevice(arguments.front().value<QDBusObjectPath>().path());
}

void UPowerBackend::deviceRemoved(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.isEmpty()) return;
    const QString path = arguments.front().value<QDBusObjectPath>().path();
    // The entry in waiting_ may stay, because readWaitingDevices skips paths missing from the set.
    waitingPaths_.erase(path);
    if (devices_.erase(path) > 0) emit powerSourcesChanged();
}

void UPowerBackend::propertiesChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || arguments.front().toString() != deviceInterface) return;
    const QVariantMap changed = propertyMap(arguments.at(1));
    const auto mirrored = devices_.find(message.path());
    // The signal holds changed properties alone, so an unknown device that turns into an accessory
    // is read in full instead of being mirrored from a fragment.
    if (mirrored == devices_.end()) {
        // A device may become a headset only by a change of its kind.
        if (isAudioAccessory(changed)) fetchDevice(message.path());
        return;
    }
    // Merges into a copy and lets acceptDevice store it, so a new Type can also take the device
    // out. A signal with Percentage alone keeps Model and Serial as they were.
    QVariantMap updated = mirrored->second;
    for (auto property = changed.begin(); property != changed.end(); ++property) updated.insert(property.key(), property.value());
    acceptDevice(message.path(), updated);
}

}  // namespace hushtally

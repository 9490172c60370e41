#include "monitoring/UPowerBackend.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace hushtally {
namespace {

const QString upowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString upowerInterface = QStringLiteral("org.freedesktop.UPower");
const QString deviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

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

}  // namespace

UPowerBackend::UPowerBackend(QDBusConnection connection, QObject* parent)
    : PowerSourceReader(parent),
      connection_(std::move(connection)),
      watcher_(new QDBusServiceWatcher(QString::fromLatin1(service), connection_,
                                       QDBusServiceWatcher::WatchForOwnerChange, this)) {
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString& oldOwner, const QString& newOwner) {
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
    refill();
}

std::vector<HeadphoneBattery::Reading> UPowerBackend::readings() { return HeadphoneBattery::readings(descriptions()); }

std::vector<HeadphoneBattery::Description> UPowerBackend::descriptions() const {
    std::vector<HeadphoneBattery::Description> result;
    for (const auto& [path, properties] : devices_) {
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

void UPowerBackend::refill() {
    ++generation_;
    const bool hadDevices = !devices_.empty();
    devices_.clear();
    if (hadDevices) emit powerSourcesChanged();
    const QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(service), upowerPath, upowerInterface, QStringLiteral("EnumerateDevices"));
    auto* pending = new QDBusPendingCallWatcher(connection_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, generation = generation_](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QList<QDBusObjectPath>> reply = *call;
        if (generation != generation_ || reply.isError()) return;
        for (const QDBusObjectPath& path : reply.value()) fetchDevice(path.path());
    });
}

void UPowerBackend::fetchDevice(const QString& path) {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), path, propertiesInterface, QStringLiteral("GetAll"));
    call << deviceInterface;
    auto* pending = new QDBusPendingCallWatcher(connection_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, path, generation = generation_](QDBusPendingCallWatcher* reply) {
                reply->deleteLater();
                const QDBusPendingReply<QVariantMap> properties = *reply;
                if (generation != generation_ || properties.isError()) return;
                acceptDevice(path, properties.value());
            });
}

void UPowerBackend::acceptDevice(const QString& path, const QVariantMap& properties) {
    if (isAudioAccessory(properties)) {
        devices_[path] = properties;
        emit powerSourcesChanged();
    } else if (devices_.erase(path) > 0) {
        emit powerSourcesChanged();
    }
}

void UPowerBackend::serviceGone() {
    ++generation_;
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
    if (devices_.erase(arguments.front().value<QDBusObjectPath>().path()) > 0) emit powerSourcesChanged();
}

void UPowerBackend::propertiesChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || arguments.front().toString() != deviceInterface) return;
    const QVariantMap changed = propertyMap(arguments.at(1));
    const auto mirrored = devices_.find(message.path());
    if (mirrored == devices_.end()) {
        // A device may become a headset only by a change of its kind.
        if (isAudioAccessory(changed)) fetchDevice(message.path());
        return;
    }
    QVariantMap updated = mirrored->second;
    for (auto property = changed.begin(); property != changed.end(); ++property) updated.insert(property.key(), property.value());
    acceptDevice(message.path(), updated);
}

}  // namespace hushtally

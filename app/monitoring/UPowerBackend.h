#pragma once

#include "monitoring/HeadphoneBattery.h"
#include "monitoring/PowerSourceReader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantMap>

#include <deque>
#include <map>
#include <set>
#include <vector>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace hushtally {

// Headsets and headphones as UPower knows them. The backend keeps a mirror of UPower's devices of those
// two kinds, filled by asynchronous calls and kept current by UPower's own signals, so a pass reads
// the mirror and never waits on the bus. Signals count only when they come from the UPower service;
// when UPower restarts the mirror is filled again. Without UPower every pass is empty.
class UPowerBackend : public PowerSourceReader {
    Q_OBJECT

public:
    static constexpr const char* service = "org.freedesktop.UPower";

    // UPower's device kinds that are audio accessories.
    static constexpr unsigned headsetType = 17;
    static constexpr unsigned headphonesType = 19;

    // The system bus refuses a connection more than 128 unanswered calls (dbus-daemon's default, which
    // Debian keeps), so devices are read a few at a time, the rest waiting their turn.
    static constexpr int maxReadsInFlight = 16;

    explicit UPowerBackend(QDBusConnection connection, QObject* parent = nullptr);

    std::vector<HeadphoneBattery::Reading> readings() override;

    // The mirror as power-source descriptions: Model as the name, Percentage as the capacity of 100,
    // IsPresent, and a non-empty Serial as the group identifier.
    std::vector<HeadphoneBattery::Description> descriptions() const;

private slots:
    void deviceAdded(const QDBusMessage& message);
    void deviceRemoved(const QDBusMessage& message);
    void propertiesChanged(const QDBusMessage& message);

private:
    void refill();
    void enumerate(int attempt);
    void fetchDevice(const QString& path);
    void readWaitingDevices();
    void read(const QString& path, int attempt);
    void forgetReads();
    void acceptDevice(const QString& path, const QVariantMap& properties);
    void serviceGone();

    QDBusConnection connection_;
    QDBusServiceWatcher* watcher_;
    std::map<QString, QVariantMap> devices_;  // object path → UPower device properties
    quint64 generation_ = 0;                  // replies of an earlier generation are dropped
    std::deque<QString> waiting_;             // devices to read, oldest first
    std::set<QString> waitingPaths_;          // the same, for look-ups; a removed device leaves it
    int readsInFlight_ = 0;                   // reads sent or waiting to be tried again
};

}  // namespace hushtally

/*
 * Puts an abstract QObject between the pairing card and the phone-history store, so code written
 * against it needs neither the store's class nor its header. The base class declares the reads,
 * the commands and one change signal; the final class below fills them in by forwarding to a real
 * store.
 */
#pragma once

#include "link/LocalHistoryPeer.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

namespace hushtally {

class MacPhoneHistoryStore;

// What the pairing card reads and calls of the phone-history store; `changed` on every change.
class PhoneHistorySource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual std::optional<std::string> pairingCode() const = 0;
    virtual std::optional<LocalHistoryPeer> pairedPhone() const = 0;
    virtual std::optional<QString> status() const = 0;
    virtual bool statusIsFailure() const = 0;
    virtual bool hasSnapshot() const = 0;
    virtual void ensurePairingCode() = 0;
    virtual void unpair() = 0;
    virtual void clearLocalCopy() = 0;
    virtual void readCodeAgainAfterFailure() = 0;

signals:
    // Carries no detail, so a receiver reads all the values it shows again.
    void changed();
};

class StorePhoneHistorySource final : public PhoneHistorySource {
    Q_OBJECT

public:
    explicit StorePhoneHistorySource(MacPhoneHistoryStore& store, QObject* parent = nullptr);
    std::optional<std::string> pairingCode() const override;
    std::optional<LocalHistoryPeer> pairedPhone() const override;
    std::optional<QString> status() const override;
    bool statusIsFailure() const override;
    bool hasSnapshot() const override;
    void ensurePairingCode() override;
    void unpair() override;
    void clearLocalCopy() override;
    void readCodeAgainAfterFailure() override;

private:
    // Not owned, and a reference cannot turn null as a QPointer does: the store must outlive all
    // calls made through this object.
    MacPhoneHistoryStore& store_;
};

}  // namespace hushtally

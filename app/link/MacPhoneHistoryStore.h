#pragma once

#include "base/Date.h"
#include "link/ComputerName.h"
#include "link/LocalHistoryPeer.h"
#include "link/PhoneHistorySnapshot.h"
#include "link/ServiceAnnouncer.h"
#include "platform/Files.h"

#include <QFuture>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QThreadPool;

namespace hushtally {

class LinkListener;
class PairingKeyring;
class SslLinkConnection;
class UserDefaults;

// The application's one receiver of the phone's history. It owns the pairing code (kept in the
// keyring only); while a code exists it listens under the code's identity, serves one connection at
// a time (only one that proved the key), receives one snapshot on it, checks and stores it, answers
// the phone and closes. It
// publishes the code, the paired phone, the last snapshot, a status line and a revision counter that
// grows exactly when the snapshot is replaced.
//
// Confined to the main thread. Every step after a wait first checks that its listener or connection
// is still the current one (by serial number) and that the pairing was not forgotten meanwhile.
class MacPhoneHistoryStore : public QObject {
    Q_OBJECT

public:
    // The longest "phone-history.json" it reads or writes. A received frame is at most
    // `maximumSnapshotSize`, written as it came; one that brought no sound-reduction samples is
    // written anew with those of the snapshot it replaces, and a number the phone wrote short may take
    // a few times its length when written again. A snapshot that would be longer is not stored, and a
    // longer file (a sparse terabyte) is unreadable before anything of it is read.
    static constexpr std::size_t largestStoredFile = std::size_t{4} * LocalHistoryLink::maximumSnapshotSize;

    // The stored snapshot as read and decoded away from the main thread: none with a failure (no
    // file, an unreadable or undecodable one). Running out of memory is a failure too.
    struct StoredRead {
        std::shared_ptr<const PhoneHistorySnapshot> snapshot;
        QString failure;
        // Why the file itself could not be read (`noSuchFile`: nothing stored yet); none once its bytes were.
        std::optional<FileReadError::Kind> unreadable;
    };
    // Starts reading and decoding the stored snapshot on the pool (the global one when none is
    // given), so that a start can begin it before anything else is built.
    static QFuture<StoredRead> readStored(const QString& file, QThreadPool* pool = nullptr,
                                          std::size_t largest = largestStoredFile);

    struct Services {
        UserDefaults& defaults;
        QString file;  // "phone-history.json" in the application's data folder
        PairingKeyring& keyring;
        ServiceAnnouncerFactory makeAnnouncer;
        ComputerNameSource computerName = systemComputerName;
        std::function<Date()> now;
        QHostAddress listenAddress = QHostAddress::Any;
        // From the moment a connection proved the key and took the one place.
        std::chrono::milliseconds connectionDeadline = std::chrono::seconds(60);
        // For each connection still in its handshake, which never takes the place.
        std::chrono::milliseconds handshakeDeadline = std::chrono::seconds(5);
        QThreadPool* pool = nullptr;  // the global pool when none is given
        // The read of `file` begun early (`readStored`); none: `start` begins it.
        std::optional<QFuture<StoredRead>> storedRead;
        // The longest file it reads or writes.
        std::size_t largestFile = largestStoredFile;
    };

    static constexpr const char* pairingCodeKey = "mac.phoneHistory.pairingCode";
    static constexpr const char* phoneIDKey = "mac.phoneHistory.phoneID";
    static constexpr const char* pairedPhoneKey = "mac.phoneHistory.pairedPhone";
    // The address from which the key was last proved, as text: the listener keeps places for it that
    // no other address takes, from its start on. Forgotten with the pairing.
    static constexpr const char* phoneAddressKey = "mac.phoneHistory.phoneAddress";
    // The identity of a code whose keyring item could not be removed at unpairing: found again at a
    // later start, that code is removed instead of used. An identity is public (it is the announced
    // name); the code itself never leaves the keyring.
    static constexpr const char* revokedIdentityKey = "mac.phoneHistory.revokedIdentity";

    // Starts reading the code from the keyring.
    explicit MacPhoneHistoryStore(Services services, QObject* parent = nullptr);
    ~MacPhoneHistoryStore() override;

    const std::optional<std::string>& pairingCode() const { return pairingCode_; }
    const std::optional<LocalHistoryPeer>& pairedPhone() const { return pairedPhone_; }
    // Shared, never changed in place: readers may hand it to a worker thread.
    const std::shared_ptr<const PhoneHistorySnapshot>& snapshot() const { return snapshot_; }
    // Already looked up in the chosen language.
    const std::optional<QString>& status() const { return status_; }
    // Whether the status says that something failed: the network, the keyring, a receipt.
    bool statusIsFailure() const { return statusIsFailure_; }
    std::int64_t revision() const { return revision_; }
    // Whether the stored snapshot was read (whatever the outcome): until then the history shown
    // would lack it.
    bool hasLoaded() const { return hasLoaded_; }
    // The port of the running listener.
    std::optional<quint16> listeningPort() const;

    // Loads the stored snapshot and listens when a code exists; only the first call acts.
    void start();
    // Makes sure a code exists in the keyring and listens when no listener runs. A new code is
    // published only after the keyring took it, and never before the keyring's first answer.
    void ensurePairingCode();
    // Reads the keyring again when its last read failed, and only then (the pairing card is shown):
    // a keyring unlocked meanwhile gives back the code the phone knows, and the store listens with it
    // again, without pairing anew. A code the keyring still keeps locked stays unread, without the
    // keyring's unlock prompt, which only a pairing asked for raises.
    void readCodeAgainAfterFailure();
    // Forgets the pairing and stops listening; the received history stays.
    void unpair();
    // Deletes the stored snapshot.
    void clearLocalCopy();

signals:
    void pairingCodeChanged();
    void pairedPhoneChanged();
    void snapshotChanged();
    void statusChanged();
    void revisionChanged();
    void loadedChanged();

private:
    enum class KeyringState { reading, answered, failed };
    using Lifetime = std::weak_ptr<int>;

    QCoro::Task<> readPairingCode();
    QCoro::Task<> readCodeAgainUnlessLocked();
    QCoro::Task<> writePairingCode();
    QCoro::Task<> forgetStoredCode(std::optional<std::string> identity);
    QCoro::Task<> load(std::int64_t rememberedRevision);
    QCoro::Task<> receive(std::shared_ptr<SslLinkConnection> connection, std::uint64_t serial);

    bool isRevoked(const std::string& code) const;
    void restorePairedPhone();
    void startListener(const std::string& code);
    std::optional<QHostAddress> knownPhoneAddress() const;
    void dropListener();
    void accept(const std::shared_ptr<SslLinkConnection>& connection, std::uint64_t listenerSerial);
    bool isCurrent(std::uint64_t connectionSerial) const;
    void releaseConnection(std::uint64_t connectionSerial, bool graceful = false);
    void failReceipt(std::uint64_t connectionSerial, const QString& reason);
    void persistPairedPhone(const LocalHistoryPeer& peer);

    void setPairingCode(std::optional<std::string> code);
    void setPairedPhone(std::optional<LocalHistoryPeer> peer);
    void setSnapshot(std::shared_ptr<const PhoneHistorySnapshot> snapshot);
    // A stored snapshot in force; the revision grows whether or not it equals the previous one.
    void adoptSnapshot(std::shared_ptr<const PhoneHistorySnapshot> snapshot, bool unchanged);
    void setStatus(std::optional<QString> status);
    void setFailureStatus(QString status);
    void publishStatus(std::optional<QString> status, bool isFailure);
    void advanceRevision();

    Services services_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);

    std::optional<std::string> pairingCode_;
    std::optional<LocalHistoryPeer> pairedPhone_;
    std::shared_ptr<const PhoneHistorySnapshot> snapshot_;
    std::optional<QString> status_;
    bool statusIsFailure_ = false;
    std::int64_t revision_ = 0;

    KeyringState keyringState_ = KeyringState::reading;
    bool ensureRequested_ = false;
    bool writingCode_ = false;
    // Grows with every unpairing, so that a keyring answer that arrives afterwards changes nothing.
    std::uint64_t pairingGeneration_ = 0;
    // Advanced by each clearing of the local copy: a receipt under way when the user cleared the copy
    // must not bring it back.
    std::uint64_t localCopyGeneration_ = 0;

    std::unique_ptr<LinkListener> listener_;
    std::uint64_t listenerSerial_ = 0;
    std::shared_ptr<SslLinkConnection> connection_;
    std::uint64_t connectionSerial_ = 0;
    bool hasStarted_ = false;
    bool hasLoaded_ = false;
};

}  // namespace hushtally

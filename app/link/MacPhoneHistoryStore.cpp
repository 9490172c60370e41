/*
 * Receives the phone's history, stores it in one file and publishes it together with the pairing
 * and a status text. The constructor reads the pairing code and start() loads the file and opens
 * the listener once a code is known; an accepted connection then runs through receive(), which
 * decodes and stores on a thread pool. State changes stay in the coroutines outside that pool.
 * Since these can resume after anything has changed, they compare `lifetime_`, the generations,
 * the serials and `revision_` with what they saw before waiting.
 */
#include "link/MacPhoneHistoryStore.h"

#include "link/LinkExchange.h"
#include "link/LinkListener.h"
#include "link/PairingKeyring.h"
#include "link/SslLinkConnection.h"
#include "platform/Files.h"
#include "platform/L10n.h"
#include "platform/Logging.h"
#include "platform/defaults/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

Q_LOGGING_CATEGORY(logPhoneHistory, "hushtally.Hushtally.phone-history")

namespace hushtally {
namespace {

constexpr std::string_view phoneFallbackName = "iPhone";
constexpr std::string_view computerFallbackName = "Mac";

// Work away from the main thread ends in a value, never in an exception thrown into the awaiting
// coroutine: running out of memory on a large snapshot fails like a damaged one.
template <class Result, class Work>
Result failingAsValue(Work work) {
    // `Result` must be default-constructible and have a `failure` text. Its other fields keep
    // their defaults, so callers recognise the failure by the null snapshot or bytes.
    const auto failed = [](QString failure) {
        Result result;
        result.failure = std::move(failure);
        return result;
    };
    // bad_alloc is itself a std::exception, so it must be caught first. Its text is a literal,
    // which needs no heap memory at a moment when there may be none.
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return failed(QStringLiteral("Out of memory"));
    } catch (const std::exception& error) {
        return failed(QString::fromUtf8(error.what()));
    }
}

// A snapshot decoded away from the main thread, with the bytes it came from.
struct Decoded {
    // Null when decoding failed; `failure` then holds the reason.
    std::shared_ptr<const PhoneHistorySnapshot> snapshot;
    std::shared_ptr<const std::string> bytes;
    QString failure;
};

Decoded decodeOffMainThread(std::shared_ptr<const std::string> bytes) {
    return failingAsValue<Decoded>([&] {
        auto checked = decodeChecked(*bytes);
        if (!checked) {
            return Decoded{nullptr, nullptr, QString::fromStdString(description(checked.error()))};
        }
        // The received bytes travel on with the snapshot, so storing can write them as they came
        // instead of encoding the snapshot again.
        return Decoded{std::make_shared<const PhoneHistorySnapshot>(std::move(*checked)), std::move(bytes), {}};
    });
}

struct Encoded {
    std::shared_ptr<const std::string> bytes;
    QString failure;
};

Encoded encodeOffMainThread(std::shared_ptr<const PhoneHistorySnapshot> snapshot) {
    return failingAsValue<Encoded>([&] {
        auto text = encoded(*snapshot);
        if (!text) return Encoded{nullptr, QString::fromStdString(text.error().description())};
        return Encoded{std::make_shared<const std::string>(std::move(*text)), {}};
    });
}

// A new snapshot without sound-reduction samples takes over those of the current one from the same
// phone; none when nothing is carried over.
std::shared_ptr<const PhoneHistorySnapshot> carryingOver(const std::shared_ptr<const PhoneHistorySnapshot>& received,
                                                         const std::shared_ptr<const PhoneHistorySnapshot>& current) {
    if (received->soundReduction || !current || current->phoneID != received->phoneID || !current->soundReduction) {
        return nullptr;
    }
    // A copy, because the received snapshot is shared as const and must not change under its other
    // holders.
    auto carried = std::make_shared<PhoneHistorySnapshot>(*received);
    carried->soundReduction = current->soundReduction;
    return carried;
}

// A received snapshot as stored: with the kept samples carried over when it sent none, written and
// synced to disk, and compared with the snapshot kept before. All of it away from the main thread:
// a history near the size limit takes a second to write and a quarter of one to compare.
struct Stored {
    std::shared_ptr<const PhoneHistorySnapshot> snapshot;  // none when it was not stored
    bool sameAsKept = false;
    QString failure;
};

// The arguments are owned by the pool's call, so `snapshot` and `bytes` can be replaced here
// without touching the caller's. The steps run from carrying over to the size check, the folder,
// the write and the comparison; a failure before the write leaves the earlier file in place.
Stored storeOffMainThread(const QString& file, std::shared_ptr<const PhoneHistorySnapshot> snapshot,
                          std::shared_ptr<const std::string> bytes, const std::shared_ptr<const PhoneHistorySnapshot>& kept,
                          std::size_t largest) {
    return failingAsValue<Stored>([&] {
        if (auto carried = carryingOver(snapshot, kept)) {
            // Encoded anew, with the earlier samples, so that the file holds them too.
            const Encoded reencoded = encodeOffMainThread(carried);
            if (!reencoded.bytes) return Stored{nullptr, false, reencoded.failure};
            snapshot = std::move(carried);
            bytes = reencoded.bytes;
        }
        // Written, it could not be read back: the file keeps the snapshot before it.
        if (bytes->size() > largest) return Stored{nullptr, false, QStringLiteral("the snapshot is longer than a stored one may be")};
        const auto folder = Files::ensureFolder(QFileInfo(file).absolutePath());
        if (!folder) return Stored{nullptr, false, QString::fromStdString(folder.error().message)};
        // fromRawData() does not copy: the array points into `bytes`, which this call holds until
        // the write has returned.
        const auto written =
            Files::writeAtomically(file, QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size())));
        if (!written) return Stored{nullptr, false, QString::fromStdString(written.error().message)};
        // Compared after the carry-over, so a phone that sends the same history without its
        // samples still counts as unchanged. The pointer test spares the deep comparison, and
        // without a kept snapshot the answer is false.
        const bool same = kept && (kept == snapshot || *kept == *snapshot);
        return Stored{std::move(snapshot), same, {}};
    });
}

MacPhoneHistoryStore::StoredRead loadFile(const QString& path, std::size_t largest) {
    using StoredRead = MacPhoneHistoryStore::StoredRead;
    return failingAsValue<StoredRead>([&] {
        const auto bytes = Files::readWholeFile(path, largest);
        // The error kind is set only when the file could not be read. A file that was read but
        // failed its checks has none, which lets load() tell a missing file from a damaged one.
        if (!bytes) return StoredRead{nullptr, QString::fromStdString(bytes.error().message), bytes.error().kind};
        auto checked = decodeChecked(*bytes);
        if (!checked) return StoredRead{nullptr, QString::fromStdString(description(checked.error())), std::nullopt};
        return StoredRead{std::make_shared<const PhoneHistorySnapshot>(std::move(*checked)), {}, std::nullopt};
    });
}

QString failureStatus() { return L10n::string("历史接收失败，请在 iPhone 重试"); }
QString listenerFailureStatus() { return L10n::string("无法启动局域网接收"); }
// What failed is the keyring, not the network: the user looks for a locked keyring or a refused prompt.
QString keyringReadFailureStatus() { return L10n::string("无法从密钥环读取配对码"); }
QString keyringWriteFailureStatus() { return L10n::string("无法将配对码存入密钥环"); }

// The one text form in which a phone's ID is stored and compared, so a plain string comparison is
// enough.
std::string canonicalPhoneID(const UUID& phoneID) { return phoneID.uuidString(); }

// A code that carries no valid key has no identity.
std::optional<std::string> identityOf(const std::string& code) {
    const auto key = LocalHistoryLink::pairingKey(code);
    return key ? std::optional(LocalHistoryLink::identity(*key)) : std::nullopt;
}

}  // namespace

// Does not need a store, so the read can be started before one exists and handed in as
// `services_.storedRead`.
QFuture<MacPhoneHistoryStore::StoredRead> MacPhoneHistoryStore::readStored(const QString& file, QThreadPool* pool,
                                                                           std::size_t largest) {
    return QtConcurrent::run(pool ? pool : QThreadPool::globalInstance(), loadFile, file, largest);
}

MacPhoneHistoryStore::MacPhoneHistoryStore(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // The pool is settled before any coroutine starts. Reading the code opens no listener yet:
    // that also needs start().
    if (services_.pool == nullptr) services_.pool = QThreadPool::globalInstance();
    readPairingCode();
}

MacPhoneHistoryStore::~MacPhoneHistoryStore() {
    // Expired before the connection is closed: a coroutine that resumes from here on finds `alive`
    // expired and returns without touching members.
    lifetime_.reset();
    if (connection_) connection_->close(false);
}

std::optional<quint16> MacPhoneHistoryStore::listeningPort() const {
    return listener_ ? std::optional(listener_->port()) : std::nullopt;
}

// The keyring.

QCoro::Task<> MacPhoneHistoryStore::readPairingCode() {
    // Both values are taken before the first wait. After each wait `alive` is tested before any
    // member is used, and a changed generation means that unpair() ran in between.
    const Lifetime alive = lifetime_;
    const std::uint64_t generation = pairingGeneration_;
    keyringState_ = KeyringState::reading;
    auto stored = co_await services_.keyring.read();
    if (alive.expired()) co_return;
    if (generation != pairingGeneration_) {
        // Unpaired while the keyring answered: whatever it held is being removed.
        keyringState_ = KeyringState::answered;
        co_return;
    }
    if (!stored) {
        keyringState_ = KeyringState::failed;
        // The waiting request ends with this failure: no code is made while the keyring cannot say
        // whether it holds one, and the user has to ask again.
        ensureRequested_ = false;
        qCWarning(logPhoneHistory).noquote()
            << Log::message("The pairing code cannot be read from the keyring: %{public}s",
                            {QString::fromStdString(stored.error().message)});
        setFailureStatus(keyringReadFailureStatus());
        co_return;
    }
    keyringState_ = KeyringState::answered;
    // The keyring answered: a failure to read it that the status still tells is over.
    if (status_ == keyringReadFailureStatus()) setStatus(std::nullopt);
    std::optional<std::string> code = std::move(*stored);
    // An earlier removal failed and left the code in the keyring. It counts as absent, and the
    // removal is tried again.
    if (code && isRevoked(*code)) {
        forgetStoredCode(identityOf(*code));
        code.reset();
    }
    const auto keptInDefaults = services_.defaults.stringValue(pairingCodeKey);
    if (!code && keptInDefaults) {
        // A code from before the keyring: moved there, and removed from the settings only once the
        // keyring holds it.
        auto written = co_await services_.keyring.write(*keptInDefaults);
        if (alive.expired()) co_return;
        if (generation != pairingGeneration_) {
            if (written) forgetStoredCode(identityOf(*keptInDefaults));
            co_return;
        }
        if (!written) {
            qCWarning(logPhoneHistory).noquote()
                << Log::message("The pairing code cannot be moved into the keyring: %{public}s",
                                {QString::fromStdString(written.error().message)});
            setFailureStatus(keyringWriteFailureStatus());
            co_return;
        }
        code = *keptInDefaults;
    }
    if (code && services_.defaults.value(pairingCodeKey)) {
        // The keyring holds the code; a copy in the settings would only be the secret in the clear.
        (void)services_.defaults.remove(pairingCodeKey);
    }
    if (code) {
        // Set first, because restorePairedPhone() does nothing without a code. A stored peer
        // record takes precedence; if it is missing or does not decode, the record is rebuilt from
        // the snapshot, here or in load(), whichever finishes last.
        setPairingCode(code);
        if (const auto data = services_.defaults.dataValue(pairedPhoneKey)) {
            const std::string_view json(reinterpret_cast<const char*>(data->data()), data->size());
            if (auto peer = Json::decode<LocalHistoryPeer>(json)) setPairedPhone(*peer);
        }
        restorePairedPhone();
        // Covers a start() that came before the keyring's answer; with the answer first, start()
        // opens the listener itself.
        if (hasStarted_ && !listener_) startListener(*code);
    }
    // The flag is cleared before the call, so one request is served once. The state is `answered`
    // by now, so the call goes on to write.
    if (std::exchange(ensureRequested_, false)) ensurePairingCode();
}

void MacPhoneHistoryStore::readCodeAgainAfterFailure() {
    if (keyringState_ == KeyringState::failed && !writingCode_) readCodeAgainUnlessLocked();
}

QCoro::Task<> MacPhoneHistoryStore::readCodeAgainUnlessLocked() {
    const Lifetime alive = lifetime_;
    const std::uint64_t generation = pairingGeneration_;
    // A pairing asked for meanwhile waits for this answer, as for any read.
    keyringState_ = KeyringState::reading;
    const bool locked = co_await services_.keyring.isLocked();
    // After an unpairing the state is left alone, since unpair() has already set it to `answered`.
    if (alive.expired() || generation != pairingGeneration_) co_return;
    // Reading a locked item raises the keyring's unlock prompt: only a pairing asked for raises it.
    if (locked && !ensureRequested_) {
        // Back to `failed`, so that a later call can try again.
        keyringState_ = KeyringState::failed;
        co_return;
    }
    readPairingCode();
}

bool MacPhoneHistoryStore::isRevoked(const std::string& code) const {
    const auto revoked = services_.defaults.stringValue(revokedIdentityKey);
    // The settings hold the identity and not the code, so the mark does not reveal the key. A code
    // without an identity never matches.
    return revoked && identityOf(code) == revoked;
}

void MacPhoneHistoryStore::ensurePairingCode() {
    // One write at a time: a second request during a write would otherwise make a second code.
    if (writingCode_) return;
    switch (keyringState_) {
        case KeyringState::reading:
            ensureRequested_ = true;
            return;
        case KeyringState::failed:
            // Only an answer of the keyring tells whether a code exists; a new one is never made
            // over a code that a locked keyring may still hold.
            ensureRequested_ = true;
            readPairingCode();
            return;
        case KeyringState::answered:
            writePairingCode();
            return;
    }
}

QCoro::Task<> MacPhoneHistoryStore::writePairingCode() {
    const Lifetime alive = lifetime_;
    const std::uint64_t generation = pairingGeneration_;
    // An existing code is written again rather than replaced, so asking for a code keeps the
    // pairing and can restart a listener that failed.
    const std::string code = pairingCode_ ? *pairingCode_ : LocalHistoryLink::makePairingCode();
    writingCode_ = true;
    auto written = co_await services_.keyring.write(code);
    if (alive.expired()) co_return;
    // Cleared before the generation is compared, or an unpairing during the write would block all
    // later requests.
    writingCode_ = false;
    if (generation != pairingGeneration_) {
        // Unpaired while the keyring wrote: the code must not come back at the next start.
        if (written) forgetStoredCode(identityOf(code));
        co_return;
    }
    if (!written) {
        qCWarning(logPhoneHistory).noquote()
            << Log::message("The pairing code cannot be stored in the keyring: %{public}s",
                            {QString::fromStdString(written.error().message)});
        setFailureStatus(keyringWriteFailureStatus());
        co_return;
    }
    // Published only once the keyring holds it, so that no phone is paired with a code that a
    // restart would lose.
    setPairingCode(code);
    if (!listener_) startListener(code);
}

QCoro::Task<> MacPhoneHistoryStore::forgetStoredCode(std::optional<std::string> identity) {
    const Lifetime alive = lifetime_;
    UserDefaults& defaults = services_.defaults;
    // The mark is set before the removal starts. If the removal fails or the program ends first,
    // the next read finds the code revoked.
    if (identity) (void)defaults.set(revokedIdentityKey, *identity);
    auto removed = co_await services_.keyring.remove();
    if (alive.expired()) co_return;
    if (!removed) {
        qCWarning(logPhoneHistory).noquote()
            << Log::message("The pairing code cannot be removed from the keyring; it stays revoked: %{public}s",
                            {QString::fromStdString(removed.error().message)});
        co_return;
    }
    // Lifted only if it is still this call's mark: another unpairing may have put a different
    // identity there during the wait.
    if (identity && defaults.stringValue(revokedIdentityKey) == identity) (void)defaults.remove(revokedIdentityKey);
}

// The stored snapshot.

void MacPhoneHistoryStore::start() {
    // Later calls do nothing.
    if (std::exchange(hasStarted_, true)) return;
    load(revision_);
    if (pairingCode_ && !listener_) startListener(*pairingCode_);
}

QCoro::Task<> MacPhoneHistoryStore::load(std::int64_t rememberedRevision) {
    const Lifetime alive = lifetime_;
    // A read started in advance is used once; otherwise the file is read now.
    QFuture<StoredRead> reading = services_.storedRead ? *std::exchange(services_.storedRead, std::nullopt)
                                                       : readStored(services_.file, services_.pool, services_.largestFile);
    const StoredRead loaded = co_await std::move(reading);
    if (alive.expired()) co_return;
    // A missing file is the normal state before the first delivery and is not logged.
    if (!loaded.snapshot && loaded.unreadable != FileReadError::Kind::noSuchFile) {
        // The file stays as it is: the phone's next delivery replaces it.
        qCWarning(logPhoneHistory).noquote()
            << Log::message("The stored phone history cannot be read: %{public}s", {loaded.failure});
    }
    // A snapshot received or cleared meanwhile is newer than the file that was read.
    if (loaded.snapshot && revision_ == rememberedRevision) {
        setSnapshot(loaded.snapshot);
        advanceRevision();
        restorePairedPhone();
    }
    // Set after a failed read too: it says that the attempt is over, not that a snapshot exists.
    hasLoaded_ = true;
    emit loadedChanged();
}

void MacPhoneHistoryStore::restorePairedPhone() {
    if (!pairingCode_ || pairedPhone_ || !snapshot_) return;
    // A snapshot counts only if it comes from the phone the pairing is bound to. After unpair()
    // the stored ID is gone, so an old snapshot cannot bring the phone back.
    if (services_.defaults.stringValue(phoneIDKey) != canonicalPhoneID(snapshot_->phoneID)) return;
    // The time of receipt is not at hand here, so the snapshot's capture time takes its place.
    persistPairedPhone(
        LocalHistoryPeer{LocalHistoryLink::cleanedName(snapshot_->phoneName, phoneFallbackName), snapshot_->capturedAt});
}

void MacPhoneHistoryStore::clearLocalCopy() {
    // Raised even if the removal below fails, so a delivery already under way is refused. On that
    // failure the snapshot stays published, in step with the file that is still there.
    ++localCopyGeneration_;
    if (QFileInfo::exists(services_.file) && !QFile::remove(services_.file)) {
        setFailureStatus(L10n::string("无法清除本机副本"));
        return;
    }
    setSnapshot(nullptr);
    advanceRevision();
}

void MacPhoneHistoryStore::unpair() {
    // The listener goes first so that no new connection takes the place of the one released next.
    // The snapshot and its file stay; clearLocalCopy() is what removes them.
    dropListener();
    if (connection_) releaseConnection(connectionSerial_);
    ++pairingGeneration_;
    // Taken before the code is cleared below, since the revocation needs it.
    const auto identity = pairingCode_ ? identityOf(*pairingCode_) : std::nullopt;
    setPairingCode(std::nullopt);
    setPairedPhone(std::nullopt);
    setStatus(std::nullopt);
    for (const char* key : {pairingCodeKey, phoneIDKey, pairedPhoneKey, phoneAddressKey}) (void)services_.defaults.remove(key);
    // Whatever the keyring held is being removed: the next code is a new one.
    keyringState_ = KeyringState::answered;
    forgetStoredCode(identity);
}

// The listener.

void MacPhoneHistoryStore::startListener(const std::string& code) {
    const auto key = LocalHistoryLink::pairingKey(code);
    if (!key) return;
    auto created = LinkListener::create(*key, services_.listenAddress, services_.makeAnnouncer(), services_.handshakeDeadline,
                                        knownPhoneAddress());
    if (!created) {
        qCWarning(logPhoneHistory).noquote()
            << Log::message("The listener cannot be created: %{public}s", {created.error()});
        setFailureStatus(listenerFailureStatus());
        return;
    }
    listener_ = std::move(*created);
    // The handlers below remember this number. A signal from a listener that has since been
    // dropped carries an old one and is ignored.
    const std::uint64_t serial = ++listenerSerial_;
    connect(listener_.get(), &LinkListener::ready, this, [this, serial] {
        if (serial == listenerSerial_ && listener_) setStatus(L10n::string("等待 iPhone 发送"));
    });
    connect(listener_.get(), &LinkListener::failed, this, [this, serial] {
        if (serial != listenerSerial_ || !listener_) return;
        qCWarning(logPhoneHistory) << "The listener failed; it starts again only when a code is requested.";
        // Dropped before the status is set, which leaves `listener_` empty, so the next request
        // for a code can open a new one.
        dropListener();
        setFailureStatus(listenerFailureStatus());
    });
    connect(listener_.get(), &LinkListener::phoneAddressProved, this, [this, serial](const QHostAddress& address) {
        if (serial == listenerSerial_ && listener_) (void)services_.defaults.set(phoneAddressKey, address.toString().toStdString());
    });
    connect(listener_.get(), &LinkListener::newConnection, this,
            [this, serial](const std::shared_ptr<SslLinkConnection>& connection) { accept(connection, serial); });
    // Started last, so that `ready` or `failed` cannot be emitted before the handlers are
    // connected.
    listener_->start();
}

std::optional<QHostAddress> MacPhoneHistoryStore::knownPhoneAddress() const {
    const auto text = services_.defaults.stringValue(phoneAddressKey);
    if (!text) return std::nullopt;
    const QHostAddress address(QString::fromStdString(*text));
    // Stored text that is not an address counts as no known address.
    return address.isNull() ? std::nullopt : std::optional(address);
}

void MacPhoneHistoryStore::dropListener() {
    // Raised even without a listener, so every handler connected earlier is out of date.
    ++listenerSerial_;
    if (!listener_) return;
    // Possibly inside one of its own signals: it goes once they returned.
    listener_->disconnect(this);
    // `listener_` is empty at once, and a new listener can be made before the old object is
    // deleted.
    listener_.release()->deleteLater();
}

// The served connection.

void MacPhoneHistoryStore::accept(const std::shared_ptr<SslLinkConnection>& connection, std::uint64_t listenerSerial) {
    // One connection is served at a time; a second one is closed without a reply and does not
    // disturb the first.
    if (listenerSerial != listenerSerial_ || connection_) {
        connection->close(false);
        return;
    }
    // The listener hands on only connections whose handshake proved the key: this one is ready.
    connection_ = connection;
    const std::uint64_t serial = ++connectionSerial_;
    // The deadline covers the whole exchange and is not extended by arriving data. The timer is
    // never stopped: if connection 4 has ended and 5 is being served, the timer of 4 finds another
    // serial and does nothing.
    QTimer::singleShot(services_.connectionDeadline, this, [this, serial] { releaseConnection(serial); });
    receive(connection_, serial);
}

bool MacPhoneHistoryStore::isCurrent(std::uint64_t connectionSerial) const {
    return connection_ && connectionSerial == connectionSerial_;
}

void MacPhoneHistoryStore::releaseConnection(std::uint64_t connectionSerial, bool graceful) {
    if (!isCurrent(connectionSerial)) return;
    // Moved out before closing, so a coroutine that the close resumes already sees that its
    // connection is no longer current.
    auto connection = std::move(connection_);
    connection->disconnect(this);
    connection->close(graceful);
}

void MacPhoneHistoryStore::failReceipt(std::uint64_t connectionSerial, const QString& reason) {
    // A connection that was already released leaves the status alone, which may by then belong to
    // something newer.
    if (!isCurrent(connectionSerial)) return;
    qCWarning(logPhoneHistory).noquote() << Log::message("The phone's history was refused: %{public}s", {reason});
    setFailureStatus(failureStatus());
    releaseConnection(connectionSerial);
}

// Holds its own reference to the connection, because releaseConnection() may drop the member's
// while a read or write is still waiting. The frame is received, decoded, checked against the
// bound phone, stored and published before the reply is sent, so a reply means that the file was
// written.
QCoro::Task<> MacPhoneHistoryStore::receive(std::shared_ptr<SslLinkConnection> connection, std::uint64_t serial) {
    const Lifetime alive = lifetime_;
    setStatus(L10n::string("正在接收 iPhone 历史…"));
    // clearLocalCopy() raises this counter, so a difference later means that the user cleared the
    // copy after this delivery began.
    const std::uint64_t localCopy = localCopyGeneration_;
    const auto clearedMeanwhile = [this, localCopy] { return localCopyGeneration_ != localCopy; };

    auto body = co_await LocalHistoryLink::receiveFrame(*connection, LocalHistoryLink::maximumSnapshotSize);
    if (alive.expired() || !isCurrent(serial)) co_return;
    if (!body) co_return failReceipt(serial, QString::fromStdString(LocalHistoryLink::description(body.error())));

    // Shared, so that the pool threads get a body of up to 64 MiB without copying it.
    auto receivedBytes = std::make_shared<const std::string>(std::move(*body));
    const Decoded received = co_await QtConcurrent::run(services_.pool, decodeOffMainThread, receivedBytes);
    if (alive.expired() || !isCurrent(serial)) co_return;
    if (!received.snapshot) co_return failReceipt(serial, received.failure);
    if (clearedMeanwhile()) co_return failReceipt(serial, QStringLiteral("the local copy was cleared while it arrived"));

    // Without a stored ID any phone that proved the key is accepted, and its ID is bound once the
    // snapshot is stored.
    const auto boundPhone = services_.defaults.stringValue(phoneIDKey);
    if (boundPhone && *boundPhone != canonicalPhoneID(received.snapshot->phoneID)) {
        co_return failReceipt(serial, QString::fromUtf8(LocalHistoryLink::description(LocalHistoryLink::LinkError::unpairedPhone).data()));
    }

    // Remembered for the comparison on the pool. If `snapshot_` is another object afterwards, the
    // verdict was made against the wrong one and the snapshot is treated as changed.
    const auto kept = snapshot_;
    const Stored stored =
        co_await QtConcurrent::run(services_.pool, storeOffMainThread, services_.file, received.snapshot, received.bytes, kept,
                                   services_.largestFile);
    // Only the store's lifetime is tested here: the file may have been replaced, and that has to
    // be followed up even if the connection has ended.
    if (alive.expired()) co_return;
    if (!stored.snapshot) co_return failReceipt(serial, stored.failure);
    if (clearedMeanwhile()) {
        // The worker may have written the file after clearLocalCopy() removed it, so it is removed
        // again.
        QFile::remove(services_.file);
        co_return failReceipt(serial, QStringLiteral("the local copy was cleared while it was stored"));
    }
    // The file holds the new snapshot now: the window shows what a restart would read, also when the
    // connection ended or the pairing was forgotten meanwhile.
    const bool unchanged = stored.sameAsKept && snapshot_ == kept;
    // The snapshot is published, but no phone is bound and no reply is sent: after an unpairing
    // this must not bring the pairing back.
    if (!isCurrent(serial)) {
        adoptSnapshot(stored.snapshot, unchanged);
        co_return;
    }
    std::shared_ptr<const PhoneHistorySnapshot> snapshot = stored.snapshot;
    (void)services_.defaults.set(phoneIDKey, canonicalPhoneID(snapshot->phoneID));
    // One time for both records: what is kept for the phone and what the phone receives about this
    // computer.
    const Date storedAt = services_.now();
    persistPairedPhone(LocalHistoryPeer{LocalHistoryLink::cleanedName(snapshot->phoneName, phoneFallbackName), storedAt});
    // Read before the snapshot is moved away below. A snapshot without a name is answered with the
    // single acknowledgement byte; one with a name, even a blank one, gets the peer record.
    const bool sendsPeer = snapshot->phoneName.has_value();
    adoptSnapshot(std::move(snapshot), unchanged);

    const auto computerName = co_await services_.computerName();
    // If the connection ended here, only the reply is lost; the snapshot is already stored and
    // published.
    if (alive.expired() || !isCurrent(serial)) co_return;
    const LocalHistoryPeer computer{LocalHistoryLink::cleanedName(computerName, computerFallbackName), storedAt};
    const auto replied = co_await LocalHistoryLink::sendReply(*connection, computer, sendsPeer);
    if (alive.expired()) co_return;
    if (isCurrent(serial)) {
        if (replied) {
            setStatus(L10n::string("已接收 iPhone 历史"));
        } else {
            qCWarning(logPhoneHistory).noquote() << Log::message(
                "The reply to the phone failed: %{public}s", {QString::fromStdString(LocalHistoryLink::description(replied.error()))});
            setFailureStatus(failureStatus());
        }
    }
    // Closed gracefully only after a complete reply. If the connection was released meanwhile,
    // this does nothing.
    releaseConnection(serial, replied.has_value());
}

// The published value is set even if encoding fails; the settings then keep the earlier record.
// readPairingCode() reads it back as data, so it is stored as bytes and not as a string.
void MacPhoneHistoryStore::persistPairedPhone(const LocalHistoryPeer& peer) {
    setPairedPhone(peer);
    if (auto json = Json::encode(peer)) {
        (void)services_.defaults.set(pairedPhoneKey, Bytes(json->begin(), json->end()));
    }
}

// Published values: observers hear only of real changes.

void MacPhoneHistoryStore::setPairingCode(std::optional<std::string> code) {
    if (code == pairingCode_) return;
    pairingCode_ = std::move(code);
    emit pairingCodeChanged();
}

void MacPhoneHistoryStore::setPairedPhone(std::optional<LocalHistoryPeer> peer) {
    if (peer == pairedPhone_) return;
    pairedPhone_ = std::move(peer);
    emit pairedPhoneChanged();
}

// Takes over the comparison made on the pool, so a large history is not compared again here. The
// revision advances even for equal content, which keeps a slower load() from putting the older
// file's snapshot back.
void MacPhoneHistoryStore::adoptSnapshot(std::shared_ptr<const PhoneHistorySnapshot> snapshot, bool unchanged) {
    const bool changed = !unchanged;
    snapshot_ = std::move(snapshot);
    if (changed) emit snapshotChanged();
    advanceRevision();
}

void MacPhoneHistoryStore::setSnapshot(std::shared_ptr<const PhoneHistorySnapshot> snapshot) {
    // The deep comparison runs only for two different, non-null objects; going from a snapshot to
    // none, or back, is a change.
    const bool same = snapshot == snapshot_ || (snapshot && snapshot_ && *snapshot == *snapshot_);
    snapshot_ = std::move(snapshot);
    if (!same) emit snapshotChanged();
}

void MacPhoneHistoryStore::setStatus(std::optional<QString> status) { publishStatus(std::move(status), false); }

void MacPhoneHistoryStore::setFailureStatus(QString status) { publishStatus(std::move(status), true); }

void MacPhoneHistoryStore::publishStatus(std::optional<QString> status, bool isFailure) {
    // The failure flag is part of the value: the same text turning from a notice into a failure is
    // still announced.
    if (status == status_ && isFailure == statusIsFailure_) return;
    status_ = std::move(status);
    statusIsFailure_ = isFailure;
    emit statusChanged();
}

void MacPhoneHistoryStore::advanceRevision() {
    // Advances on each load, delivery or clearing that took effect; load() compares it to see
    // whether its file is out of date.
    ++revision_;
    emit revisionChanged();
}

}  // namespace hushtally

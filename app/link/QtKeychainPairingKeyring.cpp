/*
 * Stores one string in the system keyring under a fixed service and key, running each operation as
 * a QtKeychain job that a coroutine awaits. Reading, writing and removing follow one course: a job
 * is built with the shared settings, started, awaited until it finishes, and its error turned into
 * a KeyringError. An absent entry is not a failure: reading gives an empty optional, once a locked
 * collection is ruled out, and removing succeeds.
 */
#include "link/QtKeychainPairingKeyring.h"

#include "link/SecretServiceLock.h"

#include <qt6keychain/keychain.h>

#include <qcoro/qcorosignal.h>

namespace hushtally {
namespace {

// Callers rule out NoError first, since the default would turn it into `failed` like any other
// unlisted code. A refusal by the user, for example, becomes `denied` with the job's own text.
KeyringError keyringError(const QKeychain::Job& job) {
    using Kind = KeyringError::Kind;
    Kind kind = Kind::failed;
    switch (job.error()) {
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented: kind = Kind::unavailable; break;
        case QKeychain::AccessDenied:
        case QKeychain::AccessDeniedByUser: kind = Kind::denied; break;
        default: break;
    }
    return KeyringError{kind, job.errorString().toStdString()};
}

template <class JobType>
JobType* makeJob(const QString& service, const QString& key) {
    auto* job = new JobType(service);
    // The job frees itself after it finishes, so callers own nothing and must take its error and
    // data before they suspend again.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

}  // namespace

QtKeychainPairingKeyring::QtKeychainPairingKeyring(QString service, QString key)
    : service_(std::move(service)), key_(std::move(key)) {}

QCoro::Task<std::expected<std::optional<std::string>, KeyringError>> QtKeychainPairingKeyring::read() {
    auto* job = makeJob<QKeychain::ReadPasswordJob>(service_, key_);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    // A stored empty string still comes back as a value, distinct from the nullopt of a missing
    // entry.
    if (job->error() == QKeychain::NoError) co_return job->textData().toStdString();
    if (job->error() != QKeychain::EntryNotFound) co_return std::unexpected(keyringError(*job));
    // QtKeychain answers so also for an item in a locked collection whose unlock prompt was dismissed
    // or could not be shown (and the job deletes itself meanwhile: it is not read again).
    if (co_await secretServiceKeepsLocked(service_, key_)) {
        co_return std::unexpected(KeyringError{
            KeyringError::Kind::denied,
            "the keyring that holds the pairing code is locked (its unlock prompt was dismissed or could not be shown)"});
    }
    // Also reached when no Secret Service answers, because the lock check then yields false.
    co_return std::nullopt;
}

QCoro::Task<bool> QtKeychainPairingKeyring::isLocked() {
    co_return co_await secretServiceKeepsLocked(service_, key_);
}

QCoro::Task<std::expected<void, KeyringError>> QtKeychainPairingKeyring::write(std::string code) {
    auto* job = makeJob<QKeychain::WritePasswordJob>(service_, key_);
    job->setTextData(QString::fromStdString(code));
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    if (job->error() != QKeychain::NoError) co_return std::unexpected(keyringError(*job));
    co_return {};
}

QCoro::Task<std::expected<void, KeyringError>> QtKeychainPairingKeyring::remove() {
    auto* job = makeJob<QKeychain::DeletePasswordJob>(service_, key_);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    // An entry that is already gone counts as removed, so removing twice succeeds both times.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        co_return std::unexpected(keyringError(*job));
    }
    co_return {};
}

}  // namespace hushtally

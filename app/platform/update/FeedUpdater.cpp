/*
 * Takes an update from feed to installation: begin fetches the feed, feedArrived compares
 * versions, readDownload passes the archive to a writer thread, and workers then check its
 * signature and install it. The steps follow one another through signals and callbacks on the
 * updater's thread and share session_, which begin creates and finish drops. Errors go through
 * fail, which logs them and ends the session, so no step may touch session_ after calling fail or
 * finish. A single-shot timer starts the background checks and is armed again after each.
 */
#include "platform/update/FeedUpdater.h"

#include "platform/Files.h"
#include "platform/Logging.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/update/DownloadFile.h"
#include "platform/update/UpdateInstaller.h"
#include "platform/update/UpdateSignature.h"
#include "platform/update/UpdateUserDriver.h"

#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QThreadPool>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace hushtally {

namespace {

// Removes a download at once, name and all. Unlinking the last name of half a gigabyte would free its
// cached pages right there, tens of milliseconds of a held window: the file stays open until a worker
// closes it, and the pages go with that close.
void discardDownload(const QString& path) {
    // Not blocking: a named pipe put in the download's place must not hold the window until a writer comes.
    const int held = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QFile::remove(path);
    if (held >= 0) QThreadPool::globalInstance()->start([held] { ::close(held); });
}

// The most of a download read in one turn of the window's event loop, and the most waiting to be
// written.
constexpr qint64 downloadChunkBytes = 1 << 20;

// Runs `work` on the global pool and hands its result to `deliver` on `owner`'s thread, through a
// watcher the owner owns: a destroyed updater receives nothing. `work` must not throw.
template <class Work, class Deliver>
void inBackground(QObject& owner, Work work, Deliver deliver) {
    using Result = std::invoke_result_t<Work&>;
    // The watcher is connected before it gets its future, so that even work that ends at once is
    // delivered. A future without a result, as after a cancelled run, delivers nothing.
    auto* watcher = new QFutureWatcher<Result>(&owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, deliver = std::move(deliver)]() mutable {
        watcher->deleteLater();
        if (watcher->future().resultCount() > 0) deliver(watcher->future().takeResult());
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

// The downloaded archive's bytes, mapped read-only, for one step on a worker; none unless it is a
// regular file.
template <class Use>
auto withMappedArchive(const QString& path, Use use) -> std::invoke_result_t<Use&, std::span<const std::byte>> {
    // The span is empty when the path cannot be opened, is no regular file or cannot be mapped, as
    // with a file of zero length, so `use` has to handle that case. The mapping ends with `file`
    // on return: nothing may keep the span.
    auto opened = Files::openRegularFile(path);
    if (!opened) return use(std::span<const std::byte>());
    QFile file;
    if (!file.open(opened->get(), QIODevice::ReadOnly)) return use(std::span<const std::byte>());
    const uchar* mapped = file.map(0, file.size());
    if (!mapped) return use(std::span<const std::byte>());
    return use(std::span<const std::byte>(reinterpret_cast<const std::byte*>(mapped), std::size_t(file.size())));
}

// False stands for a bad signature as well as for an archive that cannot be read or an exception:
// the caller runs this in noexcept work, where a throw would end the program.
bool verifiedArchive(const QString& path, const Bytes& signature, const Bytes& publicKey) {
    try {
        return withMappedArchive(path, [&](std::span<const std::byte> bytes) {
            return !bytes.empty() && verifyEd25519(bytes, signature, publicKey);
        });
    } catch (...) {
        return false;
    }
}

// Turns each way of failing into text for the log: an unreadable or empty archive, an error from
// installUpdate, or an exception, which must not leave a noexcept function.
std::expected<void, std::string> installedArchive(const QString& path, const UpdateVersion& version,
                                                  const UpdateInstallLayout& layout) noexcept {
    try {
        return withMappedArchive(path, [&](std::span<const std::byte> bytes) -> std::expected<void, std::string> {
            if (bytes.empty()) return std::unexpected("cannot read the download");
            if (auto done = installUpdate(bytes, version, layout); !done) {
                return std::unexpected("install: " + done.error().message);
            }
            return {};
        });
    } catch (const std::exception& error) {
        return std::unexpected(std::string("install: ") + error.what());
    } catch (...) {
        return std::unexpected("install: unknown failure");
    }
}

}  // namespace

// What one check has gathered so far. When a reply is aborted on purpose, the matching flag or
// writeFailure is set first, because the reply itself then reports only a cancelled operation; the
// finished handlers look at these before the reply's error to name the real cause.
struct FeedUpdater::Session {
    bool userInitiated = false;
    QPointer<QNetworkReply> reply;
    QByteArray feed;
    std::optional<UpdateFeedItem> item;
    std::shared_ptr<DownloadFile> archive;
    std::uint64_t received = 0;
    bool insecureRedirect = false;
    bool tooLong = false;
    std::optional<QString> writeFailure;  // the download's file refused bytes (a full disk)
};

FeedUpdater::FeedUpdater(Services services, QObject* parent)
    : SoftwareUpdater(parent), services_(std::move(services)), network_(std::make_unique<QNetworkAccessManager>()) {
    // Under this policy a redirect waits until redirectAllowed is emitted, which get does for
    // secure addresses only.
    network_->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    if (services_.proxy) network_->setProxy(*services_.proxy);
    timer_.setSingleShot(true);
    // The single-shot timer is idle again when this runs, so scheduleChecks can start it anew, now
    // with checkInterval.
    connect(&timer_, &QTimer::timeout, this, [this] {
        checkInBackground();
        scheduleChecks();
    });
    connect(&services_.defaults, &UserDefaults::writeFailed, this, &FeedUpdater::followStoredSetting);
}

// Clearing the callback waits for a call under way, so the writer's thread cannot reach a
// destroyed updater. The abort comes while the members still exist, since it may run the finished
// handler.
FeedUpdater::~FeedUpdater() {
    if (session_ && session_->archive) session_->archive->setRoomMade(nullptr);
    if (session_ && session_->reply) session_->reply->abort();
}

void FeedUpdater::start() {
    if (started_) return;
    started_ = true;
    QDir().mkpath(services_.downloadFolder);
    QFile::setPermissions(services_.downloadFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    emit canCheckForUpdatesChanged();
    if (automaticallyChecksForUpdates()) {
        timer_.start(services_.firstCheckDelay);
    }
}

bool FeedUpdater::automaticallyChecksForUpdates() const {
    return services_.defaults.boolValue(automaticChecksKey).value_or(false);
}

// False when the store refuses the value, with nothing signalled or rescheduled. A write that
// fails only later comes back through followStoredSetting.
bool FeedUpdater::setAutomaticallyChecksForUpdates(bool on) {
    if (!services_.defaults.set(automaticChecksKey, on)) return false;
    scheduleChecks();
    emit automaticallyChecksForUpdatesChanged();
    return true;
}

bool FeedUpdater::automaticallyDownloadsUpdates() const {
    return services_.defaults.boolValue(automaticDownloadsKey).value_or(false);
}

bool FeedUpdater::setAutomaticallyDownloadsUpdates(bool on) {
    if (!services_.defaults.set(automaticDownloadsKey, on)) return false;
    emit automaticallyDownloadsUpdatesChanged();
    return true;
}

void FeedUpdater::followStoredSetting(const QString& key) {
    // The settings read the stored value again by now.
    if (key == QLatin1String(automaticChecksKey)) {
        scheduleChecks();
        emit automaticallyChecksForUpdatesChanged();
        emit automaticChecksNotStored();
    } else if (key == QLatin1String(automaticDownloadsKey)) {
        emit automaticallyDownloadsUpdatesChanged();
        emit automaticDownloadsNotStored();
    }
}

// A running timer is left alone, so switching the setting on twice does not push the next check
// back. After switching it off and on again the full checkInterval runs, not firstCheckDelay.
void FeedUpdater::scheduleChecks() {
    if (!started_ || !automaticallyChecksForUpdates()) {
        timer_.stop();
    } else if (!timer_.isActive()) {
        timer_.start(services_.checkInterval);
    }
}

void FeedUpdater::checkForUpdates() { begin(true); }

void FeedUpdater::checkInBackground() { begin(false); }

void FeedUpdater::begin(bool userInitiated) {
    if (!canCheckForUpdates()) return;
    session_ = std::make_unique<Session>();
    session_->userInitiated = userInitiated;
    emit canCheckForUpdatesChanged();
    QNetworkReply* reply = get(services_.configuration.feedURL);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        session_->feed += reply->readAll();
        // Measured after each piece, so that a feed that never ends is cut off instead of filling
        // memory. abort may run feedArrived before it returns and so drop the session: nothing
        // here uses it afterwards.
        if (std::size_t(session_->feed.size()) > maximumFeedLength) {
            session_->tooLong = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, &FeedUpdater::feedArrived);
}

QNetworkReply* FeedUpdater::get(const QUrl& url) {
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(5);
    // Sixty seconds without any progress end the transfer; a slow one that keeps moving goes on.
    request.setTransferTimeout(60000);
    if (!services_.extraCACertificates.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(services_.extraCACertificates);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = network_->get(request);
    session_->reply = reply;
    // Every hop stays on HTTPS: a redirect to anything else ends the check.
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        if (isSecureUpdateAddress(target.toString(QUrl::FullyEncoded).toStdString())) {
            emit reply->redirectAllowed();
        } else {
            session_->insecureRedirect = true;
            reply->abort();
        }
    });
    return reply;
}

void FeedUpdater::feedArrived() {
    QNetworkReply* reply = session_->reply;
    reply->deleteLater();
    if (session_->insecureRedirect) return fail("feed redirected away from https");
    if (session_->tooLong) return fail("feed too long");
    if (reply->error() != QNetworkReply::NoError) return fail("feed: " + reply->errorString().toStdString());
    session_->feed += reply->readAll();
    auto item = parseUpdateFeed(std::string_view(session_->feed.constData(), std::size_t(session_->feed.size())));
    if (!item) return fail("feed: " + item.error().message);
    if (item->version <= services_.currentVersion) {
        if (session_->userInitiated) services_.driver.showUpToDate(QString::fromStdString(services_.currentVersion.text()));
        return finish();
    }
    session_->item = std::move(*item);
    downloadArchive();
}

void FeedUpdater::downloadArchive() {
    const QString name = QStringLiteral("Hushtally-%1.tar").arg(QString::fromStdString(session_->item->version.text()));
    session_->archive = DownloadFile::create(QDir(services_.downloadFolder).filePath(name), downloadChunkBytes);
    if (!session_->archive) return fail("cannot write the download");
    QNetworkReply* reply = get(QUrl(QString::fromStdString(session_->item->url), QUrl::StrictMode));
    // The network thread stops reading while this much waits: a window held up for a moment would
    // otherwise find hundreds of megabytes waiting, and hand them all on in one turn of its loop.
    reply->setReadBufferSize(downloadChunkBytes);
    // The writer calls this while it holds the file's lock, and readDownload takes that lock
    // through failure and hasRoom, so a direct call would deadlock as well as run on the wrong
    // thread. Queued, it runs on the updater's thread.
    session_->archive->setRoomMade(
        [this] { QMetaObject::invokeMethod(this, &FeedUpdater::readDownload, Qt::QueuedConnection); });
    connect(reply, &QNetworkReply::readyRead, this, &FeedUpdater::readDownload);
    connect(reply, &QNetworkReply::finished, this, &FeedUpdater::archiveArrived);
}

// Hands what has arrived to the file while it has room: the rest waits in the reply, whose full
// buffer holds the network back until the file makes room again.
void FeedUpdater::readDownload() {
    // A queued call may come after the check has ended. Once the reply is finished, archiveArrived
    // takes the rest itself.
    if (!session_ || !session_->archive || !session_->reply || session_->reply->isFinished()) return;
    QNetworkReply* reply = session_->reply;
    if (auto failed = session_->archive->failure()) {
        session_->writeFailure = std::move(failed);
        reply->abort();
        return;
    }
    if (!session_->archive->hasRoom()) return;
    QByteArray chunk = session_->archive->spareBuffer();
    chunk.resize(reply->bytesAvailable());
    // The buffer is sized first to what is available, then cut to what was read; a read error, -1,
    // becomes an empty chunk.
    chunk.resize(std::max<qint64>(reply->read(chunk.data(), chunk.size()), 0));
    session_->received += std::uint64_t(chunk.size());
    // Checked before the chunk is handed on, so that no chunk takes the file beyond the feed's
    // length: at 2900000 of 3000000 bytes, a chunk of 200000 makes 3100000 and ends the download,
    // itself unwritten.
    if (session_->received > session_->item->length) {
        session_->tooLong = true;
        reply->abort();
        return;
    }
    session_->archive->append(std::move(chunk));
}

void FeedUpdater::archiveArrived() {
    QNetworkReply* reply = session_->reply;
    reply->deleteLater();
    session_->archive->setRoomMade(nullptr);
    if (!session_->writeFailure) session_->writeFailure = session_->archive->failure();
    if (session_->insecureRedirect) return fail("download redirected away from https");
    if (session_->writeFailure) return writeFailed(*session_->writeFailure);
    if (session_->tooLong) return fail("archive longer than the feed says");
    if (reply->error() != QNetworkReply::NoError) return fail("download: " + reply->errorString().toStdString());
    QByteArray rest = reply->readAll();
    session_->received += std::uint64_t(rest.size());
    // Up to a full read buffer may still have been in the reply. The sum has to match exactly: of
    // 5000000 bytes, 4200000 handed on and a rest of 800000 pass, while a rest of 799999 fails.
    if (session_->received != session_->item->length) return fail("archive length differs from the feed");
    session_->archive->append(std::move(rest));
    // Checking the signature of half a gigabyte takes a while: on a worker, the window going on. The
    // worker first waits for the file's last writes.
    if (session_->userInitiated) {
        services_.driver.showActivity(QString::fromStdString(session_->item->version.text()), UpdateActivity::verifying);
    }
    // The work shares ownership of the archive, so the file and its thread outlive an updater
    // destroyed meanwhile. It has three outcomes: an error when a write failed, false when the
    // signature check fails, true when it holds.
    inBackground(*this,
                 [archive = session_->archive, signature = session_->item->signature,
                  key = services_.configuration.publicKey]() noexcept -> std::expected<bool, QString> {
                     if (auto failed = archive->finish()) return std::unexpected(std::move(*failed));
                     return verifiedArchive(archive->path(), signature, key);
                 },
                 [this](const std::expected<bool, QString>& verdict) { archiveVerified(verdict); });
}

void FeedUpdater::writeFailed(const QString& reason) { fail("cannot write the download: " + reason.toStdString()); }

// True when the user started the check, or when automatic downloads are off and an offer has to be
// accepted. The setting is read at each call, not kept from the start of the check.
bool FeedUpdater::userWaits() const { return session_->userInitiated || !automaticallyDownloadsUpdates(); }

void FeedUpdater::archiveVerified(const std::expected<bool, QString>& verdict) {
    if (!session_) return;
    services_.driver.hideActivity();
    if (!verdict) return writeFailed(verdict.error());
    if (!*verdict) return fail("archive signature is not valid");
    if (!session_->userInitiated && automaticallyDownloadsUpdates()) return install();
    // The answer may come long after this returns, when the updater is gone or the session over.
    // Until then the session and the downloaded file stay; a refusal has finish remove both.
    QPointer<FeedUpdater> self(this);
    services_.driver.offerUpdate(QString::fromStdString(session_->item->version.text()), [self](bool accepted) {
        if (!self || !self->session_) return;
        if (accepted) {
            self->install();
        } else {
            self->finish();
        }
    });
}

void FeedUpdater::install() {
    // Here the user asked for the check or accepted the offer.
    if (userWaits()) services_.driver.showActivity(QString::fromStdString(session_->item->version.text()), UpdateActivity::installing);
    inBackground(*this,
                 [path = session_->archive->path(), version = session_->item->version,
                  layout = services_.layout]() noexcept { return installedArchive(path, version, layout); },
                 [this](const std::expected<void, std::string>& result) { installed(result); });
}

void FeedUpdater::installed(const std::expected<void, std::string>& result) {
    if (!session_) return;
    services_.driver.hideActivity();
    if (!result) return fail(result.error());
    qCInfo(logPlatform, "Installed version %s for the next start", session_->item->version.text().c_str());
    if (userWaits()) services_.driver.showInstalled(QString::fromStdString(session_->item->version.text()));
    finish();
}

void FeedUpdater::fail(const std::string& reason) {
    qCWarning(logPlatform, "Update check failed: %s", reason.c_str());
    // Copied first, because finish drops the session. The driver is told only when the check is
    // over, and without the reason, which goes to the log alone.
    const bool userInitiated = session_->userInitiated;
    finish();
    if (userInitiated) services_.driver.showFailure();
}

void FeedUpdater::finish() {
    if (session_->archive) {
        session_->archive->setRoomMade(nullptr);
        // Only the name goes here: a writer still at work keeps its open file until the archive's
        // last owner lets it go.
        discardDownload(session_->archive->path());
    }
    // Dropped before the signal, so that a listener finds no session left.
    session_.reset();
    emit canCheckForUpdatesChanged();
}

}  // namespace hushtally

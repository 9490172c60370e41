#include "platform/update/FeedUpdater.h"

#include "platform/Logging.h"
#include "platform/UserDefaults.h"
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

namespace hushtally {

namespace {

// Writes all of `bytes`; the file system's reason when it takes less (a full disk). A write that
// takes only part reports nothing, the next one the reason.
std::optional<QString> writeFailure(QFile& file, const QByteArray& bytes) {
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 result = file.write(bytes.constData() + written, bytes.size() - written);
        if (result <= 0) return file.errorString();
        written += result;
    }
    return std::nullopt;
}

// The most of a download read and written in one turn of the window's event loop.
constexpr qint64 downloadChunkBytes = 1 << 20;

// Runs `work` on the global pool and hands its result to `deliver` on `owner`'s thread, through a
// watcher the owner owns: a destroyed updater receives nothing. `work` must not throw.
template <class Work, class Deliver>
void inBackground(QObject& owner, Work work, Deliver deliver) {
    using Result = std::invoke_result_t<Work&>;
    auto* watcher = new QFutureWatcher<Result>(&owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, deliver = std::move(deliver)]() mutable {
        watcher->deleteLater();
        if (watcher->future().resultCount() > 0) deliver(watcher->future().takeResult());
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

// The downloaded archive's bytes, mapped read-only, for one step on a worker.
template <class Use>
auto withMappedArchive(const QString& path, Use use) -> std::invoke_result_t<Use&, std::span<const std::byte>> {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return use(std::span<const std::byte>());
    const uchar* mapped = file.map(0, file.size());
    if (!mapped) return use(std::span<const std::byte>());
    return use(std::span<const std::byte>(reinterpret_cast<const std::byte*>(mapped), std::size_t(file.size())));
}

bool verifiedArchive(const QString& path, const Bytes& signature, const Bytes& publicKey) noexcept {
    try {
        return withMappedArchive(path, [&](std::span<const std::byte> bytes) {
            return !bytes.empty() && verifyEd25519(bytes, signature, publicKey);
        });
    } catch (...) {
        return false;
    }
}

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

struct FeedUpdater::Session {
    bool userInitiated = false;
    QPointer<QNetworkReply> reply;
    QByteArray feed;
    std::optional<UpdateFeedItem> item;
    std::unique_ptr<QFile> archive;
    std::uint64_t received = 0;
    bool insecureRedirect = false;
    bool tooLong = false;
    std::optional<QString> writeFailure;  // the download's file refused bytes (a full disk)
};

FeedUpdater::FeedUpdater(Services services, QObject* parent)
    : SoftwareUpdater(parent), services_(std::move(services)), network_(std::make_unique<QNetworkAccessManager>()) {
    network_->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    if (services_.proxy) network_->setProxy(*services_.proxy);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        checkInBackground();
        scheduleChecks();
    });
}

FeedUpdater::~FeedUpdater() {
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

void FeedUpdater::setAutomaticallyChecksForUpdates(bool on) {
    if (!services_.defaults.set(automaticChecksKey, on)) qCWarning(logPlatform, "Could not store the update setting");
    scheduleChecks();
    emit automaticallyChecksForUpdatesChanged();
}

bool FeedUpdater::automaticallyDownloadsUpdates() const {
    return services_.defaults.boolValue(automaticDownloadsKey).value_or(false);
}

void FeedUpdater::setAutomaticallyDownloadsUpdates(bool on) {
    if (!services_.defaults.set(automaticDownloadsKey, on)) qCWarning(logPlatform, "Could not store the update setting");
    emit automaticallyDownloadsUpdatesChanged();
}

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
    session_->archive = std::make_unique<QFile>(QDir(services_.downloadFolder).filePath(name));
    // Unbuffered, so that every chunk's write reports its own failure.
    if (!session_->archive->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        return fail("cannot write the download");
    }
    session_->archive->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QNetworkReply* reply = get(QUrl(QString::fromStdString(session_->item->url), QUrl::StrictMode));
    // The network thread stops reading while this much waits: a window held up for a moment would
    // otherwise find hundreds of megabytes waiting, and write them all in one turn of its loop.
    reply->setReadBufferSize(downloadChunkBytes);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        const QByteArray chunk = reply->readAll();
        session_->received += std::uint64_t(chunk.size());
        if (session_->received > session_->item->length) {
            session_->tooLong = true;
            reply->abort();
            return;
        }
        session_->writeFailure = writeFailure(*session_->archive, chunk);
        if (session_->writeFailure) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, &FeedUpdater::archiveArrived);
}

void FeedUpdater::archiveArrived() {
    QNetworkReply* reply = session_->reply;
    reply->deleteLater();
    if (session_->insecureRedirect) return fail("download redirected away from https");
    if (session_->writeFailure) return fail("cannot write the download: " + session_->writeFailure->toStdString());
    if (session_->tooLong) return fail("archive longer than the feed says");
    if (reply->error() != QNetworkReply::NoError) return fail("download: " + reply->errorString().toStdString());
    const QByteArray rest = reply->readAll();
    session_->received += std::uint64_t(rest.size());
    if (session_->received != session_->item->length) return fail("archive length differs from the feed");
    if (const auto failed = writeFailure(*session_->archive, rest)) return fail("cannot write the download: " + failed->toStdString());
    session_->archive->close();
    // Checking the signature of half a gigabyte takes a while: on a worker, the window going on.
    if (session_->userInitiated) {
        services_.driver.showActivity(QString::fromStdString(session_->item->version.text()), UpdateActivity::verifying);
    }
    inBackground(*this,
                 [path = session_->archive->fileName(), signature = session_->item->signature,
                  key = services_.configuration.publicKey]() noexcept { return verifiedArchive(path, signature, key); },
                 [this](bool valid) { archiveVerified(valid); });
}

bool FeedUpdater::userWaits() const { return session_->userInitiated || !automaticallyDownloadsUpdates(); }

void FeedUpdater::archiveVerified(bool valid) {
    if (!session_) return;
    services_.driver.hideActivity();
    if (!valid) return fail("archive signature is not valid");
    if (!session_->userInitiated && automaticallyDownloadsUpdates()) return install();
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
                 [path = session_->archive->fileName(), version = session_->item->version,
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
    const bool userInitiated = session_->userInitiated;
    finish();
    if (userInitiated) services_.driver.showFailure();
}

void FeedUpdater::finish() {
    if (session_->archive) {
        session_->archive->close();
        session_->archive->remove();
    }
    session_.reset();
    emit canCheckForUpdatesChanged();
}

}  // namespace hushtally

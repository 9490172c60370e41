/*
 * Downloads over HTTP with a limit per host, a size cap, two time limits and a say in each
 * redirect. get() starts a job or queues it behind others for its host; start() sends the request
 * and ties the reply's signals to the job. Whatever ends a started download comes through the
 * reply's finished signal into finish(), which frees the slot, starts the next waiting job and
 * then reports. The counts and queues have no lock, so all calls belong on the object's own
 * thread.
 */
#include "artwork/ArtworkDownloads.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>

namespace hushtally {
namespace {

// Cookies would let a picture server follow the user across downloads: none are kept or sent.
class RefusingCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

ArtworkDownloadError failure(ArtworkDownloadError::Kind kind, QString detail) {
    return ArtworkDownloadError{kind, detail.toStdString()};
}

// Connection, proxy and protocol errors (a body cut short among them) fail the download; content and
// server errors are answers with a status, judged by the caller.
bool isTransportError(QNetworkReply::NetworkError error) {
    // Relies on QNetworkReply numbering its errors in groups: HostNotFoundError (3) falls in the
    // first range, while ContentNotFoundError (203) lies between the two and is left to the
    // caller.
    const int code = static_cast<int>(error);
    return (code >= QNetworkReply::ConnectionRefusedError && code <= QNetworkReply::UnknownProxyError) ||
           (code >= QNetworkReply::ProtocolUnknownError && code <= QNetworkReply::ProtocolFailure);
}

}  // namespace

// The state of one download, shared by the handlers of its reply; they keep it alive until the
// reply is destroyed. reply and deadline stay null while the job waits.
struct ArtworkDownloads::Job {
    QUrl address;
    QString host;
    ArtworkRedirects redirects;
    std::size_t maxBodyBytes = 0;
    std::function<void(ArtworkDownloadResult)> done;
    QNetworkReply* reply = nullptr;
    QTimer* deadline = nullptr;
    QByteArray body;
    // Set when this side aborted the reply, so the abort is reported for what it was.
    std::optional<ArtworkDownloadError> abortReason;
    bool finished = false;
};

ArtworkDownloads::ArtworkDownloads(ArtworkDownloadSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), manager_(new QNetworkAccessManager(this)) {
    // The manager takes ownership of the jar.
    manager_->setCookieJar(new RefusingCookieJar(manager_));
    manager_->setCache(nullptr);
    manager_->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    if (settings_.proxy) manager_->setProxy(*settings_.proxy);
}

// Downloads still running or waiting end silently: their callbacks are not called.
ArtworkDownloads::~ArtworkDownloads() {
    // Callbacks must not run into a half-destroyed owner.
    for (auto& [host, queue] : waiting_) queue.clear();
    for (QNetworkReply* reply : findChildren<QNetworkReply*>()) reply->disconnect(this);
}

void ArtworkDownloads::get(const QUrl& address, ArtworkRedirects redirects, std::size_t maxBodyBytes,
                           std::function<void(ArtworkDownloadResult)> done) {
    auto job = std::make_shared<Job>(Job{address, address.host(QUrl::FullyEncoded), std::move(redirects), maxBodyBytes,
                                         std::move(done)});
    // With maxPerHost 2, a third download for the same host waits here, while one for another host
    // starts at once.
    if (running_[job->host] >= settings_.maxPerHost) {
        waiting_[job->host].push_back(std::move(job));
        return;
    }
    start(std::move(job));
}

std::size_t ArtworkDownloads::runningFor(const QString& host) const {
    const auto found = running_.find(host);
    return found == running_.end() ? 0 : found->second;
}

void ArtworkDownloads::start(std::shared_ptr<Job> job) {
    // Records the highest number ever running at once for a single host, not the sum over hosts.
    mostRunning_ = std::max(mostRunning_, ++running_[job->host]);

    QNetworkRequest request(job->address);
    // This limit concerns a transfer that stands still; the deadline below bounds the whole
    // download, however steadily it trickles.
    request.setTransferTimeout(static_cast<int>(settings_.idleTimeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!settings_.extraCACertificates.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(settings_.extraCACertificates);
        request.setSslConfiguration(tls);
    }

    QNetworkReply* reply = manager_->get(request);
    job->reply = reply;
    const auto abortWith = [job](ArtworkDownloadError reason) {
        // The first reason stands. It must be stored before abort(), which emits finished, whose
        // handler reads it.
        if (job->finished || job->abortReason) return;
        job->abortReason = std::move(reason);
        job->reply->abort();
    };

    // Owned by the reply, so it cannot outlive it. It starts with the request, so time spent
    // waiting in the queue does not count, while redirects use up the same allowance.
    job->deadline = new QTimer(reply);
    job->deadline->setSingleShot(true);
    connect(job->deadline, &QTimer::timeout, reply, [abortWith] {
        abortWith(failure(ArtworkDownloadError::Kind::timedOut, QStringLiteral("the download took too long")));
    });
    job->deadline->start(settings_.totalTimeout);

    connect(reply, &QNetworkReply::redirected, this, [job, abortWith](const QUrl& proposed) {
        if (job->redirects.decide(proposed) == ArtworkRedirects::Decision::follow) {
            // Anything read from the redirecting answer is dropped, so that the body holds the
            // final answer alone. Under this redirect policy the reply goes on only after
            // redirectAllowed.
            job->body.clear();
            emit job->reply->redirectAllowed();
        } else {
            abortWith(failure(ArtworkDownloadError::Kind::redirectRefused,
                              QStringLiteral("redirect refused: ") + proposed.toString(QUrl::FullyEncoded)));
        }
    });
    // A body announced too large is refused before a byte of it is read.
    connect(reply, &QNetworkReply::metaDataChanged, this, [job, abortWith] {
        const QVariant length = job->reply->header(QNetworkRequest::ContentLengthHeader);
        const int status = job->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The length announced by a redirect belongs to a body that is thrown away, so it is not
        // judged.
        const bool redirect = status >= 300 && status < 400;
        if (!redirect && length.isValid() && length.toULongLong() > job->maxBodyBytes) {
            abortWith(failure(ArtworkDownloadError::Kind::tooLarge, QStringLiteral("announced body too large")));
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [job, abortWith] {
        if (job->abortReason) return;
        // Reads at most one byte past the cap, enough to tell a full body from one too large: with
        // a cap of 10 and 8 bytes held, room is 3, and reaching 11 refuses it. The body never
        // exceeds the cap on entry, since that sets abortReason, so the subtraction cannot wrap.
        const std::size_t room = job->maxBodyBytes + 1 - static_cast<std::size_t>(job->body.size());
        job->body += job->reply->read(static_cast<qint64>(room));
        if (static_cast<std::size_t>(job->body.size()) > job->maxBodyBytes) {
            abortWith(failure(ArtworkDownloadError::Kind::tooLarge, QStringLiteral("body too large")));
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, job] {
        job->deadline->stop();
        // Must come before the error check: an abort from this side also shows as
        // OperationCanceledError and would be reported as a timeout.
        if (job->abortReason) {
            finish(job, std::unexpected(*job->abortReason));
            return;
        }
        const auto error = job->reply->error();
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
            // Only the idle limit cancels without this side's word.
            finish(job, std::unexpected(failure(ArtworkDownloadError::Kind::timedOut, job->reply->errorString())));
            return;
        }
        const int status = job->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Status 0 means that no HTTP answer arrived.
        if (status == 0 || isTransportError(error)) {
            finish(job, std::unexpected(failure(ArtworkDownloadError::Kind::transport, job->reply->errorString())));
            return;
        }
        // Picks up bytes still buffered in the reply, under the same cap.
        job->body += job->reply->read(static_cast<qint64>(job->maxBodyBytes + 1 - static_cast<std::size_t>(job->body.size())));
        if (static_cast<std::size_t>(job->body.size()) > job->maxBodyBytes) {
            finish(job, std::unexpected(failure(ArtworkDownloadError::Kind::tooLarge, QStringLiteral("body too large"))));
            return;
        }
        finish(job, ArtworkResponse{status, job->reply->url(),
                                    job->reply->rawHeader("Content-Type"), std::move(job->body)});
    });
}

// The slot is freed before the next job is started, or that job would find the host full. The
// callback is moved out and run last, so a get() made inside it sees settled counts and queues
// behind jobs already waiting. A second call for the same job does nothing.
void ArtworkDownloads::finish(const std::shared_ptr<Job>& job, ArtworkDownloadResult result) {
    if (job->finished) return;
    job->finished = true;
    // Deferred, because this runs inside a signal of that reply.
    job->reply->deleteLater();
    --running_[job->host];
    auto done = std::move(job->done);
    startNextFor(job->host);
    done(std::move(result));
}

// Starts at most one job, the oldest, to match the one slot that finish() frees.
void ArtworkDownloads::startNextFor(const QString& host) {
    auto& queue = waiting_[host];
    if (queue.empty() || running_[host] >= settings_.maxPerHost) return;
    auto next = std::move(queue.front());
    queue.pop_front();
    start(std::move(next));
}

}  // namespace hushtally

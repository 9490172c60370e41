#pragma once

#include "artwork/ArtworkRedirects.h"

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QSslCertificate>
#include <QUrl>

#include <chrono>
#include <cstddef>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;

namespace hushtally {

// The largest bodies read: a picture and the catalog. A longer body is stopped when it goes past.
inline constexpr std::size_t maxImageBodyBytes = 8'388'608;
inline constexpr std::size_t maxCatalogBodyBytes = 524'288;

struct ArtworkDownloadSettings {
    // Without a byte for this long a request fails; a whole download, redirects included, may take
    // at most `totalTimeout`.
    std::chrono::milliseconds idleTimeout{12'000};
    std::chrono::milliseconds totalTimeout{25'000};
    // At most this many downloads run at once against one host; the others wait their turn.
    std::size_t maxPerHost = 2;
    // Tests reach their servers through a proxy and trust their own authority besides the system's.
    std::optional<QNetworkProxy> proxy;
    QList<QSslCertificate> extraCACertificates;
};

// Why a download gave no response. Every kind is a failure of the download alike; the kinds say why,
// for tests and for the log.
struct ArtworkDownloadError {
    enum class Kind {
        transport,        // connection, TLS or protocol failure
        timedOut,         // idle or total time exceeded
        redirectRefused,  // a redirect outside the address rules
        tooLarge,         // the body (announced or received) exceeds the cap
    };
    Kind kind = Kind::transport;
    std::string detail;

    friend bool operator==(const ArtworkDownloadError&, const ArtworkDownloadError&) = default;
};

// What came back; the caller checks status, final address and content type with its own rules.
struct ArtworkResponse {
    int status = 0;
    QUrl finalURL;
    QByteArray contentType;
    QByteArray body;
};

using ArtworkDownloadResult = std::expected<ArtworkResponse, ArtworkDownloadError>;

// The one network session of the artwork code: no cookies sent or kept, no HTTP cache, every redirect
// judged by the download's own `ArtworkRedirects`, bodies capped while they stream, idle and total
// time limits, and a queue that keeps at most two downloads per host in flight. Lives on the main
// thread; results arrive there.
class ArtworkDownloads : public QObject {
    Q_OBJECT
public:
    explicit ArtworkDownloads(ArtworkDownloadSettings settings = {}, QObject* parent = nullptr);
    ~ArtworkDownloads() override;

    // Loads the address (queued behind the host's running downloads) and calls `done` once, on this
    // object's thread, unless this object is destroyed first.
    void get(const QUrl& address, ArtworkRedirects redirects, std::size_t maxBodyBytes,
             std::function<void(ArtworkDownloadResult)> done);

    // Downloads running now against the host (QUrl's lower-case form), and the most there ever were.
    std::size_t runningFor(const QString& host) const;
    std::size_t mostRunningAtOnce() const { return mostRunning_; }

private:
    struct Job;
    void start(std::shared_ptr<Job> job);
    void finish(const std::shared_ptr<Job>& job, ArtworkDownloadResult result);
    void startNextFor(const QString& host);

    ArtworkDownloadSettings settings_;
    QNetworkAccessManager* manager_;
    std::map<QString, std::size_t> running_;
    std::map<QString, std::deque<std::shared_ptr<Job>>> waiting_;
    std::size_t mostRunning_ = 0;
};

}  // namespace hushtally

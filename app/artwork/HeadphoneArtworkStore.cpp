#include "artwork/HeadphoneArtworkStore.h"

#include "artwork/ArtworkDownloads.h"
#include "artwork/ArtworkRedirects.h"
#include "artwork/ArtworkResponseChecks.h"
#include "platform/Files.h"

#include <QFile>

namespace hushtally {
namespace {

const QString catalogFileName = QStringLiteral("catalog.json");

std::optional<QByteArray> fileBytes(const QString& path, std::size_t limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // One byte past the limit is enough for the catalog check to refuse it.
    return file.read(static_cast<qint64>(limit) + 1);
}

std::string_view viewOf(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

}  // namespace

HeadphoneArtworkCatalog HeadphoneArtworkStore::shippedCatalog() {
    const auto bytes = fileBytes(QStringLiteral(":/artwork/HeadphoneArtworkCatalog.json"), HeadphoneArtworkCatalog::maxByteCount);
    if (!bytes) return HeadphoneArtworkCatalog::empty();
    return HeadphoneArtworkCatalog::decode(viewOf(*bytes), std::nullopt).value_or(HeadphoneArtworkCatalog::empty());
}

std::optional<std::string> HeadphoneArtworkStore::configuredCatalogURL() {
    constexpr std::string_view configured = HUSHTALLY_ARTWORK_CATALOG_URL;
    return configured.empty() ? std::nullopt : std::optional<std::string>(configured);
}

HeadphoneArtworkStore::HeadphoneArtworkStore(Configuration configuration, ArtworkDownloads& downloads)
    : downloads_(downloads),
      directory_(std::move(configuration.directory)),
      now_(std::move(configuration.now)),
      hosts_(configuration.hosts) {
    if (configuration.catalogURL && isSafeURL(*configuration.catalogURL)) {
        catalogURL_ = QUrl(QString::fromStdString(*configuration.catalogURL), QUrl::StrictMode);
    }
    HeadphoneArtworkCatalog inForce = std::move(configuration.shippedCatalog);
    // A cached copy wins only when it passes today's checks and is newer; it is never removed here.
    if (const auto file = catalogFile()) {
        if (const auto bytes = fileBytes(*file, HeadphoneArtworkCatalog::maxByteCount)) {
            const auto host = catalogHost();
            auto cached = HeadphoneArtworkCatalog::decode(viewOf(*bytes), host, *hosts_);
            if (cached && cached->version > inForce.version) inForce = std::move(*cached);
        }
    }
    install(std::move(inForce));
}

HeadphoneArtworkStore::~HeadphoneArtworkStore() { *alive_ = false; }

std::optional<std::string> HeadphoneArtworkStore::catalogHost() const {
    if (!catalogURL_) return std::nullopt;
    return catalogURL_->host(QUrl::FullyEncoded).toStdString();
}

std::optional<QString> HeadphoneArtworkStore::catalogFile() const {
    if (!directory_) return std::nullopt;
    return *directory_ + QLatin1Char('/') + catalogFileName;
}

void HeadphoneArtworkStore::install(HeadphoneArtworkCatalog catalog) {
    catalog_ = std::make_shared<const ArtworkCatalogIndex>(std::move(catalog));
}

void HeadphoneArtworkStore::refreshCatalog(std::function<void(bool)> done) {
    if (!catalogURL_ || now_() < catalogRefreshAfter_) {
        done(false);
        return;
    }
    // Set before the download: overlapping calls and failures wait as well.
    catalogRefreshAfter_ = now_() + retryAfterAttemptSeconds;
    const std::int64_t versionInForce = catalog_->catalog().version;
    downloads_.get(*catalogURL_, ArtworkRedirects(catalogURL_, std::nullopt, *hosts_), maxCatalogBodyBytes,
                   [this, alive = std::weak_ptr<bool>(alive_), versionInForce,
                    done = std::move(done)](ArtworkDownloadResult result) {
                       if (alive.expired()) return;
                       if (!result || !ArtworkResponseChecks::isCatalog(*result, *catalogURL_)) {
                           done(false);
                           return;
                       }
                       const auto host = catalogHost();
                       auto fetched = HeadphoneArtworkCatalog::decode(viewOf(result->body), host, *hosts_);
                       if (!fetched || fetched->version <= versionInForce) {
                           done(false);
                           return;
                       }
                       // Kept as received; a failed write costs only the copy for the next start.
                       if (const auto file = catalogFile()) static_cast<void>(Files::writeAtomically(*file, result->body, FileProtection::ordinary));
                       install(std::move(*fetched));
                       catalogRefreshAfter_ = now_() + refreshAfterSuccessSeconds;
                       done(true);
                   });
}

}  // namespace hushtally

/*
 * Keeps one catalog in force and hands out product pictures from memory, disk or the network. The
 * catalog starts as the shipped one and gives way only to a cached or downloaded copy with a
 * greater version. A picture request looks in memory, then in the cache folder, then downloads,
 * and callers who ask for the same address meanwhile share one task. File reading, decoding and
 * conversion go through runForOwner with copied values; the catalog, the memory cache and the task
 * lists are changed only in the callbacks and methods of the store.
 */
#include "artwork/HeadphoneArtworkStore.h"

#include "artwork/ArtworkBackground.h"
#include "artwork/ArtworkDownloads.h"
#include "artwork/ArtworkImageDecoder.h"
#include "artwork/ArtworkRedirects.h"
#include "artwork/ArtworkResponseChecks.h"
#include "artwork/HeadphoneCutout.h"
#include "platform/Files.h"

#include <QFile>

namespace hushtally {
namespace {

const QString catalogFileName = QStringLiteral("catalog.json");

// The view does not own the bytes; the array must outlive it.
std::string_view viewOf(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

// The copy of the catalog kept in the cache folder, when it passes today's checks; never removed here.
std::optional<HeadphoneArtworkCatalog> cachedCatalog(const std::optional<QString>& file,
                                                     const std::optional<std::string>& host,
                                                     const ArtworkImageHosts& hosts) {
    if (!file) return std::nullopt;
    const auto bytes = Files::readWholeFile(*file, HeadphoneArtworkCatalog::maxByteCount);
    if (!bytes) return std::nullopt;
    return HeadphoneArtworkCatalog::decode(*bytes, host, hosts);
}

// Background work hands back a value, never an exception: a picture that ran out of memory (or
// failed in any other way) is no picture.
template <class Work>
std::optional<QImage> guarded(Work work) noexcept {
    try {
        return work();
    } catch (...) {
        return std::nullopt;
    }
}

// Ends one shared task: the entry goes before the waiters run, so a waiter may start the next task.
void answerWaiters(std::map<std::string, std::vector<HeadphoneArtworkStore::ImageDone>>& tasks,
                   const std::string& address, const std::optional<QImage>& picture) {
    const auto entry = tasks.find(address);
    if (entry == tasks.end()) return;
    // Erasing the entry destroys its list, so the list is moved out first. A waiter that asks for
    // the same address again then joins a new entry, not the list being walked.
    auto waiters = std::move(entry->second);
    tasks.erase(entry);
    for (auto& waiter : waiters) waiter(picture);
}

}  // namespace

HeadphoneArtworkCatalog HeadphoneArtworkStore::shippedCatalog() {
    // Built into the program: a resource, which only Qt's files can read.
    QFile file(QStringLiteral(":/artwork/HeadphoneArtworkCatalog.json"));
    // The empty catalog has version 0, so any valid cached or downloaded copy, which has at least
    // 1, replaces it.
    if (!file.open(QIODevice::ReadOnly)) return HeadphoneArtworkCatalog::empty();
    // One byte past the limit is enough for the catalog check to refuse it.
    const QByteArray bytes = file.read(static_cast<qint64>(HeadphoneArtworkCatalog::maxByteCount) + 1);
    // No catalog host is given, so the shipped picture addresses must pass the image rule without
    // one.
    return HeadphoneArtworkCatalog::decode(viewOf(bytes), std::nullopt).value_or(HeadphoneArtworkCatalog::empty());
}

std::optional<std::string> HeadphoneArtworkStore::configuredCatalogURL() {
    constexpr std::string_view configured = HUSHTALLY_ARTWORK_CATALOG_URL;
    return configured.empty() ? std::nullopt : std::optional<std::string>(configured);
}

HeadphoneArtworkStore::HeadphoneArtworkStore(Configuration configuration, ArtworkDownloads& downloads)
    : downloads_(downloads),
      directory_(std::move(configuration.directory)),
      now_(std::move(configuration.now)),
      hosts_(configuration.hosts),
      toArtwork_(std::move(configuration.toArtwork)),
      onDownload_(std::move(configuration.onDownload)) {
    // A missing or refused address leaves the store without a catalog address: refreshCatalog then
    // answers false at once, and catalogHost gives none to the checks.
    if (configuration.catalogURL && isSafeURL(*configuration.catalogURL)) {
        catalogURL_ = QUrl(QString::fromStdString(*configuration.catalogURL), QUrl::StrictMode);
    }
    HeadphoneArtworkCatalog inForce = std::move(configuration.shippedCatalog);
    // The shipped catalog serves from the start and the cached copy may replace it later. The
    // return keeps the file from being read again below.
    if (configuration.readsCachedCatalogInBackground) {
        install(std::move(inForce));
        readCachedCatalogInBackground();
        return;
    }
    // On equal versions the shipped catalog stays. The file and host come from members set above,
    // so this cannot move before them.
    if (auto cached = cachedCatalog(catalogFile(), catalogHost(), *hosts_); cached && cached->version > inForce.version) {
        inForce = std::move(*cached);
    }
    install(std::move(inForce));
}

void HeadphoneArtworkStore::readCachedCatalogInBackground() {
    // The worker gets the file, host and hosts by value and does not touch the store. No index,
    // whether the copy is absent, refused or failed, leaves the catalog in force as it is.
    runForOwner(
        *receiver_,
        [file = catalogFile(), host = catalogHost(), hosts = hosts_]() noexcept -> std::shared_ptr<const ArtworkCatalogIndex> {
            try {
                auto cached = cachedCatalog(file, host, *hosts);
                return cached ? std::make_shared<const ArtworkCatalogIndex>(std::move(*cached)) : nullptr;
            } catch (...) {
                return nullptr;
            }
        },
        [this](std::shared_ptr<const ArtworkCatalogIndex> index) {
            // A refresh may have put a newer one in force meanwhile.
            if (index && index->catalog().version > catalog_->catalog().version) catalog_ = std::move(index);
        });
}

HeadphoneArtworkStore::~HeadphoneArtworkStore() { *alive_ = false; }

std::optional<std::string> HeadphoneArtworkStore::catalogHost() const {
    if (!catalogURL_) return std::nullopt;
    // The fully encoded form gives an international host name in ASCII.
    return catalogURL_->host(QUrl::FullyEncoded).toStdString();
}

std::optional<QString> HeadphoneArtworkStore::catalogFile() const {
    if (!directory_) return std::nullopt;
    return *directory_ + QLatin1Char('/') + catalogFileName;
}

void HeadphoneArtworkStore::install(HeadphoneArtworkCatalog catalog) {
    // The index is immutable and replaced as a whole, so whoever still holds the old pointer keeps
    // reading a consistent one. Versions are not compared here; the caller has to do that.
    catalog_ = std::make_shared<const ArtworkCatalogIndex>(std::move(catalog));
}

// The callback gets true only when a newer catalog was put in force. It can run before this method
// returns, when there is no address or the wait is not over.
void HeadphoneArtworkStore::refreshCatalog(std::function<void(bool)> done) {
    if (!catalogURL_ || now_() < catalogRefreshAfter_) {
        done(false);
        return;
    }
    // Set before the download: overlapping calls and failures wait as well.
    catalogRefreshAfter_ = now_() + retryAfterAttemptSeconds;
    // Copied so that the worker can compare versions without reading the store's catalog.
    const std::int64_t versionInForce = catalog_->catalog().version;
    downloads_.get(*catalogURL_, ArtworkRedirects(catalogURL_, std::nullopt, *hosts_), maxCatalogBodyBytes,
                   [this, alive = std::weak_ptr<bool>(alive_), versionInForce,
                    done = std::move(done)](ArtworkDownloadResult result) {
                       // The download can end after the store is gone, so this comes before any
                       // member is touched. The callback is not run in that case.
                       if (alive.expired()) return;
                       if (!result || !ArtworkResponseChecks::isCatalog(*result, *catalogURL_)) {
                           done(false);
                           return;
                       }
                       decodeFetched(std::move(result->body), versionInForce, std::move(done));
                   });
}

void HeadphoneArtworkStore::decodeFetched(QByteArray body, std::int64_t versionInForce, std::function<void(bool)> done) {
    // Decoding, checking and indexing a catalog of up to half a megabyte, and keeping its copy, run on
    // a worker: the window only swaps the index in.
    runForOwner(
        *receiver_,
        [body = std::move(body), host = catalogHost(), hosts = hosts_, file = catalogFile(),
         versionInForce]() noexcept -> std::shared_ptr<const ArtworkCatalogIndex> {
            try {
                auto fetched = HeadphoneArtworkCatalog::decode(viewOf(body), host, *hosts);
                // A catalog that is not newer ends here, before the file is written, so it does
                // not overwrite the cached copy.
                if (!fetched || fetched->version <= versionInForce) return nullptr;
                // Kept as received; a failed write costs only the copy for the next start.
                if (file) static_cast<void>(Files::writeAtomically(*file, body, FileProtection::ordinary));
                return std::make_shared<const ArtworkCatalogIndex>(std::move(*fetched));
            } catch (...) {
                return nullptr;
            }
        },
        [this, done = std::move(done)](std::shared_ptr<const ArtworkCatalogIndex> index) {
            // Compared again because the cached copy may have come into force meanwhile: with 3 in
            // force at the start, 5 downloaded and 6 read from the cache, 6 stays.
            if (!index || index->catalog().version <= catalog_->catalog().version) {
                done(false);
                return;
            }
            catalog_ = std::move(index);
            // Replaces the wait that refreshCatalog set for the attempt; after a failure that one
            // stays.
            catalogRefreshAfter_ = now_() + refreshAfterSuccessSeconds;
            done(true);
        });
}

// Looks in memory only and starts no reading or download.
std::optional<QImage> HeadphoneArtworkStore::cachedImage(const HeadphoneArtworkCatalog::Product& product) {
    return images_.find(product.imageURL);
}

// With a version this names the file of the finished cutout, without one that of the plain
// picture. There is none without a cache folder.
std::optional<QString> HeadphoneArtworkStore::cacheFileURL(std::string_view address, std::optional<int> version) const {
    if (!directory_) return std::nullopt;
    return ArtworkCacheFiles::filePath(*directory_, address, version);
}

std::optional<QImage> HeadphoneArtworkStore::decodeImage(const QByteArray& bytes) {
    return ArtworkImageDecoder::decode(bytes, ArtworkImageDecoder::pictureSide);
}

void HeadphoneArtworkStore::image(const HeadphoneArtworkCatalog::Product& product, ImageDone done) {
    const std::string& address = product.imageURL;
    if (auto held = images_.find(address)) {
        done(std::move(held));
        return;
    }
    auto [task, fresh] = tasks_.try_emplace(address);
    // Queued before any work starts, because diskImage can answer at once and would then find no
    // one waiting. If the entry existed already, the running task answers this caller too.
    task->second.push_back(std::move(done));
    if (!fresh) return;
    // The address is captured as a copy, since the product need not outlive this call.
    diskImage(address, [this, address](std::optional<QImage> picture) {
        if (picture) {
            finishImage(address, std::move(picture));
            return;
        }
        // The disk comes first: a finished picture is used even when its address is no longer allowed.
        const auto host = catalogHost();
        if (!isAllowedImageURL(address, host, *hosts_)) {
            finishImage(address, std::nullopt);
            return;
        }
        // After a failed download the address is answered with no picture until its wait is over,
        // without using the network.
        const auto found = retryAfter_.find(address);
        if (found != retryAfter_.end() && now_() < found->second) {
            finishImage(address, std::nullopt);
            return;
        }
        download(address);
    });
}

// Has its own task list, because a request from image waits in one list for the disk read in the
// other under the same address.
void HeadphoneArtworkStore::diskImage(const std::string& address, ImageDone done) {
    if (auto held = images_.find(address)) {
        done(std::move(held));
        return;
    }
    const auto cutoutFile = cacheFileURL(address, HeadphoneCutout::version);
    // Without a cache folder there is nothing to read, and image goes on to the address checks and
    // the download.
    if (!cutoutFile) {
        done(std::nullopt);
        return;
    }
    auto [task, fresh] = cacheTasks_.try_emplace(address);
    task->second.push_back(std::move(done));
    if (!fresh) return;
    runForOwner(
        *receiver_,
        [cutoutFile = *cutoutFile, plainFile = cacheFileURL(address, std::nullopt), toArtwork = toArtwork_] {
            return guarded([&] { return ArtworkCacheFiles::readCachedFiles(cutoutFile, plainFile, toArtwork); });
        },
        [this, address](std::optional<QImage> picture) {
            // What the waiters get is the picture that the memory cache returns, not necessarily
            // the one just read.
            if (picture) picture = images_.insertIfAbsent(address, *picture);
            answerWaiters(cacheTasks_, address, picture);
        });
}

// Relies on image having checked the address and the retry wait. While the store lives, each
// outcome ends in finishImage, or the waiters would stay queued and later requests for the address
// would only join them.
void HeadphoneArtworkStore::download(const std::string& address) {
    // Taken once, so that redirects and the final response are checked against the same host.
    const auto host = catalogHost();
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    downloads_.get(url, ArtworkRedirects(std::nullopt, host, *hosts_), maxImageBodyBytes,
                   [this, alive = std::weak_ptr<bool>(alive_), address, host](ArtworkDownloadResult result) {
                       if (alive.expired()) return;
                       if (!result || !ArtworkResponseChecks::isPicture(*result, host, *hosts_)) {
                           downloadFailed(address);
                           return;
                       }
                       // Decoding and cutting out take long: off the main thread.
                       runForOwner(
                           *receiver_,
                           [body = std::move(result->body), toArtwork = toArtwork_,
                            destination = cacheFileURL(address, HeadphoneCutout::version)] {
                               return guarded([&]() -> std::optional<QImage> {
                                   const auto picture = decodeImage(body);
                                   // A body that cannot be decoded counts as a failed download and
                                   // starts the retry wait.
                                   if (!picture) return std::nullopt;
                                   return ArtworkCacheFiles::convert(*picture, toArtwork, destination);
                               });
                           },
                           [this, address](std::optional<QImage> artwork) {
                               if (!artwork) {
                                   downloadFailed(address);
                                   return;
                               }
                               // The wait is cleared and the picture put in memory before
                               // onDownload_ and the waiters run, so code they call already meets
                               // the new state.
                               retryAfter_.erase(address);
                               const QImage held = images_.insertIfAbsent(address, *artwork);
                               if (onDownload_) onDownload_();
                               finishImage(address, held);
                           });
                   });
}

void HeadphoneArtworkStore::downloadFailed(const std::string& address) {
    // Set before the waiters are answered: their task is gone by then, so one that asks again from
    // its callback would otherwise start the next download at once.
    retryAfter_[address] = now_() + imageRetrySeconds;
    finishImage(address, std::nullopt);
}

void HeadphoneArtworkStore::finishImage(const std::string& address, std::optional<QImage> picture) {
    answerWaiters(tasks_, address, picture);
}

}  // namespace hushtally

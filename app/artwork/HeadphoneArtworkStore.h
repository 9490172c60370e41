#pragma once

#include "artwork/ArtworkCacheFiles.h"
#include "artwork/ArtworkCatalogIndex.h"
#include "artwork/ArtworkImageCache.h"
#include "artwork/ArtworkImageHosts.h"
#include "base/Date.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally {

class ArtworkDownloads;

// The headphone artwork store: the catalog in force (with its index and matcher), where it comes from
// and how it is refreshed; and the pictures the catalog names, from memory, from the disk cache or by
// a guarded download. One instance, owned by the composition root, used on the main thread. Every
// remote address it fetches from, redirects included, obeys the two address rules below.
class HeadphoneArtworkStore {
public:
    // Refreshes are attempted at most this often: after any attempt, and after a successful one.
    static constexpr double retryAfterAttemptSeconds = 300;
    static constexpr double refreshAfterSuccessSeconds = 86'400;
    // A failed picture download is not tried again for this long.
    static constexpr double imageRetrySeconds = 60;

    using ImageDone = std::function<void(std::optional<QImage>)>;

    struct Configuration {
        HeadphoneArtworkCatalog shippedCatalog;  // the catalog built in (empty when none shipped)
        std::optional<QString> directory;        // the cache folder; none: nothing read or written
        std::optional<std::string> catalogURL;   // kept only when it is a safe address
        std::function<Date()> now;
        const ArtworkImageHosts* hosts = &ArtworkImageHosts::shipped();
        // Trims or cuts out a downloaded picture, off the main thread (`HeadphoneCutout::artwork` in the
        // application); none keeps it as decoded.
        ArtworkCacheFiles::ToArtwork toArtwork;
        // Called on the main thread after each successful picture download.
        std::function<void()> onDownload;
        // The cached copy of the catalog read, decoded and indexed on a worker: until it is in force
        // the shipped catalog is. Without this the constructor reads it before returning.
        bool readsCachedCatalogInBackground = false;
    };

    HeadphoneArtworkStore(Configuration configuration, ArtworkDownloads& downloads);
    ~HeadphoneArtworkStore();
    HeadphoneArtworkStore(const HeadphoneArtworkStore&) = delete;
    HeadphoneArtworkStore& operator=(const HeadphoneArtworkStore&) = delete;

    // The catalog built into the application (":/artwork/HeadphoneArtworkCatalog.json", judged without
    // a catalog host), or the empty catalog when there is none or it is rejected.
    static HeadphoneArtworkCatalog shippedCatalog();
    // The catalog address the build was configured with, if any.
    static std::optional<std::string> configuredCatalogURL();

    // The catalog in force with its index and matcher; replaced whole by a refresh.
    std::shared_ptr<const ArtworkCatalogIndex> catalog() const { return catalog_; }
    const std::optional<QUrl>& catalogURL() const { return catalogURL_; }
    // The catalog address's host in QUrl's lower-case ASCII form: the host the image rule trusts.
    std::optional<std::string> catalogHost() const;

    // Fetches a newer catalog when one may be asked for now; `done(true)` once one is installed,
    // `done(false)` in every other case (at once when no attempt is due). A fetched catalog is kept
    // as received in "catalog.json" of the cache folder.
    void refreshCatalog(std::function<void(bool)> done);

    // The safe-address rule, over the address text exactly as written: scheme "https" as written (not
    // "HTTPS"), a host, no user information at all (not even an empty "@"), no port (not even 443 or
    // an empty one) and no fragment (not even an empty "#"). Text that does not parse strictly is no
    // address. Queries and paths are free. Callable from any thread.
    [[nodiscard]] static bool isSafeURL(std::string_view address);

    // The image-address rule: a safe address on the catalog's own host (its lower-case ASCII form, as
    // QUrl gives it), or on a host of the table under one of its prefixes, or on the marker's host with
    // the marker in the first path component. The path is judged as every server reads it alike: it
    // is refused when it holds an empty segment, a "." or ".." segment with parameters, an encoded
    // "/" or "\", a double encoding, a control character or bytes that are not UTF-8. Callable from
    // any thread.
    [[nodiscard]] static bool isAllowedImageURL(std::string_view address, std::optional<std::string_view> catalogHost,
                                                const ArtworkImageHosts& hosts = ArtworkImageHosts::shipped());

    // The product's picture if memory holds it; never loads anything. Views use it to draw at once.
    [[nodiscard]] std::optional<QImage> cachedImage(const HeadphoneArtworkCatalog::Product& product);
    // The product's picture from memory (answered at once), the disk cache or a download; none covers
    // every failure. All requests for one address share one task, and all get the picture held in
    // memory. A failed download blocks new downloads of the address for `imageRetrySeconds`.
    void image(const HeadphoneArtworkCatalog::Product& product, ImageDone done);
    // The disk file of a picture address: the finished artwork with a version, the plain file without
    // one; none without a cache folder.
    [[nodiscard]] std::optional<QString> cacheFileURL(std::string_view address, std::optional<int> version) const;
    // Bytes to a picture of at most the catalog picture size; none when they are no image.
    [[nodiscard]] static std::optional<QImage> decodeImage(const QByteArray& bytes);

private:
    void diskImage(const std::string& address, ImageDone done);
    void download(const std::string& address);
    void downloadFailed(const std::string& address);
    void finishImage(const std::string& address, std::optional<QImage> picture);
    void install(HeadphoneArtworkCatalog catalog);
    void readCachedCatalogInBackground();
    void decodeFetched(QByteArray body, std::int64_t versionInForce, std::function<void(bool)> done);
    std::optional<QString> catalogFile() const;

    ArtworkDownloads& downloads_;
    std::optional<QString> directory_;
    std::optional<QUrl> catalogURL_;
    std::function<Date()> now_;
    const ArtworkImageHosts* hosts_;
    std::shared_ptr<const ArtworkCatalogIndex> catalog_;
    Date catalogRefreshAfter_ = Date::distantPast();
    ArtworkCacheFiles::ToArtwork toArtwork_;
    std::function<void()> onDownload_;
    ArtworkImageCache images_;
    // The waiters of the one task per address, whole and of its disk stage; an entry lives until the
    // task's last step on the main thread.
    std::map<std::string, std::vector<ImageDone>> tasks_;
    std::map<std::string, std::vector<ImageDone>> cacheTasks_;
    std::map<std::string, Date> retryAfter_;
    // Owns the watchers of background work: destroyed with the store, they deliver nothing.
    std::unique_ptr<QObject> receiver_ = std::make_unique<QObject>();
    // Download answers that arrive after the store is gone are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace hushtally

/*
 * Judges a finished download by its status, its final address and, for a picture, its media type.
 * The address is tested in fully encoded form with the same HeadphoneArtworkStore rules that
 * ArtworkRedirects applies to a proposed redirect.
 */
#include "artwork/ArtworkResponseChecks.h"

#include "artwork/HeadphoneArtworkStore.h"

namespace hushtally::ArtworkResponseChecks {
namespace {

constexpr int ok = 200;

std::string finalAddress(const ArtworkResponse& response) {
    return response.finalURL.toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace

bool isPicture(const ArtworkResponse& response, std::optional<std::string_view> catalogHost,
               const ArtworkImageHosts& hosts) {
    // Exactly 200 passes; a 206 or the 3xx left by a refused redirect fails.
    if (response.status != ok || response.finalURL.isEmpty()) return false;
    if (!HeadphoneArtworkStore::isAllowedImageURL(finalAddress(response), catalogHost, hosts)) return false;
    const qsizetype parameters = response.contentType.indexOf(';');
    // Parameters are cut off first: "image/png; q=1" becomes "image/png". A missing type fails the
    // prefix test.
    const QByteArray mediaType =
        (parameters < 0 ? response.contentType : response.contentType.first(parameters)).trimmed();
    return mediaType.startsWith("image/");
}

bool isCatalog(const ArtworkResponse& response, const QUrl& catalogURL) {
    if (response.status != ok || response.finalURL.isEmpty()) return false;
    return HeadphoneArtworkStore::isSafeURL(finalAddress(response)) &&
           response.finalURL.host(QUrl::FullyEncoded) == catalogURL.host(QUrl::FullyEncoded);
}

}  // namespace hushtally::ArtworkResponseChecks

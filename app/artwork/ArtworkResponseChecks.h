#pragma once

#include "artwork/ArtworkDownloads.h"
#include "artwork/ArtworkImageHosts.h"

#include <QUrl>

#include <optional>
#include <string_view>

// What a finished download must be before its body is used. The body is already capped by the session.
namespace hushtally::ArtworkResponseChecks {

// A picture: status 200, a final address that is still an allowed picture address, and a media type
// (before any ";") that begins with "image/" as written. The body's bytes decide the format later; the
// type only refuses pages and documents.
[[nodiscard]] bool isPicture(const ArtworkResponse& response, std::optional<std::string_view> catalogHost,
                             const ArtworkImageHosts& hosts = ArtworkImageHosts::shipped());

// The catalog: status 200 and a final address that is safe and on the catalog address's own host.
[[nodiscard]] bool isCatalog(const ArtworkResponse& response, const QUrl& catalogURL);

}  // namespace hushtally::ArtworkResponseChecks

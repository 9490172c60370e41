/*
 * Decides which addresses may be fetched as pictures. An address is judged twice, first as written
 * text and then as a strictly parsed QUrl, because parsing drops details the text still shows.
 * What passes is accepted at once when its host is the catalog's; on other hosts the path is
 * reduced to its confined form and must hold the host's marker in its first component or begin
 * with one of the host's prefixes.
 */
#include "artwork/HeadphoneArtworkStore.h"

#include "artwork/ArtworkAddressPath.h"
#include "base/Text.h"

#include <QUrl>

#include <string>

namespace hushtally {
namespace {

constexpr std::string_view requiredStart = "https://";

// The authority as written: from after "https://" up to the first "/", "?" or "#".
std::string_view writtenAuthority(std::string_view address) {
    const std::string_view rest = address.substr(requiredStart.size());
    return rest.substr(0, rest.find_first_of("/?#"));
}

// Any ":" after the host is a port, an empty one too ("host:"); an address literal keeps its colons
// inside brackets.
bool hasWrittenPort(std::string_view authority) {
    // For "[::1]:443" the search starts at the "]", so only the colon after it counts; "[::1]"
    // alone has no port. A bracket that is never closed counts as a port, which gets the address
    // refused.
    std::size_t hostEnd = 0;
    if (authority.starts_with('[')) {
        hostEnd = authority.find(']');
        if (hostEnd == std::string_view::npos) return true;
    }
    return authority.find(':', hostEnd) != std::string_view::npos;
}

std::optional<QUrl> strictlyParsed(std::string_view address) {
    if (!Text::isValidUtf8(address)) return std::nullopt;
    QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

// QUrl forgets an empty user ("https://@host/") and an empty port ("https://host:/"), and lower-cases
// the scheme, so those are judged on the text itself.
std::optional<QUrl> safeAddress(std::string_view address) {
    if (!address.starts_with(requiredStart)) return std::nullopt;
    const std::string_view authority = writtenAuthority(address);
    if (authority.find('@') != std::string_view::npos || hasWrittenPort(authority)) return std::nullopt;
    auto url = strictlyParsed(address);
    if (!url || url->scheme() != QLatin1String("https") || url->host().isEmpty() || !url->userName().isEmpty() ||
        !url->password().isEmpty() || url->port() != -1 || url->hasFragment()) {
        return std::nullopt;
    }
    return url;
}

// With the marker "img", "/shop-img/a.png" matches but "/a/img/b.png" does not, as only the text
// up to the second "/" is searched.
bool firstComponentHoldsMarker(std::string_view path, std::string_view marker) {
    const std::size_t start = path.find_first_not_of('/');
    if (start == std::string_view::npos) return false;
    const std::string_view rest = path.substr(start);
    return rest.substr(0, rest.find('/')).find(marker) != std::string_view::npos;
}

}  // namespace

bool HeadphoneArtworkStore::isSafeURL(std::string_view address) { return safeAddress(address).has_value(); }

bool HeadphoneArtworkStore::isAllowedImageURL(std::string_view address, std::optional<std::string_view> catalogHost,
                                              const ArtworkImageHosts& hosts) {
    const auto url = safeAddress(address);
    if (!url) return false;
    // The fully encoded host is lower-case ASCII, so the catalog host and the table's hosts match
    // only when written in that form.
    const std::string host = url->host(QUrl::FullyEncoded).toStdString();
    if (catalogHost && *catalogHost == host) return true;
    const auto path = ArtworkAddressPath::confinedPath(url->path(QUrl::FullyEncoded).toStdString());
    if (!path) return false;
    if (hosts.marker() && hosts.marker()->host == host && firstComponentHoldsMarker(*path, hosts.marker()->text)) {
        return true;
    }
    const auto* prefixes = hosts.prefixes(host);
    if (prefixes == nullptr) return false;
    // Since confinedPath drops one trailing "/", an address of just "/img/" arrives as "/img" and
    // does not match the prefix "/img/".
    return std::ranges::any_of(*prefixes, [&](const std::string& prefix) { return path->starts_with(prefix); });
}

}  // namespace hushtally

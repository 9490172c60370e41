#pragma once

#include "artwork/ArtworkImageHosts.h"

#include <optional>
#include <string_view>

namespace hushtally {

// The headphone artwork store: the catalog in use, its pictures and their downloads. Every remote
// address it fetches from, redirects included, obeys the two address rules below.
class HeadphoneArtworkStore {
public:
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
};

}  // namespace hushtally

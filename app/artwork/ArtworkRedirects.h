#pragma once

#include "artwork/ArtworkImageHosts.h"

#include <QUrl>

#include <optional>
#include <string>

namespace hushtally {

// Whether a download follows a redirect. Each download carries one: the catalog download its
// catalog address, a picture download the catalog host (the lower-case ASCII host of the configured
// catalog address), when there is one. A refused redirect leaves the download with its 3xx response,
// which then fails like any other.
class ArtworkRedirects {
public:
    enum class Decision { follow, refuse };

    // There is no download without both settings; the table is the shipped one outside tests.
    ArtworkRedirects(std::optional<QUrl> catalogURL, std::optional<std::string> imageHost,
                     const ArtworkImageHosts& hosts = ArtworkImageHosts::shipped());

    // A picture may move only to an allowed picture address; the catalog only to a safe address on its
    // own host. A proposal without an address (empty or invalid) is refused.
    [[nodiscard]] Decision decide(const QUrl& proposed) const;

private:
    std::optional<QUrl> catalogURL_;
    std::optional<std::string> imageHost_;
    const ArtworkImageHosts* hosts_;
};

}  // namespace hushtally

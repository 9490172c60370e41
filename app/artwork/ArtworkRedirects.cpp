#include "artwork/ArtworkRedirects.h"

#include "artwork/HeadphoneArtworkStore.h"

namespace hushtally {

ArtworkRedirects::ArtworkRedirects(std::optional<QUrl> catalogURL, std::optional<std::string> imageHost,
                                   const ArtworkImageHosts& hosts)
    : catalogURL_(std::move(catalogURL)), imageHost_(std::move(imageHost)), hosts_(&hosts) {}

ArtworkRedirects::Decision ArtworkRedirects::decide(const QUrl& proposed) const {
    if (proposed.isEmpty() || !proposed.isValid()) return Decision::refuse;
    // The rules read written text; the proposal is judged in the form in which it would be requested.
    const std::string address = proposed.toString(QUrl::FullyEncoded).toStdString();
    bool allowed = false;
    if (catalogURL_) {
        // Both hosts are QUrl's lower-case ASCII forms: equal text means the same name.
        allowed = HeadphoneArtworkStore::isSafeURL(address) &&
                  proposed.host(QUrl::FullyEncoded) == catalogURL_->host(QUrl::FullyEncoded);
    } else {
        allowed = HeadphoneArtworkStore::isAllowedImageURL(address, imageHost_, *hosts_);
    }
    return allowed ? Decision::follow : Decision::refuse;
}

}  // namespace hushtally

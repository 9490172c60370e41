/*
 * Turns the build's macros into a checked updater configuration. fromBuild collects the optional
 * feed address and key, and updaterConfiguration hands them on after checking both, or returns
 * none.
 */
#include "platform/update/UpdaterConfiguration.h"

#include "platform/update/UpdateFeed.h"

namespace hushtally {

UpdaterBundleInfo UpdaterBundleInfo::fromBuild() {
    UpdaterBundleInfo info;
#ifdef HUSHTALLY_UPDATE_FEED_URL
    // An empty macro counts as not given, so the field stays unset.
    if (std::string_view(HUSHTALLY_UPDATE_FEED_URL).size() > 0) info.feedURL = HUSHTALLY_UPDATE_FEED_URL;
#endif
#ifdef HUSHTALLY_UPDATE_PUBLIC_ED_KEY
    if (std::string_view(HUSHTALLY_UPDATE_PUBLIC_ED_KEY).size() > 0) info.publicEDKey = HUSHTALLY_UPDATE_PUBLIC_ED_KEY;
#endif
    return info;
}

// A version text that does not parse becomes version 0, so callers still get a version to compare.
UpdateVersion programVersion() { return UpdateVersion::parsed(HUSHTALLY_VERSION).value_or(UpdateVersion{{0}}); }

bool isSecureUpdateAddress(const std::string& text) {
    // The scheme as written: "HTTPS://host" parses, and QUrl would report it as "https".
    if (!text.starts_with("https://")) return false;
    // Strict mode rejects malformed text instead of repairing it, as QUrl's tolerant mode would.
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

std::optional<UpdaterConfiguration> updaterConfiguration(bool isDemo, const UpdaterBundleInfo& info) {
    if (isDemo || !info.feedURL || !info.publicEDKey) return std::nullopt;
    if (!isSecureUpdateAddress(*info.feedURL)) return std::nullopt;
    auto key = Base64::decoded(*info.publicEDKey);
    if (!key || key->size() != ed25519PublicKeyLength) return std::nullopt;
    return UpdaterConfiguration{QUrl(QString::fromStdString(*info.feedURL), QUrl::StrictMode), std::move(*key)};
}

}  // namespace hushtally

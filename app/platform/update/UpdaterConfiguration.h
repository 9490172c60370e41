#pragma once

#include "base/Base64.h"

#include <QUrl>

#include <optional>
#include <string>

namespace hushtally {

// The two values the update function is built with: the feed address ("SUFeedURL") and the Base64
// text of the Ed25519 public key that signs the archives ("SUPublicEDKey"). Both are set when the
// program is packaged; a build without them has no update function.
struct UpdaterBundleInfo {
    std::optional<std::string> feedURL;
    std::optional<std::string> publicEDKey;

    // The values given to the build (HUSHTALLY_UPDATE_FEED_URL, HUSHTALLY_UPDATE_PUBLIC_ED_KEY); none by default.
    static UpdaterBundleInfo fromBuild();
    friend bool operator==(const UpdaterBundleInfo&, const UpdaterBundleInfo&) = default;
};

// What an updater is made with once the bundle values passed every check.
struct UpdaterConfiguration {
    QUrl feedURL;
    Bytes publicKey;  // exactly 32 bytes
    friend bool operator==(const UpdaterConfiguration&, const UpdaterConfiguration&) = default;
};

inline constexpr std::size_t ed25519PublicKeyLength = 32;

// Whether this run offers updates at all: never in a demo run; otherwise only with a feed address
// whose scheme is exactly "https" (as written: QUrl lower-cases schemes) and that has a host, and a
// key that is strict Base64 of exactly 32 bytes. Anything else gives none, silently.
std::optional<UpdaterConfiguration> updaterConfiguration(bool isDemo, const UpdaterBundleInfo& info);

// An address the updater may fetch from: written with the scheme "https" and naming a host.
bool isSecureUpdateAddress(const std::string& text);

}  // namespace hushtally

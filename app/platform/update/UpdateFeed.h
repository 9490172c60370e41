#pragma once

#include "base/Base64.h"

#include <compare>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally {

// A program version: one to four dot-separated decimal numbers ("1.4", "2.0.13").
struct UpdateVersion {
    std::vector<std::uint32_t> parts;

    // Missing trailing parts count as zero ("1.4" equals "1.4.0"); any other text gives none.
    static std::optional<UpdateVersion> parsed(std::string_view text);
    std::string text() const;
    friend std::strong_ordering operator<=>(const UpdateVersion& a, const UpdateVersion& b);
    friend bool operator==(const UpdateVersion& a, const UpdateVersion& b) { return (a <=> b) == 0; }
};

// The update feed: one JSON object naming the newest version, where its archive lies, the archive's
// exact length in bytes and the Base64 Ed25519 signature of the whole archive.
//   {"version": "1.4.0", "url": "https://…/Hushtally-1.4.0.tar", "length": 1234567, "signature": "…"}
struct UpdateFeedItem {
    UpdateVersion version;
    std::string url;
    std::uint64_t length = 0;
    Bytes signature;  // 64 bytes
};

struct UpdateFeedError {
    enum class Kind { invalidJson, badVersion, insecureAddress, badLength, badSignature };
    Kind kind;
    std::string message;
};

inline constexpr std::size_t maximumFeedLength = 64 * 1024;
inline constexpr std::uint64_t maximumArchiveLength = 512ull * 1024 * 1024;
inline constexpr std::size_t ed25519SignatureLength = 64;

// The version of this build.
UpdateVersion programVersion();

[[nodiscard]] std::expected<UpdateFeedItem, UpdateFeedError> parseUpdateFeed(std::string_view text);

}  // namespace hushtally

/*
 * Turns the text of the update feed into an UpdateFeedItem, or into the first error found. The
 * JSON is decoded into plain fields, which are then checked one by one: version, address, length,
 * signature. Of the signature only the encoding and size are checked here, not whether it matches
 * an archive. Versions are parsed and ordered here as well, as lists of numbers.
 */
#include "platform/update/UpdateFeed.h"

#include "base/Json.h"
#include "platform/update/UpdaterConfiguration.h"

#include <charconv>

namespace hushtally {

namespace {

// The feed's fields as decoded, before their values are checked. The decoder fills them by
// position, so their order must match the one there.
struct RawFeed {
    std::string version;
    std::string url;
    std::uint64_t length;
    std::string signature;
};

}  // namespace

namespace Json {
template <>
struct Coder<RawFeed> {
    static RawFeed decode(const Reader& reader) {
        return RawFeed{reader.required<std::string>("version"), reader.required<std::string>("url"),
                       reader.required<std::uint64_t>("length"), reader.required<std::string>("signature")};
    }
};
}  // namespace Json

// "1.4." gives none because the part after the last dot is empty, and a fifth part gives none too.
// Leading zeros are accepted: "1.04" equals "1.4".
std::optional<UpdateVersion> UpdateVersion::parsed(std::string_view text) {
    UpdateVersion version;
    while (true) {
        const auto dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        std::uint32_t number = 0;
        // Digits only: no sign, no spaces, at most nine of them.
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string_view::npos) {
            return std::nullopt;
        }
        // Nine digits make at most 999999999, which fits in 32 bits, so the conversion can't fail
        // and its result needs no check.
        std::from_chars(part.data(), part.data() + part.size(), number);
        version.parts.push_back(number);
        if (version.parts.size() > 4) return std::nullopt;
        if (dot == std::string_view::npos) return version;
        text.remove_prefix(dot + 1);
    }
}

std::string UpdateVersion::text() const {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '.';
        out += std::to_string(parts[i]);
    }
    return out;
}

// Compares numbers, not text, so "1.10" is newer than "1.9". The first part that differs decides.
std::strong_ordering operator<=>(const UpdateVersion& a, const UpdateVersion& b) {
    const std::size_t count = std::max(a.parts.size(), b.parts.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t left = i < a.parts.size() ? a.parts[i] : 0;
        const std::uint32_t right = i < b.parts.size() ? b.parts[i] : 0;
        if (left != right) return left <=> right;
    }
    return std::strong_ordering::equal;
}

std::expected<UpdateFeedItem, UpdateFeedError> parseUpdateFeed(std::string_view text) {
    using Kind = UpdateFeedError::Kind;
    // Comes before decoding, so an overlong text never reaches the JSON reader.
    if (text.size() > maximumFeedLength) return std::unexpected(UpdateFeedError{Kind::invalidJson, "feed too long"});
    auto raw = Json::decode<RawFeed>(text);
    if (!raw) return std::unexpected(UpdateFeedError{Kind::invalidJson, raw.error().description()});
    auto version = UpdateVersion::parsed(raw->version);
    if (!version) return std::unexpected(UpdateFeedError{Kind::badVersion, "version \"" + raw->version + "\""});
    if (!isSecureUpdateAddress(raw->url)) {
        return std::unexpected(UpdateFeedError{Kind::insecureAddress, "archive address is not https"});
    }
    if (raw->length == 0 || raw->length > maximumArchiveLength) {
        return std::unexpected(UpdateFeedError{Kind::badLength, "length " + std::to_string(raw->length)});
    }
    auto signature = Base64::decoded(raw->signature);
    if (!signature || signature->size() != ed25519SignatureLength) {
        return std::unexpected(UpdateFeedError{Kind::badSignature, "signature is not 64 Base64 bytes"});
    }
    return UpdateFeedItem{std::move(*version), std::move(raw->url), raw->length, std::move(*signature)};
}

}  // namespace hushtally

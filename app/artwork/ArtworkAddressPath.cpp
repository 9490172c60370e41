#include "artwork/ArtworkAddressPath.h"

#include "base/Text.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <span>
#include <vector>
#include <ranges>

namespace hushtally::ArtworkAddressPath {
namespace {

std::string percentDecoded(std::string_view text) {
    return QByteArray::fromPercentEncoding(QByteArray(text.data(), static_cast<qsizetype>(text.size()))).toStdString();
}

bool containsIgnoringCase(std::string_view text, std::string_view needle) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return !std::ranges::search(text, needle, {}, lower, lower).empty();
}

bool containsAnyEncoded(std::string_view text, std::span<const std::string_view> encodings) {
    return std::ranges::any_of(encodings, [&](std::string_view needle) { return containsIgnoringCase(text, needle); });
}

// "." or "..", also with parameters ("..;x"): a segment that some server resolves as a dot segment.
bool isDotSegment(std::string_view decodedSegment) {
    const std::string_view beforeParameters = decodedSegment.substr(0, decodedSegment.find(';'));
    return beforeParameters == "." || beforeParameters == "..";
}

std::vector<std::string_view> segments(std::string_view path) {
    std::vector<std::string_view> found;
    for (const auto part : path | std::views::split('/')) found.emplace_back(part.begin(), part.end());
    return found;
}

// Readings before resolving: "/img//../x" is "/img/x" here but "/x" where slashes merge first, and
// "/img/..;/x" is "/img/..;/x" → "/img/x" here but "/x" where parameters are stripped first.
bool readsAlikeBeforeResolving(std::string_view encodedPath) {
    if (encodedPath.find("//") != std::string_view::npos) return false;
    return std::ranges::none_of(segments(encodedPath), [](std::string_view segment) {
        const std::string decoded = percentDecoded(segment);
        return decoded.find(';') != std::string::npos && isDotSegment(decoded);
    });
}

bool hasControlCharacter(std::string_view text) {
    return std::ranges::any_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

constexpr std::array<std::string_view, 2> encodedSeparators{"%2f", "%5c"};
constexpr std::array<std::string_view, 3> encodedAfterDecoding{"%2e", "%2f", "%5c"};

}  // namespace

std::string removingDotSegments(std::string_view path) {
    std::string input(path);
    std::string output;
    const auto dropLastOutputSegment = [&] {
        const std::size_t slash = output.rfind('/');
        output.erase(slash == std::string::npos ? 0 : slash);
    };
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.erase(0, 3);
        } else if (input.starts_with("./")) {
            input.erase(0, 2);
        } else if (input.starts_with("/./")) {
            input.erase(0, 2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../")) {
            input.erase(0, 3);
            dropLastOutputSegment();
        } else if (input == "/..") {
            input = "/";
            dropLastOutputSegment();
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            const std::size_t end = input.find('/', input.starts_with('/') ? 1 : 0);
            output.append(input, 0, end);
            input.erase(0, end);
        }
    }
    return output;
}

std::optional<std::string> confinedPath(std::string_view encodedPath) {
    if (!readsAlikeBeforeResolving(encodedPath) || containsAnyEncoded(encodedPath, encodedSeparators) ||
        encodedPath.find('\\') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string path = percentDecoded(removingDotSegments(encodedPath));
    if (!Text::isValidUtf8(path) || hasControlCharacter(path) || containsAnyEncoded(path, encodedAfterDecoding) ||
        std::ranges::any_of(segments(path), isDotSegment)) {
        return std::nullopt;
    }
    if (path.ends_with('/')) path.pop_back();
    return path;
}

}  // namespace hushtally::ArtworkAddressPath

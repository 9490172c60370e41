#include "artwork/ArtworkAddressPath.h"

#include "base/Text.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <span>
#include <ranges>

namespace hushtally::ArtworkAddressPath {
namespace {

std::string percentDecoded(std::string_view text) {
    return QByteArray::fromPercentEncoding(QByteArray(text.data(), static_cast<qsizetype>(text.size()))).toStdString();
}

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether some "%" in the text is followed by one of the encodings' two hex digits ("%2f" matches
// "%2F" too). One pass over the text's "%" signs, whatever the number of encodings.
bool containsAnyEncoded(std::string_view text, std::span<const std::string_view> encodings) {
    for (auto percent = text.find('%'); percent != std::string_view::npos; percent = text.find('%', percent + 1)) {
        if (text.size() - percent < 3) return false;
        const char first = lowered(text[percent + 1]);
        const char second = lowered(text[percent + 2]);
        if (std::ranges::any_of(encodings, [&](std::string_view encoding) {
                return encoding[1] == first && encoding[2] == second;
            })) {
            return true;
        }
    }
    return false;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (lowered(c) >= 'a' && lowered(c) <= 'f'); }

// A "%" without two hex digits after it: decoders differ on it (Qt's reads "%2/" as "/").
bool hasMalformedEncoding(std::string_view text) {
    for (auto percent = text.find('%'); percent != std::string_view::npos; percent = text.find('%', percent + 1)) {
        if (text.size() - percent < 3 || !isHexDigit(text[percent + 1]) || !isHexDigit(text[percent + 2])) return true;
    }
    return false;
}

bool containsAdjacent(std::string_view text, char first, char second) {
    return std::ranges::adjacent_find(text, [&](char a, char b) { return a == first && b == second; }) != text.end();
}

bool isDotSegment(std::string_view decodedSegment) { return decodedSegment == "." || decodedSegment == ".."; }

// Cheaper than looking at each segment: a dot segment starts the path or follows a "/".
bool mayHoldDotSegment(std::string_view path) { return path.starts_with('.') || containsAdjacent(path, '/', '.'); }

bool hasDotSegment(std::string_view path) {
    if (!mayHoldDotSegment(path)) return false;
    for (const auto part : path | std::views::split('/')) {
        if (isDotSegment(std::string_view(part.begin(), part.end()))) return true;
    }
    return false;
}

// "/img//../x" is "/img/x" here but "/x" where slashes merge before dot segments are resolved.
bool mergesSlashes(std::string_view encodedPath) { return containsAdjacent(encodedPath, '/', '/'); }

// A ";" starts parameters that some servers strip from a segment before they serve it: "/evil;x/a.png"
// is "/evil/a.png" there, and "/img/..;/x" is "/x". No picture needs one, so none is read at all,
// encoded ("%3B") or not.
bool hasParameters(std::string_view path) {
    static constexpr std::array<std::string_view, 1> encodedSemicolon{"%3b"};
    return path.find(';') != std::string_view::npos || containsAnyEncoded(path, encodedSemicolon);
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
    if (!mayHoldDotSegment(path)) return std::string(path);
    // A view that only loses its front: each step costs the length it consumes, never the rest.
    std::string_view input = path;
    std::string output;
    output.reserve(path.size());
    const auto dropLastOutputSegment = [&] {
        const std::size_t slash = output.rfind('/');
        output.erase(slash == std::string::npos ? 0 : slash);
    };
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../")) {
            input.remove_prefix(3);
            dropLastOutputSegment();
        } else if (input == "/..") {
            input = "/";
            dropLastOutputSegment();
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            const std::size_t end = std::min(input.find('/', input.starts_with('/') ? 1 : 0), input.size());
            output.append(input.substr(0, end));
            input.remove_prefix(end);
        }
    }
    return output;
}

std::optional<std::string> confinedPath(std::string_view encodedPath) {
    if (mergesSlashes(encodedPath) || hasParameters(encodedPath) || hasMalformedEncoding(encodedPath) ||
        containsAnyEncoded(encodedPath, encodedSeparators) || encodedPath.find('\\') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string path = removingDotSegments(encodedPath);
    if (path.find('%') != std::string::npos) path = percentDecoded(path);
    if (!Text::isValidUtf8(path) || hasControlCharacter(path) || hasParameters(path) ||
        containsAnyEncoded(path, encodedAfterDecoding) || hasDotSegment(path)) {
        return std::nullopt;
    }
    if (path.ends_with('/')) path.pop_back();
    return path;
}

}  // namespace hushtally::ArtworkAddressPath

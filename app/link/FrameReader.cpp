/*
 * Builds a frame in two phases, header then body, from pieces of any size. A caller reads up to
 * wanted() bytes and passes them to append, until wanted() returns 0. A refused length sets
 * failed_ for good, so every later append is an error.
 */
#include "link/FrameReader.h"

#include <algorithm>

namespace hushtally::LocalHistoryLink {

std::size_t FrameReader::wanted() const {
    if (failed_) {
        return 0;
    }
    if (headerHeld_ < headerSize) {
        return headerSize - headerHeld_;
    }
    return std::min<std::size_t>(length_ - body_.size(), readChunkSize);
}

std::expected<std::size_t, LinkError> FrameReader::append(std::span<const char> bytes) {
    if (failed_) {
        return std::unexpected(LinkError::invalidFrame);
    }
    // One call never crosses from header to body: with 3 header bytes held and 10 offered, it
    // takes 1 and the caller offers the rest again.
    const std::size_t taken = std::min(bytes.size(), wanted());
    if (headerHeld_ < headerSize) {
        for (std::size_t i = 0; i < taken; ++i) {
            header_[headerHeld_++] = static_cast<std::uint8_t>(bytes[i]);
        }
        if (headerHeld_ == headerSize) {
            // The bytes 0, 0, 1, 2 give a length of 258.
            length_ = (std::uint32_t{header_[0]} << 24) | (std::uint32_t{header_[1]} << 16) |
                      (std::uint32_t{header_[2]} << 8) | std::uint32_t{header_[3]};
            if (length_ < 1 || length_ > limit_) {
                failed_ = true;
                return std::unexpected(LinkError::invalidFrame);
            }
            body_.reserve(length_);
        }
        return taken;
    }
    body_.append(bytes.data(), taken);
    return taken;
}

std::string frameHeader(std::uint32_t length) {
    return {static_cast<char>(length >> 24), static_cast<char>(length >> 16), static_cast<char>(length >> 8),
            static_cast<char>(length)};
}

}  // namespace hushtally::LocalHistoryLink

#pragma once

#include "link/LocalHistoryLink.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace hushtally::LocalHistoryLink {

// Assembles one frame (a 4-byte big-endian length, then that many body bytes) from the pieces a
// connection hands over. It asks for no byte beyond the frame, so whatever the other side sends
// after it stays in the connection, and it checks the length before any body byte is taken: a length
// of 0 or above the limit is refused without reading or reserving anything for the body.
class FrameReader {
public:
    // `limit` is at least 1.
    explicit FrameReader(std::uint32_t limit) : limit_(limit) {}

    // The most the next read may ask for: the rest of the header, then the smaller of the missing
    // body bytes and the read chunk. 0 once the frame is complete or refused.
    std::size_t wanted() const;

    // Takes at most wanted() of the bytes and returns how many it took. invalidFrame once the header
    // is complete and its length is out of range.
    std::expected<std::size_t, LinkError> append(std::span<const char> bytes);

    bool isComplete() const { return !failed_ && headerHeld_ == headerSize && body_.size() == length_; }
    // The body of a complete frame; the reader is spent afterwards.
    std::string takeBody() { return std::move(body_); }

    static constexpr std::size_t headerSize = 4;

private:
    std::uint32_t limit_;
    std::uint8_t header_[headerSize] = {};
    std::size_t headerHeld_ = 0;
    std::uint32_t length_ = 0;
    bool failed_ = false;
    std::string body_;
};

// The 4-byte big-endian header of a body of `length` bytes.
std::string frameHeader(std::uint32_t length);

}  // namespace hushtally::LocalHistoryLink

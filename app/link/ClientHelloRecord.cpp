#include "link/ClientHelloRecord.h"

namespace hushtally::LocalHistoryLink {

std::optional<std::size_t> clientHelloRecordSize(std::span<const std::uint8_t, recordHeaderSize> header) {
    constexpr std::uint8_t handshake = 22;
    constexpr std::size_t largestContent = 1 << 14;
    const std::size_t length = static_cast<std::size_t>(header[3]) << 8 | header[4];
    if (header[0] != handshake || length == 0 || length > largestContent) return std::nullopt;
    return recordHeaderSize + length;
}

}  // namespace hushtally::LocalHistoryLink

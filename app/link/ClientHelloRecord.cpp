/*
 * Judges a connection's opening bytes without parsing TLS any further. The 5-byte record header
 * alone yields the size to wait for, and 4 more bytes show whether the message inside fills that
 * record exactly.
 */
#include "link/ClientHelloRecord.h"

namespace hushtally::LocalHistoryLink {
namespace {

std::size_t contentLength(std::span<const std::uint8_t, recordHeaderSize> header) {
    return static_cast<std::size_t>(header[3]) << 8 | header[4];
}

}  // namespace

std::optional<std::size_t> clientHelloRecordSize(std::span<const std::uint8_t, recordHeaderSize> header) {
    constexpr std::uint8_t handshake = 22;
    constexpr std::size_t largestContent = 1 << 14;
    const std::size_t length = contentLength(header);
    if (header[0] != handshake || length == 0 || length > largestContent) return std::nullopt;
    return recordHeaderSize + length;
}

bool holdsWholeClientHello(std::span<const std::uint8_t, helloStartSize> start) {
    constexpr std::uint8_t clientHello = 1;
    constexpr std::size_t messageHeaderSize = helloStartSize - recordHeaderSize;
    const auto header = start.first<recordHeaderSize>();
    if (!clientHelloRecordSize(header) || start[recordHeaderSize] != clientHello) return false;
    const std::size_t messageLength = static_cast<std::size_t>(start[6]) << 16 | static_cast<std::size_t>(start[7]) << 8 | start[8];
    // A record with 512 bytes of content must state a message length of 508. A larger one means
    // the hello goes on in another record, a smaller one that something follows it.
    return messageHeaderSize + messageLength == contentLength(header);
}

}  // namespace hushtally::LocalHistoryLink

/*
 * Turns socket and Qt addresses into one byte-string key and back, so that a peer has an equal key
 * whichever form its address came in. The bytes stand highest first, and the length alone tells
 * the two families apart on the way back.
 */
#include "link/PeerAddress.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace hushtally::LocalHistoryLink {
namespace {

constexpr std::size_t v4Size = 4;
constexpr std::size_t v6Size = 16;
// An IPv4 address mapped into IPv6: ::ffff:a.b.c.d.
constexpr char mappedPrefix[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '\xff', '\xff'};

PeerAddress fromV6(const std::uint8_t* bytes) {
    // The length is passed because an address may hold zero bytes, at which a plain C string would
    // end.
    const PeerAddress address(reinterpret_cast<const char*>(bytes), v6Size);
    if (address.starts_with(std::string_view(mappedPrefix, sizeof(mappedPrefix)))) return address.substr(sizeof(mappedPrefix));
    return address;
}

}  // namespace

PeerAddress peerAddressOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address).sin_addr;
        // The system already keeps these bytes in network order, so they are taken as they lie.
        return {reinterpret_cast<const char*>(&in), sizeof(in)};
    }
    if (address.ss_family == AF_INET6) return fromV6(reinterpret_cast<const sockaddr_in6&>(address).sin6_addr.s6_addr);
    return {};
}

PeerAddress peerAddressOf(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);  // mapped ones too
    if (isV4) {
        // Qt gives a number in the machine's own order; the shifts put its highest byte first on
        // any machine: 0x01020304 becomes 01 02 03 04.
        const char bytes[] = {static_cast<char>(v4 >> 24), static_cast<char>(v4 >> 16), static_cast<char>(v4 >> 8),
                              static_cast<char>(v4)};
        return {bytes, v4Size};
    }
    if (address.protocol() != QAbstractSocket::IPv6Protocol) return {};
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    return fromV6(v6.c);
}

QHostAddress hostAddressOf(const PeerAddress& address) {
    if (address.size() == v4Size) {
        // Going through an unsigned byte keeps 0xff from widening to 0xffffffff where char is
        // signed, which would overwrite the higher bytes in the OR below.
        const auto byte = [&](std::size_t i) { return static_cast<quint32>(static_cast<std::uint8_t>(address[i])); };
        return QHostAddress(byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
    }
    if (address.size() != v6Size) return {};
    Q_IPV6ADDR v6{};
    std::memcpy(v6.c, address.data(), v6Size);
    return QHostAddress(v6);
}

}  // namespace hushtally::LocalHistoryLink

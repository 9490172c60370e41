#pragma once

#include <QHostAddress>

#include <string>

struct sockaddr_storage;

namespace hushtally::LocalHistoryLink {

// A peer's address as the listener keys it: the 4 bytes of an IPv4 address (also of one that an IPv6
// socket shows mapped into IPv6), else the 16 of an IPv6 address; empty when there is none.
using PeerAddress = std::string;

[[nodiscard]] PeerAddress peerAddressOf(const sockaddr_storage& address);
[[nodiscard]] PeerAddress peerAddressOf(const QHostAddress& address);
// None (a null address) for bytes that are no address.
[[nodiscard]] QHostAddress hostAddressOf(const PeerAddress& address);

}  // namespace hushtally::LocalHistoryLink

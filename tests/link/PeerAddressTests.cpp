#include "link/PeerAddress.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QHostAddress>
#include <QString>

namespace hushtally {
namespace {

using LocalHistoryLink::hostAddressOf;
using LocalHistoryLink::peerAddressOf;

// The address as accept() gives it on a socket of `family`.
sockaddr_storage accepted(int family, const char* text) {
    sockaddr_storage storage{};
    storage.ss_family = static_cast<sa_family_t>(family);
    if (family == AF_INET) {
        EXPECT_EQ(inet_pton(AF_INET, text, &reinterpret_cast<sockaddr_in&>(storage).sin_addr), 1) << text;
    } else {
        EXPECT_EQ(inet_pton(AF_INET6, text, &reinterpret_cast<sockaddr_in6&>(storage).sin6_addr), 1) << text;
    }
    return storage;
}

// The phone's address is kept from the address Qt reports for its proved connection, and met again
// in the addresses accept() gives the listener: both must key one peer alike, an IPv4 peer seen
// through an IPv6 socket included, or the phone's own places would not be its own.
TEST(PeerAddress, AnAcceptedPeerKeysAsItsKeptAddressDoes) {
    struct Case {
        int family;
        const char* accepted;
        const char* kept;  // as Qt reports it
        std::size_t bytes;
    };
    const Case cases[] = {
        {AF_INET, "192.168.1.20", "192.168.1.20", 4},
        {AF_INET6, "::ffff:192.168.1.20", "192.168.1.20", 4},
        {AF_INET, "192.168.1.20", "::ffff:192.168.1.20", 4},
        {AF_INET6, "fd00::1:20", "fd00::1:20", 16},
        {AF_INET6, "fe80::1", "fe80::1", 16},
    };
    for (const Case& c : cases) {
        const auto key = peerAddressOf(accepted(c.family, c.accepted));
        EXPECT_EQ(key.size(), c.bytes) << c.accepted;
        EXPECT_EQ(key, peerAddressOf(QHostAddress(QString::fromLatin1(c.kept)))) << c.accepted << " / " << c.kept;
        // Kept in the settings as text and read back, it keys the same peer.
        EXPECT_EQ(peerAddressOf(QHostAddress(hostAddressOf(key).toString())), key) << c.accepted;
    }
    // Two peers stay two: an IPv4 peer and the IPv6 address whose last 4 bytes are the same.
    EXPECT_NE(peerAddressOf(accepted(AF_INET, "10.0.0.1")), peerAddressOf(accepted(AF_INET6, "::a00:1")));
}

TEST(PeerAddress, BytesThatAreNoAddressAreNone) {
    sockaddr_storage local{};
    local.ss_family = AF_UNIX;
    EXPECT_TRUE(peerAddressOf(local).empty());
    EXPECT_TRUE(peerAddressOf(QHostAddress()).empty());
    for (const char* bytes : {"", "12345", "123456789012345678"}) {
        EXPECT_TRUE(hostAddressOf(bytes).isNull()) << bytes;
    }
}

}  // namespace
}  // namespace hushtally

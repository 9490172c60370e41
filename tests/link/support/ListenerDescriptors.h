#pragma once

#include <QDir>

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace hushtally::testing {

inline std::vector<int> openDescriptors() {
    const QDir folder(QStringLiteral("/proc/self/fd"));
    std::vector<int> descriptors;
    for (const QString& name : folder.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        descriptors.push_back(name.toInt());
    }
    return descriptors;
}

// The descriptors of sockets on the listener's side: those whose own port is the listener's.
inline long listenerDescriptors(std::uint16_t port) {
    return std::ranges::count_if(openDescriptors(), [port](int descriptor) {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
        return address.ss_family == AF_INET && ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port) == port;
    });
}

}  // namespace hushtally::testing

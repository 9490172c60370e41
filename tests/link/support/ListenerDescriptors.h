#pragma once

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace hushtally::testing {

// The process's open descriptors, each with what it is open on ("socket:[…]", "anon_inode:[eventfd]",
// a path), the listing's own left out.
inline std::map<int, std::string> openDescriptors() {
    std::map<int, std::string> descriptors;
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr) return descriptors;
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        const int descriptor = std::atoi(entry->d_name);
        if (descriptor == own) continue;
        std::array<char, 256> target{};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
        descriptors.emplace(descriptor, length > 0 ? std::string(target.data(), static_cast<std::size_t>(length)) : std::string());
    }
    ::closedir(folder);
    return descriptors;
}

// The descriptors of sockets on the listener's side: those whose own port is the listener's.
inline long listenerDescriptors(std::uint16_t port) {
    return std::ranges::count_if(openDescriptors(), [port](const auto& descriptor) {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        if (::getsockname(descriptor.first, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
        return address.ss_family == AF_INET && ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port) == port;
    });
}

}  // namespace hushtally::testing

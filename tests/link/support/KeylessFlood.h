#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace hushtally::testing {

// Other machines without the key, each with an address of its own: `addresses` addresses of 127/8
// counted up from `firstSource` (the loopback device answers them all, as one machine can own many
// addresses on the LAN). Each address keeps `connections` TCP connections to the listener on
// 127.0.0.1, each opened again at once when it closes. They send nothing; or a TLS record header
// announcing a client hello, then one byte of it a second; or a whole first record with the start of
// a client hello whose rest never comes, so that a handshake begins and waits. With `dropsAfter` the
// flood itself closes
// each connection that long after opening it. It runs on a thread of its own with plain sockets, as
// machines of their own would, and stops by itself after `lasting`, or once it opened
// `openedAtMost` connections, so that a listener it holds captive is let go and the test can tell.
class KeylessFlood {
public:
    enum class Sends { nothing, helloByteBySecond, stalledHello };
    // A whole first record holding the start of a client hello whose rest never comes: a handshake
    // begins and then waits.
    static constexpr std::string_view stalledHello{"\x16\x03\x01\x00\x04\x01\x00\x01\x00", 9};

    struct Shape {
        int addresses = 1;
        int connections = 8;
        Sends sends = Sends::nothing;
        std::optional<std::chrono::milliseconds> dropsAfter;
        std::string firstSource = "127.0.0.2";
        std::chrono::seconds lasting = std::chrono::seconds(60);
        long openedAtMost = -1;  // none

        // How test names show it.
        friend void PrintTo(const Shape& shape, std::ostream* out) {
            constexpr const char* sending[] = {" idle", " trickling", " stalling"};
            *out << shape.addresses << " x " << shape.connections << sending[static_cast<int>(shape.sends)];
            if (shape.dropsAfter) *out << " dropped after " << shape.dropsAfter->count() << " ms";
        }
    };

    KeylessFlood(std::uint16_t port, Shape shape)
        : thread_((roomForConnections(shape.addresses * shape.connections),
                   [this, port, shape](const std::stop_token& stop) { run(stop, port, shape); })) {}

    // Connections opened so far, the first ones included.
    long opened() const { return opened_; }
    // Connections the listener has closed so far.
    long closedByTheListener() const { return closed_; }
    // Until it stopped by itself.
    bool isFlooding() const { return flooding_; }

    // The address of `index` counted up from `first` (127.0.0.2 and 3 give 127.0.0.4).
    static std::string address(const std::string& first, int index) {
        in_addr address{};
        ::inet_pton(AF_INET, first.c_str(), &address);
        address.s_addr = htonl(ntohl(address.s_addr) + static_cast<std::uint32_t>(index));
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address, text, sizeof(text));
        return text;
    }

private:
    using Clock = std::chrono::steady_clock;

    // The flood's sockets are the listener's process's too, where machines of their own would have
    // descriptors of their own: the process may open that many more than its usual limit.
    static void roomForConnections(int connections) {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
        const auto wanted = static_cast<rlim_t>(connections) + 1024;
        if (limit.rlim_cur >= wanted) return;
        limit.rlim_cur = std::min(wanted, limit.rlim_max);
        (void)::setrlimit(RLIMIT_NOFILE, &limit);
    }

    struct Connection {
        int fd = -1;
        std::string source;
        bool headerSent = false;
        Clock::time_point openedAt;
        Clock::time_point lastByte;
    };

    void open(Connection& connection, std::uint16_t port) {
        connection.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connection.headerSent = false;
        connection.openedAt = Clock::now();
        sockaddr_in from{.sin_family = AF_INET};
        ::inet_pton(AF_INET, connection.source.c_str(), &from.sin_addr);
        sockaddr_in to{.sin_family = AF_INET, .sin_port = htons(port)};
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        (void)::bind(connection.fd, reinterpret_cast<sockaddr*>(&from), sizeof(from));
        (void)::connect(connection.fd, reinterpret_cast<sockaddr*>(&to), sizeof(to));
        ++opened_;
    }

    void close(Connection& connection) {
        ::close(connection.fd);
        connection.fd = -1;
    }

    // True when the connection was closed by the other side (or failed).
    static bool ended(const Connection& connection) {
        char byte = 0;
        const auto got = ::recv(connection.fd, &byte, 1, 0);
        return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

    static bool sendAll(int fd, std::string_view bytes) {
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    static void send(Connection& connection, Sends sends, Clock::time_point now) {
        using namespace std::string_view_literals;
        // A header announcing a client hello of 512 bytes.
        constexpr auto helloHeader = "\x16\x03\x01\x02\x00\x01"sv;
        const bool sent = sendAll(connection.fd, connection.headerSent            ? "\0"sv
                                                 : sends == Sends::stalledHello ? stalledHello
                                                                                 : helloHeader);
        if (sent) {
            connection.headerSent = true;
            connection.lastByte = now;
        }
    }

    static bool writes(const Connection& connection, Sends sends, Clock::time_point now) {
        switch (sends) {
        case Sends::nothing: return false;
        case Sends::stalledHello: return !connection.headerSent;
        case Sends::helloByteBySecond:
            return !connection.headerSent || now - connection.lastByte >= std::chrono::seconds(1);
        }
        return false;
    }

    bool goesOn(const std::stop_token& stop, const Shape& shape, Clock::time_point end) const {
        return !stop.stop_requested() && Clock::now() < end && (shape.openedAtMost < 0 || opened_ < shape.openedAtMost);
    }

    void run(const std::stop_token& stop, std::uint16_t port, const Shape& shape) {
        std::vector<Connection> connections(static_cast<std::size_t>(shape.addresses * shape.connections));
        for (std::size_t i = 0; i < connections.size(); ++i) {
            connections[i].source = address(shape.firstSource, static_cast<int>(i) / shape.connections);
        }
        std::vector<pollfd> polled(connections.size());
        const auto end = Clock::now() + shape.lasting;
        while (goesOn(stop, shape, end)) {
            const auto now = Clock::now();
            for (std::size_t i = 0; i < connections.size(); ++i) {
                Connection& connection = connections[i];
                const bool dropped = shape.dropsAfter && now - connection.openedAt >= *shape.dropsAfter;
                if (connection.fd >= 0 && dropped) close(connection);
                if (connection.fd < 0) open(connection, port);
                const bool sends = writes(connection, shape.sends, now);
                polled[i] = pollfd{connection.fd, static_cast<short>(POLLIN | (sends ? POLLOUT : 0)), 0};
            }
            ::poll(polled.data(), polled.size(), shape.dropsAfter ? 5 : 20);
            for (std::size_t i = 0; i < connections.size(); ++i) {
                Connection& connection = connections[i];
                if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) && ended(connection)) {
                    close(connection);
                    ++closed_;
                } else if (polled[i].revents & POLLOUT) {
                    send(connection, shape.sends, now);
                }
            }
        }
        for (Connection& connection : connections) {
            if (connection.fd >= 0) close(connection);
        }
        flooding_ = false;
    }

    std::atomic<long> opened_ = 0;
    std::atomic<long> closed_ = 0;
    std::atomic<bool> flooding_ = true;
    std::jthread thread_;
};

}  // namespace hushtally::testing

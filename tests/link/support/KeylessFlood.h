#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace hushtally::testing {

// Another machine without the key (an address of 127/8 other than the phone's: the loopback device
// answers them all). It keeps `connections` TCP connections to the listener on 127.0.0.1, each opened
// again at once when the listener closes it. Trickling ones send a TLS record header announcing a
// client hello, then one byte of it a second. It runs on a thread of its own with plain sockets, as a
// machine of its own would, and stops by itself after `lasting`, so that a listener it holds captive
// is let go and the test can tell.
class KeylessFlood {
public:
    struct Shape {
        int connections = 8;
        bool trickles = false;
        std::string source = "127.0.0.2";
        std::chrono::seconds lasting = std::chrono::seconds(60);

        // How test names show it.
        friend void PrintTo(const Shape& shape, std::ostream* out) {
            *out << shape.connections << (shape.trickles ? " trickling" : " idle") << " from " << shape.source;
        }
    };

    KeylessFlood(std::uint16_t port, Shape shape)
        : thread_([this, port, shape](const std::stop_token& stop) { run(stop, port, shape); }) {}

    // Connections opened so far, the first ones included.
    int opened() const { return opened_; }
    // Connections the listener has closed so far.
    int closedByTheListener() const { return closed_; }
    // Until it stopped by itself.
    bool isFlooding() const { return flooding_; }

private:
    struct Connection {
        int fd = -1;
        bool headerSent = false;
        std::chrono::steady_clock::time_point lastByte;
    };

    void open(Connection& connection, std::uint16_t port, const std::string& source) {
        connection = Connection{::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)};
        sockaddr_in from{.sin_family = AF_INET};
        ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
        sockaddr_in to{.sin_family = AF_INET, .sin_port = htons(port)};
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        (void)::bind(connection.fd, reinterpret_cast<sockaddr*>(&from), sizeof(from));
        (void)::connect(connection.fd, reinterpret_cast<sockaddr*>(&to), sizeof(to));
        ++opened_;
    }

    // True when the connection was closed by the other side (or failed).
    static bool ended(const Connection& connection) {
        char byte = 0;
        const auto got = ::recv(connection.fd, &byte, 1, 0);
        return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

    void trickle(Connection& connection, std::chrono::steady_clock::time_point now) {
        static constexpr char header[] = "\x16\x03\x01\x02\x00\x01";
        const bool sent = connection.headerSent ? ::send(connection.fd, "", 1, MSG_NOSIGNAL) == 1
                                                : ::send(connection.fd, header, sizeof(header) - 1, MSG_NOSIGNAL) ==
                                                      static_cast<ssize_t>(sizeof(header) - 1);
        if (sent) {
            connection.headerSent = true;
            connection.lastByte = now;
        }
    }

    void run(const std::stop_token& stop, std::uint16_t port, const Shape& shape) {
        std::vector<Connection> connections(static_cast<std::size_t>(shape.connections));
        std::vector<pollfd> polled(connections.size());
        const auto end = std::chrono::steady_clock::now() + shape.lasting;
        while (!stop.stop_requested() && std::chrono::steady_clock::now() < end) {
            const auto now = std::chrono::steady_clock::now();
            for (std::size_t i = 0; i < connections.size(); ++i) {
                Connection& connection = connections[i];
                if (connection.fd < 0) open(connection, port, shape.source);
                const bool writes =
                    shape.trickles && (!connection.headerSent || now - connection.lastByte >= std::chrono::seconds(1));
                polled[i] = pollfd{connection.fd, static_cast<short>(POLLIN | (writes ? POLLOUT : 0)), 0};
            }
            ::poll(polled.data(), polled.size(), 20);
            for (std::size_t i = 0; i < connections.size(); ++i) {
                Connection& connection = connections[i];
                if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) && ended(connection)) {
                    ::close(connection.fd);
                    connection.fd = -1;
                    ++closed_;
                } else if (polled[i].revents & POLLOUT) {
                    trickle(connection, now);
                }
            }
        }
        for (const Connection& connection : connections) {
            if (connection.fd >= 0) ::close(connection.fd);
        }
        flooding_ = false;
    }

    std::atomic<int> opened_ = 0;
    std::atomic<int> closed_ = 0;
    std::atomic<bool> flooding_ = true;
    std::jthread thread_;
};

}  // namespace hushtally::testing

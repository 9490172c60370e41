#pragma once

#include "KeylessHandshake.h"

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
// 127.0.0.1, each opened again at once when it closes, sending as `sends` says; with `rotatingOver`,
// each connection opened again comes from the next of that many addresses instead. With `dropsAfter`
// the flood itself closes (or resets) each connection that long after opening it. It runs on a thread
// of its own with plain sockets, as machines of their own would, and stops by itself after `lasting`,
// or once it opened `openedAtMost` connections, so that a listener it holds captive is let go and the
// test can tell.
class KeylessFlood {
public:
    enum class Sends {
        nothing,           // connects and says nothing
        trickledHello,     // a record header announcing a client hello, then a byte of it every `every`
        stalledHello,      // a whole first record holding the start of a client hello whose rest never comes
        trickledRecord,    // that record, then the hello's next record a byte every `every`
        helloThenStall,    // a whole client hello; nothing after the listener's answer
        helloThenTrickle,  // a whole client hello; after the listener's answer, a byte every `every` of a
                           // record that is never whole
        wrongKey,          // whole handshakes one after the other: the listener's identity, but not its key
        wrongIdentity,     // the same with an identity the listener does not know
        helloThenReset,    // a whole client hello, reset the moment the listener answers
        helloThenWrongFlight,  // a whole client hello; after the listener's answer, a flight no client sends
    };
    // The client hello of the shapes that send a whole one.
    enum class Hello {
        usual,    // as a client without extensions sends it
        empty,    // a hello of no content: 9 bytes in all
        largest,  // padded to the most one record holds, 16 KiB
    };
    // A whole first record holding the start of a client hello whose rest never comes: a handshake
    // begins and then waits.
    static constexpr std::string_view stalledHello{"\x16\x03\x01\x00\x04\x01\x00\x01\x00", 9};

    struct Shape {
        int addresses = 1;
        int connections = 8;
        Sends sends = Sends::nothing;
        std::chrono::milliseconds every{1000};  // between trickled bytes
        Hello hello = Hello::usual;
        std::optional<std::chrono::milliseconds> dropsAfter;
        bool resets = false;  // drops by a reset, not by an orderly close
        int rotatingOver = 0;  // none
        std::string identity;  // the listener's, which wrongKey names
        // The least time between two passes over the connections, each serving all that are ready:
        // a flood that leaves the machine's other cores to the other tests of a run (none: as fast as
        // the system lets it).
        std::chrono::milliseconds pace{5};
        std::string firstSource = "127.0.0.2";
        std::chrono::seconds lasting = std::chrono::seconds(60);
        long openedAtMost = -1;  // none

        int total() const { return addresses * connections; }
        // How test names show it.
        friend void PrintTo(const Shape& shape, std::ostream* out) {
            *out << shape.addresses << " x " << shape.connections << " " << name(shape.sends);
            if (trickles(shape.sends)) *out << " every " << shape.every.count() << " ms";
            if (shape.hello != Hello::usual) *out << " with " << name(shape.hello) << " hellos";
            if (shape.dropsAfter) *out << (shape.resets ? " reset" : " dropped") << " after " << shape.dropsAfter->count() << " ms";
            if (shape.rotatingOver > 0) *out << " rotating over " << shape.rotatingOver << " addresses";
        }
    };

    static constexpr const char* name(Sends sends) {
        constexpr const char* names[] = {"Idle",           "Trickling",        "Stalling",
                                         "RecordTrickled", "HelloStalled",     "HelloTrickled",
                                         "WrongKey",       "WrongIdentity",    "Resetting",
                                         "WrongFlight"};
        return names[static_cast<int>(sends)];
    }
    static constexpr const char* name(Hello hello) {
        constexpr const char* names[] = {"Usual", "Empty", "Largest"};
        return names[static_cast<int>(hello)];
    }
    static constexpr bool trickles(Sends sends) {
        return sends == Sends::trickledHello || sends == Sends::trickledRecord || sends == Sends::helloThenTrickle;
    }

    KeylessFlood(std::uint16_t port, Shape shape)
        : thread_((roomForConnections(shape.total()),
                   [this, port, shape](const std::stop_token& stop) { run(stop, port, shape); })) {}

    // Connections opened so far, the first ones included.
    long opened() const { return opened_; }
    // Connections the listener has closed so far.
    long closedByTheListener() const { return closed_; }
    // Connections the listener answered with bytes of its own.
    long answered() const { return answered_; }
    // Until it stopped by itself.
    bool isFlooding() const { return flooding_; }
    // Closes its connections and waits until it did.
    void stop() {
        thread_.request_stop();
        if (thread_.joinable()) thread_.join();
    }

    // The address of `index` counted up from `first` (127.0.0.2 and 3 give 127.0.0.4).
    static std::string address(const std::string& first, int index) {
        const in_addr address = counted(first, index);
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

    static in_addr counted(const std::string& first, int index) {
        in_addr address{};
        ::inet_pton(AF_INET, first.c_str(), &address);
        address.s_addr = htonl(ntohl(address.s_addr) + static_cast<std::uint32_t>(index));
        return address;
    }

    struct Connection {
        int fd = -1;
        in_addr source{};
        bool opening = true;    // its first bytes are not sent yet
        bool answered = false;  // the listener sent bytes of its own
        std::size_t trickled = 0;
        Clock::time_point openedAt;
        Clock::time_point nextByte;
    };

    void open(Connection& connection, const Shape& shape, std::uint16_t port, Clock::time_point now) {
        const bool again = connection.openedAt != Clock::time_point{};
        if (again && shape.rotatingOver > 0) {
            connection.source = counted(shape.firstSource, static_cast<int>(rotated_++ % shape.rotatingOver));
        }
        connection = Connection{.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0),
                                .source = connection.source,
                                .openedAt = now};
        sockaddr_in from{.sin_family = AF_INET, .sin_addr = connection.source};
        sockaddr_in to{.sin_family = AF_INET, .sin_port = htons(port)};
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        (void)::bind(connection.fd, reinterpret_cast<sockaddr*>(&from), sizeof(from));
        (void)::connect(connection.fd, reinterpret_cast<sockaddr*>(&to), sizeof(to));
        ++opened_;
    }

    static void close(Connection& connection, bool reset = false) {
        if (reset) {
            const linger abort{.l_onoff = 1, .l_linger = 0};
            (void)::setsockopt(connection.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
        }
        ::close(connection.fd);
        connection.fd = -1;
    }

    static bool sendAll(int fd, std::string_view bytes) {
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    static std::string openingBytes(const Shape& shape) {
        switch (shape.sends) {
        case Sends::nothing: return {};
        // A header announcing a client hello of 512 bytes, and its first byte.
        case Sends::trickledHello: return std::string("\x16\x03\x01\x02\x00\x01", 6);
        case Sends::stalledHello:
        case Sends::trickledRecord: return std::string(stalledHello);
        default: break;
        }
        switch (shape.hello) {
        case Hello::empty: return std::string(KeylessHandshake::emptyClientHello);
        case Hello::largest: return KeylessHandshake::largestClientHello();
        default: return KeylessHandshake::clientHello();
        }
    }

    // The byte trickled at `index`: the next record's header, then its content.
    static char trickledByte(Sends sends, std::size_t index) {
        constexpr std::string_view helloContinued{"\x16\x03\x01\x40\x00", 5};
        const std::string_view header = sends == Sends::trickledRecord     ? helloContinued
                                        : sends == Sends::helloThenTrickle ? KeylessHandshake::endlessRecord
                                                                           : std::string_view{};
        return index < header.size() ? header[index] : '\0';
    }

    static bool tricklesNow(const Connection& connection, const Shape& shape, Clock::time_point now) {
        if (connection.opening || !trickles(shape.sends) || now < connection.nextByte) return false;
        return shape.sends != Sends::helloThenTrickle || connection.answered;
    }

    // Sends what is due; false when the connection ended.
    bool write(Connection& connection, const Shape& shape, Clock::time_point now) {
        if (connection.opening) {
            connection.opening = false;
            connection.nextByte = now + shape.every;
            const std::string bytes = openingBytes(shape);
            return bytes.empty() || sendAll(connection.fd, bytes);
        }
        if (!tricklesNow(connection, shape, now)) return true;
        connection.nextByte = std::max(connection.nextByte + shape.every, now);
        const char byte = trickledByte(shape.sends, connection.trickled++);
        return sendAll(connection.fd, std::string_view(&byte, 1));
    }

    // Reads what the listener sent and answers it; false when the connection ended.
    bool read(Connection& connection, const Shape& shape, Clock::time_point now) {
        char bytes[512];
        const auto got = ::recv(connection.fd, bytes, sizeof(bytes), 0);
        if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        if (got == 0) return false;
        if (connection.answered) return true;
        connection.answered = true;
        ++answered_;
        connection.nextByte = now;
        switch (shape.sends) {
        case Sends::wrongKey: return sendAll(connection.fd, KeylessHandshake::secondFlight(shape.identity));
        case Sends::wrongIdentity: return sendAll(connection.fd, KeylessHandshake::secondFlight("Hushtally-0000000000000000"));
        case Sends::helloThenWrongFlight: return sendAll(connection.fd, KeylessHandshake::wrongSecondFlight());
        default: return true;
        }
    }

    bool goesOn(const std::stop_token& stop, const Shape& shape, Clock::time_point end) const {
        return !stop.stop_requested() && Clock::now() < end && (shape.openedAtMost < 0 || opened_ < shape.openedAtMost);
    }

    void run(const std::stop_token& stop, std::uint16_t port, const Shape& shape) {
        std::vector<Connection> connections(static_cast<std::size_t>(shape.total()));
        for (std::size_t i = 0; i < connections.size(); ++i) {
            connections[i].source = counted(shape.firstSource, static_cast<int>(i) / shape.connections);
        }
        rotated_ = static_cast<std::size_t>(shape.addresses);
        std::vector<pollfd> polled(connections.size());
        const auto end = Clock::now() + shape.lasting;
        const int waitMs = static_cast<int>(std::clamp<long>(shape.every.count(), 1, 20));
        const auto pace = std::min<Clock::duration>(shape.every, shape.pace);
        for (auto pass = Clock::now(); goesOn(stop, shape, end); pass += pace) {
            std::this_thread::sleep_until(pass);
            auto now = Clock::now();
            pass = std::max(pass, now - pace);
            for (std::size_t i = 0; i < connections.size(); ++i) {
                Connection& connection = connections[i];
                const bool dropped = shape.dropsAfter && now - connection.openedAt >= *shape.dropsAfter;
                if (connection.fd >= 0 && dropped) close(connection, shape.resets);
                if (connection.fd < 0) open(connection, shape, port, now);
                const bool sends = connection.opening || tricklesNow(connection, shape, now);
                polled[i] = pollfd{connection.fd, static_cast<short>(POLLIN | (sends ? POLLOUT : 0)), 0};
            }
            ::poll(polled.data(), polled.size(), shape.dropsAfter ? 5 : waitMs);
            now = Clock::now();
            for (std::size_t i = 0; i < connections.size(); ++i) {
                Connection& connection = connections[i];
                const short events = polled[i].revents;
                bool open = true;
                if (events & (POLLIN | POLLHUP | POLLERR)) {
                    open = read(connection, shape, now);
                    if (!open) ++closed_;
                }
                if (open && connection.answered && shape.sends == Sends::helloThenReset) {
                    close(connection, true);
                } else if (open && (events & POLLOUT)) {
                    open = write(connection, shape, now);
                }
                if (!open && connection.fd >= 0) close(connection);
            }
        }
        for (Connection& connection : connections) {
            if (connection.fd >= 0) close(connection);
        }
        flooding_ = false;
    }

    std::atomic<long> opened_ = 0;
    std::atomic<long> closed_ = 0;
    std::atomic<long> answered_ = 0;
    std::atomic<bool> flooding_ = true;
    std::size_t rotated_ = 0;  // the flood's thread's own
    std::jthread thread_;
};

}  // namespace hushtally::testing

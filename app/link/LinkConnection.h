#pragma once

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace hushtally {

// An error the network connection reported (a TLS failure, a reset, a cancelled connection); it is
// passed on as it is, never mapped to a link error.
struct ConnectionError {
    int code = 0;  // QAbstractSocket::SocketError, or cancelled
    std::string message;

    static constexpr int cancelled = -2;
    friend bool operator==(const ConnectionError&, const ConnectionError&) = default;
};

// The byte stream of one exchange as the link's frame operations see it. One operation at a time.
class LinkConnection {
public:
    virtual ~LinkConnection() = default;

    // At least 1 and at most `maximum` bytes; empty bytes when the other side closed before any
    // arrived.
    virtual QCoro::Task<std::expected<std::string, ConnectionError>> read(std::size_t maximum) = 0;
    // Completes once the connection has handed all of the bytes on.
    virtual QCoro::Task<std::expected<void, ConnectionError>> write(std::string bytes) = 0;
};

}  // namespace hushtally

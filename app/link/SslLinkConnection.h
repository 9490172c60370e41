#pragma once

#include "link/LinkConnection.h"

#include <QObject>
#include <QPointer>
#include <QSslSocket>

#include <coroutine>

namespace hushtally {

// One TLS connection. Taken over before its handshake completed, it reports `ready` or `failed`;
// taken over after it (as the listener hands them on), it is ready from the start. Once ready, the
// exchange's reads and writes observe errors and the end of the stream themselves. The socket's read buffer is bounded, so bytes a peer sends beyond what is asked for
// wait in the kernel instead of growing memory.
class SslLinkConnection : public QObject, public LinkConnection {
    Q_OBJECT

public:
    // Takes over a socket whose handshake is under way or done.
    explicit SslLinkConnection(QSslSocket* socket);
    ~SslLinkConnection() override;

    QCoro::Task<std::expected<std::string, ConnectionError>> read(std::size_t maximum) override;
    QCoro::Task<std::expected<void, ConnectionError>> write(std::string bytes) override;

    // Ends the connection: `graceful` sends what was written and closes it in order; otherwise it is
    // cut off at once. A pending read or write then completes with an error.
    void close(bool graceful);

    bool isReady() const { return ready_; }

    static constexpr qint64 readBufferSize = 65536;

signals:
    void ready();
    void failed();

private:
    // Resumes the operation waiting for the socket, from the event loop, never from inside a call
    // that the waiting code itself made.
    void wake();
    auto socketEvent();
    void onError();

    QPointer<QSslSocket> socket_;
    std::coroutine_handle<> waiting_;
    bool wakeQueued_ = false;
    bool ready_ = false;
    std::optional<ConnectionError> error_;
};

}  // namespace hushtally

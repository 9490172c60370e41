/*
 * Wraps a TLS socket so that coroutines can read and write it. Socket signals do not carry
 * results: they wake the suspended operation, which looks again at the buffers, the stored error
 * and the socket's state to decide whether it is done. Closing detaches the socket from this
 * object, which then answers further operations with an error.
 */
#include "link/SslLinkConnection.h"

#include <QTimer>

namespace hushtally {
namespace {

constexpr int gracefulCloseMilliseconds = 5000;

}  // namespace

// A socket already encrypted will not announce its handshake again, so readiness is taken from its
// state here.
SslLinkConnection::SslLinkConnection(QSslSocket* socket) : socket_(socket), ready_(socket->isEncrypted()) {
    // The connection outlives the listener that accepted it: a listener that fails or is replaced
    // leaves the served exchange alone.
    socket->setParent(this);
    socket->setReadBufferSize(readBufferSize);
    connect(socket, &QSslSocket::encrypted, this, [this] {
        ready_ = true;
        emit ready();
    });
    connect(socket, &QSslSocket::readyRead, this, &SslLinkConnection::wake);
    connect(socket, &QSslSocket::bytesWritten, this, &SslLinkConnection::wake);
    connect(socket, &QSslSocket::encryptedBytesWritten, this, &SslLinkConnection::wake);
    connect(socket, &QSslSocket::errorOccurred, this, &SslLinkConnection::onError);
    connect(socket, &QSslSocket::disconnected, this, [this] {
        if (!ready_) {
            emit failed();
        }
        wake();
    });
    // Covers a socket deleted by someone else: an error recorded earlier is kept, and a suspended
    // operation wakes to find it.
    connect(socket, &QObject::destroyed, this, [this] {
        if (!error_) error_ = ConnectionError{ConnectionError::cancelled, "The connection is gone."};
        wake();
    });
}

SslLinkConnection::~SslLinkConnection() { close(false); }

void SslLinkConnection::onError() {
    // The first error stays, so later ones do not hide the cause.
    if (!error_ && socket_) {
        error_ = ConnectionError{static_cast<int>(socket_->error()), socket_->errorString().toStdString()};
    }
    if (!ready_) {
        emit failed();
    }
    wake();
}

void SslLinkConnection::wake() {
    // Several signals in one turn, such as bytesWritten and encryptedBytesWritten, lead to a
    // single resumption.
    if (!waiting_ || wakeQueued_) return;
    wakeQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        wakeQueued_ = false;
        // The handle is cleared before resuming, because the resumed coroutine may suspend again
        // at once and store a new one.
        if (auto handle = std::exchange(waiting_, nullptr)) handle.resume();
    });
}

// Holds a single handle, so only one read or write may be suspended at a time. A wakeup promises
// nothing about its cause, which is why both callers wait in a loop.
auto SslLinkConnection::socketEvent() {
    struct Awaiter {
        SslLinkConnection& connection;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { connection.waiting_ = handle; }
        void await_resume() const noexcept {}
    };
    return Awaiter{*this};
}

QCoro::Task<std::expected<std::string, ConnectionError>> SslLinkConnection::read(std::size_t maximum) {
    for (;;) {
        // Bytes that arrived before an error or the end of the stream are still read.
        if (socket_ && socket_->bytesAvailable() > 0) {
            // Takes at most `maximum` bytes: with 10 available and a maximum of 4, the other 6
            // stay for the next call.
            const QByteArray bytes = socket_->read(static_cast<qint64>(maximum));
            co_return bytes.toStdString();
        }
        if (error_) co_return std::unexpected(*error_);
        if (!socket_) co_return std::unexpected(ConnectionError{ConnectionError::cancelled, "The connection is gone."});
        // An empty string marks the end of the stream, reported only after the buffered bytes and
        // any error.
        if (socket_->state() != QAbstractSocket::ConnectedState) co_return std::string();
        co_await socketEvent();
    }
}

QCoro::Task<std::expected<void, ConnectionError>> SslLinkConnection::write(std::string bytes) {
    if (error_) co_return std::unexpected(*error_);
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) {
        co_return std::unexpected(ConnectionError{ConnectionError::cancelled, "The connection is closed."});
    }
    socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    for (;;) {
        if (error_) co_return std::unexpected(*error_);
        if (!socket_) co_return std::unexpected(ConnectionError{ConnectionError::cancelled, "The connection is gone."});
        // Both counts must reach zero: the plain bytes may all be encrypted while the encrypted
        // ones still wait to leave the socket.
        if (socket_->bytesToWrite() == 0 && socket_->encryptedBytesToWrite() == 0) co_return {};
        if (socket_->state() != QAbstractSocket::ConnectedState) {
            co_return std::unexpected(ConnectionError{ConnectionError::cancelled, "The connection closed."});
        }
        co_await socketEvent();
    }
}

void SslLinkConnection::close(bool graceful) {
    // Recorded before the wakeup, so that a suspended operation finds an error when it resumes.
    if (!error_) error_ = ConnectionError{ConnectionError::cancelled, "The connection was closed."};
    wake();
    QSslSocket* socket = socket_.data();
    if (socket == nullptr) return;
    socket_ = nullptr;
    // Cuts the signals first, so that the abort or disconnection below does not call back into
    // this object, which may be in its destructor.
    socket->disconnect(this);
    socket->setParent(nullptr);  // a graceful close may take longer than this object lives
    if (graceful && socket->state() == QAbstractSocket::ConnectedState) {
        // Connected before the disconnection starts, as that may finish at once. Whichever comes
        // first, the disconnection or the timer, disposes of the socket; being the timer's
        // context, a deleted socket also cancels it.
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(gracefulCloseMilliseconds, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        socket->disconnectFromHost();
    } else {
        socket->abort();
        socket->deleteLater();
    }
}

}  // namespace hushtally

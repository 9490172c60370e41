/*
 * Supplies both ends of a link test in one process: a keyring and a service announcer steered
 * through public fields, and a TLS client that plays the phone. Waiting here means spinning the
 * calling thread's Qt event loop, which is when timers and sockets make progress. A test can close
 * a gate or set an error field, start an operation, spin until a counter or flag shows how far it
 * got, then open the gate. An announcer keeps a reference to its announcements and a parked
 * coroutine relies on its gate, so both must outlive their users.
 */
#pragma once

#include "link/LinkExchange.h"
#include "link/LinkListener.h"
#include "link/PairingKeyring.h"
#include "link/ServiceAnnouncer.h"
#include "link/SslLinkConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslPreSharedKeyAuthenticator>
#include <QTimer>

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

namespace hushtally::testing {

// Runs the event loop until `condition` holds or `milliseconds` passed.
inline bool processEventsUntil(const std::function<bool()>& condition, int milliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // running an event, and one that comes true in the last slice still counts even if the limit
    // has just passed.
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The condition never holds, so the loop runs for the whole time and the false it ends with is
// dropped.
inline void processEventsFor(int milliseconds) {
    processEventsUntil([] { return false; }, milliseconds);
}

// Operations that wait at a gate until the test opens it.
class Gate {
public:
    bool closed = false;

    // While the gate is open, await_ready() is true and the caller runs on without suspending;
    // while it is closed, the caller's handle is parked until open().
    auto pass() {
        struct Awaiter {
            Gate& gate;
            bool await_ready() const noexcept { return !gate.closed; }
            void await_suspend(std::coroutine_handle<> handle) { gate.waiting_.push_back(handle); }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }
    void open() {
        // The flag and the list are reset before anyone resumes, because resume() runs the
        // coroutine right here: it may close the gate and park again, and adding to the vector
        // being walked would invalidate the loop. Waiters resume in order of arrival.
        closed = false;
        auto waiting = std::exchange(waiting_, {});
        for (auto handle : waiting) handle.resume();
    }
    std::size_t waitingCount() const { return waiting_.size(); }

private:
    std::vector<std::coroutine_handle<>> waiting_;
};

// A keyring in memory whose answers can be held back or made to fail.
class FakeKeyring : public PairingKeyring {
public:
    std::optional<std::string> item;
    std::optional<KeyringError> readError;
    std::optional<KeyringError> writeError;
    std::optional<KeyringError> removeError;
    // Whether it says that it keeps the item locked; what its reads answer meanwhile is `readError`.
    bool locked = false;
    Gate reads;
    Gate writes;
    int readCount = 0;
    int writeCount = 0;
    int removeCount = 0;
    int lockQueries = 0;

    QCoro::Task<std::expected<std::optional<std::string>, KeyringError>> read() override {
        // Counted before the gate, so a held read already shows. The error and the item are looked
        // at after it, so what a test sets in the meantime decides the answer.
        ++readCount;
        co_await reads.pass();
        if (readError) co_return std::unexpected(*readError);
        // A copy: the task library moves from whatever lvalue is returned.
        co_return std::optional<std::string>(item);
    }
    QCoro::Task<bool> isLocked() override {
        ++lockQueries;
        co_return locked;
    }
    QCoro::Task<std::expected<void, KeyringError>> write(std::string code) override {
        ++writeCount;
        co_await writes.pass();
        // A failing write leaves the earlier item in place.
        if (writeError) co_return std::unexpected(*writeError);
        item = std::move(code);
        co_return {};
    }
    QCoro::Task<std::expected<void, KeyringError>> remove() override {
        // Removal passes no gate, so it completes even while `writes` is closed, and it succeeds
        // when there is no item.
        ++removeCount;
        if (removeError) co_return std::unexpected(*removeError);
        item.reset();
        co_return {};
    }
};

// Records what is announced; registers (or fails) from the event loop as the real one does.
class FakeAnnouncer;
struct Announcements {
    std::vector<std::pair<QString, quint16>> names;
    bool fails = false;
    // Entries are not taken out when an announcer is destroyed; their pointers turn null instead.
    std::vector<QPointer<FakeAnnouncer>> announcers;
    // The announcing service went away: every announcement fails now.
    void failAll();
};

class FakeAnnouncer : public ServiceAnnouncer {
public:
    explicit FakeAnnouncer(Announcements& announcements) : announcements_(announcements) {
        announcements.announcers.emplace_back(this);
    }
    void announce(const QString& name, const QString& type, quint16 port) override {
        announcements_.names.emplace_back(name + QLatin1Char('.') + type, port);
        // Taken at the time of the call: changing the flag before the timer fires does not alter
        // this announcement's outcome. With `this` as its context, the timer is dropped if the
        // announcer is destroyed first.
        const bool fails = announcements_.fails;
        QTimer::singleShot(0, this, [this, fails] {
            if (fails) {
                emit failed(QStringLiteral("name in use"));
            } else {
                emit registered();
            }
        });
    }

private:
    Announcements& announcements_;
};

// Defined down here because emitting needs the complete FakeAnnouncer. `fails` stays as it was, so
// a later announce() still follows that flag.
inline void Announcements::failAll() {
    for (const auto& announcer : announcers) {
        if (announcer) emit announcer->failed(QStringLiteral("the service went away"));
    }
}

// The phone's side of a connection to 127.0.0.1: TLS 1.2 with the pre-shared key of `code`.
class PhoneClient {
public:
    PhoneClient(quint16 port, const std::string& code, std::optional<QByteArray> identityOverride = std::nullopt) {
        auto* socket = new QSslSocket;
        const auto parameters = LocalHistoryLink::parameters(*LocalHistoryLink::pairingKey(code));
        socket->setSslConfiguration(parameters.tls);
        // An override changes only the identity sent; the key remains that of `code`, which must
        // be one that yields a key.
        const QByteArray identity = identityOverride.value_or(parameters.identity);
        QObject::connect(socket, &QSslSocket::preSharedKeyAuthenticationRequired, socket,
                         [identity, key = parameters.key](QSslPreSharedKeyAuthenticator* authenticator) {
                             authenticator->setIdentity(identity);
                             authenticator->setPreSharedKey(key);
                         });
        connection_ = std::make_shared<SslLinkConnection>(socket);
        // Both handlers capture `this`, so the client must stay at its address while the
        // connection lives. They are attached before connecting starts, so no outcome is missed.
        QObject::connect(connection_.get(), &SslLinkConnection::ready, [this] { ready_ = true; });
        QObject::connect(connection_.get(), &SslLinkConnection::failed, [this] { failed_ = true; });
        socket_ = socket;
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port, QStringLiteral("hushtally"));
    }

    // True means that the handshake ended either way, so ask isReady() or hasFailed() next; false
    // means that neither happened within 5 seconds.
    bool waitUntilSettled() {
        return processEventsUntil([this] { return ready_ || failed_; });
    }
    bool isReady() const { return ready_; }
    bool hasFailed() const { return failed_; }
    bool isConnected() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

    LinkConnection& connection() { return *connection_; }

    // Sends the snapshot's frame and reads the reply.
    std::expected<std::optional<LocalHistoryPeer>, LocalHistoryLink::LinkFailure> exchange(std::string body) {
        // The connection and the bytes are parameters, not captures, because parameters are kept
        // in the coroutine's own frame across suspensions, while captures would stay in the lambda
        // object.
        auto run = [](std::shared_ptr<SslLinkConnection> connection,
                      std::string bytes) -> LocalHistoryLink::LinkResult<std::optional<LocalHistoryPeer>> {
            if (auto sent = co_await LocalHistoryLink::sendFrame(*connection, std::move(bytes)); !sent) {
                co_return std::unexpected(sent.error());
            }
            co_return co_await LocalHistoryLink::receiveReply(*connection);
        };
        return QCoro::waitFor(run(connection_, std::move(body)));
    }

    // Bypasses the framing of exchange(), so a test can send partial or malformed frames.
    void sendRaw(const QByteArray& bytes) {
        socket_->write(bytes);
        socket_->flush();
    }

private:
    std::shared_ptr<SslLinkConnection> connection_;
    QPointer<QSslSocket> socket_;
    bool ready_ = false;
    bool failed_ = false;
};

}  // namespace hushtally::testing

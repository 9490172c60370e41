#include "link/PskServer.h"

#include "link/ClientHelloRecord.h"

#include <QSocketNotifier>
#include <QSslSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace hushtally {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds acceptRetry{250};
// How soon a whole hello that found no handshake to displace asks again for a place.
constexpr milliseconds admissionRetry{5};
// How long a handshake's peer may take to answer the server before a newcomer may take its place: a
// round trip on the local network and the phone's own work on its next message.
constexpr milliseconds answerTime{50};

milliseconds sinceStart(std::chrono::steady_clock::time_point time) {
    return std::chrono::duration_cast<milliseconds>(time.time_since_epoch());
}

// What the peer has sent and nobody read: all it sent, as a waiting connection is never read.
std::optional<std::size_t> queuedBytes(int descriptor) {
    int queued = 0;
    if (::ioctl(descriptor, FIONREAD, &queued) != 0) return std::nullopt;
    return static_cast<std::size_t>(queued);
}

bool peerHungUp(int descriptor) {
    pollfd polled{descriptor, POLLRDHUP, 0};
    return ::poll(&polled, 1, 0) > 0 && (polled.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// The socket reads as readable only once `bytes` are queued, or the peer closed: unread bytes would
// otherwise wake the server on every turn of the event loop.
void wakeOnceQueued(int descriptor, std::size_t bytes) {
    const int lowest = static_cast<int>(bytes);
    (void)::setsockopt(descriptor, SOL_SOCKET, SO_RCVLOWAT, &lowest, sizeof(lowest));
}

// What the server knows of a handshake under way, by the system's account. It owes the peer the next
// step while bytes the peer sent are not read yet or its own reply is not written out yet (which
// happens on a later turn of the event loop); else the peer's silence runs from the later of its last
// bytes and the server's last answer. A peer that stalls in the middle of its hello thus falls silent
// when its last bytes came, and the phone, which answers each of the server's messages at once, only
// for as long as its answer takes to arrive.
void refresh(LocalHistoryLink::Unproven& state, const QSslSocket& socket, milliseconds now) {
    const int descriptor = static_cast<int>(socket.socketDescriptor());
    const auto unread = queuedBytes(descriptor);
    state.owed = (unread && *unread > 0) || socket.encryptedBytesToWrite() > 0 || socket.bytesToWrite() > 0;
    tcp_info info{};
    socklen_t length = sizeof(info);
    if (state.owed || ::getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return;
    state.heardAt = now - milliseconds(std::min(info.tcpi_last_data_recv, info.tcpi_last_data_sent));
}

template <class Entry>
std::vector<LocalHistoryLink::Unproven> statesOf(const std::vector<Entry>& entries) {
    std::vector<LocalHistoryLink::Unproven> states;
    states.reserve(entries.size());
    for (const Entry& entry : entries) states.push_back(entry.state);
    return states;
}

void closeSocket(QSslSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

}  // namespace

void PskServer::NotifierDeleter::operator()(QSocketNotifier* notifier) const {
    // Possibly within its own signal.
    notifier->setEnabled(false);
    notifier->deleteLater();
}

PskServer::PskServer(LocalHistoryLink::HandshakePlaces places, std::chrono::milliseconds deadline)
    : places_(places), deadline_(deadline) {
    deadlines_.setSingleShot(true);
    deadlines_.setTimerType(Qt::PreciseTimer);
    connect(&deadlines_, &QTimer::timeout, this, &PskServer::closeExpired);
    admissions_.setSingleShot(true);
    admissions_.setInterval(admissionRetry);
    connect(&admissions_, &QTimer::timeout, this, &PskServer::admitWaiting);
    // An accept the system refuses (the process out of descriptors, say) makes the server stop
    // accepting; left so, the phone could not come in again until the program restarts.
    connect(this, &QTcpServer::acceptError, this, [this] {
        QTimer::singleShot(acceptRetry, this, [this] {
            if (isListening()) resumeAccepting();
        });
    });
}

PskServer::~PskServer() {
    for (Waiting& waiting : waiting_) {
        waiting.notifier.reset();
        ::close(waiting.descriptor);
    }
}

void PskServer::incomingConnection(qintptr descriptor) {
    yieldAfterSomeAccepts();
    const auto now = Clock::now();
    Waiting waiting{.descriptor = static_cast<int>(descriptor),
                    .state = {.spoke = false, .heardAt = sinceStart(now), .opened = ++accepted_},
                    .deadline = now + deadline_};
    // On a near network the client hello is often in already.
    const Heard heard = hear(waiting);
    if (heard == Heard::ended) {
        ::close(waiting.descriptor);
        return;
    }
    makeRoomToWait();
    if (heard == Heard::wholeRecord) {
        waiting.state.owed = true;
    } else {
        waiting.notifier.reset(new QSocketNotifier(descriptor, QSocketNotifier::Read, this));
        connect(waiting.notifier.get(), &QSocketNotifier::activated, this,
                [this, opened = waiting.state.opened] { heardFrom(opened); });
    }
    armDeadline(waiting.deadline);
    waiting_.push_back(std::move(waiting));
    admitWaiting();
}

// How many connections one turn of the event loop accepts. The server accepts while the system has
// connections queued; a peer that reconnects as fast as its connections are closed would keep it
// accepting for good, and the thread would serve nothing else (the phone's handshake included).
// The server ends a turn of accepting once its pending connections reach their limit: a limit of none
// ends this one, and the next turn of the event loop accepts again.
void PskServer::yieldAfterSomeAccepts() {
    constexpr int acceptsPerTurn = 16;
    if (acceptedThisTurn_++ == 0) {
        QTimer::singleShot(0, this, [this] {
            acceptedThisTurn_ = 0;
            if (maxPendingConnections() == unlimited) return;
            setMaxPendingConnections(unlimited);
            if (isListening()) resumeAccepting();
        });
    }
    if (acceptedThisTurn_ == acceptsPerTurn) setMaxPendingConnections(0);
}

PskServer::Heard PskServer::hear(Waiting& waiting) const {
    const auto queued = queuedBytes(waiting.descriptor);
    if (!queued) return Heard::ended;
    if (*queued <= waiting.queued) return peerHungUp(waiting.descriptor) ? Heard::ended : Heard::nothing;
    waiting.queued = *queued;
    waiting.state.spoke = true;
    waiting.state.heardAt = sinceStart(Clock::now());
    if (!waiting.recordSize && waiting.queued >= LocalHistoryLink::recordHeaderSize) {
        std::array<std::uint8_t, LocalHistoryLink::recordHeaderSize> header{};
        if (::recv(waiting.descriptor, header.data(), header.size(), MSG_PEEK | MSG_DONTWAIT) !=
            static_cast<ssize_t>(header.size())) {
            return Heard::ended;
        }
        waiting.recordSize = LocalHistoryLink::clientHelloRecordSize(header);
        if (!waiting.recordSize) return Heard::ended;  // not a TLS client: it cannot be the phone
    }
    if (waiting.recordSize && waiting.queued >= *waiting.recordSize) return Heard::wholeRecord;
    wakeOnceQueued(waiting.descriptor, waiting.queued + 1);
    return Heard::more;
}

void PskServer::heardFrom(std::uint64_t opened) {
    const auto found = std::ranges::find(waiting_, opened, [](const Waiting& waiting) { return waiting.state.opened; });
    if (found == waiting_.end()) return;
    const auto index = static_cast<std::size_t>(found - waiting_.begin());
    switch (hear(*found)) {
    case Heard::ended: closeWaiting(index); break;
    case Heard::wholeRecord:
        holdWholeHello(*found);
        admitWaiting();
        break;
    case Heard::nothing:
    case Heard::more: break;
    }
}

// Its hello is read by the handshake, when it gets a place: nothing more to hear until then.
void PskServer::holdWholeHello(Waiting& waiting) {
    waiting.notifier.reset();
    waiting.state.owed = true;
}

// What the server knows of a waiting connection is as old as its last wake: the one chosen is heard
// once more first, so that a hello that just came in is never taken for silence. One that waits for a
// handshake's place with its whole hello goes only when all do.
void PskServer::makeRoomToWait() {
    std::size_t heardAgain = 0;
    while (const auto index = LocalHistoryLink::connectionToClose(statesOf(waiting_), places_.waiting)) {
        Waiting& chosen = waiting_[*index];
        const Heard heard = !chosen.state.owed && heardAgain++ < places_.waiting ? hear(chosen) : Heard::nothing;
        if (heard == Heard::wholeRecord) {
            holdWholeHello(chosen);
        } else if (heard != Heard::more) {
            closeWaiting(*index);
        }
    }
}

// Whole hellos start their handshakes in the order their connections were accepted, as places allow.
void PskServer::admitWaiting() {
    for (;;) {
        const auto next = std::ranges::find_if(waiting_, [](const Waiting& waiting) { return waiting.state.owed; });
        if (next == waiting_.end()) return;
        if (!makeRoomForHandshake()) {
            if (!admissions_.isActive()) admissions_.start();
            return;
        }
        startHandshake(takeWaiting(static_cast<std::size_t>(next - waiting_.begin())));
    }
}

void PskServer::closeWaiting(std::size_t index) {
    const Waiting closed = takeWaiting(index);
    ::close(closed.descriptor);
}

PskServer::Waiting PskServer::takeWaiting(std::size_t index) {
    Waiting taken = std::move(waiting_[index]);
    waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(index));
    taken.notifier.reset();
    return taken;
}

// The TLS socket reads the queued record itself; it keeps the deadline of the connection's acceptance.
void PskServer::startHandshake(Waiting waiting) {
    waiting.notifier.reset();
    wakeOnceQueued(waiting.descriptor, 1);
    QSslServer::incomingConnection(waiting.descriptor);
    if (QSslSocket* socket = socketOf(waiting.descriptor)) {
        armDeadline(waiting.deadline);
        handshakes_.push_back({socket, waiting.state, waiting.deadline});
    }
}

// Whether a handshake can start: a place is free, or one that waits on its silent peer was closed.
bool PskServer::makeRoomForHandshake() {
    forgetFinished();
    if (handshakes_.size() < places_.handshakes) return true;
    const milliseconds now = sinceStart(Clock::now());
    for (Handshake& handshake : handshakes_) refresh(handshake.state, *handshake.socket, now);
    const auto index = LocalHistoryLink::handshakeToClose(statesOf(handshakes_), places_.handshakes, now - answerTime);
    if (!index) return false;
    closeSocket(handshakes_[*index].socket);
    handshakes_.erase(handshakes_.begin() + static_cast<std::ptrdiff_t>(*index));
    return true;
}

// The server keeps each socket as its child until the handshake is done, and hands it on then.
QSslSocket* PskServer::socketOf(qintptr descriptor) const {
    const auto sockets = findChildren<QSslSocket*>(Qt::FindDirectChildrenOnly);
    const auto found = std::ranges::find_if(
        sockets, [descriptor](const QSslSocket* socket) { return socket->socketDescriptor() == descriptor; });
    return found == sockets.end() ? nullptr : *found;
}

// Handshakes that succeeded, failed or reached their deadline hold no place. A failed one that the
// server still keeps goes now: a peer that opens and drops connections leaves nothing behind.
void PskServer::forgetFinished() {
    std::erase_if(handshakes_, [this](const Handshake& handshake) {
        if (!handshake.socket || handshake.socket->isEncrypted()) return true;
        if (handshake.socket->state() != QAbstractSocket::UnconnectedState) return false;
        if (handshake.socket->parent() == this) handshake.socket->deleteLater();
        return true;
    });
}

// Deadlines come in the order of acceptance, so the one armed is never later than one added after.
void PskServer::armDeadline(Clock::time_point deadline) {
    if (deadlines_.isActive()) return;
    deadlines_.start(std::chrono::ceil<milliseconds>(std::max(deadline - Clock::now(), Clock::duration::zero())));
}

void PskServer::closeExpired() {
    const auto now = Clock::now();
    for (std::size_t i = waiting_.size(); i-- > 0;) {
        if (waiting_[i].deadline <= now) closeWaiting(i);
    }
    forgetFinished();
    std::erase_if(handshakes_, [now](const Handshake& handshake) {
        if (handshake.deadline > now) return false;
        closeSocket(handshake.socket);
        return true;
    });
    std::optional<Clock::time_point> next;
    const auto consider = [&next](Clock::time_point deadline) { next = std::min(next.value_or(deadline), deadline); };
    for (const Waiting& waiting : waiting_) consider(waiting.deadline);
    for (const Handshake& handshake : handshakes_) consider(handshake.deadline);
    if (next) armDeadline(*next);
}

}  // namespace hushtally

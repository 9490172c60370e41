#include "link/PskServer.h"

#include "link/ClientHelloRecord.h"
#include "link/ReadableSet.h"

#include <QSslSocket>

#include <linux/tcp.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace hushtally {
namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

constexpr milliseconds acceptRetry{250};
// How soon a whole hello that found no place asks again; one that looked for a handshake to displace
// among all of them, later.
constexpr milliseconds admissionRetry{10};
constexpr milliseconds placeRetry{50};
// How many handshakes may await the server's first answer: each costs the thread a millisecond
// when its hello is read, and the phone's next steps wait behind them.
constexpr std::size_t unansweredAtMost = 4;
// How soon a whole hello that waits for those answers asks again.
constexpr milliseconds answersRetry{2};
// How long after the server's answer a handshake keeps its place against a newcomer: many times
// what the phone takes to answer (a round trip on the local network and a few milliseconds of its
// own), on a machine however loaded.
constexpr milliseconds answerTime{500};
// Between two handshakes started for addresses that failed lately: at most 40 a second, a few
// hundredths of the thread.
constexpr milliseconds suspectSpacing{25};
// How long an address that failed stays suspect, and how many are kept.
constexpr milliseconds suspectMemory = 10s;
constexpr std::size_t suspectsKept = 8192;
// How many waiting hellos one turn of the event loop looks at, or deadlines it meets: a flood's
// thousands are met over several turns, and the thread serves the rest (the phone among it) between.
constexpr int hellosLookedAtPerTurn = 256;
constexpr int closedPerTurn = 128;
// A flood holds at least as many connections at once; it has gone once what it left stayed low so long.
constexpr std::size_t leastFlood = 64;
constexpr milliseconds floodCalm = 1s;

milliseconds sinceStart(std::chrono::steady_clock::time_point time) {
    return std::chrono::duration_cast<milliseconds>(time.time_since_epoch());
}

// When the peer last sent bytes, by the system's account: a connection accepted late, after it waited
// in the system's queue, was heard from when its bytes came, not when it was accepted.
milliseconds lastHeard(int descriptor, milliseconds now) {
    tcp_info info{};
    socklen_t length = sizeof(info);
    if (::getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return now;
    return now - milliseconds(info.tcpi_last_data_recv);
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

// The socket reads as readable only once `bytes` are queued, or the peer closed: a peer that
// trickles wakes the server once for all it trickled, not once a byte.
void wakeOnceQueued(int descriptor, std::size_t bytes) {
    const int lowest = static_cast<int>(bytes);
    (void)::setsockopt(descriptor, SOL_SOCKET, SO_RCVLOWAT, &lowest, sizeof(lowest));
}

LocalHistoryLink::PeerAddress peerAddress(int descriptor) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    return LocalHistoryLink::peerAddressOf(address);
}

// What the server knows of a handshake under way, by the system's account. It owes the peer the next
// step while a whole flight of the peer's is readable and unread, or its own reply is not written out
// yet (which happens on a later turn of the event loop); else its peer has had the server's answer
// since the server last sent bytes.
void refresh(LocalHistoryLink::Handshaking& state, const QSslSocket& socket, milliseconds now) {
    const int descriptor = static_cast<int>(socket.socketDescriptor());
    pollfd polled{descriptor, POLLIN, 0};
    const bool readable = ::poll(&polled, 1, 0) > 0 && (polled.revents & POLLIN) != 0;
    state.owed = readable || socket.encryptedBytesToWrite() > 0 || socket.bytesToWrite() > 0;
    tcp_info info{};
    socklen_t length = sizeof(info);
    if (state.owed || ::getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return;
    state.answeredAt = now - milliseconds(info.tcpi_last_data_sent);
}

// Whether any byte went out on the connection. A system too old to count them says so.
bool hasSentBytes(int descriptor) {
    tcp_info info{};
    socklen_t length = sizeof(info);
    if (::getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return true;
    return length < offsetof(tcp_info, tcpi_bytes_sent) + sizeof(info.tcpi_bytes_sent) || info.tcpi_bytes_sent > 0;
}

void closeSocket(QSslSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

}  // namespace

PskServer::PskServer(LocalHistoryLink::HandshakePlaces places, std::chrono::milliseconds deadline,
                     std::optional<QHostAddress> phoneAddress)
    : places_(places),
      deadline_(deadline),
      waitingPlaces_(places.waiting, places.phoneWaiting),
      hellos_(static_cast<std::size_t>(deadline / suspectSpacing), deadline / 2, deadline / 10),
      suspects_(suspectsKept, suspectMemory),
      floodGone_(leastFlood, floodCalm),
      watched_(new ReadableSet([this](std::uint64_t opened) { heardFrom(opened); }, this)) {
    if (phoneAddress) phoneAddress_ = LocalHistoryLink::peerAddressOf(*phoneAddress);
    if (phoneAddress_ && phoneAddress_->empty()) phoneAddress_.reset();
    waitingPlaces_.setPhoneAddress(phoneAddress_);
    deadlines_.setSingleShot(true);
    deadlines_.setTimerType(Qt::PreciseTimer);
    connect(&deadlines_, &QTimer::timeout, this, &PskServer::closeExpired);
    admissions_.setSingleShot(true);
    connect(&admissions_, &QTimer::timeout, this, &PskServer::admitWaiting);
    trims_.setSingleShot(true);
    connect(&trims_, &QTimer::timeout, this, &PskServer::trimOnceTheFloodHasGone);
    // An accept the system refuses (the process out of descriptors, say) makes the server stop
    // accepting; left so, the phone could not come in again until the program restarts.
    connect(this, &QTcpServer::acceptError, this, [this] {
        QTimer::singleShot(acceptRetry, this, [this] {
            if (isListening()) resumeAccepting();
        });
    });
}

PskServer::~PskServer() {
    for (auto& [opened, waiting] : waiting_) ::close(waiting.descriptor);
}

QTcpSocket* PskServer::nextPendingConnection() {
    auto* socket = static_cast<QSslSocket*>(QSslServer::nextPendingConnection());
    if (!socket) return nullptr;
    wakeOnceQueued(static_cast<int>(socket->socketDescriptor()), 1);
    Handshake* found = nullptr;
    for (auto* held : {&phoneHandshakes_, &handshakes_}) {
        const auto it = std::ranges::find(*held, socket, [](const Handshake& handshake) { return handshake.socket.data(); });
        if (it != held->end()) found = &*it;
    }
    if (!found) return socket;
    found->proved = true;
    suspects_.proved(found->address);
    // Only a peer that holds the key moves the phone's places.
    if (phoneAddress_ != found->address && !found->address.empty()) {
        phoneAddress_ = found->address;
        waitingPlaces_.setPhoneAddress(phoneAddress_);
        emit phoneAddressProved(LocalHistoryLink::hostAddressOf(*phoneAddress_));
    }
    return socket;
}

void PskServer::incomingConnection(qintptr descriptor) {
    yieldAfterSomeAccepts();
    const auto now = Clock::now();
    Waiting waiting{.descriptor = static_cast<int>(descriptor),
                    .address = peerAddress(static_cast<int>(descriptor)),
                    .opened = ++accepted_,
                    .heardAt = sinceStart(now),
                    .deadline = now + deadline_};
    // On a near network the client hello is often in already.
    const Heard heard = hear(waiting);
    if (heard == Heard::ended || !makeRoomToWait(waiting.address, heard == Heard::refused)) {
        if (heard == Heard::refused) failed(waiting.address);
        ::close(waiting.descriptor);
        return;
    }
    waiting.phones = waitingPlaces_.isPhones(waiting.address);
    waiting.watched = watched_->add(waiting.descriptor, waiting.opened);
    waitingPlaces_.add(waiting.opened, waiting.address, suspects_.isSuspect(waiting.address, sinceStart(now)));
    armDeadline(waiting.deadline);
    Waiting& held = waiting_.emplace(waiting.opened, std::move(waiting)).first->second;
    heldChanged();
    settle(held, heard);
}

// How many connections one turn of the event loop accepts. The server accepts while the system has
// connections queued; a peer that reconnects as fast as its connections are closed would keep it
// accepting for good, and the thread would serve nothing else (the phone's handshake included).
// The server ends a turn of accepting once its pending connections reach their limit: a limit of none
// ends this one, and the next turn of the event loop accepts again.
void PskServer::yieldAfterSomeAccepts() {
    constexpr int acceptsPerTurn = 64;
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
    waiting.heardAt = lastHeard(waiting.descriptor, sinceStart(Clock::now()));
    if (!waiting.recordSize && waiting.queued >= LocalHistoryLink::recordHeaderSize) {
        std::array<std::uint8_t, LocalHistoryLink::recordHeaderSize> header{};
        if (::recv(waiting.descriptor, header.data(), header.size(), MSG_PEEK | MSG_DONTWAIT) !=
            static_cast<ssize_t>(header.size())) {
            return Heard::ended;
        }
        waiting.recordSize = LocalHistoryLink::clientHelloRecordSize(header);
        if (!waiting.recordSize) return Heard::refused;  // not a TLS client: it cannot be the phone
    }
    if (waiting.recordSize && waiting.queued >= *waiting.recordSize) {
        std::array<std::uint8_t, LocalHistoryLink::helloStartSize> start{};
        const bool whole = waiting.queued == *waiting.recordSize && waiting.queued >= start.size() &&
                           ::recv(waiting.descriptor, start.data(), start.size(), MSG_PEEK | MSG_DONTWAIT) ==
                               static_cast<ssize_t>(start.size()) &&
                           LocalHistoryLink::holdsWholeClientHello(start);
        return whole ? Heard::wholeHello : Heard::refused;
    }
    wakeOnceQueued(waiting.descriptor, waiting.recordSize.value_or(LocalHistoryLink::recordHeaderSize));
    return Heard::more;
}

void PskServer::heardFrom(std::uint64_t opened) {
    const auto found = waiting_.find(opened);
    if (found == waiting_.end()) return;
    const Heard heard = hear(found->second);
    if (heard == Heard::ended) {
        closeWaiting(opened);
        return;
    }
    settle(found->second, heard);
}

// A whole hello is read by the handshake, when it gets a place; one that cannot be the phone's is
// never read: nothing more to hear from either but their end, which frees their place at once.
void PskServer::settle(Waiting& waiting, Heard heard) {
    if (heard != Heard::wholeHello && heard != Heard::refused) return;
    if (waiting.watched) watched_->watchOnlyForItsEnd(waiting.descriptor, waiting.opened);
    if (heard == Heard::refused) {
        waiting.refused = true;
        waitingPlaces_.refuse(waiting.opened);
        failed(waiting.address);
        return;
    }
    waiting.whole = true;
    if (waiting.phones) {
        phoneHellos_.insert(waiting.opened);
    } else {
        queueHello(waiting);
    }
    admitSoon(0ms);
}

void PskServer::unwatch(Waiting& waiting) {
    if (waiting.watched) watched_->remove(waiting.descriptor);
    waiting.watched = false;
}

// False when the newcomer is the one that goes.
bool PskServer::makeRoomToWait(const Address& address, bool refused) {
    const auto room = waitingPlaces_.roomFor(address, refused);
    if (room.closing) closeWaiting(*room.closing);
    return room.fits;
}

// Suspect hellos beyond those their pace starts before their deadline go, the oldest first.
void PskServer::queueHello(const Waiting& waiting) {
    hellos_.add(waiting.opened, waiting.heardAt, sinceStart(waiting.deadline),
                suspects_.isSuspect(waiting.address, sinceStart(Clock::now())));
    while (const auto beyond = hellos_.beyondKept()) closeWaiting(*beyond);
}

// The phone's whole hellos start at once; the others newest first, but late ones up to 7 starts in 8
// while they can still finish, those from suspect addresses last and sparingly, as places allow and
// only while few handshakes await the server's first answer.
void PskServer::admitWaiting() {
    while (!phoneHellos_.empty()) {
        const std::uint64_t opened = *phoneHellos_.begin();
        if (!stillWholeHello(opened)) continue;
        makeRoomForPhone();
        startHandshake(takeWaiting(waiting_.find(opened)));
    }
    // Hellos whose peers left, or whose addresses failed since, are put aside a few hundred a turn.
    int looked = 0;
    for (;; ++looked) {
        if (looked == hellosLookedAtPerTurn) {
            admitSoon(0ms);
            return;
        }
        const auto now = Clock::now();
        const auto opened = nextHello(now);
        if (!opened) return;
        if (!stillWholeHello(*opened)) continue;
        if (unanswered() >= unansweredAtMost) {
            admitSoon(answersRetry);
            return;
        }
        const bool suspect = hellos_.isSuspect(*opened);
        if (!makeRoomForHandshake(suspect)) {
            admitSoon(suspect ? admissionRetry : placeRetry);
            return;
        }
        if (suspect) suspectStarted_ = now;
        hellos_.started(*opened, sinceStart(now));
        startHandshake(takeWaiting(waiting_.find(*opened)));
    }
}

// The hello the queue puts first, once its address is known to be suspect or not as of now: an
// address that failed since its hello came, or whose failure expired, moves it. When none is due while
// some wait, asks again later.
std::optional<std::uint64_t> PskServer::nextHello(Clock::time_point now) {
    const auto suspectDue = suspectStarted_ + suspectSpacing;
    for (int looked = 0;; ++looked) {
        if (looked == hellosLookedAtPerTurn) {
            admitSoon(0ms);
            return std::nullopt;
        }
        const auto opened = hellos_.next(sinceStart(now), now >= suspectDue);
        if (!opened) {
            if (!hellos_.empty()) admitSoon(std::chrono::ceil<milliseconds>(suspectDue - now));
            return std::nullopt;
        }
        const bool suspect = suspects_.isSuspect(waiting_.at(*opened).address, sinceStart(now));
        if (suspect == hellos_.isSuspect(*opened)) return opened;
        hellos_.setSuspect(*opened, suspect);
        while (const auto beyond = hellos_.beyondKept()) closeWaiting(*beyond);
    }
}

void PskServer::admitSoon(milliseconds after) {
    if (!admissions_.isActive() || admissions_.remainingTime() > after.count()) admissions_.start(after);
}

// Handshakes to which the server has not sent its answer yet: their hello is not read, or their
// answer not written out. Bytes the peer sent after the answer count for nothing.
std::size_t PskServer::unanswered() {
    forgetFinished();
    return static_cast<std::size_t>(std::ranges::count_if(handshakes_, [](Handshake& handshake) {
        if (!handshake.answered) handshake.answered = hasSentBytes(static_cast<int>(handshake.socket->socketDescriptor()));
        return !handshake.answered;
    }));
}

// A client sends nothing after its hello until the server answers: one that sent more is not the
// phone, and one that hung up is gone.
bool PskServer::stillWholeHello(std::uint64_t opened) {
    Waiting& hello = waiting_.at(opened);
    const auto queued = queuedBytes(hello.descriptor);
    if (queued && *queued == hello.queued && !peerHungUp(hello.descriptor)) return true;
    if (queued && *queued != hello.queued) {
        hellos_.remove(opened);
        phoneHellos_.erase(opened);
        settle(hello, Heard::refused);
    } else {
        closeWaiting(opened);
    }
    return false;
}

// Out of the waiting stage, its descriptor still open.
PskServer::Waiting PskServer::takeWaiting(std::map<std::uint64_t, Waiting>::iterator found) {
    Waiting waiting = std::move(found->second);
    waiting_.erase(found);
    unwatch(waiting);
    waitingPlaces_.remove(waiting.opened);
    hellos_.remove(waiting.opened);
    phoneHellos_.erase(waiting.opened);
    return waiting;
}

void PskServer::closeWaiting(std::uint64_t opened) {
    const auto found = waiting_.find(opened);
    if (found == waiting_.end()) return;
    ::close(takeWaiting(found).descriptor);
    heldChanged();
}

// The TLS socket reads the queued hello itself; it keeps the deadline of the connection's acceptance.
// Once it answered, its socket wakes it only when the peer's next flight may be whole.
void PskServer::startHandshake(Waiting waiting) {
    wakeOnceQueued(waiting.descriptor, std::min(waiting.queued, LocalHistoryLink::leastSecondFlight));
    QSslServer::incomingConnection(waiting.descriptor);
    QSslSocket* socket = socketOf(waiting.descriptor);
    if (!socket) return;
    armDeadline(waiting.deadline);
    const milliseconds now = sinceStart(Clock::now());
    const bool suspect = suspects_.isSuspect(waiting.address, now);
    (waiting.phones ? phoneHandshakes_ : handshakes_)
        .push_back({.socket = socket,
                    .address = std::move(waiting.address),
                    .state = {.answeredAt = now, .opened = waiting.opened, .owed = true, .suspect = suspect},
                    .deadline = waiting.deadline});
    heldChanged();
}

// Whether a handshake can start: a place is free, or, for a hello from an address that has not failed
// lately, one answered long enough ago was closed.
bool PskServer::makeRoomForHandshake(bool suspect) {
    forgetFinished();
    if (handshakes_.size() < places_.handshakes) return true;
    if (suspect) return false;
    const milliseconds now = sinceStart(Clock::now());
    std::vector<LocalHistoryLink::Handshaking> states;
    states.reserve(handshakes_.size());
    for (Handshake& handshake : handshakes_) {
        refresh(handshake.state, *handshake.socket, now);
        states.push_back(handshake.state);
    }
    const auto index = LocalHistoryLink::handshakeToClose(states, places_.handshakes, now - answerTime);
    if (!index) return false;
    failed(handshakes_[*index].address);
    closeSocket(handshakes_[*index].socket);
    handshakes_.erase(handshakes_.begin() + static_cast<std::ptrdiff_t>(*index));
    return true;
}

// The phone's newest handshake takes the place of its oldest.
void PskServer::makeRoomForPhone() {
    forgetFinished();
    if (phoneHandshakes_.size() < places_.phoneHandshakes || phoneHandshakes_.empty()) return;
    closeSocket(phoneHandshakes_.front().socket);
    phoneHandshakes_.erase(phoneHandshakes_.begin());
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
    for (auto* held : {&handshakes_, &phoneHandshakes_}) {
        std::erase_if(*held, [this](const Handshake& handshake) {
            if (handshake.proved || (handshake.socket && handshake.socket->isEncrypted())) return true;
            if (handshake.socket && handshake.socket->state() != QAbstractSocket::UnconnectedState) return false;
            failed(handshake.address);
            if (handshake.socket && handshake.socket->parent() == this) handshake.socket->deleteLater();
            return true;
        });
    }
    heldChanged();
}

void PskServer::failed(const Address& address) {
    suspects_.failed(address, sinceStart(Clock::now()));
    waitingPlaces_.markSuspect(address);
}

// Deadlines come in the order of acceptance, so the one armed is never later than one added after.
// Those that come within a few milliseconds of each other are met together: a flood that churns
// through its places has one expiring every millisecond, and each round of expiries looks at every
// handshake.
void PskServer::armDeadline(Clock::time_point deadline) {
    constexpr milliseconds together{10};
    if (deadlines_.isActive()) return;
    deadlines_.start(std::chrono::ceil<milliseconds>(std::max<Clock::duration>(deadline - Clock::now(), together)));
}

// A flood accepted in one burst expires in one: a hundred or so at a time.
void PskServer::closeExpired() {
    const auto now = Clock::now();
    int closed = 0;
    while (!waiting_.empty() && waiting_.begin()->second.deadline <= now && closed < closedPerTurn) {
        closeWaiting(waiting_.begin()->first);
        ++closed;
    }
    forgetFinished();
    for (auto* held : {&handshakes_, &phoneHandshakes_}) {
        std::erase_if(*held, [&](const Handshake& handshake) {
            if (handshake.deadline > now || closed >= closedPerTurn) return false;
            ++closed;
            failed(handshake.address);
            closeSocket(handshake.socket);
            return true;
        });
    }
    heldChanged();
    if (closed >= closedPerTurn) {
        deadlines_.start(0);
        return;
    }
    std::optional<Clock::time_point> next;
    const auto consider = [&next](Clock::time_point deadline) { next = std::min(next.value_or(deadline), deadline); };
    if (!waiting_.empty()) consider(waiting_.begin()->second.deadline);
    for (const auto* held : {&handshakes_, &phoneHandshakes_}) {
        for (const Handshake& handshake : *held) consider(handshake.deadline);
    }
    if (next) armDeadline(*next);
}

std::size_t PskServer::held() const { return waiting_.size() + handshakes_.size() + phoneHandshakes_.size(); }

void PskServer::heldChanged() {
    const milliseconds now = sinceStart(Clock::now());
    floodGone_.held(held(), now);
    if (const auto at = floodGone_.goneAt(); at && !trims_.isActive()) trims_.start(std::max(*at - now, 0ms));
}

// The allocator keeps what a flood's connections and sessions freed for the next ones; they would
// stay resident for good.
void PskServer::trimOnceTheFloodHasGone() {
    const auto at = floodGone_.goneAt();
    if (!at) return;
    if (const auto left = *at - sinceStart(Clock::now()); left > 0ms) {
        trims_.start(left);
        return;
    }
    ::malloc_trim(0);
    floodGone_.trimmed(held());
}

}  // namespace hushtally

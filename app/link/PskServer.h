#pragma once

#include "link/FloodGone.h"
#include "link/HandshakePlaces.h"
#include "link/HelloQueue.h"
#include "link/PeerAddress.h"
#include "link/SuspectAddresses.h"
#include "link/WaitingPlaces.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslServer>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QSslSocket;

namespace hushtally {

class ReadableSet;

// A TLS server that keeps each connection it accepts in two bounded stages until its handshake proves
// the key, and then hands it on (an authenticated exchange is never closed here). A connection first
// waits, as a bare descriptor watched for bytes, until its first TLS record has arrived whole; a record
// that is not one whole client hello, or more bytes after it before any answer, cannot be the phone's:
// the connection is kept unread until its deadline (so that its peer does not come back at once) and
// goes first when room is needed. The waiting places are shared fairly between addresses (see
// WaitingPlaces): a newcomer takes the place of the busiest address's oldest connection, never of one
// from an address holding as few as its own; one whose peer left goes at once. A whole hello waits
// for a handshake's place, and only there gets a TLS socket. Whole hellos start handshakes newest
// first, but those that waited past half their time up to 7 starts in 8 while they can still finish,
// only while few await the server's first answer, and those from addresses that failed lately (see
// SuspectAddresses) after the others and at most one every few tens of milliseconds, as a
// handshake costs the thread a millisecond (see HelloQueue): a flood of handshakes does not crowd out
// the phone's, nor its next steps. A hello from another address takes a free place, or that of a
// handshake answered longer ago than the phone takes to answer, whatever bytes its peer trickled
// since (see handshakeToClose). The address from which the key was last proved is the phone's: it
// has places of its own in both stages that no other address takes, and its whole hellos start at
// once, before all others; so other addresses, with however many connections, do not keep the phone
// out. Every connection ends at the deadline counted from its acceptance, in whichever stage it is.
// Once a flood has gone, whatever few of its connections stay, the memory they took goes back to the
// system (see FloodGone).
class PskServer : public QSslServer {
    Q_OBJECT

public:
    // The server counts handshakes under way as pending connections and stops accepting at its limit
    // until one completes, which a flood of keyless connections would never let happen: the places
    // bound the handshakes instead.
    static constexpr int unlimited = std::numeric_limits<int>::max();

    // `phoneAddress`: where the key was proved last, as far as known.
    PskServer(LocalHistoryLink::HandshakePlaces places, std::chrono::milliseconds deadline,
              std::optional<QHostAddress> phoneAddress);
    ~PskServer() override;

    // The next connection whose handshake proved the key, to read as any socket reads.
    QTcpSocket* nextPendingConnection() override;

signals:
    // A connection from an address other than the phone's proved the key: the phone's places are
    // there from now on.
    void phoneAddressProved(const QHostAddress& address);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    using Clock = std::chrono::steady_clock;
    using Address = LocalHistoryLink::PeerAddress;
    struct Waiting {
        int descriptor = -1;
        Address address;
        std::uint64_t opened = 0;               // the order of acceptance
        std::chrono::milliseconds heardAt{};    // when its peer last sent a byte, or when it was accepted
        Clock::time_point deadline;
        std::size_t queued = 0;                 // bytes the peer sent so far (nothing is read yet)
        std::optional<std::size_t> recordSize;  // of its first record, once its header is in
        bool whole = false;                     // its whole client hello is in
        bool refused = false;                   // it cannot be the phone
        bool phones = false;                    // it holds one of the phone's places
        bool watched = false;
    };
    struct Handshake {
        QPointer<QSslSocket> socket;
        Address address;
        LocalHistoryLink::Handshaking state;
        Clock::time_point deadline;
        bool answered = false;  // the server read its hello and wrote its answer out
        bool proved = false;
    };
    enum class Heard { nothing, more, wholeHello, refused, ended };

    void yieldAfterSomeAccepts();
    Heard hear(Waiting& waiting) const;
    void heardFrom(std::uint64_t opened);
    void settle(Waiting& waiting, Heard heard);
    void unwatch(Waiting& waiting);
    bool makeRoomToWait(const Address& address, bool refused);
    void queueHello(const Waiting& waiting);
    void admitWaiting();
    std::optional<std::uint64_t> nextHello(Clock::time_point now);
    void admitSoon(std::chrono::milliseconds after);
    std::size_t unanswered();
    bool stillWholeHello(std::uint64_t opened);
    Waiting takeWaiting(std::map<std::uint64_t, Waiting>::iterator found);
    void closeWaiting(std::uint64_t opened);
    void startHandshake(Waiting waiting);
    bool makeRoomForHandshake(bool suspect);
    void makeRoomForPhone();
    QSslSocket* socketOf(qintptr descriptor) const;
    void forgetFinished();
    void failed(const Address& address);
    void armDeadline(Clock::time_point deadline);
    void closeExpired();
    // Connections held, in either stage, the phone's among them.
    std::size_t held() const;
    void heldChanged();
    void trimOnceTheFloodHasGone();

    LocalHistoryLink::HandshakePlaces places_;
    std::chrono::milliseconds deadline_;
    std::optional<Address> phoneAddress_;
    std::map<std::uint64_t, Waiting> waiting_;  // by the order of acceptance
    LocalHistoryLink::WaitingPlaces waitingPlaces_;
    LocalHistoryLink::HelloQueue hellos_;
    std::set<std::uint64_t> phoneHellos_;       // whole, to start at once
    std::vector<Handshake> handshakes_;
    std::vector<Handshake> phoneHandshakes_;
    LocalHistoryLink::SuspectAddresses suspects_;
    LocalHistoryLink::FloodGone floodGone_;
    ReadableSet* watched_;
    QTimer deadlines_;
    QTimer admissions_;
    QTimer trims_;
    Clock::time_point suspectStarted_;
    std::uint64_t accepted_ = 0;
    int acceptedThisTurn_ = 0;
};

}  // namespace hushtally

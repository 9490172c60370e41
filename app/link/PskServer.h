#pragma once

#include "link/HandshakePlaces.h"
#include "link/SuspectAddresses.h"

#include <QPointer>
#include <QSslServer>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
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
// goes first when room is needed. A whole hello waits for a handshake's place, and only there gets a
// TLS socket. A waiting newcomer closes the connection that has come least far (see connectionToClose),
// never a whole hello: peers that connect and wait, or trickle their hello, only ever displace each
// other; one whose peer left goes at once. Whole hellos start handshakes newest first (see
// helloToAdmit), only while few await the server's first answer, and those from addresses that
// failed lately (see SuspectAddresses) after the others and at most one every few tens of
// milliseconds, as a handshake costs the thread a millisecond: a flood of handshakes does not crowd
// out the phone's, nor its next steps. A hello from another address takes a free place, or that of a
// handshake answered longer ago than the phone takes to answer, whatever bytes its peer trickled
// since (see handshakeToClose). Every connection ends at the deadline counted from its acceptance, in
// whichever stage it is.
class PskServer : public QSslServer {
    Q_OBJECT

public:
    // The server counts handshakes under way as pending connections and stops accepting at its limit
    // until one completes, which a flood of keyless connections would never let happen: the places
    // bound the handshakes instead.
    static constexpr int unlimited = std::numeric_limits<int>::max();

    PskServer(LocalHistoryLink::HandshakePlaces places, std::chrono::milliseconds deadline);
    ~PskServer() override;

    // The next connection whose handshake proved the key, to read as any socket reads.
    QTcpSocket* nextPendingConnection() override;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    using Clock = std::chrono::steady_clock;
    using Address = LocalHistoryLink::SuspectAddresses::Address;
    struct Waiting {
        int descriptor = -1;
        Address address;
        LocalHistoryLink::Unproven state;
        Clock::time_point deadline;
        std::size_t queued = 0;                 // bytes the peer sent so far (nothing is read yet)
        std::optional<std::size_t> recordSize;  // of its first record, once its header is in
        std::optional<std::chrono::milliseconds> suspectUntil;  // once it asked for a handshake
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
    bool makeRoomToWait();
    void admitWaiting();
    std::pair<std::optional<std::uint64_t>, LocalHistoryLink::Unproven> nextHello(Clock::time_point now);
    void admitSoon(std::chrono::milliseconds after);
    std::size_t unanswered();
    bool stillWholeHello(std::uint64_t opened);
    void closeWaiting(std::uint64_t opened);
    void startHandshake(Waiting waiting);
    bool makeRoomForHandshake(bool suspect);
    QSslSocket* socketOf(qintptr descriptor) const;
    void forgetFinished();
    void failed(const Address& address);
    void armDeadline(Clock::time_point deadline);
    void closeExpired();

    LocalHistoryLink::HandshakePlaces places_;
    std::chrono::milliseconds deadline_;
    std::map<std::uint64_t, Waiting> waiting_;  // by the order of acceptance
    std::vector<Handshake> handshakes_;
    LocalHistoryLink::SuspectAddresses suspects_;
    ReadableSet* watched_;
    QTimer deadlines_;
    QTimer admissions_;
    Clock::time_point suspectStarted_;
    std::uint64_t accepted_ = 0;
    int acceptedThisTurn_ = 0;
};

}  // namespace hushtally

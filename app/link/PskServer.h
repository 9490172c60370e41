#pragma once

#include "link/HandshakePlaces.h"

#include <QPointer>
#include <QSslServer>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
class QSslSocket;

namespace hushtally {

// A TLS server that keeps each connection it accepts in two bounded stages until its handshake proves
// the key, and then hands it on (an authenticated exchange is never closed here). A connection first
// waits, as a bare descriptor watched for bytes, until its first TLS record has arrived whole; then it
// waits for a handshake's place, and only there gets a TLS socket. A waiting newcomer closes the
// connection that has come least far (see connectionToClose): one that sent nothing, else the one
// silent longest, a whole hello last. So peers that connect and wait, or trickle their hello, only
// ever displace each other. Whole hellos get handshakes in the order they were accepted, each in a free
// place or in that of a handshake whose peer has been silent for its answer's time while the server
// waited on it (see handshakeToClose): handshakes begun and left to stall give way, and the phone's,
// answered and answering at once, keeps its place however many come after it. Every connection ends
// at the deadline counted from its acceptance, in whichever stage it is.
class PskServer : public QSslServer {
    Q_OBJECT

public:
    // The server counts handshakes under way as pending connections and stops accepting at its limit
    // until one completes, which a flood of keyless connections would never let happen: the places
    // bound the handshakes instead.
    static constexpr int unlimited = std::numeric_limits<int>::max();

    PskServer(LocalHistoryLink::HandshakePlaces places, std::chrono::milliseconds deadline);
    ~PskServer() override;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    using Clock = std::chrono::steady_clock;
    struct NotifierDeleter {
        void operator()(QSocketNotifier* notifier) const;
    };
    struct Waiting {
        int descriptor = -1;
        LocalHistoryLink::Unproven state;
        Clock::time_point deadline;
        std::size_t queued = 0;                 // bytes the peer sent so far (nothing is read yet)
        std::optional<std::size_t> recordSize;  // of its first record, once its header is in
        std::unique_ptr<QSocketNotifier, NotifierDeleter> notifier;
    };
    struct Handshake {
        QPointer<QSslSocket> socket;
        LocalHistoryLink::Unproven state;
        Clock::time_point deadline;
    };
    enum class Heard { nothing, more, wholeRecord, ended };

    void yieldAfterSomeAccepts();
    Heard hear(Waiting& waiting) const;
    void heardFrom(std::uint64_t opened);
    void holdWholeHello(Waiting& waiting);
    void makeRoomToWait();
    void admitWaiting();
    void closeWaiting(std::size_t index);
    Waiting takeWaiting(std::size_t index);
    void startHandshake(Waiting waiting);
    bool makeRoomForHandshake();
    QSslSocket* socketOf(qintptr descriptor) const;
    void forgetFinished();
    void armDeadline(Clock::time_point deadline);
    void closeExpired();

    LocalHistoryLink::HandshakePlaces places_;
    std::chrono::milliseconds deadline_;
    std::vector<Waiting> waiting_;
    std::vector<Handshake> handshakes_;
    QTimer deadlines_;
    QTimer admissions_;
    std::uint64_t accepted_ = 0;
    int acceptedThisTurn_ = 0;
};

}  // namespace hushtally

#pragma once

// Setting the wall clock, even to what it reads, cancels every wall-clock alarm of the machine: an
// alarm of another test, in this run or in another run on the same machine, would report a set
// clock and count a pass or a firing the test does not expect. A test that counts what its alarms do
// holds the turn shared; the one test that sets the clock holds it alone. The turn is a lock on a
// file every run on the machine names alike, so it reaches across runs as no test property does.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace hushtally::testing {

class WallClockTurn {
public:
    enum class Kind { countsAlarms, setsTheClock };

    explicit WallClockTurn(Kind kind) {
        descriptor_ = ::open("/tmp/hushtally-tests-wall-clock.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor_ < 0) {
            ADD_FAILURE() << "the wall clock's turn cannot be taken: " << std::strerror(errno);
            return;
        }
        take(kind);
    }
    ~WallClockTurn() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    WallClockTurn(const WallClockTurn&) = delete;
    WallClockTurn& operator=(const WallClockTurn&) = delete;

    // From counting alarms to setting the clock: the shared turn is let go before the sole one is
    // waited for, so two tests doing so at once never wait for each other.
    void take(Kind kind) {
        if (descriptor_ < 0) return;
        const int operation = kind == Kind::setsTheClock ? LOCK_EX : LOCK_SH;
        while (::flock(descriptor_, operation) != 0) {
            if (errno != EINTR) {
                ADD_FAILURE() << "the wall clock's turn cannot be taken: " << std::strerror(errno);
                return;
            }
        }
    }

private:
    int descriptor_ = -1;
};

}  // namespace hushtally::testing

/*
 * Runs a one-shot alarm set to a wall-clock instant against real time. Its signal is counted while
 * a helper keeps the event loop turning, and the alarm is armed again after firing and after an
 * instant already past.
 */
#include "widgets/WallClockTimer.h"

#include "support/WallClockTurns.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

Date wallClock() { return Date::fromUnixSeconds(static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0); }

TEST(WallClockTimer, FiresAtTheInstantAndOnlyOnceAndNotWhenDisarmed) {
    const testing::WallClockTurn turn(testing::WallClockTurn::Kind::countsAlarms);
    WallClockTimer timer;
    ASSERT_TRUE(timer.isValid());
    int fired = 0;
    QObject::connect(&timer, &WallClockTimer::fired, [&] { ++fired; });
    const auto runFor = [](int milliseconds) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };

    // Due after 300 ms: the check at about 150 ms must see nothing, the one at about 550 ms
    // exactly one signal. The further 200 ms would reveal a repeat.
    const Date due = wallClock() + 0.3;
    timer.arm(due);
    runFor(150);
    EXPECT_EQ(fired, 0);
    runFor(400);
    EXPECT_EQ(fired, 1);
    EXPECT_GE(wallClock(), due);
    runFor(200);
    EXPECT_EQ(fired, 1);

    // An instant already past fires at once; a disarmed alarm never.
    timer.arm(wallClock() - 60);
    runFor(100);
    EXPECT_EQ(fired, 2);
    timer.arm(wallClock() + 0.2);
    timer.disarm();
    runFor(400);
    EXPECT_EQ(fired, 2);
}

}  // namespace
}  // namespace hushtally

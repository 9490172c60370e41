/*
 * Checks LogindSleepNotifier against a mocked logind on a private bus. The helpers ask the mock
 * which inhibitors it holds and make it send PrepareForSleep, while a polling loop runs Qt's
 * events so that the notifier can react. The tests compare the notifier's own state with the
 * mock's list through a sleep and a wake, then cover a signal from another sender and a bus
 * without logind.
 */
#include "platform/SleepNotifier.h"
#include "support/PrivateBus.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString login1Path = QStringLiteral("/org/freedesktop/login1");

// The inhibitors the mocked logind holds, as (what, who, why, mode).
int heldInhibitors(const QDBusConnection& bus) {
    auto call = QDBusMessage::createMethodCall(login1, login1Path, QStringLiteral("org.freedesktop.login1.Manager"),
                                               QStringLiteral("ListInhibitors"));
    const QDBusMessage reply = bus.call(call);
    // A failed call gives -1, so it can pass neither for "none held" (0) nor for "one held" (1).
    if (reply.type() != QDBusMessage::ReplyMessage) return -1;
    const auto argument = reply.arguments().value(0).value<QDBusArgument>();
    int count = 0;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        argument.beginStructure();
        // The fields are read in the order they were sent, the two numbers included, though just
        // who and mode decide whether the entry counts.
        argument >> what >> who >> why >> mode >> uid >> pid;
        argument.endStructure();
        if (who == QStringLiteral("Hushtally") && mode == QStringLiteral("delay")) ++count;
    }
    argument.endArray();
    return count;
}

// Makes the mocked logind itself send PrepareForSleep.
void emitFromLogind(const QDBusConnection& bus, bool sleeping) {
    auto call = QDBusMessage::createMethodCall(login1, login1Path, QStringLiteral("org.freedesktop.DBus.Mock"),
                                               QStringLiteral("EmitSignal"));
    // The signal's arguments go as a list of variants, and "b" tells the mock that its one entry
    // is a boolean.
    call << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep") << QStringLiteral("b")
         << QVariant::fromValue(QVariantList{QVariant::fromValue(QDBusVariant(sleeping))});
    const QDBusMessage reply = bus.call(call);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

// Polls up to 100 times with a 20 ms sleep in each round, so it gives up after 2 s at the
// earliest. The condition is evaluated once more for the result, so it must stay true once met and
// bear being called repeatedly.
template <class Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 100 && !condition(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return condition();
}

TEST(SleepNotifier, HoldsADelayInhibitorAndReleasesItOnlyForSleep) {
    testing::PrivateBus bus;
    bus.serveTemplate("logind", login1);
    LogindSleepNotifier notifier(bus.connection());
    QSignalSpy willSleep(&notifier, &SleepNotifier::willSleep);
    QSignalSpy didWake(&notifier, &SleepNotifier::didWake);
    ASSERT_TRUE(eventually([&] { return notifier.holdsInhibitor(); }));
    EXPECT_TRUE(eventually([&] { return heldInhibitors(bus.connection()) == 1; }));

    // The inhibitor is still held while the handlers run, and gone right after.
    bool heldDuringHandler = false;
    // The flag starts false, so the check below also fails if this handler is not run.
    QObject::connect(&notifier, &SleepNotifier::willSleep, [&] { heldDuringHandler = notifier.holdsInhibitor(); });
    emitFromLogind(bus.connection(), true);
    ASSERT_TRUE(eventually([&] { return willSleep.count() == 1; }));
    EXPECT_TRUE(heldDuringHandler);
    EXPECT_FALSE(notifier.holdsInhibitor());
    EXPECT_TRUE(eventually([&] { return heldInhibitors(bus.connection()) == 0; }));

    emitFromLogind(bus.connection(), false);
    ASSERT_TRUE(eventually([&] { return didWake.count() == 1; }));
    EXPECT_TRUE(eventually([&] { return notifier.holdsInhibitor() && heldInhibitors(bus.connection()) == 1; }));
    EXPECT_EQ(willSleep.count(), 1);
}

TEST(SleepNotifier, IgnoresTheSignalFromAnotherSender) {
    testing::PrivateBus bus;
    bus.serveTemplate("logind", login1);
    LogindSleepNotifier notifier(bus.connection());
    QSignalSpy willSleep(&notifier, &SleepNotifier::willSleep);
    ASSERT_TRUE(eventually([&] { return notifier.holdsInhibitor(); }));

    // Path, interface, name and argument match the real signal; what differs is that the test's
    // connection sends it, not the mock.
    auto forged = QDBusMessage::createSignal(login1Path, QStringLiteral("org.freedesktop.login1.Manager"),
                                             QStringLiteral("PrepareForSleep"));
    forged << true;
    ASSERT_TRUE(bus.connection().send(forged));
    // A round trip to the mock after the forged signal: anything the bus delivers has arrived by then.
    EXPECT_EQ(heldInhibitors(bus.connection()), 1);
    // That nothing happens cannot be polled for, so a fixed ten rounds of events give a wrongly
    // accepted signal time to show.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(willSleep.count(), 0);
    EXPECT_TRUE(notifier.holdsInhibitor());
}

TEST(SleepNotifier, WithoutLogindNothingHappensAndNothingFails) {
    testing::PrivateBus bus;
    // No template is served on this bus, so login1 has no owner to grant an inhibitor.
    LogindSleepNotifier notifier(bus.connection());
    QSignalSpy changed(&notifier, &LogindSleepNotifier::inhibitorChanged);
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(notifier.holdsInhibitor());
    EXPECT_EQ(changed.count(), 0);
}

}  // namespace
}  // namespace hushtally

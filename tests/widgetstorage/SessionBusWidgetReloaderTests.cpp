/*
 * Checks the reload request as it travels over a bus: one request must reach another connection as
 * one signal, and a request without a bus must simply return. The listener has its own named
 * connection to a private bus, and the event loop has to run before its count can be read.
 */
#include "support/PrivateBus.h"
#include "support/ReloadListener.h"
#include "widgetstorage/SessionBusWidgetReloader.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

// Runs the event loop for a while, so that signals still on their way arrive.
void settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(SessionBusWidgetReloader, EachRequestIsOneSignalWithoutArguments) {
    testing::PrivateBus bus;
    const QString listenerName = QStringLiteral("reload-listener");
    {
        // The inner scope ends the listener and this connection handle before the name is
        // disconnected below.
        auto listenerConnection = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), listenerName);
        testing::ReloadListener listener(listenerConnection);
        ASSERT_TRUE(listener.subscribed());
        SessionBusWidgetReloader reloader(bus.connection());
        reloader.reloadAllTimelines();
        reloader.reloadAllTimelines();
        settle(300);
        // The full wait has passed by now, so a surplus third signal would be counted too.
        EXPECT_EQ(listener.count(), 2);
    }
    QDBusConnection::disconnectFromBus(listenerName);
}

TEST(SessionBusWidgetReloader, WithoutABusTheRequestIsDropped) {
    const QString name = QStringLiteral("no-bus");
    {
        SessionBusWidgetReloader reloader(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), name));
        reloader.reloadAllTimelines();
    }
    QDBusConnection::disconnectFromBus(name);
}

}  // namespace
}  // namespace hushtally

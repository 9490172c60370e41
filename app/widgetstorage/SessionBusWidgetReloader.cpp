/*
 * Broadcasts the argument-free reload signal on the connection handed in at construction, with
 * path, interface and member from WidgetTimelineBus, and drops the request while that connection
 * is down.
 */
#include "widgetstorage/SessionBusWidgetReloader.h"

#include <QDBusMessage>

namespace hushtally {

SessionBusWidgetReloader::SessionBusWidgetReloader(QDBusConnection connection) : connection_(std::move(connection)) {}

void SessionBusWidgetReloader::reloadAllTimelines() {
    if (!connection_.isConnected()) return;
    const auto signal = QDBusMessage::createSignal(QString::fromUtf8(WidgetTimelineBus::objectPath),
                                                   QString::fromUtf8(WidgetTimelineBus::interfaceName),
                                                   QString::fromUtf8(WidgetTimelineBus::reloadSignal));
    // Only queues the message; no reply is awaited.
    connection_.send(signal);
}

}  // namespace hushtally

#pragma once

#include "widgetstorage/WidgetReloader.h"

#include <QDBusConnection>

namespace hushtally {

// Emits the reload signal on a bus connection, the session bus unless another is given (tests hand in
// a private bus). A broadcast signal needs no service name and no listener.
class SessionBusWidgetReloader : public WidgetReloader {
public:
    explicit SessionBusWidgetReloader(QDBusConnection connection = QDBusConnection::sessionBus());

    void reloadAllTimelines() override;

private:
    QDBusConnection connection_;
};

}  // namespace hushtally

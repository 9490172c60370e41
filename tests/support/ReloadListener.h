/*
 * Subscribes to one D-Bus signal on construction and counts its deliveries. The empty service name
 * matches a signal from any sender. A failed subscription leaves the count at zero, just as
 * silence does, so check subscribed() first. Deliveries arrive through the Qt event loop, which a
 * test must run.
 */
#pragma once

#include "widgetstorage/WidgetReloader.h"

#include <QDBusConnection>
#include <QObject>

namespace hushtally::testing {

// Plays the widget host on a bus: counts the reload signals it hears.
class ReloadListener : public QObject {
    Q_OBJECT

public:
    explicit ReloadListener(QDBusConnection connection) : connection_(std::move(connection)) {
        subscribed_ = connection_.connect(QString(), QString::fromUtf8(WidgetTimelineBus::objectPath),
                                          QString::fromUtf8(WidgetTimelineBus::interfaceName),
                                          QString::fromUtf8(WidgetTimelineBus::reloadSignal), this,
                                          SLOT(heard()));
    }

    bool subscribed() const { return subscribed_; }
    int count() const { return count_; }

public slots:
    void heard() { ++count_; }

private:
    QDBusConnection connection_;
    bool subscribed_ = false;
    int count_ = 0;
};

}  // namespace hushtally::testing

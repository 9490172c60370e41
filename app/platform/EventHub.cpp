/*
 * Sends every post through one signal; each observer is a connection that filters for itself, so a
 * post costs one call per observer, whatever its name.
 */
#include "platform/EventHub.h"

namespace hushtally {

void EventHub::post(const QString& name, const QObject* object) { emit posted(Notification{name, object}); }

QMetaObject::Connection EventHub::observe(const QString& name, const QObject* context,
                                          std::function<void(const Notification&)> handler, const QObject* object) {
    return connect(this, &EventHub::posted, context,
                   [name, object, handler = std::move(handler)](const Notification& notification) {
                       // Objects are compared by address only and never dereferenced here.
                       if (notification.name == name && (object == nullptr || notification.object == object)) {
                           handler(notification);
                       }
                   });
}

}  // namespace hushtally

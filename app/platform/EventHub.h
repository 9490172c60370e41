#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace hushtally {

// The names of the notifications that components post to each other.
namespace NotificationName {
inline constexpr const char deviceStateChanged[] = "Hushtally.deviceStateChanged";
inline constexpr const char headphoneBatteryChanged[] = "Hushtally.headphoneBatteryChanged";
inline constexpr const char cloudSyncChanged[] = "Hushtally.cloudSyncChanged";
inline constexpr const char languageChanged[] = "Hushtally.languageChanged";
}  // namespace NotificationName

struct Notification {
    QString name;
    const QObject* object = nullptr;  // the poster, when it names itself
};

// The application's one notification hub, owned by the composition root and handed to every
// component that posts or observes. A post reaches the observers at once on the posting thread;
// observers whose context lives on another thread get it queued on that thread.
class EventHub : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void post(const QString& name, const QObject* object = nullptr);

    // Calls `handler` for every post of `name` while `context` lives; when `object` is given, only for
    // posts by that object.
    QMetaObject::Connection observe(const QString& name, const QObject* context,
                                    std::function<void(const Notification&)> handler, const QObject* object = nullptr);

signals:
    void posted(const hushtally::Notification& notification);
};

}  // namespace hushtally

#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace hushtally {

// Announces the listener on the local network under a name, so that the phone can find it. The
// outcome arrives as `registered` or `failed`, never from inside `announce`; a failure may also come
// later (the announcing service went away).
class ServiceAnnouncer : public QObject {
    Q_OBJECT

public:
    virtual void announce(const QString& name, const QString& type, quint16 port) = 0;

signals:
    void registered();
    void failed(const QString& reason);
};

using ServiceAnnouncerFactory = std::function<std::unique_ptr<ServiceAnnouncer>()>;

}  // namespace hushtally

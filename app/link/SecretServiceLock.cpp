#include "link/SecretServiceLock.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QMap>

#include <qcoro/qcorodbuspendingcall.h>

namespace hushtally {
namespace {

constexpr int secretServiceTimeoutMilliseconds = 5000;

using Attributes = QMap<QString, QString>;

}  // namespace

QCoro::Task<bool> secretServiceKeepsLocked(QString service, QString key) {
    // Sent as a{ss}, the search's signature, once its type is known to the bus library.
    static const QMetaType attributesType = qDBusRegisterMetaType<Attributes>();
    (void)attributesType;
    QDBusMessage search = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    // The attributes QtKeychain gives its items on the Secret Service.
    search << QVariant::fromValue(Attributes{{QStringLiteral("server"), service}, {QStringLiteral("user"), key}});
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) co_return false;
    const QDBusMessage reply = co_await bus.asyncCall(search, secretServiceTimeoutMilliseconds);
    // Two lists of items: those it would give, then those it keeps locked.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) co_return false;
    co_return !qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1)).isEmpty();
}

}  // namespace hushtally

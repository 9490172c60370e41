/*
 * Asks hostnamed for a property over D-Bus and falls through to the host name whenever that yields
 * nothing usable: no bus, an error, an empty reply or a blank name.
 */
#include "link/ComputerName.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QSysInfo>

#include <qcoro/qcorodbuspendingcall.h>

namespace hushtally {
namespace {

constexpr int hostnamedTimeoutMilliseconds = 2000;

}  // namespace

QCoro::Task<std::optional<std::string>> systemComputerName() {
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.hostname1"), QStringLiteral("/org/freedesktop/hostname1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    request << QStringLiteral("org.freedesktop.hostname1") << QStringLiteral("PrettyHostname");
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected()) {
        // A call that outlasts the timeout completes with an error message, so the type check
        // below covers it too.
        const QDBusMessage reply = co_await bus.asyncCall(request, hostnamedTimeoutMilliseconds);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            // Get wraps the property in a variant. A value of another type converts to an empty
            // string, which counts as no name.
            const QString pretty = reply.arguments().first().value<QDBusVariant>().variant().toString().trimmed();
            if (!pretty.isEmpty()) co_return pretty.toStdString();
        }
    }
    const QString host = QSysInfo::machineHostName();
    if (host.isEmpty()) co_return std::nullopt;
    co_return host.toStdString();
}

}  // namespace hushtally

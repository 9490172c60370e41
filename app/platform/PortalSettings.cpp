/*
 * Reads desktop settings over D-Bus, singly on request or as they change, and unwraps the values
 * of both paths alike so that callers see the same plain value. Without a connected bus, neither a
 * request nor a subscription is made.
 */
#include "platform/PortalSettings.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>

namespace hushtally::PortalSettings {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

QVariant unwrapped(QVariant value) {
    // Stops at the first value that is not a D-Bus variant, and after four layers at the latest.
    for (int depth = 0; depth < 4 && value.userType() == qMetaTypeId<QDBusVariant>(); ++depth) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

}  // namespace

void read(QDBusConnection bus, const QString& group, const QString& key, QObject* context,
          std::function<void(const QVariant&)> apply) {
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    call << group << key;
    // The context is both the watcher's parent and the connection's receiver, so `apply` cannot
    // run once it is destroyed. No answer within 5000 ms counts as an error.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, apply = std::move(apply)] {
        // Deleted later, since the watcher is still emitting this signal.
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (reply.isError()) return;
        apply(unwrapped(reply.value().variant()));
    });
}

bool connectChanges(QDBusConnection bus, QObject* receiver, const char* slot) {
    if (!bus.isConnected()) return false;
    return bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), receiver, slot);
}

std::optional<Setting> changed(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    // Checked first, because the fixed indexes below need all three arguments.
    if (arguments.size() != 3) return std::nullopt;
    return Setting{arguments[0].toString(), arguments[1].toString(), unwrapped(arguments[2])};
}

}  // namespace hushtally::PortalSettings

#include "platform/Accessibility.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace hushtally {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString accessibilityGroup = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString animationsKey = QStringLiteral("enable-animations");
const QString contrastKey = QStringLiteral("high-contrast");

// Older portals wrap the value of Read in a second variant.
QVariant unwrapped(QVariant value) {
    for (int depth = 0; depth < 4 && value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>(); ++depth) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

}  // namespace

void FixedAccessibilitySettings::set(AccessibilityOptions options) {
    if (options == options_) return;
    options_ = options;
    emit changed();
}

PortalAccessibilitySettings::PortalAccessibilitySettings(QDBusConnection bus, QObject* parent)
    : AccessibilitySettings(parent), bus_(std::move(bus)) {
    if (!bus_.isConnected()) return;
    // Naming the service makes the bus deliver only the signals its current owner sends.
    bus_.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(settingChanged(QDBusMessage)));
    read(interfaceGroup, animationsKey);
    read(accessibilityGroup, contrastKey);
}

void PortalAccessibilitySettings::read(const QString& group, const QString& key) {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    call << group << key;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (reply.isError()) return;  // no portal, or no such setting: the option stays off
        apply(group, key, reply.value().variant());
    });
}

void PortalAccessibilitySettings::settingChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 3) return;
    apply(arguments[0].toString(), arguments[1].toString(), arguments[2]);
}

void PortalAccessibilitySettings::apply(const QString& group, const QString& key, const QVariant& value) {
    const QVariant plain = unwrapped(value);
    if (plain.userType() != QMetaType::Bool) return;
    AccessibilityOptions options = options_;
    if (group == interfaceGroup && key == animationsKey) {
        options.reduceMotion = !plain.toBool();
    } else if (group == accessibilityGroup && key == contrastKey) {
        options.increasedContrast = plain.toBool();
    } else {
        return;
    }
    if (options == options_) return;
    options_ = options;
    emit changed();
}

}  // namespace hushtally

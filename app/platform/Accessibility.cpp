/*
 * Follows two boolean desktop settings through the portal and turns them into accessibility
 * options. Both the first reads and later change messages end in apply, which holds the only
 * mapping from group and key to option. Listeners hear changed only when an option really differs,
 * and they then fetch the new values through options().
 */
#include "platform/Accessibility.h"

#include "platform/PortalSettings.h"

namespace hushtally {
namespace {

const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString accessibilityGroup = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString animationsKey = QStringLiteral("enable-animations");
const QString contrastKey = QStringLiteral("high-contrast");

}  // namespace

void FixedAccessibilitySettings::set(AccessibilityOptions options) {
    if (options == options_) return;
    options_ = options;
    emit changed();
}

PortalAccessibilitySettings::PortalAccessibilitySettings(QDBusConnection bus, QObject* parent)
    : AccessibilitySettings(parent), bus_(std::move(bus)) {
    // Subscribing comes before reading, so a change made between the two is not missed. If it
    // fails, nothing is read and the defaults stand.
    if (!PortalSettings::connectChanges(bus_, this, SLOT(settingChanged(QDBusMessage)))) return;
    read(interfaceGroup, animationsKey);
    read(accessibilityGroup, contrastKey);
}

void PortalAccessibilitySettings::read(const QString& group, const QString& key) {
    // No portal, or no such setting: the option stays off.
    PortalSettings::read(bus_, group, key, this, [this, group, key](const QVariant& value) { apply(group, key, value); });
}

void PortalAccessibilitySettings::settingChanged(const QDBusMessage& message) {
    if (const auto setting = PortalSettings::changed(message)) apply(setting->group, setting->key, setting->value);
}

void PortalAccessibilitySettings::apply(const QString& group, const QString& key, const QVariant& plain) {
    // A value that is not a boolean leaves the option as it was.
    if (plain.userType() != QMetaType::Bool) return;
    AccessibilityOptions options = options_;
    if (group == interfaceGroup && key == animationsKey) {
        // The sense is inverted: animations false gives reduceMotion true.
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

/*
 * Keeps the desktop's dark or light preference current from the portal. The first read and later
 * change messages both pass through apply, which reduces the value to three schemes and emits
 * changed only when the result differs from the one held.
 */
#include "platform/ColorScheme.h"

#include "platform/PortalSettings.h"

namespace hushtally {
namespace {

const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
constexpr uint preferDark = 1;
constexpr uint preferLight = 2;

}  // namespace

void FixedColorSchemeSettings::set(ColorScheme scheme) {
    if (scheme == scheme_) return;
    scheme_ = scheme;
    emit changed();
}

PortalColorSchemeSettings::PortalColorSchemeSettings(QDBusConnection bus, QObject* parent)
    : ColorSchemeSettings(parent), bus_(std::move(bus)) {
    // The subscription is made first, so a change during the read still arrives; without it
    // nothing is read.
    if (!PortalSettings::connectChanges(bus_, this, SLOT(settingChanged(QDBusMessage)))) return;
    PortalSettings::read(bus_, appearanceGroup, colorSchemeKey, this, [this](const QVariant& value) { apply(value); });
}

void PortalColorSchemeSettings::settingChanged(const QDBusMessage& message) {
    const auto setting = PortalSettings::changed(message);
    // The message may concern another setting, so group and key must both match.
    if (setting && setting->group == appearanceGroup && setting->key == colorSchemeKey) apply(setting->value);
}

void PortalColorSchemeSettings::apply(const QVariant& value) {
    // The portal sends an unsigned 32-bit number; a value of another type means no preference.
    const uint number = value.userType() == QMetaType::UInt ? value.toUInt() : 0;
    const ColorScheme scheme = number == preferDark    ? ColorScheme::dark
                               : number == preferLight ? ColorScheme::light
                                                       : ColorScheme::noPreference;
    // Distinct numbers can land here: 0 followed by 7 both mean noPreference and emit nothing.
    if (scheme == scheme_) return;
    scheme_ = scheme;
    emit changed();
}

}  // namespace hushtally

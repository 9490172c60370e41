/*
 * Holds no values of its own: the getters read the defaults or the accessibility options at each
 * call. The constructor joins the change signals of both sources into one changed(), which doesn't
 * say what changed. Both sources are kept by reference and must outlive this object.
 */
#include "kit/KitSettings.h"

#include "platform/Accessibility.h"
#include "platform/defaults/UserDefaults.h"

namespace hushtally {

KitSettings::KitSettings(UserDefaults& defaults, AccessibilitySettings& accessibility, QObject* parent)
    : QObject(parent), defaults_(defaults), accessibility_(accessibility) {
    connect(&defaults, &UserDefaults::valueChanged, this, [this](const QString& key) {
        // Writes to other keys are ignored. The key's length is passed with its pointer, so no
        // terminating null is relied on.
        if (key == QLatin1String(MacGlasses::settingKey.data(), static_cast<qsizetype>(MacGlasses::settingKey.size()))) {
            emit changed();
        }
    });
    connect(&accessibility, &AccessibilitySettings::changed, this, &KitSettings::changed);
}

MacGlass KitSettings::glass() const {
    return MacGlasses::fromStoredValue(defaults_.stringValue(MacGlasses::settingKey).value_or(""));
}

QString KitSettings::glassName() const { return QString::fromUtf8(MacGlasses::rawValue(glass())); }

bool KitSettings::reduceTransparency() const { return accessibility_.options().reduceTransparency; }

bool KitSettings::increasedContrast() const { return accessibility_.options().increasedContrast; }

bool KitSettings::reduceMotion() const { return accessibility_.options().reduceMotion; }

}  // namespace hushtally

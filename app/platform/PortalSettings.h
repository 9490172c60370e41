#pragma once

#include <QDBusConnection>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QDBusMessage;
class QObject;

// The desktop portal's settings (org.freedesktop.portal.Settings) on the session bus: the desktop's
// appearance and accessibility choices, readable without a toolkit of their own.
namespace hushtally::PortalSettings {

// One setting as a change signal names it.
struct Setting {
    QString group;
    QString key;
    QVariant value;  // unwrapped: older portals wrap values in a second variant
};

// Asks the portal for one setting without blocking; `apply` runs on `context`'s thread with the value
// once the portal answers, and never when there is no portal or no such setting.
void read(QDBusConnection bus, const QString& group, const QString& key, QObject* context,
          std::function<void(const QVariant&)> apply);

// Connects `slot` (taking a QDBusMessage) to the portal's change signal. Naming the service makes the
// bus deliver only the signals its current owner sends, so nobody else can forge a change.
bool connectChanges(QDBusConnection bus, QObject* receiver, const char* slot);

// The setting a change signal carries; nothing for a malformed signal.
std::optional<Setting> changed(const QDBusMessage& message);

}  // namespace hushtally::PortalSettings

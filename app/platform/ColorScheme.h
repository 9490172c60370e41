#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

namespace hushtally {

// Whether the desktop asks programs for dark or light surfaces, or leaves it to them.
enum class ColorScheme { noPreference, light, dark };

class ColorSchemeSettings : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual ColorScheme scheme() const = 0;

signals:
    void changed();
};

// A fixed scheme that tests set.
class FixedColorSchemeSettings : public ColorSchemeSettings {
public:
    explicit FixedColorSchemeSettings(ColorScheme scheme = ColorScheme::light, QObject* parent = nullptr)
        : ColorSchemeSettings(parent), scheme_(scheme) {}
    ColorScheme scheme() const override { return scheme_; }
    void set(ColorScheme scheme);

private:
    ColorScheme scheme_;
};

// The desktop portal's "color-scheme" (group "org.freedesktop.appearance"): dark when it says
// "prefer dark" (1), light for "prefer light" (2), no preference for "no preference" (0) and anything
// else. Read without blocking at start (no preference until answered) and followed through the
// portal's change signal; without a portal it stays without preference.
class PortalColorSchemeSettings : public ColorSchemeSettings {
    Q_OBJECT

public:
    explicit PortalColorSchemeSettings(QDBusConnection bus, QObject* parent = nullptr);
    ColorScheme scheme() const override { return scheme_; }

private slots:
    void settingChanged(const QDBusMessage& message);

private:
    void apply(const QVariant& value);

    QDBusConnection bus_;
    ColorScheme scheme_ = ColorScheme::noPreference;
};

}  // namespace hushtally

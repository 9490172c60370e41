#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

namespace hushtally {

// The desktop's accessibility choices that change how the window draws.
struct AccessibilityOptions {
    bool reduceMotion = false;
    bool increasedContrast = false;
    // No Linux desktop offers it; the drawing rules still take it as an input.
    bool reduceTransparency = false;

    friend bool operator==(const AccessibilityOptions&, const AccessibilityOptions&) = default;
};

class AccessibilitySettings : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual AccessibilityOptions options() const = 0;

signals:
    void changed();
};

// Fixed options that tests set.
class FixedAccessibilitySettings : public AccessibilitySettings {
public:
    explicit FixedAccessibilitySettings(AccessibilityOptions options = {}, QObject* parent = nullptr)
        : AccessibilitySettings(parent), options_(options) {}
    AccessibilityOptions options() const override { return options_; }
    void set(AccessibilityOptions options);

private:
    AccessibilityOptions options_;
};

// The desktop portal's settings on the session bus: GNOME's "enable-animations" (reduce motion when
// off) and "high-contrast". Read without blocking at start (all off until answered) and followed
// through the portal's change signal; without a portal everything stays off.
class PortalAccessibilitySettings : public AccessibilitySettings {
    Q_OBJECT

public:
    explicit PortalAccessibilitySettings(QDBusConnection bus, QObject* parent = nullptr);
    AccessibilityOptions options() const override { return options_; }

private slots:
    void settingChanged(const QDBusMessage& message);

private:
    void read(const QString& group, const QString& key);
    void apply(const QString& group, const QString& key, const QVariant& value);

    QDBusConnection bus_;
    AccessibilityOptions options_;
};

}  // namespace hushtally

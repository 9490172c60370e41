#pragma once

#include "kit/CardSurface.h"

#include <QObject>
#include <QString>

namespace hushtally {

class AccessibilitySettings;
class UserDefaults;

// What every card follows live: the glass setting "mac.glass" (unknown values read as clear) and the
// desktop's accessibility options. QML reads it as the singleton `KitSettings`.
class KitSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString glass READ glassName NOTIFY changed)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency NOTIFY changed)
    Q_PROPERTY(bool increasedContrast READ increasedContrast NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY changed)

public:
    KitSettings(UserDefaults& defaults, AccessibilitySettings& accessibility, QObject* parent = nullptr);

    MacGlass glass() const;
    QString glassName() const;
    bool reduceTransparency() const;
    bool increasedContrast() const;
    bool reduceMotion() const;

signals:
    void changed();

private:
    UserDefaults& defaults_;
    AccessibilitySettings& accessibility_;
};

}  // namespace hushtally

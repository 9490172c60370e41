#pragma once

#include "models/PreviewHeadphone.h"
#include "monitoring/HeadphoneBatteryDisplay.h"

#include <QObject>
#include <QVariantList>

#include <optional>

namespace hushtally {

class EventHub;
class HeadphoneBatteryMonitor;
class UserDefaults;

// Where a name's battery state comes from: the battery monitor in the application, a fake in tests.
class BatteryStateSource {
public:
    virtual ~BatteryStateSource() = default;
    virtual HeadphoneBatteryDisplay::State displayState(const HeadphoneBatteryDisplay::Device& device) = 0;
};

class MonitorBatteryStates : public BatteryStateSource {
public:
    explicit MonitorBatteryStates(HeadphoneBatteryMonitor& monitor) : monitor_(monitor) {}
    HeadphoneBatteryDisplay::State displayState(const HeadphoneBatteryDisplay::Device& device) override;

private:
    HeadphoneBatteryMonitor& monitor_;
};

// The badge sits beside the name when both fit the width with the gap between them, else below it.
namespace MacHeadphoneNameLayout {
inline constexpr double gap = 6;
inline constexpr double lineSpacing = 4;
bool badgeBesideName(bool hasBattery, double nameWidth, double badgeWidth, double availableWidth);
}  // namespace MacHeadphoneNameLayout

// A headphone's name with its live battery: the state is asked for when the name is first shown, when
// the headphone's battery identity changes and on every battery notification (asking may link and
// save, so it happens here and never in a binding); the badge style follows its setting live.
class MacHeadphoneNameModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QVariantList levels READ levels NOTIFY changed)
    Q_PROPERTY(bool stale READ stale NOTIFY changed)
    Q_PROPERTY(QString style READ style NOTIFY changed)

public:
    MacHeadphoneNameModel(BatteryStateSource& states, EventHub& hub, UserDefaults& defaults, QObject* parent = nullptr);

    void setHeadphone(const PreviewHeadphone& headphone);
    // The view appeared: the first refresh.
    Q_INVOKABLE void shown();
    Q_INVOKABLE static bool badgeBesideName(bool hasBattery, double nameWidth, double badgeWidth, double availableWidth) {
        return MacHeadphoneNameLayout::badgeBesideName(hasBattery, nameWidth, badgeWidth, availableWidth);
    }

    QString name() const;
    QVariantList levels() const;
    bool stale() const { return state_.isStale; }
    QString style() const;
    const HeadphoneBatteryDisplay::State& state() const { return state_; }
    HeadphoneBatteryDisplay::Style batteryStyle() const;

signals:
    void changed();

private:
    void refresh();

    BatteryStateSource& states_;
    UserDefaults& defaults_;
    std::optional<PreviewHeadphone> headphone_;
    HeadphoneBatteryDisplay::State state_;
    bool shown_ = false;
};

}  // namespace hushtally

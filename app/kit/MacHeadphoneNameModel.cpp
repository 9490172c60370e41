/*
 * Supplies a headphone's name, battery levels, stale flag and badge style to bindings. The battery
 * state is cached in state_ and the getters read that cache, so refresh() is the one place that
 * queries the source. Battery notifications are ignored until shown() has run, since that call
 * fetches the state anyway. A change of badge style needs no query and is passed on as soon as a
 * headphone is set.
 */
#include "kit/MacHeadphoneNameModel.h"

#include "kit/BatteryBadge.h"
#include "monitoring/HeadphoneBatteryMonitor.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"

namespace hushtally {

bool MacHeadphoneNameLayout::badgeBesideName(bool hasBattery, double nameWidth, double badgeWidth, double availableWidth) {
    // Without a battery there is no badge to place, so the widths are not tested. With gap 6, a
    // name 100 wide and a badge 40 wide need 146, and an available width of exactly 146 still
    // passes.
    return !hasBattery || nameWidth + gap + badgeWidth <= availableWidth;
}

HeadphoneBatteryDisplay::State MonitorBatteryStates::displayState(const HeadphoneBatteryDisplay::Device& device) {
    return monitor_.displayState(device);
}

MacHeadphoneNameModel::MacHeadphoneNameModel(BatteryStateSource& states, EventHub& hub, UserDefaults& defaults,
                                             QObject* parent)
    : QObject(parent), states_(states), defaults_(defaults) {
    hub.observe(QString::fromUtf8(NotificationName::headphoneBatteryChanged), this, [this](const Notification&) {
        if (shown_) refresh();
    });
    connect(&defaults, &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (headphone_ && key.toStdString() == batteryStyleKey(*headphone_)) emit changed();
    });
}

void MacHeadphoneNameModel::setHeadphone(const PreviewHeadphone& headphone) {
    // Compared before headphone_ is overwritten; a new name for the same battery device needs just
    // the signal, not another query.
    const bool newDevice = !headphone_ || batteryDevice(*headphone_) != batteryDevice(headphone);
    headphone_ = headphone;
    if (newDevice && shown_) {
        refresh();
    } else {
        emit changed();
    }
}

void MacHeadphoneNameModel::shown() {
    if (shown_) return;
    shown_ = true;
    refresh();
}

void MacHeadphoneNameModel::refresh() {
    state_ = headphone_ ? states_.displayState(batteryDevice(*headphone_)) : HeadphoneBatteryDisplay::State::empty();
    emit changed();
}

QString MacHeadphoneNameModel::name() const {
    return headphone_ ? QString::fromStdString(headphone_->displayName()) : QString();
}

QVariantList MacHeadphoneNameModel::levels() const { return BatteryBadge::toVariant(state_.levels); }

HeadphoneBatteryDisplay::Style MacHeadphoneNameModel::batteryStyle() const {
    if (!headphone_) return HeadphoneBatteryDisplay::Style::capsules;
    const auto stored = defaults_.stringValue(batteryStyleKey(*headphone_));
    // An unset key and a stored text that styleFromRawValue rejects both end as capsules.
    return stored ? HeadphoneBatteryDisplay::styleFromRawValue(*stored).value_or(HeadphoneBatteryDisplay::Style::capsules)
                  : HeadphoneBatteryDisplay::Style::capsules;
}

QString MacHeadphoneNameModel::style() const { return QString::fromUtf8(HeadphoneBatteryDisplay::rawValue(batteryStyle())); }

}  // namespace hushtally

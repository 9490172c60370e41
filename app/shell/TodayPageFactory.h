#pragma once

#include "kit/UsageCards.h"

#include <memory>

namespace hushtally {

class EventHub;
class HeadphoneBatteryMonitor;
class MacAppearanceSettings;
class MacWindowModel;
class TodayView;
class UserDefaults;

// What one window's Today page is made from. Without a battery monitor (a demo run) the headphone's
// name shows no badge; without the looks the page shows no wallpaper.
struct TodayPageSources {
    MacWindowModel& window;
    UserDefaults& defaults;
    EventHub& events;
    MacAppearanceSettings* appearance = nullptr;
    HeadphoneBatteryMonitor* battery = nullptr;
};

// Name models with battery badges from the monitor (none in a demo run), shared by the pages.
DeviceUsageCardModel::NameModels pageNameModels(const TodayPageSources& sources);

// The page follows the window's displayed preview, the Today looks' wallpaper and text colour, and
// opens headphones through the window.
std::unique_ptr<TodayView> makeTodayPage(const TodayPageSources& sources);

}  // namespace hushtally

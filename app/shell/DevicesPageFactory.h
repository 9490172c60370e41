#pragma once

#include <memory>

namespace hushtally {

class DevicesView;
class EventHub;
class HeadphoneBatteryMonitor;
class MacHeadphoneStore;
class MacWindowModel;
class UserDefaults;

// What one window's Devices page is made from. Without a store (a demo run) playback-device names
// live in the page and nothing is written; without a battery monitor the names show no badge.
struct DevicesPageSources {
    MacWindowModel& window;
    UserDefaults& defaults;
    EventHub& events;
    MacHeadphoneStore* store = nullptr;
    HeadphoneBatteryMonitor* battery = nullptr;
};

// The page follows the window's displayed preview and headphone selection, writes the selection when
// the carousel moves and opens the settings through the window.
std::unique_ptr<DevicesView> makeDevicesPage(const DevicesPageSources& sources);

}  // namespace hushtally

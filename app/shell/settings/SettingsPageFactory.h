#pragma once

#include "platform/AppLanguage.h"
#include "shell/settings/MacRemovedDevicesSheet.h"

#include <functional>
#include <memory>

namespace hushtally {

class AppIconTarget;
class AppState;
class DeviceCloudSync;
class DockIconPolicy;
class EventHub;
class LoginItemService;
class MacHeadphoneStore;
class MacOutputRecorder;
class MacPhoneHistoryStore;
class MacSettingsPage;
class SoftwareUpdater;
class UserDefaults;

// What one window's settings page is made from. The services are none in a demo run; the updater is
// none when the run has no update function.
struct SettingsPageSources {
    UserDefaults& defaults;
    AppState& app;
    std::function<void(AppLanguage)> selectLanguage;
    AppIconTarget& appIcon;
    bool isDemo = false;
    DockIconPolicy* dock = nullptr;
    MacOutputRecorder* recorder = nullptr;
    MacPhoneHistoryStore* phone = nullptr;
    MacHeadphoneStore* store = nullptr;  // its changes reload the removed-devices list
    DeviceCloudSync* cloudSync = nullptr;
    EventHub* events = nullptr;  // where the sync engine posts its changes
    LoginItemService* loginItem = nullptr;
    SoftwareUpdater* updater = nullptr;
    MacRemovedDevicesSheet::RemovedHeadphones removedHeadphones;
    MacRemovedDevicesSheet::RestoreHeadphone restoreHeadphone;
};

std::unique_ptr<MacSettingsPage> makeSettingsPage(const SettingsPageSources& sources);

}  // namespace hushtally

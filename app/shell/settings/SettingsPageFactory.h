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
class MacAppearanceSettings;
class MacHeadphoneStore;
class MacOutputRecorder;
class MacPhoneHistoryStore;
class MacSettingsPage;
class MacWindowModel;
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
    // The page looks of Today and Stats that the page edits; none leaves out their cards.
    MacAppearanceSettings* appearance = nullptr;
    // The window whose removed headphones the sheet lists and restores: the store's outside a demo
    // run, the window's sample list in one. None lists nothing.
    MacWindowModel* window = nullptr;
};

std::unique_ptr<MacSettingsPage> makeSettingsPage(const SettingsPageSources& sources);

}  // namespace hushtally

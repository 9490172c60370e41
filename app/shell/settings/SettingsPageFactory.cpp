/*
 * Builds one window's settings page from whatever services the run has. Adapters are made first,
 * then the cards that use them, then the page that takes the cards over; last, store and window
 * changes are connected to the removed-devices list. A missing service leaves its card null, and a
 * demo run gets just the removed-devices and app-icon cards.
 */
#include "shell/settings/SettingsPageFactory.h"

#include "models/PreviewHeadphone.h"
#include "shell/AppIconStyle.h"
#include "shell/MacWindowModel.h"
#include "shell/settings/CloudSyncAdapters.h"
#include "shell/settings/MacAppIconSettings.h"
#include "shell/settings/MacHeadphoneSyncSettings.h"
#include "shell/settings/MacPhoneHistorySettings.h"
#include "shell/settings/MacRecordingSettings.h"
#include "shell/settings/MacSettingsPage.h"
#include "shell/settings/MacUpdateSettings.h"
#include "shell/settings/PhoneHistorySource.h"
#include "shell/settings/RecordingSource.h"
#include "store/MacHeadphoneStore.h"

#include <QPointer>

namespace hushtally {

std::unique_ptr<MacSettingsPage> makeSettingsPage(const SettingsPageSources& sources) {
    MacSettingsPage::Cards cards;
    auto* removed = new MacRemovedDevicesSheet(
        [window = QPointer(sources.window)] {
            // The window is held by a QPointer because the sheet may ask after it has closed; the
            // list is then empty, and a restore gives an error.
            return window ? window->removedHeadphonesList() : std::map<std::string, RemovedDeviceDetails>{};
        },
        [window = QPointer(sources.window)](const std::string& key) -> std::expected<void, std::string> {
            if (!window) return std::unexpected(std::string("the window is gone"));
            if (auto restored = window->restoreRemovedHeadphone(key); !restored) return std::unexpected(restored.error().message);
            return {};
        });
    cards.removedDevices = removed;
    cards.appIcon = new MacAppIconSettings(sources.defaults, sources.appIcon);
    if (!sources.isDemo) {
        if (sources.recorder && sources.loginItem) {
            auto* recording = new RecorderRecordingSource(*sources.recorder);
            cards.recording = new MacRecordingSettings(*recording, *sources.loginItem);
            // The card takes the adapter by reference, so the adapter has to exist first. As the
            // card's child it is deleted in the QObject destructor, after the card's own
            // destructor has run.
            recording->setParent(cards.recording);
            // Removals change which outputs get a row.
            if (sources.store) {
                QObject::connect(sources.store, &MacHeadphoneStore::journalChanged, recording, &RecordingSource::changed);
            }
        }
        if (sources.phone) {
            auto* phone = new StorePhoneHistorySource(*sources.phone);
            cards.pairing = new MacPhoneHistorySettings(*phone);
            phone->setParent(cards.pairing);
        }
        // The card needs all three; with one of them absent there is no sync card.
        if (sources.cloudSync && sources.store && sources.events) {
            auto* engine = new EngineCloudSyncSource(*sources.cloudSync);
            auto* matching = new StoreCloudMatchingSource(*sources.store);
            auto* sync = new MacHeadphoneSyncSettings(PreviewHeadphone::samples(), *engine, *matching, *sources.events);
            engine->setParent(sync);
            matching->setParent(sync);
            cards.sync = sync;
        }
        if (sources.updater) cards.updates = new MacUpdateSettings(*sources.updater);
    }
    // The init-captures bind to the defaults and the icon target themselves, not to `sources`,
    // which may be gone when the page calls this. Those two objects must therefore outlive the
    // page.
    auto page = std::make_unique<MacSettingsPage>(
        MacSettingsPage::Services{sources.defaults, sources.app, sources.selectLanguage, sources.isDemo ? nullptr : sources.dock,
                                  [&defaults = sources.defaults, &target = sources.appIcon] { applyStoredAppIcon(defaults, target); },
                                  sources.isDemo, sources.appearance},
        cards);
    // `removed` is still valid here because the page now owns it, and Qt drops these connections
    // when either end is destroyed.
    if (sources.store) {
        QObject::connect(sources.store, &MacHeadphoneStore::journalChanged, removed, &MacRemovedDevicesSheet::reload);
    }
    // A demo run's removals and restores change the window's sample list only.
    if (sources.window) {
        QObject::connect(sources.window, &MacWindowModel::previewChanged, removed, &MacRemovedDevicesSheet::reload);
    }
    return page;
}

}  // namespace hushtally

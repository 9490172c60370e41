/*
 * Works out what the editor sheet opens with and carries out its save, removal and restore. With a
 * store, each action is handed to it and its result returned. Without one, the changes go into two
 * maps held here and demoChanged is emitted; demoPreview then applies both maps to the samples.
 */
#include "shell/HeadphoneEditing.h"

#include "shell/MacWindowModel.h"
#include "shell/PreviewPresentation.h"

#include <algorithm>

namespace hushtally {

namespace {

// None when this computer's outputs have no key under the headphone's id; save() passes that on to
// the store as it is.
std::optional<std::string> localID(const std::vector<MacOutputDevice>& devices, const std::string& headphoneID) {
    const auto keys = localOutputKeys(devices);
    const auto found = keys.find(headphoneID);
    if (found == keys.end()) return std::nullopt;
    return found->second;
}

// The key a removal is journaled under: the headphone's cloud link, else that of this computer's
// output it stands for, else its own id.
std::string removalKey(const PreviewHeadphone& headphone, const std::vector<MacOutputDevice>& devices) {
    // The link wins even when the headphone is also an output here. An output without a key of its
    // own falls through to the headphone's id.
    if (headphone.cloudKey) return *headphone.cloudKey;
    const auto device = std::ranges::find(devices, headphone.id, &MacOutputDevice::id);
    if (device != devices.end()) {
        if (auto key = device->cloudKey()) return *key;
    }
    return headphone.id;
}

}  // namespace

std::optional<HeadphoneEditorInputs> editorInputs(const ListeningPreview* displayed, const PreviewHeadphone& headphone,
                                                  Date clock, bool keepsReportedColor) {
    if (!displayed) return std::nullopt;
    const Calendar& calendar = displayed->calendar();
    const Date today = displayed->todayInterval().start;
    const Date start = headphone.preferences.historyStart.value_or(today);
    // The range is widened to hold a start already chosen. With records from 10 March and today 20
    // March, a start of 1 March gives 1 to 20 March, and no start gives 10 to 20 March.
    const Date lower = std::min(start, displayed->historyStart());
    // The clock's day counts besides the preview's, which may have been made before midnight.
    const Date upper = std::max({start, calendar.startOfDay(clock), today});
    std::optional<AirPodsMaxColor> color = headphone.defaultColor;
    if (!keepsReportedColor) {
        const auto palette = headphone.productPalette();
        // A headphone without a palette has no family default, so its colour becomes none.
        color = palette ? std::optional(AirPodsMaxPalettes::defaultColor(*palette)) : std::nullopt;
    }
    return HeadphoneEditorInputs{headphone, color, DateInterval::between(lower, upper), calendar};
}

HeadphoneEditing::HeadphoneEditing(Services services, QObject* parent)
    : QObject(parent),
      store_(services.store),
      outputDevices_(std::move(services.outputDevices)),
      selection_(services.selection) {}

std::expected<void, StoreError> HeadphoneEditing::save(const PreviewHeadphone& headphone,
                                                       const HeadphonePreferences& preferences) {
    if (isDemo()) {
        // A second save replaces the first one whole; nothing is merged.
        demoPreferences_.insert_or_assign(headphone.id, preferences);
        emit demoChanged();
        return {};
    }
    return store_->setPreferences(preferences, headphone, localID(outputDevices_(), headphone.id));
}

std::expected<void, StoreError> HeadphoneEditing::remove(const PreviewHeadphone& headphone) {
    if (isDemo()) {
        // Keyed by the headphone's id, because demoPreview hands these keys to removingDevices;
        // removalKey serves the store only.
        demoRemovedHeadphones_.insert_or_assign(headphone.id, RemovedDeviceDetails{headphone.displayName(), std::nullopt});
        ++demoRemovalRevision_;
    } else {
        const auto devices = outputDevices_();
        const std::optional<std::string> model =
            headphone.batteryDeviceInfo ? headphone.batteryDeviceInfo->model : std::nullopt;
        if (auto removed = store_->removeHeadphone(removalKey(headphone, devices), headphone.displayName(), model);
            !removed) {
            return removed;
        }
    }
    // Cleared before demoChanged is emitted, so that whoever rebuilds the preview on that signal
    // no longer finds the removed headphone selected.
    if (selection_.id() == headphone.id) selection_.setID(std::nullopt);
    if (isDemo()) emit demoChanged();
    return {};
}

std::map<std::string, RemovedDeviceDetails> HeadphoneEditing::removedHeadphones() const {
    return isDemo() ? demoRemovedHeadphones_ : store_->removedHeadphones();
}

std::expected<void, StoreError> HeadphoneEditing::restore(const std::string& key) {
    if (!isDemo()) return store_->restoreHeadphone(key);
    // A key that is not on the list changes nothing, so restoring twice neither raises the
    // revision again nor emits a second signal.
    if (demoRemovedHeadphones_.erase(key) != 0) {
        ++demoRemovalRevision_;
        emit demoChanged();
    }
    return {};
}

ListeningPreview HeadphoneEditing::demoPreview(const ListeningPreview& samples) const {
    // Removal leaves the saved preferences in their map, so a restored headphone comes back with
    // them.
    ListeningPreview preview = samples.applyingPreferences(demoPreferences_);
    // The number of removed headphones would not do as a revision: after one removal and its
    // restore the map is empty again, but the revision is 2.
    preview.setRevision(demoRemovalRevision_);
    std::set<std::string> removed;
    for (const auto& [key, details] : demoRemovedHeadphones_) removed.insert(key);
    return preview.removingDevices(removed);
}

}  // namespace hushtally

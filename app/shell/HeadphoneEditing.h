#pragma once

#include "base/Calendar.h"
#include "base/Date.h"
#include "models/AirPodsMax.h"
#include "models/HeadphonePreferences.h"
#include "models/PreviewHeadphone.h"
#include "models/RemovedDeviceDetails.h"
#include "monitoring/MacOutputDevice.h"
#include "preview/ListeningPreview.h"
#include "store/MacHeadphoneStore.h"

#include <QObject>

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {

class MacHeadphoneSelection;

// What the headphone editor sheet opens with, besides its save and remove actions.
struct HeadphoneEditorInputs {
    PreviewHeadphone headphone;
    std::optional<AirPodsMaxColor> defaultProductColor;
    DateInterval dates;  // the history starts the user may pick, both ends included
    Calendar calendar;
};

// The sheet's inputs for a headphone of the displayed preview; none without a preview. The history
// start may reach back to the earliest record and forward to today. A headphone without a cloud link
// (and every headphone of a demo run) keeps the colour it reports; a linked one starts from its
// family's default colour, since the colour it reports may be another machine's choice.
std::optional<HeadphoneEditorInputs> editorInputs(const ListeningPreview* displayed, const PreviewHeadphone& headphone,
                                                  Date clock, bool keepsReportedColor);

// The editor's save and remove actions and the removed-devices list with its restore action. Outside a
// demo run they act on the headphone store; in a demo run on sample state that lives as long as the
// window and that `demoPreview` applies. Failures come back unchanged for the editor or the settings
// page to show; a demo run never fails.
class HeadphoneEditing : public QObject {
    Q_OBJECT

public:
    struct Services {
        MacHeadphoneStore* store = nullptr;  // none in a demo run
        // This computer's outputs, in the recorder's order.
        std::function<std::vector<MacOutputDevice>()> outputDevices;
        MacHeadphoneSelection& selection;
    };

    explicit HeadphoneEditing(Services services, QObject* parent = nullptr);

    bool isDemo() const { return store_ == nullptr; }

    [[nodiscard]] std::expected<void, StoreError> save(const PreviewHeadphone& headphone,
                                                       const HeadphonePreferences& preferences);
    // Removing the selected headphone clears the selection; a failed removal leaves it.
    [[nodiscard]] std::expected<void, StoreError> remove(const PreviewHeadphone& headphone);
    std::map<std::string, RemovedDeviceDetails> removedHeadphones() const;
    [[nodiscard]] std::expected<void, StoreError> restore(const std::string& key);

    // The sample preview with this window's saved preferences and removals; its revision counts the
    // removals and restores, so that every figure keyed on it is computed again.
    ListeningPreview demoPreview(const ListeningPreview& samples) const;

signals:
    // The demo state changed: the demo preview is another one now.
    void demoChanged();

private:
    MacHeadphoneStore* store_;
    std::function<std::vector<MacOutputDevice>()> outputDevices_;
    MacHeadphoneSelection& selection_;
    std::map<std::string, HeadphonePreferences> demoPreferences_;
    std::map<std::string, RemovedDeviceDetails> demoRemovedHeadphones_;
    std::int64_t demoRemovalRevision_ = 0;
};

}  // namespace hushtally

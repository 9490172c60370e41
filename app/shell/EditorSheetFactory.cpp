/*
 * Keeps one editor object in step with the window's editor sheet. The constructor settles where
 * battery states and catalog pictures come from, using empty substitutes when a service is absent,
 * then subscribes to the window's signal. Each run of follow() drops the current editor and builds
 * another if the window has a headphone open. The editor reaches the window's actions through
 * callbacks and borrows the sources owned here.
 */
#include "shell/EditorSheetFactory.h"

#include "artwork/GrabCutSegmenter.h"
#include "kit/HeadphoneArtwork.h"
#include "kit/MacHeadphoneNameModel.h"
#include "pages/ArtworkCatalogAccess.h"
#include "pages/HeadphoneEditor.h"
#include "shell/MacWindowModel.h"

#include <QPointer>

namespace hushtally {
namespace {

// A demo run has no battery monitor: the style preview shows no levels.
class NoBatteryStates final : public BatteryStateSource {
public:
    HeadphoneBatteryDisplay::State displayState(const HeadphoneBatteryDisplay::Device&) override { return {}; }
};

// The editor may be the caller of the dismissal that ends it: it goes once that call has returned.
void deleteWhenIdle(HeadphoneEditor* editor) {
    if (editor) editor->deleteLater();
}

}  // namespace

EditorSheetHost::EditorSheetHost(const EditorSheetSources& sources, QObject* parent)
    : QObject(parent),
      window_(sources.window),
      defaults_(sources.defaults),
      events_(sources.events),
      segmenter_(std::make_shared<GrabCutSegmenter>()),
      editor_(nullptr, deleteWhenIdle) {
    if (sources.battery) {
        battery_ = std::make_unique<MonitorBatteryStates>(*sources.battery);
    } else {
        battery_ = std::make_unique<NoBatteryStates>();
    }
    if (sources.artworkStore) {
        catalog_ = std::make_unique<StoreCatalogAccess>(*sources.artworkStore);
    } else {
        catalog_ = std::make_unique<FixedCatalogAccess>(
            std::make_shared<const ArtworkCatalogIndex>(HeadphoneArtworkCatalog::empty()));
    }
    // Made even when the window has artwork now: follow() asks the window again for each editor
    // and needs this when the answer is null.
    noArtwork_ = std::make_unique<NoArtworkCatalog>();
    connect(&window_, &MacWindowModel::editingHeadphoneChanged, this, &EditorSheetHost::follow);
    // The signal reports only later changes, so a sheet that is already open is picked up here.
    follow();
}

// Deletes at once, since release() bypasses deleteWhenIdle: a deferred deletion would run after
// the members the editor refers to are gone.
EditorSheetHost::~EditorSheetHost() {
    // The editor uses the battery source and the catalog held here: it goes before them.
    delete editor_.release();
}

QObject* EditorSheetHost::editorObject() const { return editor_.get(); }

void EditorSheetHost::follow() {
    const auto inputs = window_.editorSheet();
    // The old editor is only scheduled for deletion, so it can exist beside the new one until
    // control returns to the event loop.
    editor_.reset();
    if (inputs) {
        QPointer<MacWindowModel> window(&window_);
        HeadphoneArtworkSource* artwork = window_.artwork() ? window_.artwork() : noArtwork_.get();
        editor_.reset(new HeadphoneEditor(
            HeadphoneEditor::Inputs{inputs->headphone, inputs->defaultProductColor, inputs->dates, inputs->calendar},
            HeadphoneEditor::Services{
                [window](const HeadphonePreferences& preferences) -> std::expected<void, StoreError> {
                    // With the window gone there is nothing to save to; the empty result counts as
                    // success, so the editor gets no error.
                    if (!window) return {};
                    return window->saveHeadphone(preferences);
                },
                [window]() -> std::expected<void, StoreError> {
                    if (!window) return {};
                    return window->removeHeadphone();
                },
                [window] {
                    if (window) window->dismissEditor();
                },
                *battery_, events_, defaults_, *catalog_, *artwork, segmenter_, {}}));
    }
    // Emitted last, and also when no editor was made, so that a reader of the property finds the
    // new editor or null, not the one just dropped.
    emit editorChanged();
}

}  // namespace hushtally

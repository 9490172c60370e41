#include "preview/MacWidgetSnapshotWriter.h"

#include "models/ListeningMood.h"
#include "platform/LanguagePreferences.h"
#include "preview/SnapshotBuildExecutor.h"
#include "preview/WidgetSnapshotBuilder.h"
#include "preview/WriterClock.h"
#include "widgetstorage/WidgetAppGroupStorage.h"
#include "widgetstorage/WidgetReloader.h"

#include <QPointer>

#include <algorithm>
#include <span>
#include <stop_token>

namespace hushtally {

struct MacWidgetSnapshotWriter::PublishTask {
    explicit PublishTask(const ListeningPreview& preview) : preview(preview) {}
    ~PublishTask() { stop.request_stop(); }

    ListeningPreview preview;
    std::stop_source stop;
    std::unique_ptr<ScheduledCall> debounce;
};

namespace {

WidgetSnapshotBuilder::Inputs builderInputs(const ListeningPreview& preview, const LanguagePreferences& language) {
    WidgetSnapshotBuilder::Inputs inputs;
    for (const auto& headphone : preview.headphones()) {
        const bool seen = std::ranges::any_of(inputs.names, [&](const auto& entry) { return entry.first == headphone.id; });
        if (!seen) inputs.names.emplace_back(headphone.id, headphone.displayName());
    }
    for (const auto& [dayKey, mood] : preview.syncedMoods()) {
        inputs.moods.emplace(dayKey, std::string(ListeningMoods::rawValue(mood)));
    }
    inputs.languageCode = language.effectiveLanguageCode();
    inputs.now = preview.now();
    return inputs;
}

// Runs on the worker with the task's own copy of the preview: its calendar is used by no other thread,
// and the history is joined here, not on the main thread.
std::optional<WidgetSnapshot> buildSnapshot(const ListeningPreview& preview, const WidgetSnapshotBuilder::Inputs& inputs,
                                            std::stop_token stop) {
    try {
        std::vector<ListeningRecord> joined;
        return WidgetSnapshotBuilder::build(preview.allRecords(joined), inputs, preview.calendar(),
                                            Cancellation::whenStopRequested(std::move(stop)));
    } catch (const CancellationError&) {
        return std::nullopt;
    }
}

}  // namespace

std::int64_t accentHex(const PreviewHeadphone* headphone) {
    // Colours are kept as sRGB bytes, rounded where they are made, so the packed form is exact.
    return headphone ? static_cast<std::int64_t>(headphone->accentColor().packed())
                     : MacWidgetSnapshotWriter::fallbackAccentHex;
}

MacWidgetSnapshotWriter::MacWidgetSnapshotWriter(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

MacWidgetSnapshotWriter::~MacWidgetSnapshotWriter() = default;

void MacWidgetSnapshotWriter::schedule(const ListeningPreview& preview) {
    pending_ = std::make_shared<PublishTask>(preview);
    std::weak_ptr<PublishTask> task = pending_;
    pending_->debounce = services_.clock.after(debounce, [this, task] {
        if (auto current = task.lock(); current && current == pending_) build(current);
    });
}

void MacWidgetSnapshotWriter::build(const std::shared_ptr<PublishTask>& task) {
    auto inputs = builderInputs(task->preview, services_.language);
    services_.executor.start(
        [preview = task->preview, inputs = std::move(inputs)](std::stop_token stop) {
            return buildSnapshot(preview, inputs, std::move(stop));
        },
        task->stop.get_token(),
        // The executor may outlive the writer.
        [writer = QPointer(this), weak = std::weak_ptr<PublishTask>(task)](std::optional<WidgetSnapshot> snapshot) {
            if (writer) writer->finish(weak, std::move(snapshot));
        });
}

// The last check before the write, on the main thread: a build of a preview that a newer one has
// replaced is dropped, so an older preview's figures never overwrite a newer one's.
void MacWidgetSnapshotWriter::finish(const std::weak_ptr<PublishTask>& weak, std::optional<WidgetSnapshot> snapshot) {
    const auto task = weak.lock();
    if (!task || task != pending_ || task->stop.stop_requested() || !snapshot) return;
    pending_.reset();
    write(task->preview, std::move(*snapshot));
}

void MacWidgetSnapshotWriter::write(const ListeningPreview& preview, WidgetSnapshot snapshot) {
    if (snapshot.archiveDevices) {
        for (auto& device : *snapshot.archiveDevices) device.accentHex = accentHex(preview.headphone(device.key));
    }
    if (!WidgetAppGroupStorage::writeSnapshot(snapshot, services_.snapshotLocation)) return;
    const std::optional<WidgetSnapshot> previous = std::exchange(published_, std::move(snapshot));
    if (!didPublishListeningData_) {
        reloadNow();
    } else if (previous && preview.calendar().isSameDay(previous->generatedAt, published_->generatedAt)) {
        scheduleDeferredReload();
    } else {
        reloadNow();
    }
    didPublishListeningData_ = true;
}

void MacWidgetSnapshotWriter::reloadNow() {
    deferredReload_.reset();
    lastReload_ = services_.clock.monotonicNow();
    services_.reloader.reloadAllTimelines();
}

// One waiting reload at most: it shows whatever file is newest when it fires.
void MacWidgetSnapshotWriter::scheduleDeferredReload() {
    if (deferredReload_) return;
    auto delay = std::chrono::milliseconds(0);
    if (lastReload_) {
        delay = std::max(std::chrono::milliseconds(0), reloadSpacing - (services_.clock.monotonicNow() - *lastReload_));
    }
    deferredReload_ = services_.clock.after(delay, [this] { reloadNow(); });
}

}  // namespace hushtally

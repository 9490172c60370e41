#include "shell/PreviewFlow.h"

#include "base/Cancellation.h"
#include "shell/PreviewPresentation.h"
#include "shell/PreviewSources.h"

#include <future>

namespace hushtally {

namespace {

PreviewRequest liveRequest(const PreviewSources& sources) {
    return {sources.calendar().startOfDay(sources.recorderNow()), sources.revisionSum()};
}

}  // namespace

PreviewFlow::PreviewFlow(PreviewSources* sources, WidgetSnapshotSink* widgets, QThreadPool* pool, Prepare prepare,
                         QObject* parent)
    : QObject(parent),
      sources_(sources),
      widgets_(widgets),
      prepareFunction_(std::move(prepare)),
      preparing_(pool ? pool : QThreadPool::globalInstance()) {
    if (!prepareFunction_) {
        prepareFunction_ = [](const PreviewInputs& inputs, const CancellationPredicate& cancelled) {
            return ListeningPreview::prepare(inputs, cancelled);
        };
    }
    if (sources_) connect(sources_, &PreviewSources::changed, this, &PreviewFlow::refresh);
}

PreviewFlow::~PreviewFlow() = default;

std::optional<PreviewRequest> PreviewFlow::previewRequest() const {
    // No preview before the stored histories are read: the pages show their loading state, never
    // totals that leave out what is stored.
    if (!sources_ || !sources_->hasLoadedStoredHistory()) return std::nullopt;
    return liveRequest(*sources_);
}

std::optional<PresentationRequest> PreviewFlow::presentationRequest() const {
    if (!sources_ || !prepared_) return std::nullopt;
    return PresentationRequest{prepared_->analysisScope(prepared_->todayInterval()), sources_->presentationRevision(),
                               sources_->recordedDeviceIDs(), languageRevision_};
}

void PreviewFlow::languageChanged() {
    ++languageRevision_;
    refresh();
}

void PreviewFlow::refresh() {
    if (!sources_) return;
    // KeyedTask forgets a key once it delivered: the flow keeps the last request to start a task only
    // when the request really changed.
    if (const auto request = previewRequest(); request && request != lastPreviewRequest_) {
        lastPreviewRequest_ = request;
        prepare(*request);
    }
    if (const auto request = presentationRequest(); request && request != lastPresentationRequest_) {
        lastPresentationRequest_ = request;
        present();
    }
}

void PreviewFlow::prepare(const PreviewRequest& request) {
    // The reference time is the later of the clock and the recorder's time (the clock on a tie), so a
    // clock set back does not hide what the recorder already saw.
    const Date clock = sources_->clock();
    const Date recorderNow = sources_->recorderNow();
    PreviewInputs inputs = sources_->inputs(recorderNow > clock ? recorderNow : clock);
    inputs.revision = request.revision;
    preparing_.run(
        request,
        [inputs = std::move(inputs), prepare = prepareFunction_](std::stop_token stop) -> std::optional<ListeningPreview> {
            try {
                // The phone's device keys do not depend on the preparation: found beside it, so that a
                // preview waits for the longer of the two walks over the phone's history, not both.
                auto phoneKeys = std::async(std::launch::async,
                                            [records = inputs.phoneRecords] { return recordDeviceKeys(records); });
                ListeningPreview preview = prepare(inputs, [stop] { return stop.stop_requested(); });
                preview.setPhoneDeviceKeys(phoneKeys.get());
                return preview;
            } catch (const CancellationError&) {
                return std::nullopt;
            }
        },
        [this, request](KeyedTask<PreviewRequest, ListeningPreview>::Outcome outcome) {
            // Every failure ends the attempt alike; the previous preview stays.
            if (outcome) accept(request, std::move(*outcome));
        });
}

void PreviewFlow::accept(const PreviewRequest& request, ListeningPreview result) {
    // The live state may have moved on without a new request reaching the task (a day change, or a
    // counter that rose and was not yet seen): a result older than the live state is never kept.
    // The task started for the live request then delivers the next result.
    const PreviewRequest live = liveRequest(*sources_);
    if (live.day == request.day && live.revision == request.revision) prepared_ = std::move(result);
    refresh();
}

void PreviewFlow::present() {
    if (!prepared_) return;
    presented_ = sources_->presentation(*prepared_);
    emit presentedPreviewChanged();
    if (widgets_) widgets_->schedule(*presented_);
}

}  // namespace hushtally

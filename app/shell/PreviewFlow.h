#pragma once

#include "platform/KeyedTask.h"
#include "preview/ListeningPreview.h"
#include "shell/PreviewRequests.h"

#include <QObject>

#include <functional>
#include <optional>

class QThreadPool;

namespace hushtally {

class PreviewSources;
class WidgetSnapshotSink;

// The window's data flow. Stage 1 prepares a preview off the main thread from copies of the live
// inputs and keeps it only when the day and revision it was asked for still hold; stage 2 turns the
// prepared preview into what the pages show in one main-thread step and hands that to the widget
// export (the only place that does). A task starts only when its request changes. In a demo run
// nothing is asked of the services and nothing is written: the pages read the demo preview.
class PreviewFlow : public QObject {
    Q_OBJECT

public:
    using Prepare = std::function<ListeningPreview(const PreviewInputs&, const CancellationPredicate&)>;

    // `prepare` defaults to ListeningPreview::prepare in the sources' calendar.
    PreviewFlow(PreviewSources* sources, WidgetSnapshotSink* widgets, QThreadPool* pool = nullptr,
                Prepare prepare = {}, QObject* parent = nullptr);
    ~PreviewFlow() override;

    // Builds both requests from the live services and starts what changed. Called at appearance and
    // on every change of the sources.
    void refresh();

    std::optional<PreviewRequest> previewRequest() const;
    std::optional<PresentationRequest> presentationRequest() const;
    const std::optional<ListeningPreview>& preparedPreview() const { return prepared_; }
    const std::optional<ListeningPreview>& presentedPreview() const { return presented_; }
    bool isPreparing() const { return preparing_.isRunning(); }

signals:
    void presentedPreviewChanged();

private:
    void prepare(const PreviewRequest& request);
    void accept(const PreviewRequest& request, ListeningPreview result);
    void present();

    PreviewSources* sources_;  // none in a demo run
    WidgetSnapshotSink* widgets_;
    Prepare prepareFunction_;
    KeyedTask<PreviewRequest, ListeningPreview> preparing_;
    std::optional<PreviewRequest> lastPreviewRequest_;
    std::optional<PresentationRequest> lastPresentationRequest_;
    std::optional<ListeningPreview> prepared_;
    std::optional<ListeningPreview> presented_;
};

}  // namespace hushtally

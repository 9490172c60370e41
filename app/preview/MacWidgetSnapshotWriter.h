#pragma once

#include "formats/WidgetSnapshot.h"
#include "preview/ListeningPreview.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace hushtally {

class LanguagePreferences;
class ScheduledCall;
class SnapshotBuildExecutor;
class WidgetReloader;
class WriterClock;

// Keeps the desktop widgets up to date. The window hands it each newly presented preview with
// `schedule`; 0.4 s later, unless a newer preview came meanwhile, the snapshot is built on a worker,
// written atomically to the shared container and the widget host is asked to reload: at once for the
// first write since launch and for the first write of a new day, otherwise at most once per 300 s.
//
// Confined to the main thread. The one instance is owned by the application and lives as long as it
// does; nothing is persisted, so a relaunch starts over (the first write reloads at once). The
// application composes it from the real services, all owned beside it and outliving it:
//
//     SystemWriterClock clock;                 // preview/WriterClock.h
//     PoolBuildExecutor executor;              // preview/SnapshotBuildExecutor.h
//     SessionBusWidgetReloader reloader;       // widgetstorage/SessionBusWidgetReloader.h
//     MacWidgetSnapshotWriter writer({WidgetAppGroupStorage::snapshotURL(paths.sharedContainer),
//                                     languagePreferences, reloader, clock, executor});
//
// and calls `schedule` each time the window presents a newly prepared preview; nothing else calls it.
class MacWidgetSnapshotWriter : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds debounce{400};
    static constexpr std::chrono::milliseconds reloadSpacing{300'000};
    // The accent of an archive device that no headphone of the preview stands for.
    static constexpr std::int64_t fallbackAccentHex = 0x91A9BE;

    struct Services {
        // `WidgetAppGroupStorage::snapshotURL` of the shared container; absent without one (every
        // write then fails, is logged, and reloads nothing).
        std::optional<QString> snapshotLocation;
        const LanguagePreferences& language;
        WidgetReloader& reloader;
        WriterClock& clock;
        SnapshotBuildExecutor& executor;
    };

    explicit MacWidgetSnapshotWriter(Services services, QObject* parent = nullptr);
    ~MacWidgetSnapshotWriter() override;

    // Replaces any earlier request by one for this preview. The preview is copied, its record lists
    // shared, not copied.
    void schedule(const ListeningPreview& preview);

    // The last snapshot written successfully.
    const std::optional<WidgetSnapshot>& published() const { return published_; }
    bool hasDeferredReload() const { return deferredReload_ != nullptr; }

private:
    struct PublishTask;

    void build(const std::shared_ptr<PublishTask>& task);
    void finish(const std::weak_ptr<PublishTask>& task, std::optional<WidgetSnapshot> snapshot);
    void write(const ListeningPreview& preview, WidgetSnapshot snapshot);
    void reloadNow();
    void scheduleDeferredReload();

    Services services_;
    std::optional<WidgetSnapshot> published_;
    std::shared_ptr<PublishTask> pending_;
    std::unique_ptr<ScheduledCall> deferredReload_;
    std::optional<std::chrono::milliseconds> lastReload_;  // on the writer clock's monotonic time
    bool didPublishListeningData_ = false;
};

// The accent written for an archive device: the headphone's accent colour as 0xRRGGBB, or the
// fallback when no headphone stands for the key.
std::int64_t accentHex(const PreviewHeadphone* headphone);

}  // namespace hushtally

#pragma once

#include "formats/WidgetSnapshot.h"

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace hushtally {

// Where the widget writer's builds run: away from the main thread, each with a stop token. The
// result, absent when the build noticed the stop, reaches `finished` on the thread that started it
// (the main thread). Tests use one that holds each build until it is released.
class SnapshotBuildExecutor {
public:
    using Build = std::function<std::optional<WidgetSnapshot>(std::stop_token)>;
    using Finished = std::function<void(std::optional<WidgetSnapshot>)>;

    virtual ~SnapshotBuildExecutor() = default;
    virtual void start(Build build, std::stop_token stop, Finished finished) = 0;
};

// One low-priority worker thread: the build walks the whole history and must not compete with the
// window for the processor. Destroying the executor waits for a running build (which its stop token
// ends early) and drops its result.
class PoolBuildExecutor : public SnapshotBuildExecutor {
public:
    PoolBuildExecutor();
    ~PoolBuildExecutor() override;

    void start(Build build, std::stop_token stop, Finished finished) override;

private:
    QThreadPool pool_;
    // Lives on the starting thread; results are queued to it and die with it.
    std::unique_ptr<QObject> receiver_;
};

}  // namespace hushtally

#include "preview/SnapshotBuildExecutor.h"

#include <QMetaObject>
#include <QThread>

namespace hushtally {

PoolBuildExecutor::PoolBuildExecutor() : receiver_(std::make_unique<QObject>()) {
    pool_.setMaxThreadCount(1);
    pool_.setThreadPriority(QThread::LowPriority);
}

PoolBuildExecutor::~PoolBuildExecutor() { pool_.waitForDone(); }

void PoolBuildExecutor::start(Build build, std::stop_token stop, Finished finished) {
    // The destructor waits for the pool before the receiver goes, so the receiver outlives every build.
    QObject* receiver = receiver_.get();
    pool_.start([build = std::move(build), stop = std::move(stop), finished = std::move(finished), receiver] {
        auto result = std::make_shared<std::optional<WidgetSnapshot>>(build(stop));
        QMetaObject::invokeMethod(
            receiver, [finished, result] { finished(std::move(*result)); }, Qt::QueuedConnection);
    });
}

}  // namespace hushtally

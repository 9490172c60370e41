#include "preview/SnapshotBuildExecutor.h"

#include <QMetaObject>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace hushtally {

namespace {

// Qt's thread priorities leave an ordinary Linux thread as it is; its nice value is what the
// scheduler weighs. Set on every run, since the pool replaces threads that idled.
void lowerThisThreadsPriority() {
    constexpr int utilityNice = 10;
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), utilityNice);
}

}  // namespace

PoolBuildExecutor::PoolBuildExecutor() : receiver_(std::make_unique<QObject>()) {
    pool_.setMaxThreadCount(1);
}

PoolBuildExecutor::~PoolBuildExecutor() { pool_.waitForDone(); }

void PoolBuildExecutor::start(Build build, std::stop_token stop, Finished finished) {
    // The destructor waits for the pool before the receiver goes, so the receiver outlives every build.
    QObject* receiver = receiver_.get();
    pool_.start([build = std::move(build), stop = std::move(stop), finished = std::move(finished), receiver] {
        lowerThisThreadsPriority();
        auto result = std::make_shared<std::optional<WidgetSnapshot>>(build(stop));
        QMetaObject::invokeMethod(
            receiver, [finished, result] { finished(std::move(*result)); }, Qt::QueuedConnection);
    });
}

}  // namespace hushtally

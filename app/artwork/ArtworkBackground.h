#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace hushtally {

// Runs `work` on the global thread pool and hands its result to `deliver` on the thread of `owner`,
// through a watcher that `owner` owns: once the owner is destroyed nothing is delivered, so `deliver`
// may use the owner freely. `work` must not throw and must not refer to the owner.
template <class Work, class Deliver>
void runForOwner(QObject& owner, Work work, Deliver deliver) {
    using Result = std::invoke_result_t<Work&>;
    auto* watcher = new QFutureWatcher<Result>(&owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, deliver = std::move(deliver)]() mutable {
                         watcher->deleteLater();
                         if (watcher->future().resultCount() == 0) return;
                         deliver(watcher->future().takeResult());
                     });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

}  // namespace hushtally

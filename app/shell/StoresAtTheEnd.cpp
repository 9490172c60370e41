#include "shell/StoresAtTheEnd.h"

#include "platform/Logging.h"
#include "platform/defaults/UserDefaults.h"
#include "store/MacHeadphoneStore.h"

#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace hushtally {

namespace {

// Runs `work` on a thread of its own and waits for it at most `limit`; whether it finished. Work that
// did not is left running: the process is about to end.
bool finishedWithin(std::chrono::milliseconds limit, std::function<void()> work) {
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> done = finished->get_future();
    std::thread([work = std::move(work), finished] {
        work();
        finished->set_value();
    }).detach();
    return done.wait_for(limit) == std::future_status::ready;
}

}  // namespace

void StoresAtTheEnd::begin() {
    settings_.beginEnd();
    if (appGroup_) appGroup_->beginEnd();
}

bool StoresAtTheEnd::storeWhatIsQueued(MacHeadphoneStore* store, std::chrono::milliseconds limit) {
    begin();
    const bool written = finishedWithin(limit, [store, settings = &settings_, appGroup = appGroup_] {
        // The journal's writer stores through the settings: it goes first.
        if (store) (void)store->waitUntilStored();
        settings->waitUntilWritten();
        if (appGroup) appGroup->waitUntilWritten();
    });
    if (written) return true;
    qCWarning(logPlatform, "The settings were not all stored in time as the program ended.");
    if (store && store->isStoring()) qCWarning(logPlatform, "The newest state of the headphone journal was not stored.");
    settings_.logWritesNotStored();
    if (appGroup_) appGroup_->logWritesNotStored();
    return false;
}

}  // namespace hushtally

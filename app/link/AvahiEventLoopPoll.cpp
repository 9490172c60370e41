#include "link/AvahiEventLoopPoll.h"

#include <QSocketNotifier>
#include <QTimer>

#include <avahi-common/timeval.h>
#include <avahi-common/watch.h>

#include <algorithm>
#include <climits>

// Avahi names these types in its headers and leaves their content to the poll's provider.
struct AvahiWatch {
    int fd = -1;
    AvahiWatchCallback callback = nullptr;
    void* userdata = nullptr;
    AvahiWatchEvent happened = AvahiWatchEvent{};
    std::unique_ptr<QSocketNotifier> readable;
    std::unique_ptr<QSocketNotifier> writable;
};

struct AvahiTimeout {
    AvahiTimeoutCallback callback = nullptr;
    void* userdata = nullptr;
    QTimer timer;
};

namespace hushtally {
namespace {

// Errors and hang-ups need no notifier of their own: the socket then reads as ready, and the reader
// finds out.
void dispatch(AvahiWatch* watch, AvahiWatchEvent event) {
    watch->happened = event;
    watch->callback(watch, watch->fd, event, watch->userdata);
    // The callback may have freed the watch: nothing of it is touched here any more.
}

void watchUpdate(AvahiWatch* watch, AvahiWatchEvent events) {
    watch->readable->setEnabled((events & AVAHI_WATCH_IN) != 0);
    watch->writable->setEnabled((events & AVAHI_WATCH_OUT) != 0);
}

AvahiWatch* watchNew(const AvahiPoll*, int fd, AvahiWatchEvent events, AvahiWatchCallback callback, void* userdata) {
    auto* watch = new AvahiWatch{fd, callback, userdata, AvahiWatchEvent{},
                                 std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read),
                                 std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write)};
    QObject::connect(watch->readable.get(), &QSocketNotifier::activated, [watch] { dispatch(watch, AVAHI_WATCH_IN); });
    QObject::connect(watch->writable.get(), &QSocketNotifier::activated, [watch] { dispatch(watch, AVAHI_WATCH_OUT); });
    watchUpdate(watch, events);
    return watch;
}

AvahiWatchEvent watchGetEvents(AvahiWatch* watch) { return watch->happened; }

// Also called from the watch's own callback: Qt allows a notifier to be deleted while it signals.
void watchFree(AvahiWatch* watch) { delete watch; }

void timeoutUpdate(AvahiTimeout* timeout, const struct timeval* when) {
    if (when == nullptr) {
        timeout->timer.stop();
        return;
    }
    // Avahi gives absolute wall-clock times; the timer wants a delay, rounded up so that the callback
    // never runs before its time.
    const AvahiUsec remaining = -avahi_age(when);
    const AvahiUsec milliseconds = std::clamp<AvahiUsec>((remaining + 999) / 1000, 0, INT_MAX);
    timeout->timer.start(static_cast<int>(milliseconds));
}

AvahiTimeout* timeoutNew(const AvahiPoll*, const struct timeval* when, AvahiTimeoutCallback callback, void* userdata) {
    auto* timeout = new AvahiTimeout;
    timeout->callback = callback;
    timeout->userdata = userdata;
    timeout->timer.setSingleShot(true);
    timeout->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timeout->timer, &QTimer::timeout, [timeout] { timeout->callback(timeout, timeout->userdata); });
    timeoutUpdate(timeout, when);
    return timeout;
}

// Also called from the timeout's own callback: Qt allows a timer to be deleted while it signals.
void timeoutFree(AvahiTimeout* timeout) { delete timeout; }

}  // namespace

AvahiEventLoopPoll::AvahiEventLoopPoll()
    : poll_(std::make_unique<AvahiPoll>(AvahiPoll{nullptr, &watchNew, &watchUpdate, &watchGetEvents, &watchFree,
                                                  &timeoutNew, &timeoutUpdate, &timeoutFree})) {}

AvahiEventLoopPoll::~AvahiEventLoopPoll() = default;

}  // namespace hushtally

#pragma once

#include <memory>

struct AvahiPoll;

namespace hushtally {

// Avahi's poll interface served by the Qt event loop of the thread that makes it: a watch is a pair of
// socket notifiers, a timeout a single-shot timer. Avahi's callbacks then run on that thread, between
// two events, like every other handler there. It must outlive every Avahi object that uses it.
class AvahiEventLoopPoll {
public:
    AvahiEventLoopPoll();
    ~AvahiEventLoopPoll();
    AvahiEventLoopPoll(const AvahiEventLoopPoll&) = delete;
    AvahiEventLoopPoll& operator=(const AvahiEventLoopPoll&) = delete;

    const AvahiPoll* poll() const { return poll_.get(); }

private:
    std::unique_ptr<AvahiPoll> poll_;
};

}  // namespace hushtally

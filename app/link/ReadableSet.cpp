/*
 * Watches many descriptors through one epoll instance, whose own descriptor a single
 * QSocketNotifier reports to the event loop. Each descriptor is registered with a key chosen by
 * the caller, and a wakeup passes the ready keys to the callback. If the epoll instance could not
 * be created, adding returns false and the other calls do nothing.
 */
#include "link/ReadableSet.h"

#include <QSocketNotifier>

#include <sys/epoll.h>
#include <unistd.h>

#include <array>

namespace hushtally {

ReadableSet::ReadableSet(std::function<void(std::uint64_t key)> readable, QObject* parent)
    : QObject(parent), epoll_(::epoll_create1(EPOLL_CLOEXEC)), readable_(std::move(readable)) {
    if (epoll_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(epoll_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &ReadableSet::drain);
}

ReadableSet::~ReadableSet() {
    // The notifier goes first, so that it never watches a closed descriptor number.
    notifier_.reset();
    if (epoll_ >= 0) ::close(epoll_);
}

bool ReadableSet::add(int descriptor, std::uint64_t key) {
    epoll_event event{.events = EPOLLIN | EPOLLRDHUP, .data = {.u64 = key}};
    return epoll_ >= 0 && ::epoll_ctl(epoll_, EPOLL_CTL_ADD, descriptor, &event) == 0;
}

void ReadableSet::watchOnlyForItsEnd(int descriptor, std::uint64_t key) {
    // The modification replaces the whole registration, so the key must be given again.
    epoll_event event{.events = EPOLLRDHUP, .data = {.u64 = key}};
    if (epoll_ >= 0) (void)::epoll_ctl(epoll_, EPOLL_CTL_MOD, descriptor, &event);
}

void ReadableSet::remove(int descriptor) {
    if (epoll_ >= 0) (void)::epoll_ctl(epoll_, EPOLL_CTL_DEL, descriptor, nullptr);
}

// One batch a turn: what is left is reported on the next, after the loop served everything else.
void ReadableSet::drain() {
    std::array<epoll_event, 64> events{};
    // The zero timeout keeps this from blocking, and a failure's -1 skips the loop. With 100
    // descriptors ready, 64 keys go out now.
    const int count = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 0);
    for (int i = 0; i < count; ++i) readable_(events[static_cast<std::size_t>(i)].data.u64);
}

}  // namespace hushtally

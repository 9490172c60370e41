#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace hushtally::testing {

// Ends the test program with a message when the scope it watches is still running after `limit`: a
// read that waits on a named pipe would otherwise hold the test until CTest's own timeout, and a
// thread blocked in `open` cannot be stopped from outside.
class HangWatch {
public:
    HangWatch(std::string what, std::chrono::seconds limit) : what_(std::move(what)) {
        watcher_ = std::thread([this, limit] {
            std::unique_lock lock(mutex_);
            if (changed_.wait_for(lock, limit, [this] { return done_; })) return;
            std::fprintf(stderr, "%s: still waiting after %lld s\n", what_.c_str(), static_cast<long long>(limit.count()));
            std::fflush(stderr);
            std::_Exit(3);
        });
    }
    ~HangWatch() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        watcher_.join();
    }
    HangWatch(const HangWatch&) = delete;
    HangWatch& operator=(const HangWatch&) = delete;

private:
    std::string what_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::thread watcher_;
};

}  // namespace hushtally::testing

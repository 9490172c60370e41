#pragma once

#include "store/HeadphoneJournal.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace hushtally {

class UserDefaults;

// Stores journal states in the user defaults on a thread of its own, so that encoding a large journal
// and writing it never hold the window. One write runs at a time, and a state handed in while another
// is being written replaces any state still waiting: the states reach the defaults in the order they
// were handed in, the newest last, and none in between is written for nothing. Each state is shared
// and never changed, so the thread reads it without copying it.
//
// Destroying the writer first finishes the newest state handed in: quitting leaves the journal the
// user last saw stored whole (each write is one defaults transaction, so nothing is half-written).
class JournalWriter {
public:
    // Why a write failed: the journal could not be encoded, or the defaults refused it.
    struct Failure {
        enum class Kind { encoding, write };
        Kind kind;
        std::string message;

        friend bool operator==(const Failure&, const Failure&) = default;
    };
    // How the write of one state ended: the state with the number it was handed in with, and why it
    // failed (none: stored).
    struct Outcome {
        std::uint64_t number = 0;
        std::shared_ptr<const HeadphoneJournal> journal;
        std::optional<Failure> failure;
    };
    using Finished = std::function<void(Outcome outcome)>;

    // `finished` runs on the writer's thread after each write, stored or failed; a state replaced
    // before its write began has no outcome.
    JournalWriter(UserDefaults& defaults, std::string key, Finished finished);
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // `number` comes back with the state's outcome; the caller numbers its states as it likes.
    void store(std::shared_ptr<const HeadphoneJournal> journal, std::uint64_t number);
    // Blocks until every state handed in so far is written (or failed).
    void waitUntilStored();
    bool isIdle() const;
    // Why the last write that ended failed; none once a later one is stored.
    std::optional<Failure> lastFailure() const;
    // A newer state was stored by other means while the writer was idle: the last failure is past.
    void forgetFailure();
    // The size the next text is likely to have (the stored journal's, at first).
    void expectTextSize(std::size_t bytes) { lastTextSize_ = bytes; }

private:
    void run();
    std::optional<Failure> write(const HeadphoneJournal& journal);

    UserDefaults& defaults_;
    std::string key_;
    Finished finished_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::shared_ptr<const HeadphoneJournal> waiting_;
    std::uint64_t waitingNumber_ = 0;
    bool writing_ = false;
    bool stopping_ = false;
    std::optional<Failure> lastFailure_;
    std::atomic<std::size_t> lastTextSize_ = 0;
    std::thread thread_;
};

}  // namespace hushtally

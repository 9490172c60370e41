#include "store/JournalWriter.h"

#include "platform/defaults/UserDefaults.h"

namespace hushtally {

JournalWriter::JournalWriter(UserDefaults& defaults, std::string key, Finished finished)
    : defaults_(defaults), key_(std::move(key)), finished_(std::move(finished)), thread_([this] { run(); }) {}

JournalWriter::~JournalWriter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void JournalWriter::store(std::shared_ptr<const HeadphoneJournal> journal, std::uint64_t number) {
    {
        const std::lock_guard lock(mutex_);
        std::swap(waiting_, journal);
        waitingNumber_ = number;
    }
    changed_.notify_all();
    // The state it replaced, if any, is freed on leaving, outside the lock.
}

void JournalWriter::waitUntilStored() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !writing_; });
}

bool JournalWriter::isIdle() const {
    const std::lock_guard lock(mutex_);
    return !waiting_ && !writing_;
}

std::optional<JournalWriter::Failure> JournalWriter::lastFailure() const {
    const std::lock_guard lock(mutex_);
    return lastFailure_;
}

void JournalWriter::forgetFailure() {
    const std::lock_guard lock(mutex_);
    lastFailure_.reset();
}

void JournalWriter::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return waiting_ || stopping_; });
        // The newest state is written even when stopping, so quitting keeps it.
        if (!waiting_) return;
        Outcome outcome{waitingNumber_, std::exchange(waiting_, nullptr), std::nullopt};
        writing_ = true;
        lock.unlock();
        outcome.failure = write(*outcome.journal);
        auto failure = outcome.failure;
        // The state goes with its outcome: when the store has moved on and ends with it, freeing it is
        // a pass over the journal, which must not happen under the lock the window's calls take.
        finished_(std::move(outcome));
        lock.lock();
        lastFailure_ = std::move(failure);
        writing_ = false;
        changed_.notify_all();
    }
}

std::optional<JournalWriter::Failure> JournalWriter::write(const HeadphoneJournal& journal) {
    // Room for a little more than the last text, so that the text never grows by copying itself. The
    // defaults store the text as it stands: the journal, its text and SQLite's record of it are all
    // that exist at once.
    std::string text;
    const std::size_t expected = lastTextSize_;
    text.reserve(expected + expected / 16);
    try {
        const Json::CodingPath root(text);
        Json::detail::encodeInto(journal, root);
    } catch (const Json::CodingFailure& failure) {
        return Failure{Failure::Kind::encoding, failure.error().description()};
    }
    lastTextSize_ = text.size();
    if (auto stored = defaults_.setData(key_, text); !stored) return Failure{Failure::Kind::write, stored.error().message};
    return std::nullopt;
}

}  // namespace hushtally

#include "store/JournalWriter.h"

#include "platform/UserDefaults.h"

namespace hushtally {

JournalWriter::JournalWriter(UserDefaults& defaults, std::string key, Failed failed)
    : defaults_(defaults), key_(std::move(key)), failed_(std::move(failed)), thread_([this] { run(); }) {}

JournalWriter::~JournalWriter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void JournalWriter::store(std::shared_ptr<const HeadphoneJournal> journal) {
    {
        const std::lock_guard lock(mutex_);
        waiting_ = std::move(journal);
    }
    changed_.notify_all();
}

void JournalWriter::waitUntilStored() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !writing_; });
}

bool JournalWriter::isIdle() const {
    const std::lock_guard lock(mutex_);
    return !waiting_ && !writing_;
}

void JournalWriter::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return waiting_ || stopping_; });
        // The newest state is written even when stopping, so quitting keeps it.
        if (!waiting_) return;
        const auto journal = std::exchange(waiting_, nullptr);
        writing_ = true;
        lock.unlock();
        write(*journal);
        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

void JournalWriter::write(const HeadphoneJournal& journal) {
    // Room for a little more than the last text, so that the text never grows by copying itself:
    // the journal, its text and its bytes are all that exist at once.
    std::string text;
    const std::size_t expected = lastTextSize_;
    text.reserve(expected + expected / 16);
    try {
        const Json::CodingPath root(text);
        Json::detail::encodeInto(journal, root);
    } catch (const Json::CodingFailure& failure) {
        failed_(failure.error().description());
        return;
    }
    lastTextSize_ = text.size();
    Bytes bytes(text.begin(), text.end());
    std::string().swap(text);
    if (auto stored = defaults_.set(key_, DefaultsValue(std::move(bytes))); !stored) failed_(stored.error().message);
}

}  // namespace hushtally

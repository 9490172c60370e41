#include "platform/update/DownloadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hushtally {

namespace {

// Writes all of `bytes`; the file system's reason when it takes less.
std::optional<QString> writeFailure(QFile& file, const QByteArray& bytes) {
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 result = file.write(bytes.constData() + written, bytes.size() - written);
        if (result <= 0) return file.errorString();
        written += result;
    }
    return std::nullopt;
}

}  // namespace

std::shared_ptr<DownloadFile> DownloadFile::create(const QString& path, std::int64_t room) {
    // Opening a named pipe for writing waits for a reader, possibly for ever: without one, this open
    // fails at once instead. Writes block again afterwards, so a pipe that is read fills like a slow disk.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0) return nullptr;
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // A file left from an earlier download keeps its mode through the open.
    ::fchmod(descriptor, 0600);
    std::shared_ptr<DownloadFile> made(new DownloadFile(path, room));
    // Unbuffered, so that every chunk's write reports its own failure.
    if (!made->file_.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return nullptr;
    }
    made->thread_ = std::thread([raw = made.get()] { raw->run(); });
    return made;
}

DownloadFile::DownloadFile(const QString& path, std::int64_t room) : path_(path), room_(room) {}

DownloadFile::~DownloadFile() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        roomMade_ = nullptr;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void DownloadFile::append(QByteArray chunk) {
    {
        const std::lock_guard lock(mutex_);
        if (failure_) return;
        waitingBytes_ += chunk.size();
        waiting_.push_back(std::move(chunk));
    }
    changed_.notify_all();
}

QByteArray DownloadFile::spareBuffer() {
    const std::lock_guard lock(mutex_);
    if (spare_.empty()) return {};
    QByteArray buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
}

bool DownloadFile::hasRoom() const {
    const std::lock_guard lock(mutex_);
    return waitingBytes_ < room_;
}

void DownloadFile::setRoomMade(std::function<void()> roomMade) {
    const std::lock_guard lock(mutex_);
    roomMade_ = std::move(roomMade);
}

std::optional<QString> DownloadFile::failure() const {
    const std::lock_guard lock(mutex_);
    return failure_;
}

std::optional<QString> DownloadFile::finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return idle(); });
    file_.close();
    return failure_;
}

void DownloadFile::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
        if (stopping_) return;
        QByteArray chunk = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = true;
        lock.unlock();
        auto failure = writeFailure(file_, chunk);
        lock.lock();
        writing_ = false;
        const bool hadNoRoom = waitingBytes_ >= room_;
        waitingBytes_ -= chunk.size();
        // Kept for the reader, no more than the room holds anyway.
        if (std::int64_t(spare_.size() + 1) * chunk.capacity() <= 2 * room_) {
            chunk.resize(0);
            spare_.push_back(std::move(chunk));
        }
        if (failure && !failure_) {
            failure_ = std::move(failure);
            waiting_.clear();
            waitingBytes_ = 0;
        }
        // Under the lock, so that clearing the callback waits for a call under way.
        if (hadNoRoom && waitingBytes_ < room_ && roomMade_) roomMade_();
        changed_.notify_all();
    }
}

}  // namespace hushtally

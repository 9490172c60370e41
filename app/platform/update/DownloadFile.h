#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace hushtally {

// A download's file, written on a thread of its own: writing a chunk lets the page cache make room
// for it, which under memory pressure takes tens of milliseconds the window must not wait. Chunks
// are written in the order they are handed in; after the first write that fails nothing more is
// written, and its reason (the file system's, e.g. a full disk) is kept.
//
// At most `room` bytes wait at a time: a caller stops handing in while `hasRoom` is false, and
// `roomMade` runs on the writer's thread when a write brings the waiting bytes under `room` again.
// For example, with a room of 1 MiB, a reader holding its network reply at 1 MiB keeps at most
// about 2 MiB of a download in memory, however fast the network and slow the disk.
class DownloadFile {
public:
    // Creates (or truncates) the file, readable and writable by its owner only.
    [[nodiscard]] static std::shared_ptr<DownloadFile> create(const QString& path, std::int64_t room);
    // Stops at the write under way; what still waits is dropped. The file is closed.
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    void append(QByteArray chunk);
    // An empty buffer to read the next chunk into: one the writer is done with when there is one, so
    // that the window's thread reuses memory it has touched rather than fault in fresh pages.
    QByteArray spareBuffer();
    bool hasRoom() const;
    // Runs on the writer's thread, never after `setRoomMade(nullptr)` has returned.
    void setRoomMade(std::function<void()> roomMade);
    // The first write that failed so far.
    std::optional<QString> failure() const;
    // Blocks until every chunk handed in is written, then closes the file: for a worker.
    [[nodiscard]] std::optional<QString> finish();
    const QString& path() const { return path_; }

private:
    DownloadFile(const QString& path, std::int64_t room);
    void run();
    bool idle() const { return waiting_.empty() && !writing_; }

    const QString path_;
    QFile file_;  // opened from a descriptor, so without a name
    const std::int64_t room_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QByteArray> waiting_;
    std::vector<QByteArray> spare_;
    std::int64_t waitingBytes_ = 0;
    bool writing_ = false;
    bool stopping_ = false;
    std::optional<QString> failure_;
    std::function<void()> roomMade_;
    std::thread thread_;
};

}  // namespace hushtally

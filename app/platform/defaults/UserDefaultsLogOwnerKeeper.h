#pragma once

// The record of which file and contents a store's log belongs to, kept right while the store is open:
// before every write, and around every copy of the log into the file.
#include "platform/Files.h"
#include "platform/defaults/UserDefaultsLogOwner.h"

#include <QByteArray>

#include <atomic>
#include <expected>
#include <mutex>
#include <optional>

namespace hushtally::defaults {

// In write-ahead logging only a copy of the log changes the file, and in this program only the store's
// own connections copy it, each copy between `beginCopy` and `endCopy`. So a file whose stamp is
// neither the one the store left nor the one a record of another store of this program says it left
// was written by someone else: older contents copied back over it, say. The store's log was written
// against the contents it replaced: nothing of it is copied into the file from then on, and every write
// is refused, as after a replacement of the file; the next start sets the log aside.
// Another SQLite program's copy of the log into the file (its own copy after 1000 pages in the log)
// cannot be told from that, and has the same end.
class LogOwnerKeeper {
public:
    // `found`: the file as the store found it once open. Without `log` (not known) every write is
    // refused.
    LogOwnerKeeper(QByteArray path, const FileState& found, std::optional<FileIdentity> log);

    // Before a write: the record names the file, the log and the file's contents, and is on the disk.
    // `writeFailed` when it cannot be written, when the file was replaced, or when its contents were
    // changed by another program (above): the write would not be found by the next start.
    [[nodiscard]] std::expected<void, DefaultsError> noteBeforeWrite();

    enum class Copy {
        allowed,      // announced in the record where it matters; endCopy() when done
        later,        // another store of this program copies its log now
        unannounced,  // the record cannot be written (no room, a folder at its name): not this time
        never,        // the contents are not the ones the log was written against
    };
    // Before the log is copied into the file, once for a round of copies.
    [[nodiscard]] Copy beginCopy();
    // Around each single copy of the round: whether the file is still as this store left it (false
    // once anything else wrote it: nothing more may be copied), and, after it, what the copy left is
    // this store's own. What changes the file between copies is someone else's.
    [[nodiscard]] bool fileAsLeft();
    void leftByThisStore();
    // After the round: the record says what its copies left.
    void endCopy();

    bool contentsChanged() const { return changed_; }
    DefaultsError changedError() const;

private:
    // Whether the record vouches for this store's log on the file with `stamp`.
    bool vouches(const std::expected<LogOwner, NoLogOwner>& owner, const FileStamp& stamp) const;
    LogOwner owner(bool copying) const { return LogOwner{file_, *log_, stamp_, changeTime_, copying}; }
    // The file as it is now is the one this store left.
    void adopt(const FileState& file);

    const QByteArray path_;
    const FileIdentity file_;
    const std::optional<FileIdentity> log_;
    std::mutex mutex_;
    FileStamp stamp_;
    // Taken with the stamp, for the record (see LogOwner).
    ChangeTime changeTime_;
    // Held from beginCopy to endCopy, when the record announced the copy.
    std::optional<FileLock> turn_;
    bool announced_ = false;
    std::atomic<bool> changed_ = false;
};

}  // namespace hushtally::defaults

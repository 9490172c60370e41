#include "platform/defaults/UserDefaultsLogOwnerKeeper.h"

#include <string>
#include <utility>

namespace hushtally::defaults {

namespace {

// The turn of one store of this program to copy its log or to write the record: not free while another
// copies. Where no lock can be made, the store goes on as if alone.
struct Turn {
    bool free = true;
    std::optional<FileLock> lock;
};

Turn takeTurn(const QByteArray& path) {
    auto taken = FileLock::tryAcquire(logOwnerLockPath(path), FileLock::Mode::exclusive);
    if (!taken) return {};
    if (!*taken) return Turn{false, std::nullopt};
    return Turn{true, std::move(**taken)};
}

}  // namespace

LogOwnerKeeper::LogOwnerKeeper(QByteArray path, const FileState& found, std::optional<FileIdentity> log)
    : path_(std::move(path)), file_(found.identity), log_(log), stamp_(found.stamp), changeTime_(found.changeTime) {}

DefaultsError LogOwnerKeeper::changedError() const {
    return DefaultsError{DefaultsError::Kind::writeFailed,
                         "the file's contents were changed by another program while the store was open (older contents put back?)"};
}

void LogOwnerKeeper::adopt(const FileState& file) {
    stamp_ = file.stamp;
    changeTime_ = file.changeTime;
}

bool LogOwnerKeeper::vouches(const std::expected<LogOwner, NoLogOwner>& owner, const FileStamp& stamp) const {
    return owner && owner->file == file_ && owner->log == log_ && owner->stamp && (owner->copying || *owner->stamp == stamp);
}

std::expected<void, DefaultsError> LogOwnerKeeper::noteBeforeWrite() {
    using Kind = DefaultsError::Kind;
    if (changed_) return std::unexpected(changedError());
    if (!log_) return std::unexpected(DefaultsError{Kind::writeFailed, "the log beside the file is not known"});
    const std::lock_guard lock(mutex_);
    const auto file = stateOf(path_);
    if (!file || file->identity != file_) return std::unexpected(replacedError());
    if (const auto owner = readLogOwner(path_); vouches(owner, file->stamp)) {
        if (!owner->copying) adopt(*file);
        return {};
    }
    // Missing, garbled, the first version's, or naming what a start found before this store wrote.
    const Turn turn = takeTurn(path_);
    if (turn.free) {
        const auto again = stateOf(path_);
        if (!again || again->identity != file_) return std::unexpected(replacedError());
        if (vouches(readLogOwner(path_), again->stamp)) return {};
        if (again->stamp != stamp_) {
            changed_ = true;
            return std::unexpected(changedError());
        }
        // The contents are the ones this store left; only their metadata may have changed since.
        adopt(*again);
    }
    // While another store copies, the contents may be ahead of this store's stamp: the record says a
    // copy is under way until that copy (or the next) says what it left.
    return noteLogOwner(path_, owner(!turn.free));
}

LogOwnerKeeper::Copy LogOwnerKeeper::beginCopy() {
    if (changed_) return Copy::never;
    const auto file = stateOf(path_);
    // Into a file no longer at the path (every connection keeps the one it opened), which no start
    // reads: nothing to announce.
    if (!log_ || !file || file->identity != file_) return Copy::allowed;
    Turn turn = takeTurn(path_);
    if (!turn.free) return Copy::later;
    const std::lock_guard lock(mutex_);
    if (file->stamp != stamp_ && !vouches(readLogOwner(path_), file->stamp)) {
        changed_ = true;
        return Copy::never;
    }
    adopt(*file);
    // A copy that no record announces must not begin.
    if (!markLogOwner(path_, owner(true))) return Copy::unannounced;
    turn_ = std::move(turn.lock);
    announced_ = true;
    return Copy::allowed;
}

bool LogOwnerKeeper::fileAsLeft() {
    if (changed_) return false;
    const auto file = stateOf(path_);
    // A file no longer at the path is no start's concern (see beginCopy).
    if (!file || file->identity != file_) return true;
    const std::lock_guard lock(mutex_);
    if (file->stamp == stamp_) return true;
    changed_ = true;
    return false;
}

void LogOwnerKeeper::leftByThisStore() {
    const auto file = stateOf(path_);
    if (!file || file->identity != file_) return;
    const std::lock_guard lock(mutex_);
    if (!changed_) adopt(*file);
}

void LogOwnerKeeper::endCopy() {
    const std::lock_guard lock(mutex_);
    if (!announced_) return;
    // The stamp is what the round's own copies left (leftByThisStore), never what came after them: a
    // start that then finds the file otherwise sets the log aside. Should the record not be written,
    // it still says a copy is under way: the log is applied.
    (void)markLogOwner(path_, owner(false));
    announced_ = false;
    turn_.reset();
}

}  // namespace hushtally::defaults

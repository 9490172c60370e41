#pragma once

// The store's file on the disk: made complete before it takes its name, and told apart from another
// file moved to its path.
#include "platform/defaults/UserDefaults.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <expected>
#include <optional>

#include <sys/types.h>

namespace hushtally::defaults {

// Which file a path names: a file moved over it by rename, or a folder moved over its folder, is
// another file though the path stays the same.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

std::optional<FileIdentity> identityOf(const QByteArray& path);

// What the file system tells of the last change to a file's contents: its length and the time it was
// last written, to the nanosecond. Every write into the file moves them, also a copy put back over it
// that keeps the file (`cp backup file`); a tool that puts the written time back (`cp -p`, `cp -a`,
// `rsync -a`, `tar x`) puts an older one there. Nothing that leaves the contents as they were moves
// them: a change of the file's mode or owner (also to the ones it has), a hard link made or removed,
// an extended attribute, a change of its access time (`touch -a`, a backup that puts access times
// back) move the time of its last change of any kind only (below).
struct FileStamp {
    std::int64_t bytes = 0;
    std::int64_t writtenSeconds = 0;
    std::int64_t writtenNanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The time of a file's last change of any kind (its ctime), to the nanosecond. Never compared: it moves
// on every change of the file's metadata, which is no write of its contents. The record of a log's
// owner still carries it, for the programs of the version before, which compare it.
struct ChangeTime {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;

    friend bool operator==(const ChangeTime&, const ChangeTime&) = default;
};

struct FileState {
    FileIdentity identity;
    FileStamp stamp;
    ChangeTime changeTime;
};

// Both from one look at the path.
std::optional<FileState> stateOf(const QByteArray& path);

// Why a write of a store is refused once its path names another file than the one it opened, or none.
DefaultsError replacedError();

// A missing store is made complete (table, version, write-ahead logging) under a name of its own and
// only then moved to its place, so a start that ends half-way never leaves a half-made store there.
// When another process made the file meanwhile, its file stays and ours goes.
[[nodiscard]] std::expected<void, DefaultsError> createStoreFile(const QString& path);

}  // namespace hushtally::defaults

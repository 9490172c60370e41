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

// What the file system tells of the last change to a file's contents: its length and the times it was
// last written and last changed, to the nanosecond. Every write into the file moves them, also a copy
// put back over it that keeps the file (`cp backup file`); a tool may set the time it was written
// back, never the time it was changed.
struct FileStamp {
    std::int64_t bytes = 0;
    std::int64_t writtenSeconds = 0;
    std::int64_t writtenNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct FileState {
    FileIdentity identity;
    FileStamp stamp;
};

// Both from one look at the path.
std::optional<FileState> stateOf(const QByteArray& path);

// A missing store is made complete (table, version, write-ahead logging) under a name of its own and
// only then moved to its place, so a start that ends half-way never leaves a half-made store there.
// When another process made the file meanwhile, its file stays and ours goes.
[[nodiscard]] std::expected<void, DefaultsError> createStoreFile(const QString& path);

}  // namespace hushtally::defaults

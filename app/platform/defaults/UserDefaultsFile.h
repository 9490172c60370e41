#pragma once

// The store's file on the disk: made complete before it takes its name, and told apart from another
// file moved to its path.
#include "platform/defaults/UserDefaults.h"

#include <QByteArray>
#include <QString>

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

// A missing store is made complete (table, version, write-ahead logging) under a name of its own and
// only then moved to its place, so a start that ends half-way never leaves a half-made store there.
// When another process made the file meanwhile, its file stays and ours goes.
[[nodiscard]] std::expected<void, DefaultsError> createStoreFile(const QString& path);

}  // namespace hushtally::defaults

#pragma once

#include "sync/CloudStorage.h"

#include <QString>

#include <chrono>
#include <memory>

namespace hushtally {

// The cloud database in one SQLite file on this machine: the Linux user's own, so its account is
// always available. The file gets mode 0600 and write-ahead logging; writers take the write lock at
// the start of their transaction and wait for it up to `busyTimeout` (then `zoneBusy`). A file with a
// newer layout than this program knows is refused without writing to it.
namespace SQLiteCloudStorage {

CloudResult<std::unique_ptr<CloudStorage>> open(const QString& path, std::chrono::milliseconds busyTimeout);

}  // namespace SQLiteCloudStorage

}  // namespace hushtally

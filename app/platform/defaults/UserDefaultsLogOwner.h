#pragma once

// Which file the write-ahead log beside a store's path belongs to. SQLite finds the log by name only
// and applies it to whatever file has the path: after another file was moved there (a restore by
// rename) and the program died before its log was emptied, the next start would read the old file's
// pages into the new one, losing its values or leaving it corrupt.
#include "platform/defaults/UserDefaultsFile.h"

#include <QByteArray>

#include <expected>
#include <optional>

namespace hushtally::defaults {

// The file a store opened and the log SQLite keeps beside it: a record of them is written beside the
// path (and synced) before anything of the store reaches that log.
struct LogOwner {
    FileIdentity file;
    FileIdentity log;

    friend bool operator==(const LogOwner&, const LogOwner&) = default;
};

std::optional<LogOwner> readLogOwner(const QByteArray& path);
// Makes sure the record beside the path names `owner`, written and synced: called before every write,
// since the record may have been removed or garbled since the last one. A record that cannot be written
// (no room, a folder at its name) is `writeFailed`: the write must not reach the log, which the next
// start could otherwise not tell from another file's log.
[[nodiscard]] std::expected<void, DefaultsError> noteLogOwner(const QByteArray& path, const LogOwner& owner);

// Whether the log at the path is provably this store's own log of another file than the one now at the
// path: the record names that log, and another file.
bool logBelongsToAnotherFile(const QByteArray& path);

// Before the store opens the file at the path: a log that belongs to another file (above) is not
// applied but moved aside under a name of its own, kept (none is removed that has a frame), and its
// shared-memory index goes with it. A log without such a proof (no record, another log, a log of an
// earlier version) is left for SQLite to apply. A record that names another file goes.
void setAsideLogOfAnotherFile(const QByteArray& path);

}  // namespace hushtally::defaults

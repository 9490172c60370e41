#pragma once

// Telling the reads of other processes in a store's write-ahead log from this process's own.
#include "platform/defaults/UserDefaultsFile.h"

#include <QByteArray>

#include <string_view>

namespace hushtally::defaults {

// Whether a process other than this one reads the log of the store whose shared-memory index
// (`<file>-shm`) is `index`: it holds one of the read locks SQLite takes there, so that the log can be
// neither copied back past its snapshot nor started over until it lets go. Such a reader may keep to
// its snapshot for as long as it likes (a backup, a `sqlite3` shell), unlike this process's own, which
// read one statement at a time. Told by the system's table of record locks, as this process must not
// open the index itself: closing a descriptor of it would drop the locks SQLite holds on it.
bool anotherProcessReads(const FileIdentity& index);

// The same, told from that table's text (`/proc/locks`) for the process `self`.
bool anotherProcessReads(const FileIdentity& index, std::string_view locks, long self);

}  // namespace hushtally::defaults

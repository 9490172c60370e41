#pragma once

// Which file, and which contents of it, the write-ahead log beside a store's path belongs to. SQLite
// finds the log by name only and applies it to whatever file has the path: after another file was
// moved there (a restore by rename), or older contents were copied back over the file (`cp backup
// file`, which keeps it), and the program died before its log was emptied, the next start would read
// the log's pages into contents they were never written against, losing values or leaving it corrupt.
#include "platform/defaults/UserDefaultsFile.h"

#include <expected>
#include <optional>
#include <string>

#include <QByteArray>

namespace hushtally::defaults {

// The file a store opened, the log SQLite keeps beside it, and the file's contents as the program last
// left them: only a copy of the log into the file changes those, and none happens but between a record
// that says one is under way and the record of what it left.
struct LogOwner {
    FileIdentity file;
    FileIdentity log;
    // None in a record of the first version, which named the two files only.
    std::optional<FileStamp> stamp;
    // The file's change time when the stamp was taken: never compared here, kept for the programs of
    // the version before, which read this record as their own and compare it.
    ChangeTime changeTime;
    // A copy of the log into the file may be under way, or the stamp be older than the file's.
    bool copying = false;

    friend bool operator==(const LogOwner&, const LogOwner&) = default;
};

// Why there is no record to read.
enum class NoLogOwner {
    absent,
    unreadable,  // a file that holds no record
    nameTaken,   // a folder or some other thing that no record can be written over
};

[[nodiscard]] std::expected<LogOwner, NoLogOwner> readLogOwner(const QByteArray& path);

// The record, replacing the last one in one step: written and synced before the first write of a log
// reaches it, so that no start finds a write of this store in a log without the record of it.
// `writeFailed` when it cannot be written (no room, a folder at its name).
[[nodiscard]] std::expected<void, DefaultsError> noteLogOwner(const QByteArray& path, const LogOwner& owner);
// The same without waiting for the disk, around a copy of the log into the file: a killed program
// leaves every write it finished and every rename; after a power cut, a journaling file system has the
// rename no later than the new times of the file the copy then wrote. False when it was not written.
bool markLogOwner(const QByteArray& path, const LogOwner& owner);

// Where the programs of this store that copy its log into the file take turns, so that one's record of
// what it left never replaces another's record of a copy under way.
QString logOwnerLockPath(const QByteArray& path);

// What a start does with the log beside the path.
struct LogJudgement {
    enum class Verdict {
        none,     // no log
        applied,  // left for SQLite to apply
        setAside,
    };
    Verdict verdict = Verdict::none;
    bool holdsAFrame = false;
    // Why it is set aside, for the program's log.
    std::string reason;
};

// A log that is this store's own (the record names it) is applied only to the file the record names,
// with the contents the record says the program left there (or while the record says a copy was under
// way: a program killed in the middle of one). A log the record does not name is none of this
// store's writes: it came with a file moved to the path (a copy of a running store) or from another
// SQLite program, and is SQLite's to apply as before. So is a log beside a name that cannot hold a
// record, where every write of the store was refused. Without a readable record, nobody can vouch for
// the log: it is set aside.
[[nodiscard]] LogJudgement judgeLog(const QByteArray& path);

// How many set-aside logs stay beside a file: the newest, for a person who wants its changes back, and
// two before it (a restore tried more than once). Older ones belong to contents long since replaced,
// and each is as large as its log was.
constexpr int keptSetAsideLogs = 3;

// Before the store opens the file at the path: a log that a start must not apply (above) is moved
// aside beside the file under a name a person recognises (`<file>-wal.set-aside-<UTC time>`), never
// replacing another, and the program's log says where; older set-aside logs but the newest
// `keptSetAsideLogs` are removed, and the log says which; its shared-memory index and the record go. A
// log without a frame holds no write and is removed. Nothing is done while another store of this
// program copies its log (it is open, and its record says what it left). `cannotOpen` when such a log
// cannot be moved: opening the file would apply it.
[[nodiscard]] std::expected<void, DefaultsError> setAsideLogNobodyVouchesFor(const QByteArray& path);

}  // namespace hushtally::defaults

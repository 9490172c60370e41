/*
 * Identifies a file by its device and inode numbers, and creates a missing store under a draft
 * name before giving it the real one. Both lookups follow symbolic links and return nothing
 * whenever stat fails, whatever the cause. Creation depends on its order: the draft is filled,
 * closed, put in place, and only then are its own names deleted.
 */
#include "platform/defaults/UserDefaultsFile.h"

#include "platform/Files.h"
#include "platform/defaults/UserDefaultsSchema.h"
#include "platform/defaults/UserDefaultsSql.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hushtally::defaults {

std::optional<FileIdentity> identityOf(const QByteArray& path) {
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

std::optional<FileState> stateOf(const QByteArray& path) {
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) return std::nullopt;
    return FileState{FileIdentity{status.st_dev, status.st_ino},
                     FileStamp{status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec},
                     ChangeTime{status.st_ctim.tv_sec, status.st_ctim.tv_nsec}};
}

DefaultsError replacedError() {
    return DefaultsError{DefaultsError::Kind::writeFailed, "the file was replaced or removed while the store was open"};
}

namespace {

void removeDatabaseFiles(const QByteArray& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).constData());
}

// Gives the finished file its name unless a file of that name exists, which is then kept (and counts
// as placed). A hard link does that in one step; folders that have none get a rename that refuses to
// replace.
bool placeWithoutReplacing(const QByteArray& draft, const QByteArray& path) {
    // After a link both names share one inode, so deleting the draft's name later leaves the store
    // intact; after the rename below that name is already gone.
    if (::link(draft.constData(), path.constData()) == 0 || errno == EEXIST) return true;
    return ::renameat2(AT_FDCWD, draft.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE) == 0 || errno == EEXIST;
}

}  // namespace

std::expected<void, DefaultsError> createStoreFile(const QString& path) {
    using Kind = DefaultsError::Kind;
    if (QFileInfo::exists(path)) return {};
    // The random part keeps two programs starting together off each other's draft. Being in the
    // same folder matters too, as neither a link nor a rename crosses file systems.
    const QString draft = path + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::Id128);
    const QByteArray draftPath = QFile::encodeName(draft);
    if (auto file = Files::ensureFile(draft); !file) {
        return std::unexpected(DefaultsError{Kind::cannotOpen, file.error().message});
    }
    sqlite3* database = nullptr;
    // Without SQLITE_OPEN_CREATE this opens only a file that exists, hence the empty draft made
    // above.
    const bool opened =
        sqlite3_open_v2(draftPath.constData(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) == SQLITE_OK;
    std::expected<void, DefaultsError> prepared =
        opened ? prepareSchema(database, true)
               : std::unexpected(failure(Kind::cannotOpen, database, "cannot create " + draftPath.toStdString()));
    // Closing the last connection copies the log into the file and syncs it.
    if (sqlite3_close(database) != SQLITE_OK && prepared) {
        // Reached only when nothing failed earlier, so the first error is the one reported.
        prepared = std::unexpected(DefaultsError{Kind::cannotOpen, "cannot finish " + draftPath.toStdString()});
    }
    // Must follow the close: only the main file gets the new name, and pages still in the draft's
    // log would be lost.
    if (prepared && !placeWithoutReplacing(draftPath, QFile::encodeName(path))) {
        prepared = std::unexpected(DefaultsError{Kind::cannotOpen, "cannot create " + path.toStdString()});
    }
    removeDatabaseFiles(draftPath);
    return prepared;
}

}  // namespace hushtally::defaults

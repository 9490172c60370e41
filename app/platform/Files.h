#pragma once

#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <functional>
#include <optional>
#include <string>

class QIODevice;

namespace hushtally {

struct FileError {
    enum class Kind {
        cannotCreateFolder,
        cannotOpen,
        writeFailed,  // nothing was replaced; the old file stays as it was
        cannotLock,
    };
    Kind kind;
    std::string message;
};

// Why a whole-file read gave nothing. Only `noSuchFile` means "nothing stored yet"; every other kind
// means something is there that must not be replaced by an empty state.
struct FileReadError {
    enum class Kind {
        noSuchFile,
        notAFile,  // a folder, a named pipe, a device or a socket where a file should be
        readFailed,
        tooLarge,     // longer than the reader takes in
        outOfMemory,  // the machine gave no room for a file within the reader's bound
    };
    Kind kind;
    std::string message;
};

// Who may read a file: personal data (listening history, settings, pairing state) only its owner.
enum class FileProtection {
    personal,  // 0600
    ordinary,  // 0644
};

namespace Files {

// A regular file opened for reading. Opening never waits: a named pipe or a device at the path (or a
// link to one) is refused as `notAFile` before anything is read from it.
[[nodiscard]] std::expected<FileDescriptor, FileReadError> openRegularFile(const QString& path);

// The bytes of a regular file, read whole, opened as `openRegularFile` does. Every reader names the
// most it takes in, sized to what is written there: a file longer than `limit` bytes, also one that
// grows while it is read, is `tooLarge`, refused before any room is made for it (a sparse file of a
// terabyte costs nothing to make). Running out of memory within the limit is `outOfMemory`, never an
// exception. `Bytes` is std::string or QByteArray (for Qt's decoders, without a copy).
template <class Bytes = std::string>
[[nodiscard]] std::expected<Bytes, FileReadError> readWholeFile(const QString& path, std::size_t limit);

// Creates the folder and its missing parents; folders this creates get mode 0700.
[[nodiscard]] std::expected<void, FileError> ensureFolder(const QString& path);
// Creates an empty file with mode 0600 when it is missing; an existing file is left as it is.
[[nodiscard]] std::expected<void, FileError> ensureFile(const QString& path);

// Replaces the file at `path` as a whole: the bytes go to a temporary file beside it, which is synced
// to disk and renamed over the old one, and the folder is synced. A failure or a crash at any point
// leaves either the old file or the new one, never a mix. Missing folders are created.
[[nodiscard]] std::expected<void, FileError> writeAtomically(const QString& path, const QByteArray& bytes,
                                               FileProtection protection = FileProtection::personal);
// The same for content written piece by piece; `write` returns false to abandon the write.
[[nodiscard]] std::expected<void, FileError> writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                                               FileProtection protection = FileProtection::personal);

}  // namespace Files

// Coordination of a file that several processes read and write (the shared identities file): an
// advisory flock on a side file "<path>.lock", held while the object lives. Readers share it, a
// writer holds it alone. The lock file is never the data file, so atomic replacement of the data file
// does not lose the lock.
class FileLock {
public:
    enum class Mode { shared, exclusive };

    // Waits until the lock is free.
    [[nodiscard]] static std::expected<FileLock, FileError> acquire(const QString& path, Mode mode);
    // Absent when another holder has it.
    [[nodiscard]] static std::expected<std::optional<FileLock>, FileError> tryAcquire(const QString& path, Mode mode);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    static QString lockPath(const QString& path) { return path + QStringLiteral(".lock"); }

private:
    explicit FileLock(int descriptor) : descriptor_(descriptor) {}
    [[nodiscard]] static std::expected<std::optional<FileLock>, FileError> lock(const QString& path, Mode mode, bool wait);

    int descriptor_ = -1;
};

}  // namespace hushtally

#include "platform/Files.h"
#include "platform/FileDescriptor.h"
#include "platform/FolderSync.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hushtally {

namespace {

std::string described(const QString& what, const QString& path) {
    return (what + QStringLiteral(" ") + path).toStdString();
}

std::string withErrno(std::string message) {
    return message + ": " + std::strerror(errno);
}

QFileDevice::Permissions permissionsFor(FileProtection protection) {
    using P = QFileDevice::Permission;
    if (protection == FileProtection::personal) return P::ReadOwner | P::WriteOwner;
    return P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther;
}

}  // namespace

// A renamed file is only durable once its folder's entry is on disk.
void Files::syncFolder(const QString& folder) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

namespace {

FileReadError failure(FileReadError::Kind kind, const char* what, const QString& path, int error) {
    return FileReadError{kind, std::string(what) + " " + path.toStdString() + ": " + std::strerror(error)};
}

// Makes room for `size` bytes without clearing what it adds: for a history of tens of megabytes that
// costs as much as reading it, and the read writes over it at once. A QByteArray leaves added bytes
// as they are anyway.
void growUncleared(std::string& bytes, std::size_t size) {
    bytes.resize_and_overwrite(size, [](char*, std::size_t length) { return length; });
}

void growUncleared(QByteArray& bytes, std::size_t size) { bytes.resize(static_cast<qsizetype>(size)); }

// Asks for huge pages behind the larger part of a large room, where the system offers them: each
// 4 KiB page a process touches for the first time costs a fault, which on a virtual machine takes
// tens of microseconds, and a history of 60 MB is 15,000 of them.
void preferHugePages(char* data, std::size_t length) {
    constexpr std::uintptr_t huge = 2 << 20;
    if (length < 4 * huge) return;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + length) & ~(huge - 1);
    // Only a hint: where it is not taken, the pages are the usual ones.
    if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

std::expected<FileDescriptor, FileReadError> Files::openRegularFile(const QString& path) {
    using Kind = FileReadError::Kind;
    // Without O_NONBLOCK, opening a named pipe waits for a writer, possibly for ever; the type is only
    // known once the file is open.
    FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        return std::unexpected(
            failure(error == ENOENT ? Kind::noSuchFile : Kind::readFailed, "cannot open", path, error));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        return std::unexpected(failure(Kind::readFailed, "cannot inspect", path, errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return std::unexpected(FileReadError{Kind::notAFile, path.toStdString() + " is not a regular file"});
    }
    return file;
}

template <class Bytes>
std::expected<Bytes, FileReadError> Files::readWholeFile(const QString& path, std::size_t limit) {
    using Kind = FileReadError::Kind;
    const auto file = openRegularFile(path);
    if (!file) return std::unexpected(file.error());
    struct stat status {};
    if (::fstat(file->get(), &status) != 0) {
        return std::unexpected(failure(Kind::readFailed, "cannot inspect", path, errno));
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    const std::size_t most = std::min(limit, std::numeric_limits<std::size_t>::max() - 1);
    const auto tooLarge = [&] { return FileReadError{Kind::tooLarge, path.toStdString() + " is larger than a reader takes in"}; };
    if (size > most) return std::unexpected(tooLarge());
    using Size = typename Bytes::size_type;
    Bytes bytes;
    try {
        // One byte more than measured, so that the read that finds the end needs no larger buffer: growing
        // it would copy a history of tens of megabytes into twice its size.
        growUncleared(bytes, size + 1);
        preferHugePages(bytes.data(), size + 1);
        std::size_t filled = 0;
        for (;;) {
            if (filled == static_cast<std::size_t>(bytes.size())) {
                // The file may have grown since it was measured; one byte past the limit shows that it did.
                if (filled > most) return std::unexpected(tooLarge());
                growUncleared(bytes, std::min(filled + 4096, most + 1));
            }
            const ssize_t count = ::read(file->get(), bytes.data() + filled, static_cast<std::size_t>(bytes.size()) - filled);
            if (count < 0) {
                if (errno == EINTR) continue;
                return std::unexpected(failure(Kind::readFailed, "cannot read", path, errno));
            }
            if (count == 0) break;
            filled += static_cast<std::size_t>(count);
        }
        if (filled > most) return std::unexpected(tooLarge());
        bytes.resize(static_cast<Size>(filled));
    } catch (const std::bad_alloc&) {
        return std::unexpected(FileReadError{Kind::outOfMemory, "no room to read " + path.toStdString()});
    }
    return bytes;
}

template std::expected<std::string, FileReadError> Files::readWholeFile<std::string>(const QString&, std::size_t);
template std::expected<QByteArray, FileReadError> Files::readWholeFile<QByteArray>(const QString&, std::size_t);

std::expected<void, FileError> Files::ensureFolder(const QString& path) {
    const QString absolute = QDir(path).absolutePath();
    if (QFileInfo(absolute).isDir()) return {};
    if (const QString parent = QFileInfo(absolute).absolutePath(); parent != absolute) {
        if (auto made = ensureFolder(parent); !made) return made;
    }
    if (::mkdir(QFile::encodeName(absolute).constData(), 0700) != 0 && errno != EEXIST) {
        return std::unexpected(FileError{FileError::Kind::cannotCreateFolder,
                                         withErrno(described(QStringLiteral("cannot create"), absolute))});
    }
    return {};
}

std::expected<void, FileError> Files::ensureFile(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return std::unexpected(
            FileError{FileError::Kind::cannotOpen, withErrno(described(QStringLiteral("cannot create"), path))});
    }
    ::close(descriptor);
    return {};
}

std::expected<void, FileError> Files::writeAtomically(const QString& path, const QByteArray& bytes,
                                                      FileProtection protection) {
    return writeAtomically(
        path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); }, protection);
}

std::expected<void, FileError> Files::writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                                                      FileProtection protection) {
    const QString folder = QFileInfo(path).absolutePath();
    if (auto made = ensureFolder(folder); !made) return made;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return std::unexpected(FileError{FileError::Kind::cannotOpen,
                                         described(QStringLiteral("cannot open"), path) + ": " + file.errorString().toStdString()});
    }
    errno = 0;
    if (!file.setPermissions(permissionsFor(protection)) || !write(file) || !file.flush() || ::fsync(file.handle()) != 0) {
        // Why, when the file or the system says (no room, an I/O error); a writer that gave up says nothing.
        const std::string why = file.error() != QFileDevice::NoError ? ": " + file.errorString().toStdString()
                                : errno != 0                         ? withErrno({})
                                                                     : std::string();
        file.cancelWriting();
        file.commit();
        return std::unexpected(FileError{FileError::Kind::writeFailed, described(QStringLiteral("cannot write"), path) + why});
    }
    if (!file.commit()) {
        return std::unexpected(FileError{FileError::Kind::writeFailed,
                                         described(QStringLiteral("cannot replace"), path) + ": " + file.errorString().toStdString()});
    }
    syncFolder(folder);
    return {};
}

std::expected<FileLock, FileError> FileLock::acquire(const QString& path, Mode mode) {
    auto locked = lock(path, mode, true);
    if (!locked) return std::unexpected(locked.error());
    return std::move(**locked);
}

std::expected<std::optional<FileLock>, FileError> FileLock::tryAcquire(const QString& path, Mode mode) {
    return lock(path, mode, false);
}

std::expected<std::optional<FileLock>, FileError> FileLock::lock(const QString& path, Mode mode, bool wait) {
    const QString side = lockPath(path);
    if (auto made = Files::ensureFolder(QFileInfo(side).absolutePath()); !made) return std::unexpected(made.error());
    const int descriptor = ::open(QFile::encodeName(side).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return std::unexpected(FileError{FileError::Kind::cannotLock, withErrno(described(QStringLiteral("cannot open"), side))});
    }
    const int operation = (mode == Mode::shared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB);
    int result = 0;
    do {
        result = ::flock(descriptor, operation);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) return std::optional<FileLock>();
        errno = error;
        return std::unexpected(FileError{FileError::Kind::cannotLock, withErrno(described(QStringLiteral("cannot lock"), side))});
    }
    return std::optional<FileLock>(FileLock(descriptor));
}

FileLock::FileLock(FileLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    // Closing the descriptor releases the flock.
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace hushtally

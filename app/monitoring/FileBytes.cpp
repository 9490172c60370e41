/*
 * Reads a regular file into memory through POSIX calls and turns a failed call into a typed error
 * carrying the path and the system's text. The file is opened once, checked through its
 * descriptor, then read until the end is reached, and Descriptor closes it on every return path.
 */
#include "monitoring/FileBytes.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hushtally {
namespace {

FileReadError failure(FileReadError::Kind kind, const char* what, const QString& path, int error) {
    return FileReadError{kind, std::string(what) + " " + path.toStdString() + ": " + std::strerror(error)};
}

class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace

std::expected<std::string, FileReadError> readWholeFile(const QString& path) {
    using Kind = FileReadError::Kind;
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        // Saved at once, since building the message may itself change errno.
        const int error = errno;
        return std::unexpected(
            failure(error == ENOENT ? Kind::noSuchFile : Kind::readFailed, "cannot open", path, error));
    }
    struct stat status {};
    // Asking the open descriptor rather than the path makes sure the inspected file is the one
    // read.
    if (::fstat(file.get(), &status) != 0) {
        return std::unexpected(failure(Kind::readFailed, "cannot inspect", path, errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return std::unexpected(FileReadError{Kind::notAFile, path.toStdString() + " is not a regular file"});
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    // The measured size is only a first guess; a read of 0 ends the loop. A 10-byte file fills the
    // buffer, grows it to 4106, reads 0 and is cut back to 10.
    for (;;) {
        if (filled == bytes.size()) {
            // The file may have grown since it was measured.
            bytes.resize(bytes.size() + 4096);
        }
        const ssize_t count = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (count < 0) {
            // A signal arrived before any byte was read, so the same read is tried again.
            if (errno == EINTR) continue;
            return std::unexpected(failure(Kind::readFailed, "cannot read", path, errno));
        }
        if (count == 0) break;
        filled += static_cast<std::size_t>(count);
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace hushtally

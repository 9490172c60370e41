#pragma once

#include <QString>

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace hushtally {

// An update archive: an uncompressed POSIX (ustar) tar, read with libarchive. Only plain files,
// folders and symbolic links that stay inside the archive are accepted; everything is checked before
// the first byte is written, and the writing itself cannot step through a link or out of the folder.
struct UpdateArchiveEntry {
    enum class Type { file, directory, symlink };
    std::string path;  // normalised, relative, without "." or ".." parts
    Type type = Type::file;
    std::string linkTarget;
    bool executable = false;
    std::size_t offset = 0;  // of the contents in the archive
    std::size_t size = 0;
};

struct UpdateArchiveError {
    enum class Kind {
        malformed,       // not a tar we can read (bad header, checksum, sizes)
        unsafePath,      // absolute, "..", or through a symbolic link
        outsideLink,     // a link that leads out of the archive, or goes on through another link
        unsupportedType, // hard links, devices, fifos, extended headers
        duplicate,       // the same path twice, or a path below a file
        versionMismatch, // the "version" file is missing or names another version
        writeFailed,
    };
    Kind kind;
    std::string message;
};

inline constexpr std::size_t maximumArchiveEntries = 100000;

// Reads and checks every entry; no file is touched.
[[nodiscard]] std::expected<std::vector<UpdateArchiveEntry>, UpdateArchiveError> readUpdateArchive(
    std::span<const std::byte> archive);

// The text of the root file "version", trimmed; an error when there is none.
[[nodiscard]] std::expected<std::string, UpdateArchiveError> archiveVersion(std::span<const std::byte> archive,
                                                                            const std::vector<UpdateArchiveEntry>& entries);

// Writes checked entries into `folder`, which must exist and be empty. Every path is resolved by the
// kernel beneath the folder without following links; links come last.
[[nodiscard]] std::expected<void, UpdateArchiveError> extractUpdateArchive(
    std::span<const std::byte> archive, const std::vector<UpdateArchiveEntry>& entries, const QString& folder);

}  // namespace hushtally

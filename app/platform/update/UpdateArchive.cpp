/*
 * Turns the bytes of a tar into a checked list of entries, then writes those entries into a
 * folder. readUpdateArchive walks the headers, refuses an entry as soon as its own header breaks a
 * rule, and at the end checks the entries against each other. What it returns refers to the
 * archive by offset and size, and archiveVersion and extractUpdateArchive use these without
 * checking them again. Both must therefore get the very bytes the list was read from. Extraction
 * goes through FolderWriter, which leaves path resolution to the kernel, so the checks on names
 * are not the only barrier.
 */
#include "platform/update/UpdateArchive.h"

#include "platform/FileDescriptor.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace hushtally {

namespace {

using Kind = UpdateArchiveError::Kind;
using Type = UpdateArchiveEntry::Type;
// A tar is laid out in 512-byte blocks, and a ustar header fills one of them, with its type byte
// at 156. For a header at 1024 the type byte is at 1180 and the contents start at 1536.
constexpr std::size_t block = 512;
constexpr std::size_t typeFlagOffset = 156;

// Gives a bare std::unexpected, so functions with different value types can all return it
// directly.
std::unexpected<UpdateArchiveError> failure(Kind kind, std::string message) {
    return std::unexpected(UpdateArchiveError{kind, std::move(message)});
}

// Splits a path into parts, dropping "." and empty ones; none when it is absolute or holds "..".
std::optional<std::vector<std::string_view>> relativeParts(std::string_view path) {
    // "./a//b/" gives "a" and "b", "./" gives an empty list, and "a/../b" gives none although it
    // would stay inside. The parts are views into the caller's text, which must outlive them.
    if (path.starts_with('/')) return std::nullopt;
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") parts.push_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// Rebuilds one spelling per path, so that "./a//b" and "a/b" both become "a/b" and count as
// duplicates later.
std::string joined(const std::vector<std::string_view>& parts) {
    std::string out;
    for (const auto part : parts) {
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

// Gives "a/b" for "a/b/c" and an empty view, meaning the root folder, for "a". It expects a path
// already normalised, without a trailing slash.
std::string_view parentOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string_view nameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

using Types = std::unordered_map<std::string_view, Type>;

// Follows a link's target from the folder that holds the link, part by part. The folders above the
// link are real folders (nothing lies below a link), so only the parts the target adds can be links.
// A link that the target goes on through (to a name or "..") is refused: where it leads is the file
// system's to decide, not the names'. False as well when the target is absolute or climbs above the
// archive's root.
bool staysInside(std::string_view linkPath, std::string_view target, const Types& types) {
    // A link "lib/x/q" with the target "../r" starts in "lib/x", goes up to "lib" and ends at
    // "lib/r". With "../../../r" the third ".." finds the root already reached and is refused.
    if (target.empty() || target.starts_with('/')) return false;
    std::string resolved(parentOf(linkPath));
    while (!target.empty()) {
        const auto slash = target.find('/');
        const std::string_view part = target.substr(0, slash);
        target = slash == std::string_view::npos ? std::string_view() : target.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const auto found = types.find(resolved);
        // Looks at the path reached so far, before the next part is applied. The last part is thus
        // never looked up here: a link may point at another link, which gets its own check.
        if (!resolved.empty() && found != types.end() && found->second == Type::symlink) return false;
        if (part == "..") {
            if (resolved.empty()) return false;
            // The parent is a prefix of the path, so cutting to its length goes up one folder.
            resolved.resize(parentOf(resolved).size());
            continue;
        }
        if (!resolved.empty()) resolved += '/';
        resolved += part;
    }
    return true;
}

// Checks what no single entry shows. The map is filled before anything is looked up, so the order
// of entries in the archive doesn't matter: a link "a" listed after "a/b" is still found. The
// map's keys are views into the entries' paths, so the list must not change while it is in use.
std::expected<void, UpdateArchiveError> checkNestingAndLinks(const std::vector<UpdateArchiveEntry>& entries) {
    Types types;
    types.reserve(entries.size());
    for (const auto& entry : entries) {
        if (!types.emplace(entry.path, entry.type).second) return failure(Kind::duplicate, entry.path);
    }
    for (const auto& entry : entries) {
        // Visits each folder above the entry: for "a/b/c" first "a", then "a/b". A folder the
        // archive doesn't list is accepted, since FolderWriter makes missing ones.
        for (auto slash = entry.path.find('/'); slash != std::string::npos; slash = entry.path.find('/', slash + 1)) {
            const auto parent = types.find(std::string_view(entry.path).substr(0, slash));
            if (parent == types.end()) continue;
            if (parent->second == Type::symlink) return failure(Kind::unsafePath, entry.path);
            if (parent->second == Type::file) return failure(Kind::duplicate, entry.path);
        }
    }
    for (const auto& entry : entries) {
        if (entry.type == Type::symlink && !staysInside(entry.path, entry.linkTarget, types)) {
            return failure(Kind::outsideLink, entry.path + " -> " + entry.linkTarget);
        }
    }
    return {};
}

// libarchive's tar reader, on the archive in memory, for uncompressed tar only.
using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;

// No decompression filter is enabled, so a compressed tar isn't recognised. The reader doesn't
// copy the bytes, which must stay in place for as long as it lives.
std::optional<Reader> openReader(std::span<const std::byte> bytes) {
    Reader reader(archive_read_new(), &archive_read_free);
    if (!reader || archive_read_support_format_tar(reader.get()) != ARCHIVE_OK ||
        archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
        return std::nullopt;
    }
    return reader;
}

// libarchive gives a null text when it has recorded no error, and a std::string must not be built
// from null.
std::string readerError(archive* reader) {
    const char* text = archive_error_string(reader);
    return text != nullptr ? text : "unreadable archive";
}

// Extended headers (pax, GNU) change the entry after them. Asked after every header, also after the
// last entry or a damaged one: an extended header that no entry followed counts too.
bool sawExtendedHeader(archive* reader) {
    // The format is the one libarchive noted for the header it read last, so ask before reading
    // the next.
    const int format = archive_format(reader);
    return format == ARCHIVE_FORMAT_TAR_PAX_INTERCHANGE || format == ARCHIVE_FORMAT_TAR_PAX_RESTRICTED ||
           format == ARCHIVE_FORMAT_TAR_GNUTAR;
}

// The type an entry's header names. libarchive reads types it does not know as plain files, so the
// header's own type byte decides too.
std::expected<Type, UpdateArchiveError> entryType(archive* reader, archive_entry* entry, char typeFlag,
                                                  const std::string& name) {
    if (archive_format(reader) != ARCHIVE_FORMAT_TAR_USTAR) return failure(Kind::malformed, name + " has no ustar header");
    const auto type = archive_entry_filetype(entry);
    if (archive_entry_hardlink(entry) != nullptr) return failure(Kind::unsupportedType, name + " is a hard link");
    // ustar marks a plain file with '0' or, in the older manner, a NUL byte. Both the raw byte and
    // libarchive's reading must agree; a device, for example, matches none of the three pairs and
    // is refused.
    if ((typeFlag == '0' || typeFlag == '\0') && type == AE_IFREG) return Type::file;
    if (typeFlag == '5' && type == AE_IFDIR) return Type::directory;
    if (typeFlag == '2' && type == AE_IFLNK) return Type::symlink;
    return failure(Kind::unsupportedType, name + " has type '" + std::string(1, typeFlag) + "'");
}

// Writes below one folder only: every path is opened relative to the folder's descriptor by the
// kernel, which refuses any step through a link or above the folder.
class FolderWriter {
public:
    // Borrows the descriptor: the caller keeps it open while the writer is in use and closes it
    // afterwards.
    explicit FolderWriter(int root) : root_(root) {}

    // Gives a descriptor that isn't open when the kernel refuses. openat2 rejects a mode without
    // O_CREAT, hence the zero, and an empty path, hence "." for the root folder itself. The flags
    // also refuse to cross into another mounted file system.
    FileDescriptor openBeneath(std::string_view path, int flags, mode_t mode = 0) const {
        open_how how{};
        how.flags = std::uint64_t(flags | O_CLOEXEC);
        how.mode = (flags & O_CREAT) != 0 ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_XDEV;
        const std::string relative = path.empty() ? std::string(".") : std::string(path);
        return FileDescriptor(static_cast<int>(::syscall(SYS_openat2, root_, relative.c_str(), &how, sizeof how)));
    }

    // The folder and the folders above it, made where missing.
    bool makeFolder(std::string_view path) const {
        // For a missing "a/b" this calls itself for "a", whose parent is the empty path, and there
        // the recursion ends. mkdirat then gets a single name relative to an opened parent, so it
        // has no path to walk. EEXIST is no failure yet, because the last open decides whether a
        // folder is there.
        if (path.empty() || openBeneath(path, O_PATH | O_DIRECTORY).isOpen()) return true;
        if (!makeFolder(parentOf(path))) return false;
        const FileDescriptor parent = openBeneath(parentOf(path), O_PATH | O_DIRECTORY);
        if (!parent.isOpen()) return false;
        if (::mkdirat(parent.get(), std::string(nameOf(path)).c_str(), 0755) != 0 && errno != EEXIST) return false;
        // What exists there must be a folder, not a link or a file.
        return openBeneath(path, O_PATH | O_DIRECTORY).isOpen();
    }

    bool writeFile(std::string_view path, std::span<const std::byte> contents, bool executable) const {
        if (!makeFolder(parentOf(path))) return false;
        // A fresh file: never one that exists.
        FileDescriptor file = openBeneath(path, O_WRONLY | O_CREAT | O_EXCL, executable ? 0755 : 0644);
        if (!file.isOpen()) return false;
        const char* data = reinterpret_cast<const char*>(contents.data());
        std::size_t written = 0;
        // write may take fewer bytes than asked, so the loop goes on from where it stopped. An
        // interrupted call is repeated; any other error, or no progress, leaves the count short,
        // and the file is reported as failed.
        while (written < contents.size()) {
            const ssize_t result = ::write(file.get(), data + written, contents.size() - written);
            if (result < 0 && errno == EINTR) continue;
            if (result <= 0) break;
            written += std::size_t(result);
        }
        const bool synced = written == contents.size() && ::fsync(file.get()) == 0;
        // close comes first in the condition so that it runs even after a failed write, and its
        // own failure counts too.
        return file.close() && synced;
    }

    // The target is stored as it stands and not resolved here; readUpdateArchive has to have
    // checked it.
    bool makeLink(std::string_view path, const std::string& target) const {
        if (!makeFolder(parentOf(path))) return false;
        const FileDescriptor parent = openBeneath(parentOf(path), O_PATH | O_DIRECTORY);
        return parent.isOpen() && ::symlinkat(target.c_str(), parent.get(), std::string(nameOf(path)).c_str()) == 0;
    }

private:
    int root_;
};

}  // namespace

std::expected<std::vector<UpdateArchiveEntry>, UpdateArchiveError> readUpdateArchive(std::span<const std::byte> archive) {
    auto reader = openReader(archive);
    if (!reader) return failure(Kind::malformed, "cannot read the archive");
    std::vector<UpdateArchiveEntry> entries;
    archive_entry* header = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader->get(), &header);
        // Comes before the status is looked at, or an extended header at the very end would pass
        // as a normal end of the archive.
        if (sawExtendedHeader(reader->get())) return failure(Kind::unsupportedType, "an extended header");
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK) return failure(Kind::malformed, readerError(reader->get()));
        // A ustar entry's contents follow its one header block.
        const auto headerAt = archive_read_header_position(reader->get());
        const auto size = archive_entry_size(header);
        // The first test makes sure the header block fits, so the subtraction in the second can't
        // wrap round. In an archive of 2048 bytes with a header at 1024, a size of 512 is the
        // largest accepted.
        if (headerAt < 0 || size < 0 || std::size_t(headerAt) + block > archive.size() ||
            std::size_t(size) > archive.size() - std::size_t(headerAt) - block) {
            return failure(Kind::malformed, "entry runs past the end");
        }
        const char typeFlag = static_cast<char>(archive[std::size_t(headerAt) + typeFlagOffset]);
        const char* rawName = archive_entry_pathname(header);
        const std::string name = rawName != nullptr ? rawName : "";
        const auto type = entryType(reader->get(), header, typeFlag, name);
        if (!type) return std::unexpected(type.error());
        const auto parts = relativeParts(name);
        if (!parts) return failure(Kind::unsafePath, name);

        UpdateArchiveEntry entry;
        entry.path = joined(*parts);
        entry.type = *type;
        entry.offset = std::size_t(headerAt) + block;
        entry.size = std::size_t(size);
        // One execute bit, whether for owner, group or others, is enough. The rest of the
        // archive's permissions are not kept.
        entry.executable = (archive_entry_perm(header) & 0111) != 0;
        // Folders and links carry no contents, so a size on one of them is an error.
        if (entry.type != Type::file && entry.size != 0) return failure(Kind::malformed, name);
        if (entry.type == Type::symlink) {
            const char* target = archive_entry_symlink(header);
            entry.linkTarget = target != nullptr ? target : "";
            if (parts->empty()) return failure(Kind::outsideLink, name);
        }
        // The root folder ("./") is the destination itself.
        if (entry.path.empty()) {
            if (entry.type == Type::directory) continue;
            return failure(Kind::unsafePath, name);
        }
        // Root folder entries were skipped above and don't count towards the limit.
        if (entries.size() == maximumArchiveEntries) return failure(Kind::malformed, "too many entries");
        entries.push_back(std::move(entry));
    }
    if (auto nested = checkNestingAndLinks(entries); !nested) return std::unexpected(nested.error());
    return entries;
}

// Only reads the text; comparing it with the expected version is left to the caller. A file above
// 64 bytes is treated like a missing one.
std::expected<std::string, UpdateArchiveError> archiveVersion(std::span<const std::byte> archive,
                                                              const std::vector<UpdateArchiveEntry>& entries) {
    const auto found = std::find_if(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.path == "version" && entry.type == UpdateArchiveEntry::Type::file;
    });
    if (found == entries.end() || found->size > 64) return failure(Kind::versionMismatch, "no version file");
    std::string_view text(reinterpret_cast<const char*>(archive.data() + found->offset), found->size);
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return failure(Kind::versionMismatch, "empty version file");
    // Both searches find something here, since a text of only blanks was refused above. For
    // "1.4.0" and a newline, first is 0 and the last match 4, which gives a length of 5.
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    return std::string(text);
}

// Stops at the first failure and leaves what it has written so far in the folder.
std::expected<void, UpdateArchiveError> extractUpdateArchive(std::span<const std::byte> archive,
                                                             const std::vector<UpdateArchiveEntry>& entries,
                                                             const QString& folder) {
    const FileDescriptor root(::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!root.isOpen()) return failure(Kind::writeFailed, "cannot open the folder to unpack into");
    const FolderWriter writer(root.get());
    // Links count as written in this pass and are made in the next one.
    for (const auto& entry : entries) {
        const bool written = entry.type == Type::directory ? writer.makeFolder(entry.path)
                             : entry.type == Type::file
                                 ? writer.writeFile(entry.path, archive.subspan(entry.offset, entry.size), entry.executable)
                                 : true;
        if (!written) return failure(Kind::writeFailed, entry.path);
    }
    // Links last: no write above went through one.
    for (const auto& entry : entries) {
        if (entry.type == Type::symlink && !writer.makeLink(entry.path, entry.linkTarget)) {
            return failure(Kind::writeFailed, entry.path);
        }
    }
    return {};
}

}  // namespace hushtally

#include "platform/update/UpdateArchive.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

namespace hushtally {

namespace {

using Kind = UpdateArchiveError::Kind;
constexpr std::size_t block = 512;

std::unexpected<UpdateArchiveError> failure(Kind kind, std::string message) {
    return std::unexpected(UpdateArchiveError{kind, std::move(message)});
}

std::string_view field(const char* header, std::size_t offset, std::size_t length) {
    const std::string_view raw(header + offset, length);
    return raw.substr(0, raw.find('\0'));
}

std::optional<std::size_t> octal(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    text.remove_prefix(first);
    text = text.substr(0, text.find_last_not_of(' ') + 1);
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '7' || value > (SIZE_MAX >> 3)) return std::nullopt;
        value = value * 8 + std::size_t(c - '0');
    }
    return value;
}

bool checksumMatches(const char* header) {
    auto stored = octal(field(header, 148, 8));
    if (!stored) return false;
    std::size_t sum = 0;
    for (std::size_t i = 0; i < block; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[i]);
    return sum == *stored;
}

// Splits a path into parts, dropping "." and empty ones; none when it is absolute or holds "..".
std::optional<std::vector<std::string_view>> relativeParts(std::string_view path) {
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

std::string joined(const std::vector<std::string_view>& parts, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += '/';
        out += parts[i];
    }
    return out;
}

// Resolves a link's target from the folder that holds the link, by name only; false when it
// climbs above the archive's root.
bool staysInside(const std::vector<std::string_view>& linkParts, std::string_view target) {
    if (target.empty() || target.starts_with('/')) return false;
    std::size_t depth = linkParts.size() - 1;
    while (!target.empty()) {
        const auto slash = target.find('/');
        const std::string_view part = target.substr(0, slash);
        if (part == "..") {
            if (depth == 0) return false;
            --depth;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        if (slash == std::string_view::npos) break;
        target.remove_prefix(slash + 1);
    }
    return true;
}

std::expected<void, UpdateArchiveError> checkNesting(const std::vector<UpdateArchiveEntry>& entries) {
    std::map<std::string, UpdateArchiveEntry::Type, std::less<>> types;
    for (const auto& entry : entries) {
        if (!types.emplace(entry.path, entry.type).second) return failure(Kind::duplicate, entry.path);
    }
    for (const auto& entry : entries) {
        for (auto slash = entry.path.find('/'); slash != std::string::npos; slash = entry.path.find('/', slash + 1)) {
            const auto parent = types.find(std::string_view(entry.path).substr(0, slash));
            if (parent == types.end()) continue;
            if (parent->second == UpdateArchiveEntry::Type::symlink) return failure(Kind::unsafePath, entry.path);
            if (parent->second == UpdateArchiveEntry::Type::file) return failure(Kind::duplicate, entry.path);
        }
    }
    return {};
}

}  // namespace

std::expected<std::vector<UpdateArchiveEntry>, UpdateArchiveError> readUpdateArchive(std::span<const std::byte> archive) {
    std::vector<UpdateArchiveEntry> entries;
    std::size_t position = 0;
    while (true) {
        if (archive.size() - position < block) return failure(Kind::malformed, "archive ends inside a header");
        const char* header = reinterpret_cast<const char*>(archive.data() + position);
        if (std::all_of(header, header + block, [](char c) { return c == '\0'; })) break;
        if (field(header, 257, 5) != "ustar" || !checksumMatches(header)) {
            return failure(Kind::malformed, "bad header at " + std::to_string(position));
        }
        const auto size = octal(field(header, 124, 12));
        const auto mode = octal(field(header, 100, 8));
        if (!size || !mode) return failure(Kind::malformed, "bad size or mode at " + std::to_string(position));
        position += block;
        if (*size > archive.size() - position) return failure(Kind::malformed, "entry runs past the end");

        std::string name(field(header, 0, 100));
        const std::string_view prefix = field(header, 345, 155);
        if (!prefix.empty()) name = std::string(prefix) + "/" + name;
        const auto parts = relativeParts(name);
        if (!parts) return failure(Kind::unsafePath, name);

        UpdateArchiveEntry entry;
        entry.path = joined(*parts, parts->size());
        entry.offset = position;
        entry.size = *size;
        entry.executable = (*mode & 0111) != 0;
        switch (header[156]) {
        case '0':
        case '\0': entry.type = UpdateArchiveEntry::Type::file; break;
        case '5': entry.type = UpdateArchiveEntry::Type::directory; break;
        case '2':
            entry.type = UpdateArchiveEntry::Type::symlink;
            entry.linkTarget = std::string(field(header, 157, 100));
            if (parts->empty() || !staysInside(*parts, entry.linkTarget)) return failure(Kind::outsideLink, name);
            break;
        default: return failure(Kind::unsupportedType, name + " has type '" + std::string(1, header[156]) + "'");
        }
        if (entry.type != UpdateArchiveEntry::Type::file && *size != 0) return failure(Kind::malformed, name);
        position += (*size + block - 1) / block * block;
        if (position > archive.size()) return failure(Kind::malformed, "entry runs past the end");
        // The root folder ("./") is the destination itself.
        if (entry.path.empty()) {
            if (entry.type == UpdateArchiveEntry::Type::directory) continue;
            return failure(Kind::unsafePath, name);
        }
        if (entries.size() == maximumArchiveEntries) return failure(Kind::malformed, "too many entries");
        entries.push_back(std::move(entry));
    }
    if (auto nested = checkNesting(entries); !nested) return std::unexpected(nested.error());
    return entries;
}

std::expected<std::string, UpdateArchiveError> archiveVersion(std::span<const std::byte> archive,
                                                              const std::vector<UpdateArchiveEntry>& entries) {
    const auto found = std::find_if(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.path == "version" && entry.type == UpdateArchiveEntry::Type::file;
    });
    if (found == entries.end() || found->size > 64) return failure(Kind::versionMismatch, "no version file");
    std::string_view text(reinterpret_cast<const char*>(archive.data() + found->offset), found->size);
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return failure(Kind::versionMismatch, "empty version file");
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    return std::string(text);
}

std::expected<void, UpdateArchiveError> extractUpdateArchive(std::span<const std::byte> archive,
                                                             const std::vector<UpdateArchiveEntry>& entries,
                                                             const QString& folder) {
    const QDir root(folder);
    const auto pathOf = [&](const UpdateArchiveEntry& entry) {
        return root.filePath(QString::fromStdString(entry.path));
    };
    for (const auto& entry : entries) {
        const QString path = pathOf(entry);
        if (entry.type == UpdateArchiveEntry::Type::directory) {
            if (!root.mkpath(QString::fromStdString(entry.path))) return failure(Kind::writeFailed, entry.path);
            continue;
        }
        if (entry.type != UpdateArchiveEntry::Type::file) continue;
        if (!QFileInfo(path).dir().exists() && !root.mkpath(QFileInfo(path).path())) {
            return failure(Kind::writeFailed, entry.path);
        }
        const QByteArray native = QFile::encodeName(path);
        // A fresh file: never one that exists, never through a link.
        const int descriptor = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                      entry.executable ? 0755 : 0644);
        if (descriptor < 0) return failure(Kind::writeFailed, entry.path);
        const char* data = reinterpret_cast<const char*>(archive.data() + entry.offset);
        std::size_t written = 0;
        while (written < entry.size) {
            const ssize_t result = ::write(descriptor, data + written, entry.size - written);
            if (result <= 0) break;
            written += std::size_t(result);
        }
        const bool synced = written == entry.size && ::fsync(descriptor) == 0;
        ::close(descriptor);
        if (!synced) return failure(Kind::writeFailed, entry.path);
    }
    for (const auto& entry : entries) {
        if (entry.type != UpdateArchiveEntry::Type::symlink) continue;
        const QString path = pathOf(entry);
        if (!QFileInfo(path).dir().exists() && !root.mkpath(QFileInfo(path).path())) {
            return failure(Kind::writeFailed, entry.path);
        }
        if (::symlink(entry.linkTarget.c_str(), QFile::encodeName(path).constData()) != 0) {
            return failure(Kind::writeFailed, entry.path);
        }
    }
    return {};
}

}  // namespace hushtally

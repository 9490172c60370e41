// An update archive (its signature already checked, so this is what a publisher's mistake or stolen
// key could send). Every input ends refused with a typed error, or accepted and unpacked whole into an
// empty folder; then nothing lies beside that folder, every entry is on disk as what it was, and every
// link, followed as the file system follows links, stays inside the folder.
#include "platform/update/UpdateArchive.h"
#include "support/FuzzTarget.h"
#include "update/support/UpdateTestSupport.h"

#include <QString>

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>

namespace hushtally::fuzz {
namespace {

using Type = UpdateArchiveEntry::Type;

std::vector<std::string> partsOf(std::string_view path) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= path.size();) {
        const auto slash = std::min(path.find('/', start), path.size());
        parts.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

std::string under(const std::string& root, const std::vector<std::string>& folders) {
    std::string path = root;
    for (const auto& folder : folders) path += "/" + folder;
    return path;
}

// Follows `target` from the folder `from` (names below `root`) as the kernel does: a link met on the
// way is read and followed, at most 40 of them (then the kernel gives up, and nothing is reached).
// Names that do not exist are taken as they stand. False when the way climbs above `root` or an
// absolute target is met.
bool leadsInside(const std::string& root, std::vector<std::string> from, std::string_view target) {
    if (target.starts_with('/')) return false;
    std::deque<std::string> todo;
    for (auto& part : partsOf(target)) todo.push_back(std::move(part));
    int links = 0;
    while (!todo.empty()) {
        const std::string part = std::move(todo.front());
        todo.pop_front();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (from.empty()) return false;
            from.pop_back();
            continue;
        }
        from.push_back(part);
        const std::string path = under(root, from);
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) continue;
        if (++links > 40) return true;
        std::string next(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), next.data(), next.size());
        if (length < 0) continue;
        next.resize(std::size_t(length));
        if (next.starts_with('/')) return false;
        from.pop_back();
        auto nextParts = partsOf(next);
        todo.insert(todo.begin(), nextParts.begin(), nextParts.end());
    }
    return true;
}

bool isOnDiskAs(const std::string& path, Type type) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return false;
    switch (type) {
    case Type::file: return S_ISREG(status.st_mode);
    case Type::directory: return S_ISDIR(status.st_mode);
    case Type::symlink: return S_ISLNK(status.st_mode);
    }
    return false;
}

std::size_t entriesIn(const std::string& folder) {
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) return 0;
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(directory)) {
        if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..") ++count;
    }
    ::closedir(directory);
    return count;
}

void removeAll(const std::string& folder) {
    ::nftw(folder.c_str(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
           FTW_DEPTH | FTW_PHYS);
}

}  // namespace

void run(std::string_view input) {
    const std::span bytes(reinterpret_cast<const std::byte*>(input.data()), input.size());
    const auto entries = readUpdateArchive(bytes);
    if (!entries) return;
    (void)archiveVersion(bytes, *entries);

    std::string sandbox = (std::getenv("TMPDIR") != nullptr ? std::string(std::getenv("TMPDIR")) : "/tmp") + "/fuzz-archive-XXXXXX";
    if (::mkdtemp(sandbox.data()) == nullptr) failure("no temporary folder");
    const std::string root = sandbox + "/in";
    ::mkdir(root.c_str(), 0700);
    const auto extracted = extractUpdateArchive(bytes, *entries, QString::fromStdString(root));
    require(extracted.has_value(), "an accepted archive does not unpack into an empty folder");
    require(entriesIn(sandbox) == 1, "unpacking wrote beside its folder");
    for (const auto& entry : *entries) {
        require(isOnDiskAs(root + "/" + entry.path, entry.type), "an entry is not on disk as what it was");
        if (entry.type != Type::symlink) continue;
        auto folders = partsOf(entry.path);
        folders.pop_back();
        require(leadsInside(root, folders, entry.linkTarget), "a link leads out of the folder");
    }
    removeAll(sandbox);
}

std::vector<std::string> seeds() {
    using testing::tarArchive;
    const auto text = [](const QByteArray& bytes) { return bytes.toStdString(); };
    return {
        text(testing::versionArchive("1.2")),
        text(tarArchive({{"./", '5', {}, {}, 0755},
                         {"bin/Hushtally", '0', "#!/bin/sh\n", {}, 0755},
                         {"share/doc/readme", '0', "text"},
                         {"share/latest", '2', {}, "doc/readme"},
                         {"bin/up", '2', {}, "../share"},
                         {"bin/readme", '2', {}, "../share/latest"}})),
        text(tarArchive({{"d/top", '2', {}, ".."}, {"x", '2', {}, "d/top/../../etc/passwd"}})),
        text(tarArchive({{"a", '1', {}, "b"}, {"pax", 'x', "30 path=/etc/passwd\n"}})),
    };
}

}  // namespace hushtally::fuzz

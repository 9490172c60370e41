#include "platform/defaults/UserDefaultsOutsideReaders.h"

#include <charconv>
#include <cstdio>
#include <string>

#include <sys/sysmacros.h>
#include <unistd.h>

namespace hushtally::defaults {

namespace {

// Where SQLite's Unix build locks the index: lock `i` is the byte 120 + i, and the read locks are the
// locks 3 to 7 (the first of them taken by readers that read the file alone, which keeps the log from
// being copied back, the others by readers of the log, which keep it from being started over).
constexpr long firstReadLockByte = 123;
constexpr long lastReadLockByte = 127;

// The next field of a line, and the line after it.
std::string_view nextField(std::string_view& line) {
    const auto start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    line.remove_prefix(start);
    const auto end = line.find(' ');
    const std::string_view field = line.substr(0, end);
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    return field;
}

template <class Number>
bool parsed(std::string_view text, Number& number, int base = 10) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    return error == std::errc() && end == text.data() + text.size();
}

// A line such as "3: POSIX  ADVISORY  READ 4131 fe:00:2885 124 124"; "-> " marks a waiting lock.
bool lineLocksAReadByteOf(std::string_view line, const FileIdentity& index, long self) {
    nextField(line);  // the lock's number
    std::string_view kind = nextField(line);
    if (kind == "->") return false;
    if (kind != "POSIX" && kind != "OFDLCK") return false;
    nextField(line);  // ADVISORY
    nextField(line);  // READ or WRITE
    long pid = 0;
    if (!parsed(nextField(line), pid) || pid == self) return false;
    std::string_view file = nextField(line);
    const auto firstColon = file.find(':');
    const auto secondColon = file.find(':', firstColon + 1);
    if (firstColon == std::string_view::npos || secondColon == std::string_view::npos) return false;
    unsigned major = 0;
    unsigned minor = 0;
    unsigned long long inode = 0;
    if (!parsed(file.substr(0, firstColon), major, 16) ||
        !parsed(file.substr(firstColon + 1, secondColon - firstColon - 1), minor, 16) ||
        !parsed(file.substr(secondColon + 1), inode)) {
        return false;
    }
    if (makedev(major, minor) != index.device || inode != index.inode) return false;
    long start = 0;
    long end = 0;
    if (!parsed(nextField(line), start)) return false;
    const std::string_view last = nextField(line);
    if (last == "EOF") return start <= lastReadLockByte;
    return parsed(last, end) && start <= lastReadLockByte && end >= firstReadLockByte;
}

}  // namespace

bool anotherProcessReads(const FileIdentity& index, std::string_view locks, long self) {
    while (!locks.empty()) {
        const auto end = locks.find('\n');
        if (lineLocksAReadByteOf(locks.substr(0, end), index, self)) return true;
        locks.remove_prefix(end == std::string_view::npos ? locks.size() : end + 1);
    }
    return false;
}

bool anotherProcessReads(const FileIdentity& index) {
    std::FILE* table = std::fopen("/proc/locks", "re");
    if (table == nullptr) return false;
    std::string text;
    char buffer[16384];
    for (std::size_t read = 0; (read = std::fread(buffer, 1, sizeof buffer, table)) > 0;) text.append(buffer, read);
    std::fclose(table);
    return anotherProcessReads(index, text, static_cast<long>(::getpid()));
}

}  // namespace hushtally::defaults

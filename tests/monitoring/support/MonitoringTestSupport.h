#pragma once

#include "monitoring/MacOutputDevice.h"
#include "platform/Files.h"
#include "platform/support/PlatformTestSupport.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <optional>

namespace hushtally::testing {

// UUIDs 00000000-0000-0000-0000-000000000001, …02, … in order, so expected values can name them.
inline UUID numberedUUID(std::uint8_t number) {
    UUID::Bytes bytes{};
    bytes[15] = number;
    return UUID(bytes);
}

struct NumberedUUIDs {
    std::shared_ptr<std::uint8_t> next = std::make_shared<std::uint8_t>(1);
    RandomUUID source() const {
        return [next = next] { return numberedUUID((*next)++); };
    }
    int used() const { return *next - 1; }
};

// Puts something at a path where a file is expected: given bytes, or a folder.
using Placement = std::function<void(const QString&)>;
inline Placement fileWith(QByteArray text) {
    return [text](const QString& at) { ASSERT_TRUE(Files::writeAtomically(at, text)); };
}
inline void folderAt(const QString& at) { ASSERT_TRUE(QDir().mkpath(at)); }

inline QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// What identifies one version of a file: a replaced file has a new inode, a rewritten one a new time.
struct FileVersion {
    ino_t inode = 0;
    timespec modified{};

    static std::optional<FileVersion> of(const QString& path) {
        struct stat status {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
        return FileVersion{status.st_ino, status.st_mtim};
    }
    friend bool operator==(const FileVersion& a, const FileVersion& b) {
        return a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
    }
};

}  // namespace hushtally::testing

#pragma once

#include "support/HangWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hushtally::testing {

// Far more than any machine's memory, and no disk at all: a file of only a length.
inline constexpr off_t sparseTerabyte = off_t{1} << 40;

// What shows that a file was left as it was: the same file, its length, its time and its blocks.
using FileFingerprint = std::tuple<ino_t, off_t, std::int64_t, std::int64_t, blkcnt_t>;

inline FileFingerprint fingerprintOf(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return {};
    return {status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec, status.st_blocks};
}

// A file of `length` zero bytes, none of them on disk; its folders are made. Its fingerprint, or
// none when it could not be made.
inline FileFingerprint makeSparseFile(const QString& path, off_t length = sparseTerabyte) {
    if (!QDir().mkpath(QFileInfo(path).path())) return {};
    const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) return {};
    const bool lengthened = ::ftruncate(file, length) == 0;
    ::close(file);
    return lengthened ? fingerprintOf(path) : FileFingerprint{};
}

// What a reader gave for such a file. An exception is an outcome too: thrown on a worker or on the
// window's thread, it ends the program.
inline std::string outcomeOf(const std::function<std::string()>& read) {
    try {
        return read();
    } catch (const std::exception& error) {
        return std::string("an exception: ") + error.what();
    }
}

// One reader of a file, and what it gives for any file it cannot read.
struct SparseFileReader {
    const char* reader;
    QString file;
    std::function<std::string()> read;
    std::string unreadable;
};

// Places a sparse terabyte at each reader's file in turn: the reader gives its unreadable outcome, in
// moments (reading the whole terabyte would take hours), and leaves the file as it was.
inline void expectEachRefusesASparseTerabyte(std::span<const SparseFileReader> readers) {
    using namespace std::chrono_literals;
    for (const auto& [reader, file, read, unreadable] : readers) {
        SCOPED_TRACE(reader);
        const auto before = makeSparseFile(file);
        ASSERT_NE(before, FileFingerprint{});
        {
            const HangWatch watch(std::string(reader) + " reading a sparse terabyte", 60s);
            EXPECT_EQ(outcomeOf(read), unreadable);
        }
        EXPECT_EQ(fingerprintOf(file), before);
        ASSERT_TRUE(QFile::remove(file));
    }
}

}  // namespace hushtally::testing

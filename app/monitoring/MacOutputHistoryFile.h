#pragma once

#include "base/Json.h"
#include "monitoring/MacOutputHistory.h"
#include "platform/AppPaths.h"

#include <QString>

#include <cstddef>
#include <expected>
#include <optional>
#include <string>

namespace hushtally {

struct MacOutputHistoryFileError {
    enum class Kind {
        unreadable,    // something is at the path but cannot be read (a folder, an I/O error, longer
                       // than a read takes in, no memory for it)
        undecodable,   // the bytes are not a history (empty, not JSON, a missing key, a wrong type)
        refused,       // a write while the file is unreadable or before it was read
        encodeFailed,  // the history cannot be written as JSON
        tooLarge,      // the history is longer than a read takes in: written, it could not be read back
        writeFailed,   // the file could not be replaced; the old one stays
    };
    Kind kind;
    std::string message;
    // What the JSON coder reported, for `undecodable` and `encodeFailed`.
    std::optional<Json::JsonError> json;
};

// "mac-output.json", the only copy of what this computer recorded. A read ends in one of three ways:
// no file (an empty history, nothing to report), a decoded history, or an error; after an error every
// write is refused until a later read succeeds, so an unreadable file is never replaced by the
// smaller history recorded since. A write is also refused before the first read, which is what
// guarantees that a history being written was built on what the file held.
class MacOutputHistoryFile {
public:
    static constexpr const char* fileName = "mac-output.json";
    // The longest file a read takes in and a write leaves. Five years of listening at the phone's pace
    // (500,000 records) are about 62 MB: this leaves room for two decades of it. A longer file (a
    // sparse terabyte) is unreadable before anything of it is read.
    static constexpr std::size_t largestFile = std::size_t{256} << 20;

    explicit MacOutputHistoryFile(QString path, std::size_t largest = largestFile)
        : path_(std::move(path)), largest_(largest) {}
    // The file in the application's support folder.
    static MacOutputHistoryFile in(const AppPaths& paths);

    using ReadResult = std::expected<std::optional<MacOutputHistory>, MacOutputHistoryFileError>;

    // The stored history; absent when there is no file yet.
    [[nodiscard]] ReadResult read();
    // The same read of the file at `path`, for a caller that begins it before the file's owner exists
    // (on another thread); the owner then takes it with `adopt`. It never throws: running out of
    // memory is an unreadable file.
    [[nodiscard]] static ReadResult readAt(const QString& path, std::size_t largest = largestFile);
    // Takes the outcome of `readAt` of this file as its own read.
    [[nodiscard]] ReadResult adopt(ReadResult read);
    // Replaces the file as a whole, readable by its owner only.
    [[nodiscard]] std::expected<void, MacOutputHistoryFileError> write(const MacOutputHistory& history) const;

    // The last read failed: nothing may be written.
    bool isUnavailable() const { return state_ == State::unavailable; }
    const QString& path() const { return path_; }

private:
    enum class State { unread, available, unavailable };

    QString path_;
    std::size_t largest_ = largestFile;
    State state_ = State::unread;
};

}  // namespace hushtally

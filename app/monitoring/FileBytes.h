#pragma once

#include <QString>

#include <expected>
#include <string>

namespace hushtally {

// Why a whole-file read gave nothing. Only `noSuchFile` means "nothing stored yet"; every other kind
// means something is there that must not be replaced by an empty state.
struct FileReadError {
    enum class Kind {
        noSuchFile,
        notAFile,  // a folder or a device where a file should be
        readFailed,
    };
    Kind kind;
    std::string message;
};

// The bytes of a regular file, read whole.
std::expected<std::string, FileReadError> readWholeFile(const QString& path);

}  // namespace hushtally

/*
 * Loads and saves the output history as one JSON file, and refuses to save until a load has
 * succeeded. A read can be split in two: readAt() does the file work without touching the object,
 * and adopt() then records the outcome in state_, which write() checks first.
 */
#include "monitoring/MacOutputHistoryFile.h"

#include "platform/Files.h"

#include <QDir>

#include <new>

namespace hushtally {
namespace {

using Kind = MacOutputHistoryFileError::Kind;

MacOutputHistoryFileError jsonFailure(Kind kind, const Json::JsonError& error) {
    return MacOutputHistoryFileError{kind, error.description(), error};
}

}  // namespace

MacOutputHistoryFile MacOutputHistoryFile::in(const AppPaths& paths) {
    return MacOutputHistoryFile(QDir(paths.applicationSupport).filePath(QString::fromLatin1(fileName)));
}

MacOutputHistoryFile::ReadResult MacOutputHistoryFile::read() { return adopt(readAt(path_, largest_)); }

MacOutputHistoryFile::ReadResult MacOutputHistoryFile::readAt(const QString& path, std::size_t largest) {
    // Run on a worker at start, whose exception would reach the window's event loop with the result:
    // a history this machine has no memory for is a file it cannot read, kept for a later start.
    try {
        auto bytes = Files::readWholeFile(path, largest);
        if (!bytes) {
            // A missing file is a success with no history, so adopt() makes the file available and
            // the first write can create it.
            if (bytes.error().kind == FileReadError::Kind::noSuchFile) {
                return std::optional<MacOutputHistory>();
            }
            return std::unexpected(MacOutputHistoryFileError{Kind::unreadable, bytes.error().message, std::nullopt});
        }
        auto history = Json::decode<MacOutputHistory>(*bytes);
        if (!history) {
            return std::unexpected(jsonFailure(Kind::undecodable, history.error()));
        }
        return std::optional<MacOutputHistory>(std::move(*history));
    } catch (const std::bad_alloc&) {
        return std::unexpected(MacOutputHistoryFileError{Kind::unreadable, "no memory to read " + path.toStdString(), std::nullopt});
    }
}

MacOutputHistoryFile::ReadResult MacOutputHistoryFile::adopt(ReadResult read) {
    // A failed read blocks later writes, so a history that could not be loaded is not replaced by
    // a new, emptier one. Another read that succeeds lifts the block.
    state_ = read ? State::available : State::unavailable;
    return read;
}

std::expected<void, MacOutputHistoryFileError> MacOutputHistoryFile::write(const MacOutputHistory& history) const {
    if (state_ != State::available) {
        return std::unexpected(MacOutputHistoryFileError{
            Kind::refused,
            state_ == State::unread ? "the history file was not read yet" : "the history file could not be read",
            std::nullopt});
    }
    const auto text = Json::encode(history);
    if (!text) {
        return std::unexpected(jsonFailure(Kind::encodeFailed, text.error()));
    }
    // Checked before writing, because a file over the limit would be saved now but rejected at the
    // next start. A text of exactly largest_ bytes still passes.
    if (text->size() > largest_) {
        return std::unexpected(MacOutputHistoryFileError{
            Kind::tooLarge, "the history is longer than a read of " + path_.toStdString() + " takes in", std::nullopt});
    }
    // fromRawData() does not copy, so `text` has to stay alive and unchanged until the write
    // returns.
    const auto written =
        Files::writeAtomically(path_, QByteArray::fromRawData(text->data(), static_cast<qsizetype>(text->size())));
    if (!written) {
        return std::unexpected(MacOutputHistoryFileError{Kind::writeFailed, written.error().message, std::nullopt});
    }
    return {};
}

}  // namespace hushtally

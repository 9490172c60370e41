#include "monitoring/MacOutputHistoryFile.h"

#include "platform/Files.h"

#include <QDir>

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

MacOutputHistoryFile::ReadResult MacOutputHistoryFile::read() { return adopt(readAt(path_)); }

MacOutputHistoryFile::ReadResult MacOutputHistoryFile::readAt(const QString& path) {
    auto bytes = Files::readWholeFile(path);
    if (!bytes) {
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
}

MacOutputHistoryFile::ReadResult MacOutputHistoryFile::adopt(ReadResult read) {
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
    const auto written =
        Files::writeAtomically(path_, QByteArray::fromRawData(text->data(), static_cast<qsizetype>(text->size())));
    if (!written) {
        return std::unexpected(MacOutputHistoryFileError{Kind::writeFailed, written.error().message, std::nullopt});
    }
    return {};
}

}  // namespace hushtally

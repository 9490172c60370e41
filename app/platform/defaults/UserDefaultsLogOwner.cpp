#include "platform/defaults/UserDefaultsLogOwner.h"

#include "platform/Files.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cstdio>

#include <unistd.h>

namespace hushtally::defaults {

namespace {

QString recordPath(const QByteArray& path) { return QFile::decodeName(path + "-logowner"); }

constexpr const char* recordTag = "hushtally-defaults-log-owner 1";

// A log shorter than its header and one frame holds no write.
constexpr qint64 smallestLogWithAFrame = 32 + 24 + 512;

QByteArray recordText(const LogOwner& owner) {
    return QByteArray(recordTag) + ' ' + QByteArray::number(qulonglong(owner.file.device)) + ' ' +
           QByteArray::number(qulonglong(owner.file.inode)) + ' ' + QByteArray::number(qulonglong(owner.log.device)) + ' ' +
           QByteArray::number(qulonglong(owner.log.inode)) + '\n';
}

}  // namespace

std::optional<LogOwner> readLogOwner(const QByteArray& path) {
    const auto text = Files::readWholeFile<QByteArray>(recordPath(path), 256);
    if (!text || !text->startsWith(QByteArray(recordTag) + ' ') || !text->endsWith('\n')) return std::nullopt;
    const QList<QByteArray> fields = text->mid(qsizetype(std::char_traits<char>::length(recordTag)) + 1).chopped(1).split(' ');
    if (fields.size() != 4) return std::nullopt;
    qulonglong numbers[4] = {};
    for (int index = 0; index < 4; ++index) {
        bool ok = false;
        numbers[index] = fields[index].toULongLong(&ok);
        if (!ok) return std::nullopt;
    }
    return LogOwner{FileIdentity{dev_t(numbers[0]), ino_t(numbers[1])}, FileIdentity{dev_t(numbers[2]), ino_t(numbers[3])}};
}

std::expected<void, DefaultsError> noteLogOwner(const QByteArray& path, const LogOwner& owner) {
    if (readLogOwner(path) == owner) return {};
    if (auto written = Files::writeAtomically(recordPath(path), recordText(owner)); !written) {
        return std::unexpected(DefaultsError{DefaultsError::Kind::writeFailed,
                                             "cannot note which file the log belongs to: " + written.error().message});
    }
    return {};
}

bool logBelongsToAnotherFile(const QByteArray& path) {
    const auto owner = readLogOwner(path);
    if (!owner) return false;
    const auto file = identityOf(path);
    const auto log = identityOf(path + "-wal");
    return file && log && *log == owner->log && *file != owner->file;
}

void setAsideLogOfAnotherFile(const QByteArray& path) {
    const auto owner = readLogOwner(path);
    if (!owner) return;
    const auto file = identityOf(path);
    if (file == owner->file) return;
    if (logBelongsToAnotherFile(path)) {
        const QByteArray log = path + "-wal";
        if (QFileInfo(QFile::decodeName(log)).size() < smallestLogWithAFrame) {
            ::unlink(log.constData());
        } else {
            const QByteArray aside = log + ".of-a-replaced-file-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
            std::rename(log.constData(), aside.constData());
        }
        // Its index describes that log; SQLite makes a new one for the log it starts.
        ::unlink((path + "-shm").constData());
    }
    // Used up: the next log at the path is another one, noted before it is written.
    ::unlink(QFile::encodeName(recordPath(path)).constData());
}

}  // namespace hushtally::defaults

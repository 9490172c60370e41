#include "platform/defaults/UserDefaultsLogOwner.h"

#include "platform/Files.h"
#include "platform/FolderSync.h"
#include "platform/Logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace hushtally::defaults {

namespace {

QByteArray recordPath(const QByteArray& path) { return path + "-logowner"; }

// The first version's record named the two files only. The second one's layout is still the one
// written: its change time is no longer compared, but the programs of that version read these records
// as their own (a widget host still running after an upgrade, a downgrade) and compare it.
constexpr std::string_view firstTag = "hushtally-defaults-log-owner 1 ";
constexpr std::string_view recordTag = "hushtally-defaults-log-owner 2 ";
constexpr std::string_view copyingWord = "copying";
constexpr std::string_view settledWord = "settled";
static_assert(firstTag.size() == recordTag.size());

// A log shorter than its header and one frame holds no write.
constexpr qint64 smallestLogWithAFrame = 32 + 24 + 512;

QByteArray number(std::int64_t value) { return QByteArray::number(static_cast<qlonglong>(value)); }

QByteArray recordText(const LogOwner& owner) {
    const FileStamp stamp = owner.stamp.value_or(FileStamp{});
    const QList<QByteArray> fields{
        QByteArray::number(qulonglong(owner.file.device)), QByteArray::number(qulonglong(owner.file.inode)),
        QByteArray::number(qulonglong(owner.log.device)),  QByteArray::number(qulonglong(owner.log.inode)),
        number(stamp.bytes),                               number(stamp.writtenSeconds),
        number(stamp.writtenNanoseconds),                  number(owner.changeTime.seconds),
        number(owner.changeTime.nanoseconds),              QByteArray(owner.copying ? copyingWord.data() : settledWord.data()),
    };
    return QByteArray(recordTag.data(), qsizetype(recordTag.size())) + fields.join(' ') + '\n';
}

std::optional<std::int64_t> parsedNumber(const QByteArray& field) {
    bool ok = false;
    const qlonglong value = field.toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

std::optional<LogOwner> parsedRecord(const QByteArray& text) {
    const bool first = text.startsWith(firstTag.data());
    if ((!first && !text.startsWith(recordTag.data())) || !text.endsWith('\n')) return std::nullopt;
    const QList<QByteArray> fields = text.mid(qsizetype(recordTag.size())).chopped(1).split(' ');
    if (fields.size() != (first ? 4 : 10)) return std::nullopt;
    std::array<std::int64_t, 9> numbers{};
    for (qsizetype index = 0; index < (first ? 4 : 9); ++index) {
        const auto value = parsedNumber(fields[index]);
        if (!value) return std::nullopt;
        numbers[std::size_t(index)] = *value;
    }
    LogOwner owner{FileIdentity{dev_t(numbers[0]), ino_t(numbers[1])}, FileIdentity{dev_t(numbers[2]), ino_t(numbers[3])}};
    if (first) return owner;
    if (fields[9] != copyingWord.data() && fields[9] != settledWord.data()) return std::nullopt;
    owner.stamp = FileStamp{numbers[4], numbers[5], numbers[6]};
    owner.changeTime = ChangeTime{numbers[7], numbers[8]};
    owner.copying = fields[9] == copyingWord.data();
    return owner;
}

enum class Sync { no, yes };

// Replaces the file in one rename, from a draft of this process's own beside it; synced, the draft is
// on the disk before it takes the name, and the name after. The error number when it failed, else 0.
int replaceFile(const QByteArray& path, const QByteArray& bytes, Sync sync) {
    static std::atomic<unsigned> drafts = 0;
    const QByteArray draft = path + ".being-written-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(drafts++);
    // A file of our own made here: whatever another program put at the name first (a named pipe, whose
    // open would wait for a reader, a link) goes instead of being opened.
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int descriptor = ::open(draft.constData(), flags, 0600);
    if (descriptor < 0 && errno == EEXIST && ::unlink(draft.constData()) == 0) descriptor = ::open(draft.constData(), flags, 0600);
    if (descriptor < 0) return errno;
    const ssize_t written = ::write(descriptor, bytes.constData(), std::size_t(bytes.size()));
    // A short write on a full disk sets no error number.
    int error = written < 0 ? errno : written == bytes.size() ? 0 : ENOSPC;
    if (error == 0 && sync == Sync::yes && ::fsync(descriptor) != 0) error = errno;
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(draft.constData(), path.constData()) != 0) error = errno;
    if (error != 0) {
        ::unlink(draft.constData());
        return error;
    }
    if (sync == Sync::yes) Files::syncFolder(QFileInfo(QFile::decodeName(path)).absolutePath());
    return 0;
}

LogJudgement setAside(bool holdsAFrame, std::string reason) {
    return LogJudgement{LogJudgement::Verdict::setAside, holdsAFrame, std::move(reason)};
}

// The record, the file and the record again: a store of this program that copies its log into the
// file meanwhile changes the record before the file and after it, so two equal readings around the
// look at the file agree with it.
struct Sighting {
    std::expected<LogOwner, NoLogOwner> owner;
    std::optional<FileState> file;
};

Sighting sight(const QByteArray& path) {
    Sighting sighting{readLogOwner(path), stateOf(path)};
    for (int look = 0; look < 3; ++look) {
        auto again = readLogOwner(path);
        if (again == sighting.owner) break;
        sighting = Sighting{std::move(again), stateOf(path)};
    }
    return sighting;
}

// A name beside the log's that no file has yet: the time in UTC, and a count after it when that is
// taken too.
bool moveAside(const QByteArray& log, QByteArray& aside) {
    const QByteArray stem = log + ".set-aside-" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1() + 'Z';
    for (int count = 1; count <= 100; ++count) {
        aside = count == 1 ? stem : stem + '-' + QByteArray::number(count);
        if (::renameat2(AT_FDCWD, log.constData(), AT_FDCWD, aside.constData(), RENAME_NOREPLACE) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// The set-aside logs beside the file, by the time and count in their names (oldest first): none that
// a person named otherwise.
QStringList setAsideLogsBeside(const QFileInfo& log) {
    const QRegularExpression name(QRegularExpression::anchoredPattern(QRegularExpression::escape(log.fileName()) +
                                                                        QStringLiteral("\\.set-aside-(\\d{8}-\\d{6})Z(?:-(\\d+))?")));
    std::vector<std::pair<std::pair<QString, int>, QString>> found;
    for (const QString& entry : log.dir().entryList(QDir::Files | QDir::Hidden)) {
        const auto match = name.match(entry);
        if (match.hasMatch()) found.push_back({{match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt()}, entry});
    }
    std::ranges::sort(found);
    QStringList names;
    for (auto& [order, entry] : found) names.append(std::move(entry));
    return names;
}

// Each set-aside log is as large as the log was: all but the newest few go once another is set aside,
// and the program's log says which. The one just set aside always stays, whatever the clock said
// when the others were named.
void removeOlderSetAsideLogs(const QByteArray& log, const QByteArray& kept) {
    const QFileInfo info(QFile::decodeName(log));
    QStringList older = setAsideLogsBeside(info);
    older.removeAll(QFileInfo(QFile::decodeName(kept)).fileName());
    QStringList removed;
    for (qsizetype index = 0; index + keptSetAsideLogs - 1 < older.size(); ++index) {
        if (QFile::remove(info.dir().filePath(older[index]))) removed.append(older[index]);
    }
    if (removed.isEmpty()) return;
    qCWarning(logPlatform).noquote() << Log::message(
        "Older settings logs set aside beside %{private}s were removed, as only the newest %d are kept: %{public}s",
        {info.absolutePath(), keptSetAsideLogs, removed.join(QStringLiteral(", "))});
}

}  // namespace

std::expected<LogOwner, NoLogOwner> readLogOwner(const QByteArray& path) {
    const auto text = Files::readWholeFile<QByteArray>(QFile::decodeName(recordPath(path)), 256);
    if (!text) {
        if (text.error().kind == FileReadError::Kind::noSuchFile) return std::unexpected(NoLogOwner::absent);
        if (text.error().kind == FileReadError::Kind::notAFile) return std::unexpected(NoLogOwner::nameTaken);
        return std::unexpected(NoLogOwner::unreadable);
    }
    auto owner = parsedRecord(*text);
    if (!owner) return std::unexpected(NoLogOwner::unreadable);
    return *owner;
}

std::expected<void, DefaultsError> noteLogOwner(const QByteArray& path, const LogOwner& owner) {
    if (const int error = replaceFile(recordPath(path), recordText(owner), Sync::yes); error != 0) {
        return std::unexpected(DefaultsError{DefaultsError::Kind::writeFailed,
                                             std::string("cannot note which file the log belongs to: ") + std::strerror(error)});
    }
    return {};
}

bool markLogOwner(const QByteArray& path, const LogOwner& owner) { return replaceFile(recordPath(path), recordText(owner), Sync::no) == 0; }

QString logOwnerLockPath(const QByteArray& path) { return QFile::decodeName(recordPath(path)); }

LogJudgement judgeLog(const QByteArray& path) {
    const auto log = stateOf(path + "-wal");
    if (!log) return {};
    const bool frames = log->stamp.bytes >= smallestLogWithAFrame;
    const Sighting sighting = sight(path);
    const LogJudgement applied{LogJudgement::Verdict::applied, frames, {}};
    if (!sighting.owner) {
        switch (sighting.owner.error()) {
            case NoLogOwner::absent: return setAside(frames, "no record says which file it belongs to");
            case NoLogOwner::unreadable: return setAside(frames, "the record of which file it belongs to is unreadable");
            case NoLogOwner::nameTaken: return applied;
        }
    }
    const LogOwner& owner = *sighting.owner;
    if (owner.log != log->identity) return applied;
    if (!sighting.file || owner.file != sighting.file->identity) return setAside(frames, "it belongs to a file that was moved away");
    // The first version's record cannot tell older contents from the ones it left: it vouches as it
    // did, for the start right after an upgrade. Only the contents count: a change of the file's
    // metadata since (its mode, owner, links, attributes, access time) leaves the stamp as it was.
    if (!owner.stamp || owner.copying || *owner.stamp == sighting.file->stamp) return applied;
    return setAside(frames, "the file's contents were changed by another program since (older contents put back?)");
}

std::expected<void, DefaultsError> setAsideLogNobodyVouchesFor(const QByteArray& path) {
    const auto turn = FileLock::tryAcquire(logOwnerLockPath(path), FileLock::Mode::exclusive);
    if (turn && !*turn) return {};
    const LogJudgement judgement = judgeLog(path);
    if (judgement.verdict != LogJudgement::Verdict::setAside) return {};
    const QByteArray log = path + "-wal";
    QByteArray aside;
    if (!judgement.holdsAFrame) {
        ::unlink(log.constData());
    } else if (moveAside(log, aside)) {
        qCWarning(logPlatform).noquote() << Log::message(
            "The settings log beside %{private}s was not applied (%{public}s): it is kept beside the file as %{public}s",
            {QFile::decodeName(path), judgement.reason, QFileInfo(QFile::decodeName(aside)).fileName()});
        removeOlderSetAsideLogs(log, aside);
    } else {
        // Opening the file would apply it.
        return std::unexpected(DefaultsError{DefaultsError::Kind::cannotOpen, "cannot set aside the log beside " + path.toStdString() +
                                                                                  " (" + judgement.reason + ")"});
    }
    // Its index describes that log; SQLite makes a new one for the log it starts.
    ::unlink((path + "-shm").constData());
    // Used up: the next log at the path is another one, noted before it is written.
    ::unlink(recordPath(path).constData());
    return {};
}

}  // namespace hushtally::defaults

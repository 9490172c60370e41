/*
 * Keeps one PNG per colour in a folder the caller names on each call; nothing is remembered in
 * between. read, exists and write get their path from imagePath, which refuses an invalid colour
 * or an absent folder before the disk is touched. prune goes the opposite way, from the file names
 * back to colours through parseHexStem, and deletes old images whose colour is not kept.
 */
#include "widgetstorage/WidgetAuraCache.h"

#include "widgetstorage/WidgetAppGroupStorage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace hushtally::WidgetAuraCache {
namespace {

std::optional<QString> imagePath(std::int64_t color, const std::optional<QString>& directory) {
    if (!directory || !isValidColor(color)) return std::nullopt;
    return QDir(*directory).filePath(fileName(color));
}

std::optional<int> hexDigit(QChar character) {
    const char16_t c = character.unicode();
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return std::nullopt;
}

}  // namespace

std::optional<QString> directoryURL(const std::optional<QString>& container) {
    if (!container) return std::nullopt;
    return QDir(*container).filePath(QString::fromUtf8(directoryName));
}

bool isValidColor(std::int64_t color) { return color >= 0 && color <= 0xFFFFFF; }

QString fileName(std::int64_t color) {
    // Six digits are a minimum, not a cut: 0xFF gives "0000ff.png", but a colour above 0xFFFFFF
    // would give a longer name, so the range is checked before the call.
    return QString::asprintf("%06llx.png", static_cast<unsigned long long>(color));
}

std::optional<QByteArray> read(std::int64_t color, const std::optional<QString>& directory) {
    const auto path = imagePath(color, directory);
    if (!path) return std::nullopt;
    const auto bytes = WidgetAppGroupStorage::readCapped(*path, readLimit);
    if (!bytes) return std::nullopt;
    return QByteArray::fromStdString(*bytes);
}

// Tells only that something has this name; read can still answer absent, for instance when the
// file is over the limit.
bool exists(std::int64_t color, const std::optional<QString>& directory) {
    const auto path = imagePath(color, directory);
    return path && QFileInfo::exists(*path);
}

std::expected<void, WriteError> write(const QByteArray& png, std::int64_t color,
                                      const std::optional<QString>& directory) {
    const auto path = imagePath(color, directory);
    if (!path) return std::unexpected(WriteError{WriteError::Kind::invalidFileName, std::nullopt});
    // `directory` can be dereferenced here because imagePath gives no path without one.
    if (auto created = Files::ensureFolder(*directory); !created) {
        return std::unexpected(WriteError{WriteError::Kind::fileError, created.error()});
    }
    if (auto written = Files::writeAtomically(*path, png); !written) {
        return std::unexpected(WriteError{WriteError::Kind::fileError, written.error()});
    }
    return {};
}

// Takes more than fileName produces: "+ff" is 255, "-1" is -1, and a lone sign or an empty stem is
// absent.
std::optional<std::int64_t> parseHexStem(QStringView stem) {
    bool negative = false;
    if (!stem.isEmpty() && (stem.front() == u'+' || stem.front() == u'-')) {
        negative = stem.front() == u'-';
        stem = stem.mid(1);
    }
    if (stem.isEmpty()) return std::nullopt;
    // The magnitude of the most negative value is one more than the largest positive one.
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    for (const QChar character : stem) {
        const auto digit = hexDigit(character);
        // Checked before multiplying, so the magnitude cannot wrap: "7fffffffffffffff" is
        // accepted, "8000000000000000" only behind a minus sign.
        if (!digit || magnitude > (limit - static_cast<std::uint64_t>(*digit)) / 16) return std::nullopt;
        magnitude = magnitude * 16 + static_cast<std::uint64_t>(*digit);
    }
    if (!negative) return static_cast<std::int64_t>(magnitude);
    // The magnitude 2^63 has no positive int64 counterpart to negate, so the smallest value is
    // returned directly.
    return magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
}

void prune(const std::set<std::int64_t>& keeping, Date cutoff, const std::optional<QString>& directory) {
    if (!directory) return;
    const QDir folder(*directory);
    if (!folder.exists()) return;
    // Without QDir::Hidden, dot files are left out of the list. Folders are in it, but
    // QFile::remove does not delete them.
    const auto entries = folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        // The ending is compared case-sensitively and taken after the last dot: "ff.PNG" is
        // skipped, and "a.b.png" fails later because its stem holds a dot.
        if (dot < 0 || QStringView(name).mid(dot + 1) != u"png") continue;
        const auto color = parseHexStem(QStringView(name).left(dot));
        // Compared as numbers, so "91A9BE.png" is kept along with colour 0x91a9be. The colour
        // range is not checked: an old "-1.png" is removed unless -1 is kept.
        if (!color || keeping.contains(*color)) continue;
        const QDateTime modified = entry.lastModified();
        // Without a valid time the age is unknown, and the file stays.
        if (!modified.isValid()) continue;
        const Date modifiedAt = Date::fromUnixSeconds(static_cast<double>(modified.toMSecsSinceEpoch()) / 1000.0);
        if (modifiedAt < cutoff) QFile::remove(entry.filePath());
    }
}

}  // namespace hushtally::WidgetAuraCache

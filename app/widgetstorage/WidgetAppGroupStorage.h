#pragma once

#include "formats/WidgetArchiveAssets.h"
#include "formats/WidgetSnapshot.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

// The two exchange files in the shared container. The application writes the snapshot, the widget
// host reads it; a reader in the other process always sees a complete file, the old one or the new
// one. The container comes from `AppPaths::sharedContainer` and is absent when there is none: then
// every location is absent too.
namespace hushtally::WidgetAppGroupStorage {

// The kind of the device-archive widget; only the widget host reads it.
inline constexpr const char* archiveWidgetKind = "Hushtally.Archive";
inline constexpr const char* snapshotFileName = "widget-snapshot-v1.json";
inline constexpr const char* archiveFileName = "widget-archive-v1.json";

// The largest files a reader takes in (and, for the snapshot, a writer leaves). A snapshot of 45 days and a few hundred
// headphones is well under a megabyte and an archive a few images per headphone; anything beyond these
// is not a file the application wrote, and reading it would hold that much memory in every widget
// request.
inline constexpr qint64 snapshotReadLimit = 8 * 1024 * 1024;
inline constexpr qint64 archiveReadLimit = 96 * 1024 * 1024;

std::optional<QString> snapshotURL(const std::optional<QString>& container);

// The whole file when it is a regular file of at most `limit` bytes; absent when it cannot be read,
// is longer, or is a named pipe, a device or anything else that is no regular file (never waited on).
[[nodiscard]] std::optional<std::string> readCapped(const QString& path, qint64 limit);
std::optional<QString> archiveURL(const std::optional<QString>& container);

// Absent on every failure, which is logged: the widget then shows its empty state. A file over the
// read limit counts as unreadable.
[[nodiscard]] std::optional<WidgetSnapshot> readSnapshot(const std::optional<QString>& location);
// Replaces the file atomically (mode 0600). False on any failure (a snapshot longer than the read
// limit among them), which is logged; the previous file stays as it was.
[[nodiscard]] bool writeSnapshot(const WidgetSnapshot& snapshot, const std::optional<QString>& location);

// Absent on every failure, silently; an empty selection answers absent without touching the file.
// The file is read into memory, never mapped: a mapped file that another program truncates in place
// kills the reader with SIGBUS at the first page past the new end. Over the read limit it is
// unreadable. The text is let go once parsed, so a read holds the file about twice at most (while it
// is parsed), and the selected images besides.
[[nodiscard]] std::optional<WidgetArchiveAssets> readArchive(
    const std::optional<QString>& location,
    const std::optional<WidgetArchiveAssets::Selection>& selection = std::nullopt);
// False on any failure, silently.
[[nodiscard]] bool writeArchive(const WidgetArchiveAssets& assets, const std::optional<QString>& location);

}  // namespace hushtally::WidgetAppGroupStorage

#pragma once

#include "formats/WidgetArchiveAssets.h"
#include "formats/WidgetSnapshot.h"

#include <QString>

#include <optional>

// The two exchange files in the shared container. The application writes the snapshot, the widget
// host reads it; a reader in the other process always sees a complete file, the old one or the new
// one. The container comes from `AppPaths::sharedContainer` and is absent when there is none: then
// every location is absent too.
namespace hushtally::WidgetAppGroupStorage {

// The kind of the device-archive widget; only the widget host reads it.
inline constexpr const char* archiveWidgetKind = "Hushtally.Archive";
inline constexpr const char* snapshotFileName = "widget-snapshot-v1.json";
inline constexpr const char* archiveFileName = "widget-archive-v1.json";

std::optional<QString> snapshotURL(const std::optional<QString>& container);
std::optional<QString> archiveURL(const std::optional<QString>& container);

// Absent on every failure, which is logged: the widget then shows its empty state.
[[nodiscard]] std::optional<WidgetSnapshot> readSnapshot(const std::optional<QString>& location);
// Replaces the file atomically (mode 0600). False on any failure, which is logged; the previous file
// stays as it was.
[[nodiscard]] bool writeSnapshot(const WidgetSnapshot& snapshot, const std::optional<QString>& location);

// Absent on every failure, silently; an empty selection answers absent without touching the file.
// The file is mapped rather than read: it holds images and only the selected ones are decoded.
[[nodiscard]] std::optional<WidgetArchiveAssets> readArchive(
    const std::optional<QString>& location,
    const std::optional<WidgetArchiveAssets::Selection>& selection = std::nullopt);
// False on any failure, silently.
[[nodiscard]] bool writeArchive(const WidgetArchiveAssets& assets, const std::optional<QString>& location);

}  // namespace hushtally::WidgetAppGroupStorage

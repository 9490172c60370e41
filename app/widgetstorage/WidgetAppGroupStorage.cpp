/*
 * Moves the snapshot and the archive between memory and their JSON files in the container. A
 * location is optional all the way through, so a missing container becomes an absent result or
 * false only in the read or write that meets it. Both reads pass through readCapped before any
 * decoding, and both writes encode the whole text before the old file is replaced. Snapshot
 * failures are logged, archive failures are not.
 */
#include "widgetstorage/WidgetAppGroupStorage.h"

#include "platform/Files.h"
#include "platform/Logging.h"

#include <QDir>

#include <string_view>

namespace hushtally::WidgetAppGroupStorage {
namespace {

std::optional<QString> inContainer(const std::optional<QString>& container, const char* fileName) {
    if (!container) return std::nullopt;
    return QDir(*container).filePath(QString::fromUtf8(fileName));
}

}  // namespace

std::optional<std::string> readCapped(const QString& path, qint64 limit) {
    // The limit must not be negative: the cast would turn it into a huge cap.
    auto bytes = Files::readWholeFile(path, static_cast<std::size_t>(limit));
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

std::optional<QString> snapshotURL(const std::optional<QString>& container) {
    return inContainer(container, snapshotFileName);
}

std::optional<QString> archiveURL(const std::optional<QString>& container) {
    return inContainer(container, archiveFileName);
}

std::optional<WidgetSnapshot> readSnapshot(const std::optional<QString>& location) {
    if (!location) {
        qCCritical(logWidgetSnapshot, "App Group container unavailable; widget falls back to its empty state.");
        return std::nullopt;
    }
    const auto bytes = readCapped(*location, snapshotReadLimit);
    if (!bytes) {
        qCCritical(logWidgetSnapshot, "Widget snapshot missing or unreadable; widget falls back to its empty state.");
        return std::nullopt;
    }
    // The view borrows from `bytes`, which has to stay alive and unchanged until the decode
    // returns.
    auto snapshot = Json::decode<WidgetSnapshot>(std::string_view(*bytes));
    if (!snapshot) {
        qCCritical(logWidgetSnapshot, "Widget snapshot decode failed; widget falls back to its empty state.");
        return std::nullopt;
    }
    return std::move(*snapshot);
}

bool writeSnapshot(const WidgetSnapshot& snapshot, const std::optional<QString>& location) {
    if (!location) {
        qCCritical(logWidgetSnapshot, "App Group container unavailable; widget snapshot was not written.");
        return false;
    }
    // Encoded in full before the file is touched, so a failure here leaves the previous snapshot
    // in place.
    const auto text = Json::encode(snapshot);
    if (!text) {
        qCCritical(logWidgetSnapshot, "Widget snapshot encoding failed; widgets keep the previous snapshot.");
        return false;
    }
    // The widget host would find it unreadable and show nothing at all.
    if (text->size() > static_cast<std::size_t>(snapshotReadLimit)) {
        // A text of exactly 8388608 bytes is still written; one byte more ends here.
        qCCritical(logWidgetSnapshot, "Widget snapshot longer than its readers take in; widgets keep the previous snapshot.");
        return false;
    }
    const auto written = Files::writeAtomically(*location, QByteArray::fromStdString(*text));
    if (!written) {
        qCCritical(logWidgetSnapshot).noquote()
            << Log::message("Widget snapshot write failed: %{public}s", {written.error().message});
        return false;
    }
    return true;
}

std::optional<WidgetArchiveAssets> readArchive(const std::optional<QString>& location,
                                               const std::optional<WidgetArchiveAssets::Selection>& selection) {
    // An empty selection differs from none: the empty one ends here, while nullopt goes on to the
    // decoder as it is.
    if (selection && selection->isEmpty()) return std::nullopt;
    if (!location) return std::nullopt;
    auto bytes = readCapped(*location, archiveReadLimit);
    if (!bytes || bytes->empty()) return std::nullopt;
    // The text is moved in to spare a copy of up to 96 MiB; `bytes` must not be used after this.
    auto assets = WidgetArchiveAssets::decodeOwned(std::move(*bytes), selection);
    if (!assets) return std::nullopt;
    return std::move(*assets);
}

bool writeArchive(const WidgetArchiveAssets& assets, const std::optional<QString>& location) {
    if (!location) return false;
    const auto text = Json::encode(assets);
    if (!text) return false;
    return Files::writeAtomically(*location, QByteArray::fromStdString(*text)).has_value();
}

}  // namespace hushtally::WidgetAppGroupStorage

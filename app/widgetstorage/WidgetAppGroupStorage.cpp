#include "widgetstorage/WidgetAppGroupStorage.h"

#include "platform/Files.h"
#include "platform/Logging.h"

#include <QDir>
#include <QFile>

#include <string_view>

namespace hushtally::WidgetAppGroupStorage {
namespace {

std::optional<QString> inContainer(const std::optional<QString>& container, const char* fileName) {
    if (!container) return std::nullopt;
    return QDir(*container).filePath(QString::fromUtf8(fileName));
}

}  // namespace

std::optional<QByteArray> readCapped(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // One byte past the limit tells a file at the limit from a longer one, also when the file grows
    // while it is read or is no regular file and has no size.
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > limit) return std::nullopt;
    return bytes;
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
    auto snapshot = Json::decode<WidgetSnapshot>(std::string_view(bytes->constData(), bytes->size()));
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
    const auto text = Json::encode(snapshot);
    if (!text) {
        qCCritical(logWidgetSnapshot, "Widget snapshot encoding failed; widgets keep the previous snapshot.");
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
    if (selection && selection->isEmpty()) return std::nullopt;
    if (!location) return std::nullopt;
    const auto bytes = readCapped(*location, archiveReadLimit);
    if (!bytes || bytes->isEmpty()) return std::nullopt;
    auto assets = WidgetArchiveAssets::decode(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())),
                                              selection);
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

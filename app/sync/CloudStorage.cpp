#include "sync/CloudStorage.h"

namespace hushtally {

CloudResult<std::optional<ZoneChangesPage>> CloudStorage::zoneChanges(std::string_view zoneName,
                                                                      std::int64_t changeNumber, int limit) {
    if (auto begun = beginRead(); !begun) return std::unexpected(begun.error());
    auto page = [&]() -> CloudResult<std::optional<ZoneChangesPage>> {
        auto key = zoneKey(zoneName);
        if (!key) return std::unexpected(key.error());
        if (!*key) return std::optional<ZoneChangesPage>();
        auto rows = changesAfter(**key, changeNumber, limit);
        if (!rows) return std::unexpected(rows.error());
        return ZoneChangesPage{**key, std::move(*rows)};
    }();
    if (!page) {
        rollback();
        return page;
    }
    if (auto committed = commit(); !committed) {
        rollback();
        return std::unexpected(committed.error());
    }
    return page;
}

}  // namespace hushtally

/*
 * Answers a request for a zone's changes inside one read transaction: the zone's name is first
 * resolved to its key, and the rows are then visited under that key.
 */
#include "sync/CloudStorage.h"

namespace hushtally {

CloudResult<std::optional<std::int64_t>> CloudStorage::zoneChanges(std::string_view zoneName,
                                                                   std::int64_t changeNumber, int limit,
                                                                   const StoredRowVisitor& visit) {
    if (auto begun = beginRead(); !begun) return std::unexpected(begun.error());
    auto page = [&]() -> CloudResult<std::optional<std::int64_t>> {
        auto key = zoneKey(zoneName);
        if (!key) return std::unexpected(key.error());
        // An unknown zone is a successful empty answer, not an error.
        if (!*key) return std::optional<std::int64_t>();
        if (auto rows = changesAfter(**key, changeNumber, limit, visit); !rows) return std::unexpected(rows.error());
        return *key;
    }();
    return finish(std::move(page), true);
}

}  // namespace hushtally

/*
 * Carries out the account's cloud requests on a storage that is opened on first use and then kept.
 * Zone requests check their names and token before the storage is opened; modifyRecords checks
 * each item as it comes to it. Writes run between beginWrite and finish, and a saved or deleted
 * record gets a change number of its zone. fetchZoneChanges reads the rows after such a number and
 * hands back a token that holds the zone key and the last number read. Errors of a single record
 * stay apart from storage errors, which end the whole request.
 */
#include "sync/CloudRequests.h"

#include "sync/CloudFieldCoding.h"

#include <QRandomGenerator>

#include <charconv>

namespace hushtally {

namespace {

constexpr std::size_t longestName = 255;
constexpr int tokenVersion = 1;

bool isNameByte(char byte) { return byte > ' ' && byte < 0x7f; }
bool isIdentifierByte(char byte, bool first) {
    const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
    return letter || (!first && ((byte >= '0' && byte <= '9') || byte == '_'));
}

// Zone and record names: printable ASCII without spaces, so they read the same in every backend.
bool isValidName(std::string_view name) {
    return !name.empty() && name.size() <= longestName && std::ranges::all_of(name, isNameByte);
}

// Record types and field keys: a letter, then letters, digits and underscores.
bool isValidIdentifier(std::string_view name) {
    if (name.empty() || name.size() > longestName) return false;
    for (std::size_t index = 0; index < name.size(); ++index) {
        if (!isIdentifierByte(name[index], index == 0)) return false;
    }
    return true;
}

CloudError invalidArgument(std::string description) {
    return CloudErrors::make(CloudErrorCode::invalidArguments, std::move(description));
}

std::optional<CloudError> invalidZone(const CloudZoneID& zone) {
    if (!isValidName(zone.zoneName)) return invalidArgument("Invalid zone name");
    if (zone.ownerName != cloudDefaultOwnerName) return invalidArgument("Only the account's own zones can be used");
    return std::nullopt;
}

std::optional<CloudError> invalidRecord(const CloudRecord& record) {
    if (auto zone = invalidZone(record.recordID.zoneID)) return zone;
    if (!isValidName(record.recordID.recordName)) return invalidArgument("Invalid record name");
    if (!isValidIdentifier(record.recordType)) return invalidArgument("Invalid record type");
    for (const auto& [key, value] : record.fields) {
        if (!isValidIdentifier(key)) return invalidArgument("Invalid field key");
    }
    return std::nullopt;
}

std::string randomHex(int digitCount) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    std::uint64_t bits = 0;
    for (int index = 0; index < digitCount; ++index) {
        // One draw of 64 bits lasts for 16 digits: 32 digits take two draws, 15 digits take one
        // and leave four bits unused.
        if (index % 16 == 0) bits = QRandomGenerator::system()->generate64();
        text.push_back(digits[bits & 0xf]);
        bits >>= 4;
    }
    return text;
}

// 60 random bits name a stored version. Fifteen digits fit a string's inline buffer, so the tag of
// each record read costs no allocation; tags written before with sixteen digits compare as they are.
std::string newChangeTag() { return randomHex(15); }

// Zone key 7 and change number 42 give "1:7:42", which parseToken reads back.
CloudChangeToken tokenFor(std::int64_t zoneKey, std::int64_t changeNumber) {
    return CloudChangeToken{std::to_string(tokenVersion) + ":" + std::to_string(zoneKey) + ":" +
                            std::to_string(changeNumber)};
}

struct TokenPosition {
    std::int64_t zoneKey = 0;
    std::int64_t changeNumber = 0;
};

// Accepts exactly three integers joined by colons and nothing after them. An empty text, a number
// too large for 64 bits or another token version gives no position, and the caller reports an
// invalid argument.
std::optional<TokenPosition> parseToken(const CloudChangeToken& token) {
    std::int64_t numbers[3] = {};
    const char* cursor = token.data.data();
    const char* end = cursor + token.data.size();
    for (int index = 0; index < 3; ++index) {
        const auto [next, error] = std::from_chars(cursor, end, numbers[index]);
        if (error != std::errc() || next == cursor) return std::nullopt;
        cursor = next;
        if (index < 2) {
            if (cursor == end || *cursor != ':') return std::nullopt;
            ++cursor;
        }
    }
    if (cursor != end || numbers[0] != tokenVersion) return std::nullopt;
    return TokenPosition{numbers[1], numbers[2]};
}

CloudError damagedRecord(std::string detail) {
    return CloudErrors::make(CloudErrorCode::serverRejectedRequest, "The stored record is damaged",
                             CloudUnderlyingError{"CloudRecordStore", 1, std::move(detail)});
}

CloudResult<CloudRecord> recordFromStorage(const StoredRecordView& stored, const CloudZoneID& zone) {
    auto fields = CloudFieldCoding::decoded(stored.fields);
    if (!fields) return std::unexpected(damagedRecord(std::move(fields.error())));
    return CloudRecord{CloudRecordID{std::string(stored.recordName), zone}, std::string(stored.recordType),
                       std::move(*fields), std::string(stored.changeTag)};
}

}  // namespace

// The pointer leads into this result and is valid only as long as saved is unchanged. An id saved
// twice in one request gives its first result; an id that is not among the saves gives null.
const CloudResult<CloudRecord>* CloudModifyResult::savedResult(const CloudRecordID& recordID) const {
    for (const auto& item : saved) {
        if (item.recordID == recordID) return &item.result;
    }
    return nullptr;
}

CloudRequests::CloudRequests(OpenStorage open, int pageSize) : open_(std::move(open)), pageSize_(pageSize) {}

// A request that gets past its argument checks calls this once, so startRequest runs once for it,
// even for a modifyRecords with many items. A failed open leaves storage_ empty, and the next
// request tries to open again.
CloudResult<CloudStorage*> CloudRequests::storage() {
    if (!storage_) {
        auto opened = open_();
        if (!opened) return std::unexpected(opened.error());
        storage_ = std::move(*opened);
    }
    storage_->startRequest();
    return storage_.get();
}

CloudResult<CloudAccountStatus> CloudRequests::accountStatus() {
    auto storage = this->storage();
    if (!storage) {
        // A configuration that refuses to open (a password in it, …) leaves no usable account.
        if (storage.error().code == CloudErrorCode::notAuthenticated) return CloudAccountStatus::noAccount;
        return std::unexpected(storage.error());
    }
    return (*storage)->accountStatus();
}

CloudResult<std::string> CloudRequests::userRecordName() {
    auto storage = this->storage();
    if (!storage) return std::unexpected(storage.error());
    return (*storage)->userRecordName("_" + randomHex(32));
}

CloudResult<CloudZoneID> CloudRequests::saveZone(const CloudZoneID& zone) {
    if (auto invalid = invalidZone(zone)) return std::unexpected(*invalid);
    auto storage = this->storage();
    if (!storage) return std::unexpected(storage.error());
    if (auto begun = (*storage)->beginWrite(); !begun) return std::unexpected(begun.error());
    auto created = (*storage)->createZone(zone.zoneName);
    // A failed createZone goes through finish as well, so a write once begun is finished on
    // success and failure alike.
    return (*storage)->finish<CloudZoneID>(created ? CloudResult<CloudZoneID>(zone) : std::unexpected(created.error()),
                               true);
}

CloudResult<void> CloudRequests::deleteZone(const CloudZoneID& zone) {
    if (auto invalid = invalidZone(zone)) return std::unexpected(*invalid);
    auto storage = this->storage();
    if (!storage) return std::unexpected(storage.error());
    if (auto begun = (*storage)->beginWrite(); !begun) return std::unexpected(begun.error());
    auto deleted = (*storage)->deleteZone(zone.zoneName);
    auto kept = (*storage)->finish<bool>(std::move(deleted), true);
    if (!kept) return std::unexpected(kept.error());
    if (!*kept) return std::unexpected(CloudErrors::zoneNotFound(zone));
    return {};
}

CloudResult<CloudZoneChanges> CloudRequests::fetchZoneChanges(const CloudZoneID& zone,
                                                              const std::optional<CloudChangeToken>& token) {
    if (auto invalid = invalidZone(zone)) return std::unexpected(*invalid);
    std::optional<TokenPosition> position;
    if (token) {
        position = parseToken(*token);
        if (!position) return std::unexpected(invalidArgument("The change token cannot be read"));
    }
    auto storage = this->storage();
    if (!storage) return std::unexpected(storage.error());
    // Without a token the read starts from 0, and that is also the position in the new token if
    // the zone returns no rows.
    const std::int64_t after = position ? position->changeNumber : 0;
    CloudZoneChanges page;
    std::int64_t last = after;
    int rowCount = 0;
    // One row past the page tells that more are coming; it is read again with the next page.
    const auto takeRow = [&](const StoredRecordView& row) {
        // With a page size of 2 and changes 5, 6 and 9, three rows are asked for. The first two
        // fill the page, the third only sets moreComing, and last stays 6, so the next read starts
        // after 6 and meets 9 again.
        if (rowCount++ == pageSize_) {
            page.moreComing = true;
            return;
        }
        // Set before the row is decoded, so the token also moves past an unreadable record and
        // later reads do not stop at it. The rows have to arrive in rising change order for this
        // to be the right position.
        last = row.changeNumber;
        if (row.deleted) {
            page.deletedRecordIDs.push_back(CloudRecordID{std::string(row.recordName), zone});
        } else if (auto record = recordFromStorage(row, zone)) {
            page.changedRecords.push_back(std::move(*record));
        } else {
            page.unreadableRecords.push_back(
                CloudItemError{CloudRecordID{std::string(row.recordName), zone}, std::move(record.error())});
        }
    };
    auto zoneKey = (*storage)->zoneChanges(zone.zoneName, after, pageSize_ + 1, takeRow);
    if (!zoneKey) return std::unexpected(zoneKey.error());
    if (!*zoneKey) {
        // Wrapped as a partial failure with the zone as the failed item, which is where
        // CloudError::itemError looks for it.
        CloudError error = CloudErrors::make(CloudErrorCode::partialFailure, "The zone's changes could not be read");
        error.partialErrors.push_back(CloudItemError{zone, CloudErrors::zoneNotFound(zone)});
        return std::unexpected(std::move(error));
    }
    // The zone key is known only after the read, so the rows already collected are dropped here. A
    // different key means that the name now belongs to another zone, whose change numbers say
    // nothing about the token's position.
    if (position && position->zoneKey != **zoneKey) {
        return std::unexpected(CloudErrors::make(CloudErrorCode::changeTokenExpired,
                                                 "The change token belongs to a zone that was deleted"));
    }
    page.changeToken = tokenFor(**zoneKey, last);
    return page;
}

CloudResult<CloudModifyResult> CloudRequests::modifyRecords(const std::vector<CloudRecord>& recordsToSave,
                                                            const std::vector<CloudRecordID>& recordIDsToDelete) {
    auto storage = this->storage();
    if (!storage) return std::unexpected(storage.error());
    CloudModifyResult result;
    // Each item is written on its own, so one refused record does not undo or stop the others. A
    // storage error ends the request at once, without the results gathered so far. Deletions come
    // after the saves, so an id in both lists is saved first and then deleted.
    for (const auto& record : recordsToSave) {
        auto saved = save(**storage, record);
        if (!saved) return std::unexpected(saved.error());
        result.saved.push_back({record.recordID, std::move(*saved)});
    }
    for (const auto& recordID : recordIDsToDelete) {
        auto removed = remove(**storage, recordID);
        if (!removed) return std::unexpected(removed.error());
        result.deleted.push_back({recordID, std::move(*removed)});
    }
    return result;
}

// The outer error means that the storage failed, the inner one that this record was refused;
// modifyRecords stops on the first and lists the second.
CloudResult<CloudResult<CloudRecord>> CloudRequests::save(CloudStorage& storage, const CloudRecord& record) {
    using ItemResult = CloudResult<CloudRecord>;
    if (auto invalid = invalidRecord(record)) return ItemResult(std::unexpected(*invalid));
    if (auto begun = storage.beginWrite(); !begun) return std::unexpected(begun.error());

    const auto decide = [&]() -> CloudResult<ItemResult> {
        auto change = storage.takeChangeNumber(record.recordID.zoneID.zoneName);
        if (!change) return std::unexpected(change.error());
        if (!*change) return ItemResult(std::unexpected(CloudErrors::zoneNotFound(record.recordID.zoneID)));
        auto existing = storage.record((*change)->zoneKey, record.recordID.recordName);
        if (!existing) return std::unexpected(existing.error());
        // A tombstone counts as not stored: a record without a tag can be created anew over it,
        // while one with a tag gets unknownItem.
        const bool isStored = *existing && !(*existing)->deleted;
        if (record.recordChangeTag && !isStored) {
            return ItemResult(std::unexpected(
                CloudErrors::make(CloudErrorCode::unknownItem, "The record no longer exists on the server")));
        }
        // An absent tag compares unequal to every stored tag, so a new record cannot overwrite an
        // existing one unnoticed. Only the tag of the current version passes.
        if (isStored && record.recordChangeTag != (*existing)->changeTag) {
            // If the stored record is damaged, the caller still gets serverRecordChanged, only
            // without the record.
            auto serverRecord = recordFromStorage(StoredRecordView::of(**existing), record.recordID.zoneID);
            return ItemResult(std::unexpected(CloudErrors::serverRecordChanged(
                serverRecord ? std::optional(std::move(*serverRecord)) : std::nullopt)));
        }
        StoredRecord stored{record.recordID.recordName, record.recordType, newChangeTag(), (*change)->changeNumber,
                            false, CloudFieldCoding::encoded(record.fields)};
        if (auto written = storage.writeRecord((*change)->zoneKey, stored); !written) {
            return std::unexpected(written.error());
        }
        // The copy carries the new tag, so the caller can save it again without reading it first.
        CloudRecord saved = record;
        saved.recordChangeTag = stored.changeTag;
        return ItemResult(std::move(saved));
    };
    auto decided = decide();
    // True only if the storage calls worked and the record was accepted. For a refused record
    // finish gets false, since a change number was already asked for but no row was written.
    const bool keep = decided && decided->has_value();
    return storage.finish(std::move(decided), keep);
}

CloudResult<CloudResult<void>> CloudRequests::remove(CloudStorage& storage, const CloudRecordID& recordID) {
    using ItemResult = CloudResult<void>;
    if (auto invalid = invalidZone(recordID.zoneID)) return ItemResult(std::unexpected(*invalid));
    if (!isValidName(recordID.recordName)) return ItemResult(std::unexpected(invalidArgument("Invalid record name")));
    if (auto begun = storage.beginWrite(); !begun) return std::unexpected(begun.error());

    const auto decide = [&]() -> CloudResult<ItemResult> {
        auto change = storage.takeChangeNumber(recordID.zoneID.zoneName);
        if (!change) return std::unexpected(change.error());
        if (!*change) return ItemResult(std::unexpected(CloudErrors::zoneNotFound(recordID.zoneID)));
        auto existing = storage.record((*change)->zoneKey, recordID.recordName);
        if (!existing) return std::unexpected(existing.error());
        // Deleting what is already gone, or was never there, succeeds and writes nothing.
        if (!*existing || (*existing)->deleted) return ItemResult();
        // The row stays as a tombstone with a new change number and no fields, so that
        // fetchZoneChanges can report the deletion to readers whose token is older. No change tag
        // is compared: the current version is deleted whatever it is.
        StoredRecord tombstone{recordID.recordName, (*existing)->recordType, newChangeTag(), (*change)->changeNumber,
                               true, {}};
        if (auto written = storage.writeRecord((*change)->zoneKey, tombstone); !written) {
            return std::unexpected(written.error());
        }
        return ItemResult();
    };
    auto decided = decide();
    const bool keep = decided && decided->has_value();
    return storage.finish(std::move(decided), keep);
}

}  // namespace hushtally

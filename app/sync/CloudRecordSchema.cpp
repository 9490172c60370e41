#include "sync/CloudRecordSchema.h"

#include "platform/Logging.h"

#include <QCryptographicHash>

#include <cmath>
#include <limits>

namespace hushtally::CloudRecordSchema {

namespace {

using Failure = DecodeFailure;

Failure missing(std::string_view key) { return Failure{Failure::Kind::missing, std::string(key), std::nullopt}; }

// Numbers come as integers or doubles; a double counts by its integer part.
std::optional<std::int64_t> integerValue(const CloudRecord& record, std::string_view key) {
    if (const auto* integer = record.valueAs<std::int64_t>(key)) return *integer;
    if (const auto* real = record.valueAs<double>(key)) {
        constexpr double limit = 9.2e18;
        if (std::isfinite(*real) && std::abs(*real) < limit) return static_cast<std::int64_t>(*real);
    }
    return std::nullopt;
}

std::optional<bool> booleanValue(const CloudRecord& record, std::string_view key) {
    if (const auto* integer = record.valueAs<std::int64_t>(key)) return *integer != 0;
    if (const auto* real = record.valueAs<double>(key)) return *real != 0;
    return std::nullopt;
}

void logSkipped(const CloudRecord& record, const Failure& failure) {
    qCInfo(logCloudSync).noquote() << Log::message("Skipped unsupported cloud record %{public}s: %{public}s",
                                                   {record.recordID.recordName, failure.description()});
}

void takeIn(DecodedEntries& decoded, const CloudRecord& record) {
    if (auto entry = decodeEntryOrSkip(record)) {
        decoded.entries.push_back(std::move(*entry));
    } else {
        ++decoded.skipped;
    }
}

}  // namespace

CloudZoneID zoneID() { return CloudZoneID{std::string(zoneName)}; }

std::string recordName(const DeviceSyncEntry& entry) {
    const std::string id = entry.id();
    const QByteArray digest = QCryptographicHash::hash(QByteArrayView(id.data(), static_cast<qsizetype>(id.size())),
                                                       QCryptographicHash::Sha256);
    return digest.toHex().toStdString();
}

CloudRecord newRecord(const DeviceSyncEntry& entry) {
    CloudRecord record{CloudRecordID{recordName(entry), zoneID()}, std::string(recordType), {}, std::nullopt};
    fill(record, entry);
    return record;
}

void fill(CloudRecord& record, const DeviceSyncEntry& entry) {
    auto& fields = record.fields;
    fields.insert_or_assign(std::string(Key::schemaVersion), currentSchemaVersion);
    fields.insert_or_assign(std::string(Key::field), std::string(DeviceSyncEntry::rawValue(entry.field)));
    fields.insert_or_assign(std::string(Key::itemKey), entry.key);
    fields.insert_or_assign(std::string(Key::modified), entry.modified);
    fields.insert_or_assign(std::string(Key::revision), entry.revision);
    fields.insert_or_assign(std::string(Key::deleted), std::int64_t{entry.payload ? 0 : 1});
    if (entry.payload) {
        fields.insert_or_assign(std::string(Key::payload), CloudAsset{*entry.payload});
    } else if (const auto found = fields.find(Key::payload); found != fields.end()) {
        fields.erase(found);
    }
}

std::string DecodeFailure::description() const {
    switch (kind) {
    case Kind::recordType: return "recordType=" + text;
    case Kind::schemaVersion: return "schemaVersion=" + (number ? std::to_string(*number) : std::string("nil"));
    case Kind::unknownField: return "unknown field=" + text;
    case Kind::missing: return "missing " + text;
    case Kind::recordNameMismatch: return "recordName hash mismatch";
    }
    return {};
}

std::expected<DeviceSyncEntry, DecodeFailure> decodeEntry(const CloudRecord& record) {
    if (record.recordType != recordType) return std::unexpected(Failure{Failure::Kind::recordType, record.recordType, {}});

    const auto version = integerValue(record, Key::schemaVersion);
    if (!version) return std::unexpected(Failure{Failure::Kind::schemaVersion, {}, std::nullopt});
    if (*version > currentSchemaVersion) return std::unexpected(Failure{Failure::Kind::schemaVersion, {}, *version});

    const auto* fieldText = record.valueAs<std::string>(Key::field);
    if (fieldText == nullptr) return std::unexpected(missing(Key::field));
    const auto field = DeviceSyncEntry::fieldFromRawValue(*fieldText);
    if (!field) return std::unexpected(Failure{Failure::Kind::unknownField, *fieldText, {}});

    const auto* key = record.valueAs<std::string>(Key::itemKey);
    if (key == nullptr) return std::unexpected(missing(Key::itemKey));
    const auto* modified = record.valueAs<Date>(Key::modified);
    if (modified == nullptr) return std::unexpected(missing(Key::modified));
    const auto* revision = record.valueAs<std::string>(Key::revision);
    if (revision == nullptr) return std::unexpected(missing(Key::revision));
    const auto deleted = booleanValue(record, Key::deleted);
    if (!deleted) return std::unexpected(missing(Key::deleted));

    std::optional<Bytes> payload;
    if (!*deleted) {
        const auto* asset = record.valueAs<CloudAsset>(Key::payload);
        if (asset == nullptr) return std::unexpected(missing(Key::payload));
        payload = asset->bytes;
    }

    DeviceSyncEntry entry{*field, *key, *modified, *revision, std::move(payload)};
    if (recordName(entry) != record.recordID.recordName) {
        return std::unexpected(Failure{Failure::Kind::recordNameMismatch, {}, {}});
    }
    return entry;
}

std::optional<DeviceSyncEntry> decodeEntryOrSkip(const CloudRecord& record) {
    auto decoded = decodeEntry(record);
    if (!decoded) {
        logSkipped(record, decoded.error());
        return std::nullopt;
    }
    return std::move(*decoded);
}

DecodedEntries decodeEntries(const std::vector<CloudRecord>& records) {
    DecodedEntries result;
    result.entries.reserve(records.size());
    for (const auto& record : records) takeIn(result, record);
    return result;
}

DecodedEntries decodeEntries(const std::map<std::string, CloudRecord>& records) {
    DecodedEntries result;
    result.entries.reserve(records.size());
    for (const auto& [name, record] : records) takeIn(result, record);
    return result;
}

}  // namespace hushtally::CloudRecordSchema

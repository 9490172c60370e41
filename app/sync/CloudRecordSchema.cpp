/*
 * Translates between a journal entry and the cloud record that stores it. Writing names the record
 * by the SHA-256 of the entry's id and fills in the schema's fields; reading checks type, version
 * and fields, builds the entry and then hashes its id again to see that the record's name fits.
 * Both directions share idDigest, whose view points into memory of the calling thread that the
 * next hash overwrites. A record that fails a check becomes a DecodeFailure, which the skipping
 * decoders log and leave out.
 */
#include "sync/CloudRecordSchema.h"

#include "platform/Logging.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <span>

namespace hushtally::CloudRecordSchema {

namespace {

using Failure = DecodeFailure;

Failure missing(std::string_view key) { return Failure{Failure::Kind::missing, std::string(key), std::nullopt}; }

// Numbers come as integers or doubles; a double counts by its integer part.
std::optional<std::int64_t> integerValue(const CloudRecord& record, std::string_view key) {
    if (const auto* integer = record.valueAs<std::int64_t>(key)) return *integer;
    if (const auto* real = record.valueAs<double>(key)) {
        // Just under 2^63, about 9.223e18, because casting a double outside the integer's range is
        // undefined. Infinity and NaN are refused as well; 1.9 gives 1 and -1.9 gives -1.
        constexpr double limit = 9.2e18;
        if (std::isfinite(*real) && std::abs(*real) < limit) return static_cast<std::int64_t>(*real);
    }
    return std::nullopt;
}

std::optional<bool> booleanValue(const CloudRecord& record, std::string_view key) {
    if (const auto* integer = record.valueAs<std::int64_t>(key)) return *integer != 0;
    // Any nonzero double is true, so 0.5 counts as true here while integerValue would cut it to 0.
    if (const auto* real = record.valueAs<double>(key)) return *real != 0;
    return std::nullopt;
}

constexpr std::size_t digestSize = 32;

QByteArrayView view(std::string_view text) { return QByteArrayView(text.data(), static_cast<qsizetype>(text.size())); }

// OpenSSL's SHA-256 uses the processor's SHA instructions: a full read checks every record's name,
// and Qt's portable code took three times as long. One context per thread is reused.
std::optional<QByteArrayView> openSSLDigest(std::span<const std::string_view> parts) {
    // Fetched once for the process, since looking the algorithm up for each record would cost
    // time. It stays null if the fetch fails, and then every call returns nothing and idDigest
    // uses Qt.
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                                        &EVP_MD_CTX_free);
    thread_local std::array<unsigned char, digestSize> digest;
    if (sha256 == nullptr || !context || EVP_DigestInit_ex2(context.get(), sha256, nullptr) != 1) return std::nullopt;
    for (const auto part : parts) {
        if (EVP_DigestUpdate(context.get(), part.data(), part.size()) != 1) return std::nullopt;
    }
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digestSize) return std::nullopt;
    return QByteArrayView(reinterpret_cast<const char*>(digest.data()), static_cast<qsizetype>(digestSize));
}

// SHA-256 of the entry's id, hashed in parts: no id text is built. Qt's hash stands in should
// OpenSSL fail to set up.
QByteArrayView idDigest(const DeviceSyncEntry& entry) {
    const std::array<std::string_view, 3> parts{DeviceSyncEntry::rawValue(entry.field), ":", entry.key};
    if (const auto digest = openSSLDigest(parts)) return *digest;
    thread_local QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.reset();
    for (const auto part : parts) hash.addData(view(part));
    return hash.resultView();
}

constexpr std::string_view hexDigits = "0123456789abcdef";

// Moves out of a record the decoder owns, copies out of one it only reads.
template <class Record>
std::expected<DeviceSyncEntry, DecodeFailure> decodeFrom(Record& record) {
    if (record.recordType != recordType) return std::unexpected(Failure{Failure::Kind::recordType, record.recordType, {}});

    const auto version = integerValue(record, Key::schemaVersion);
    // A missing or non-numeric version is reported without a number, a version of 2 with the
    // number 2; description() prints the first as nil.
    if (!version) return std::unexpected(Failure{Failure::Kind::schemaVersion, {}, std::nullopt});
    if (*version > currentSchemaVersion) return std::unexpected(Failure{Failure::Kind::schemaVersion, {}, *version});

    const auto* fieldText = record.template valueAs<std::string>(Key::field);
    if (fieldText == nullptr) return std::unexpected(missing(Key::field));
    const auto field = DeviceSyncEntry::fieldFromRawValue(*fieldText);
    if (!field) return std::unexpected(Failure{Failure::Kind::unknownField, *fieldText, {}});

    auto* key = record.template valueAs<std::string>(Key::itemKey);
    if (key == nullptr) return std::unexpected(missing(Key::itemKey));
    const auto* modified = record.template valueAs<Date>(Key::modified);
    if (modified == nullptr) return std::unexpected(missing(Key::modified));
    auto* revision = record.template valueAs<std::string>(Key::revision);
    if (revision == nullptr) return std::unexpected(missing(Key::revision));
    const auto deleted = booleanValue(record, Key::deleted);
    if (!deleted) return std::unexpected(missing(Key::deleted));

    std::optional<Bytes> payload;
    if (!*deleted) {
        auto* asset = record.template valueAs<CloudAsset>(Key::payload);
        if (asset == nullptr) return std::unexpected(missing(Key::payload));
        // The first move out of the record. Every check but the one on the name has passed by now,
        // so a name mismatch is the only failure that leaves an owned record emptied; its
        // recordName is not moved and can still be logged.
        payload = std::move(asset->bytes);
    }

    // std::move copies where the record is const.
    DeviceSyncEntry entry{*field, std::move(*key), *modified, std::move(*revision), std::move(payload)};
    // The name is derived from field and key, so this catches a record stored under the wrong
    // name. It needs the finished entry and therefore comes last.
    if (!isRecordNameOf(record.recordID.recordName, entry)) {
        return std::unexpected(Failure{Failure::Kind::recordNameMismatch, {}, {}});
    }
    return entry;
}

}  // namespace

CloudZoneID zoneID() { return CloudZoneID{std::string(zoneName)}; }

std::string recordName(const DeviceSyncEntry& entry) {
    const QByteArrayView digest = idDigest(entry);
    std::string name;
    name.reserve(2 * digestSize);
    for (const char byte : digest) {
        const auto value = static_cast<unsigned char>(byte);
        // The high half of the byte comes first: 0x3f gives '3' and then 'f'.
        name.push_back(hexDigits[value >> 4]);
        name.push_back(hexDigits[value & 0xF]);
    }
    return name;
}

// Compares digit by digit against the digest instead of building the name with recordName(), which
// saves a string for each record read. The digits are lower case, so a name with upper-case digits
// does not match.
bool isRecordNameOf(std::string_view recordName, const DeviceSyncEntry& entry) {
    if (recordName.size() != 2 * digestSize) return false;
    const QByteArrayView digest = idDigest(entry);
    for (std::size_t index = 0; index < digestSize; ++index) {
        const auto value = static_cast<unsigned char>(digest[static_cast<qsizetype>(index)]);
        if (recordName[2 * index] != hexDigits[value >> 4] || recordName[2 * index + 1] != hexDigits[value & 0xF]) {
            return false;
        }
    }
    return true;
}

void logSkipped(std::string_view recordName, const DecodeFailure& failure) {
    qCInfo(logCloudSync).noquote() << Log::message("Skipped unsupported cloud record %{public}s: %{public}s",
                                                   {std::string(recordName), failure.description()});
}

// Has to list every key that fill() writes; a key added there and left out here would count as
// foreign.
bool isSchemaKey(std::string_view key) {
    return key == Key::schemaVersion || key == Key::field || key == Key::itemKey || key == Key::modified ||
           key == Key::revision || key == Key::deleted || key == Key::payload;
}

CloudRecord newRecord(const DeviceSyncEntry& entry) {
    CloudRecord record{CloudRecordID{recordName(entry), zoneID()}, std::string(recordType), {}, std::nullopt};
    fill(record, entry);
    return record;
}

// Overwrites only the schema's keys, so an existing record keeps its change tag and its other
// fields.
void fill(CloudRecord& record, const DeviceSyncEntry& entry) {
    auto& fields = record.fields;
    fields.insert_or_assign(std::string(Key::schemaVersion), currentSchemaVersion);
    fields.insert_or_assign(std::string(Key::field), std::string(DeviceSyncEntry::rawValue(entry.field)));
    fields.insert_or_assign(std::string(Key::itemKey), entry.key);
    fields.insert_or_assign(std::string(Key::modified), entry.modified);
    fields.insert_or_assign(std::string(Key::revision), entry.revision);
    // An entry without payload is a deletion, written as 1. decodeFrom demands a payload whenever
    // the flag is 0, so the flag and the payload field have to be set together.
    fields.insert_or_assign(std::string(Key::deleted), std::int64_t{entry.payload ? 0 : 1});
    if (entry.payload) {
        fields.insert_or_assign(std::string(Key::payload), CloudAsset{*entry.payload});
    } else if (const auto found = fields.find(Key::payload); found != fields.end()) {
        // Without this, a record reused for a deletion would go on storing the old payload.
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

std::expected<DeviceSyncEntry, DecodeFailure> decodeEntry(const CloudRecord& record) { return decodeFrom(record); }

// The parameter has a name and so is an lvalue, which makes decodeFrom work on a non-const record
// and move from it.
std::expected<DeviceSyncEntry, DecodeFailure> decodeEntry(CloudRecord&& record) { return decodeFrom(record); }

std::optional<DeviceSyncEntry> decodeEntryOrSkip(const CloudRecord& record) {
    auto decoded = decodeEntry(record);
    if (!decoded) {
        logSkipped(record.recordID.recordName, decoded.error());
        return std::nullopt;
    }
    return std::move(*decoded);
}

DecodedEntries decodeEntries(const std::vector<CloudRecord>& records) {
    DecodedEntries result;
    result.entries.reserve(records.size());
    for (const auto& record : records) {
        if (auto entry = decodeEntryOrSkip(record)) {
            result.entries.push_back(std::move(*entry));
        } else {
            ++result.skipped;
        }
    }
    return result;
}

}  // namespace hushtally::CloudRecordSchema

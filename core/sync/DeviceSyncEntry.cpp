/*
 * Maps journaled settings to their text names and back, builds entry ids, orders competing copies
 * of an entry and converts entries to and from JSON. One table of field names serves the ids, the
 * lookups and the JSON coders, so a name is spelled in one place. Keys are brought to canonical
 * form both when an id is built and when an entry is decoded.
 */
#include "sync/DeviceSyncEntry.h"

#include "base/Text.h"

#include <array>

namespace hushtally {
namespace {

using Field = DeviceSyncEntry::Field;

// A new Field case needs a row at its own position and a larger array size. A row left out would
// make rawValue throw, since at checks the index.
struct FieldRow {
    Field field;
    std::string_view rawValue;
};

// In declaration order, so a field's row is found by its value.
constexpr std::array<FieldRow, 19> fieldRows{{
    {Field::name, "name"},
    {Field::color, "color"},
    {Field::cardColor, "cardColor"},
    {Field::removed, "removed"},
    {Field::merge, "merge"},
    {Field::order, "order"},
    {Field::artwork, "artwork"},
    {Field::wearEdits, "wearEdits"},
    {Field::mood, "mood"},
    {Field::profileName, "profileName"},
    {Field::profileAvatar, "profileAvatar"},
    {Field::betaUserID, "betaUserID"},
    {Field::betaNumber, "betaNumber"},
    {Field::headphoneModel, "headphoneModel"},
    {Field::headphoneList, "headphoneList"},
    {Field::historyStart, "historyStart"},
    {Field::macOutput, "macOutput"},
    {Field::macBattery, "macBattery"},
    {Field::removedDeviceDetails, "removedDeviceDetails"},
}};

// Checked at compile time, because rawValue indexes the table by enum value: two swapped rows
// would otherwise give each field the other's name.
constexpr bool rowsFollowDeclarationOrder() {
    for (std::size_t i = 0; i < fieldRows.size(); ++i) {
        if (static_cast<std::size_t>(fieldRows[i].field) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rowsFollowDeclarationOrder());

}  // namespace

std::optional<Field> DeviceSyncEntry::fieldFromRawValue(std::string_view rawValue) {
    for (const auto& row : fieldRows) {
        if (row.rawValue == rawValue) {
            return row.field;
        }
    }
    return std::nullopt;
}

std::string_view DeviceSyncEntry::rawValue(Field field) { return fieldRows.at(static_cast<std::size_t>(field)).rawValue; }

bool DeviceSyncEntry::isJournaled(Field field) { return field != Field::macBattery; }

// For color and the key abc this gives color:abc. No field name contains a colon, so the first one
// ends the name even when the key has its own, as in name:playback:x.
std::string DeviceSyncEntry::id(Field field, std::string_view key) {
    const auto raw = rawValue(field);
    std::string text;
    text.reserve(raw.size() + 1 + key.size());
    text.append(raw).append(":");
    // Canonically equivalent keys name one entry.
    if (Text::isCanonical(key)) {
        text.append(key);
    } else {
        text.append(Text::canonical(key));
    }
    return text;
}

// Strict: copies with equal date and revision are not newer than each other. The revision counts
// only on equal dates, so a later date wins even with a smaller revision.
bool DeviceSyncEntry::isNewer(const DeviceSyncEntry& other) const {
    if (modified != other.modified) {
        return modified > other.modified;
    }
    return revision > other.revision;
}

namespace Json {

Value Coder<DeviceSyncEntry::Field>::encode(DeviceSyncEntry::Field field, const CodingPath&) {
    return std::string(DeviceSyncEntry::rawValue(field));
}

DeviceSyncEntry::Field Coder<DeviceSyncEntry::Field>::decode(const Reader& reader) {
    const auto rawValue = Coder<std::string>::decode(reader);
    const auto field = DeviceSyncEntry::fieldFromRawValue(rawValue);
    if (!field) {
        // The dereference below relies on fail not returning.
        reader.fail(JsonError::Kind::dataCorrupted, "Cannot initialize Field from invalid String value " + rawValue);
    }
    return *field;
}

Value Coder<DeviceSyncEntry>::encode(const DeviceSyncEntry& entry, const CodingPath& path) {
    return ObjectWriter(path)
        .field("field", entry.field)
        .field("key", entry.key)
        .field("modified", entry.modified)
        .field("revision", entry.revision)
        .optional("payload", entry.payload)
        .take();
}

DeviceSyncEntry Coder<DeviceSyncEntry>::decode(const Reader& reader) {
    // Values are matched to the struct's members by position, so this order must follow the
    // declaration; key and revision are both strings, and a swap would still compile. The key is
    // made canonical here because the defaulted equality compares its text as stored.
    return DeviceSyncEntry{
        reader.required<DeviceSyncEntry::Field>("field"),
        hushtally::Text::canonical(reader.required<std::string>("key")),
        reader.required<Date>("modified"),
        reader.required<std::string>("revision"),
        reader.optional<Bytes>("payload"),
    };
}

}  // namespace Json
}  // namespace hushtally

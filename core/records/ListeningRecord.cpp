/*
 * Builds the device key by which records are grouped, collects the distinct keys of a list, and
 * converts headphone descriptions and records to and from JSON. A record's key comes from its
 * description when it has one, then from its plain device text, and last from the unknown key. The
 * description's key is costly to build, so passes over many records go through a small memory of
 * recent descriptions and skip the ones they have already met by address. Keys are brought to
 * canonical form both when built from a description's texts and when decoded, so that equal keys
 * match as text.
 */
#include "records/ListeningRecord.h"

#include "base/Text.h"

#include <unordered_set>

namespace hushtally {
namespace {

// Writes the byte count, a colon and the text, so "apple" becomes "5:apple". The count tells a
// reader where the part ends even when the text itself contains ':' or '|'.
void appendLengthPrefixed(std::string& key, const std::string& foldedText) {
    key += std::to_string(Text::utf8ByteCount(foldedText));
    key += ':';
    key += foldedText;
}

// A key read from a file or a peer, composed like every key this program makes.
SharedText canonicalKey(SharedText key) {
    // A key that is already canonical is returned as it came and keeps its shared storage; an
    // absent key stays absent.
    if (key && !Text::isCanonical(*key)) {
        return Text::canonical(*key);
    }
    return key;
}

}  // namespace

std::string HeadphoneDevice::appDeviceKey(const UUID& appDeviceID) {
    return std::string(appDeviceKeyPrefix) + appDeviceID.uuidString();
}

// An assigned id decides the key alone, so changes of name, manufacturer or model leave it the
// same. Otherwise, parts that fold to "apple" and "a2698" give "hkdevice:5:apple|5:a2698". The
// local identifier takes no part in either form.
std::string HeadphoneDevice::id() const {
    if (appDeviceID) {
        return appDeviceKey(*appDeviceID);
    }
    // Only absence falls back to the name: a present but empty model stays empty.
    const std::string& modelText = model ? *model : name;
    std::string key(describedKeyPrefix);
    // A missing manufacturer still writes its part, the same one as an empty manufacturer, so the
    // key has two parts in either case.
    appendLengthPrefixed(key, Text::folded(manufacturer.value_or("")));
    key += '|';
    appendLengthPrefixed(key, Text::folded(modelText));
    // The lengths count the bytes of the texts as described, as every other machine counts them; the
    // key itself is then composed like every key here.
    return Text::canonical(key);
}

// Builds the text anew at each call. The order of choice here must stay the same as in
// `DeviceKeys::keyFor`, or the two would group one record differently.
std::string ListeningRecord::deviceKey() const {
    if (deviceInfo) {
        return deviceInfo->id();
    }
    if (device) {
        return *device;
    }
    return std::string(unknownDeviceKey);
}

std::string_view ListeningRecord::DeviceKeys::keyFor(const ListeningRecord& record) {
    if (!record.deviceInfo) {
        // These keys need no slot: the view points into the record's own text or at the constant.
        return record.device ? std::string_view(*record.device) : unknownDeviceKey;
    }
    // The very same description first, then an equal one.
    for (const auto& entry : remembered) {
        if (entry.info.sharesStorageWith(record.deviceInfo)) {
            return entry.key;
        }
    }
    // Equal descriptions can sit in separate storage, for example when they were made
    // independently. Comparing their fields costs more than comparing addresses, so it waits until
    // the first loop has failed. Unused slots hold no description and are passed over.
    for (const auto& entry : remembered) {
        if (entry.info && *entry.info == *record.deviceInfo) {
            return entry.key;
        }
    }
    // Slots are replaced in turn: after index 7 comes 0, so the ninth new description overwrites
    // the first, and a view returned earlier from that slot is no longer valid.
    Remembered& slot = remembered[next];
    next = (next + 1) % rememberedCount;
    slot.info = record.deviceInfo;
    slot.key = slot.info->id();
    return slot.key;
}

std::set<std::string, std::less<>> deviceKeysOf(std::span<const ListeningRecord> records) {
    std::set<std::string, std::less<>> keys;
    std::unordered_set<const void*> described;
    const void* previous = nullptr;
    ListeningRecord::DeviceKeys memo;
    for (const auto& record : records) {
        // A record without a description has the address of nothing, and the unknown key.
        const void* description = record.deviceInfo ? static_cast<const void*>(&*record.deviceInfo)
                                  : record.device   ? static_cast<const void*>(&*record.device)
                                                    : nullptr;
        // The check for an empty set matters for the first record only: `previous` starts as null,
        // which is also the address of a record without a device, and without the check a leading
        // unknown device would be skipped.
        if (description == previous && !keys.empty()) {
            continue;
        }
        previous = description;
        // An address seen earlier in the list needs no key. Equal keys from different addresses
        // still reach the set, which keeps one of them.
        if (described.insert(description).second) {
            keys.emplace(memo.keyFor(record));
        }
    }
    return keys;
}

namespace Json {

Value Coder<HeadphoneDevice>::encode(const HeadphoneDevice& device, const CodingPath& path) {
    return ObjectWriter(path)
        .field("name", device.name)
        .optional("manufacturer", device.manufacturer)
        .optional("model", device.model)
        .optional("localIdentifier", device.localIdentifier)
        .optional("appDeviceID", device.appDeviceID)
        .take();
}

HeadphoneDevice Coder<HeadphoneDevice>::decode(const Reader& reader) {
    // The values are positional and must follow the member order of the struct. Several neighbours
    // have the same type, so a swap would compile and silently exchange their meaning.
    return HeadphoneDevice{
        reader.required<std::string>("name"),
        reader.optional<std::string>("manufacturer"),
        reader.optional<std::string>("model"),
        reader.optional<std::string>("localIdentifier"),
        reader.optional<UUID>("appDeviceID"),
    };
}

Value Coder<ListeningRecord>::encode(const ListeningRecord& record, const CodingPath& path) {
    return ObjectWriter(path)
        .field("id", record.id)
        .field("start", record.start)
        .field("end", record.end)
        .optional("decibels", record.decibels)
        .optional("device", record.device)
        .optional("deviceInfo", record.deviceInfo)
        .optional("sourceProductType", record.sourceProductType)
        .optional("sourceName", record.sourceName)
        .optional("sourceBundleIdentifier", record.sourceBundleIdentifier)
        .optional("sourceVersion", record.sourceVersion)
        .optional("sourceOSVersion", record.sourceOSVersion)
        .optional("wearTimeIsFinal", record.wearTimeIsFinal)
        .take();
}

ListeningRecord Coder<ListeningRecord>::decode(const Reader& reader) {
    // Positional as well, with five source texts of one type in a row. Only `device` is made
    // canonical here, because it serves as a key directly; a description gets its canonical key
    // from `id()`.
    return ListeningRecord{
        reader.required<std::string>("id"),
        reader.required<Date>("start"),
        reader.required<Date>("end"),
        reader.optional<double>("decibels"),
        canonicalKey(reader.shared<std::string>("device")),
        reader.shared<HeadphoneDevice>("deviceInfo"),
        reader.shared<std::string>("sourceProductType"),
        reader.shared<std::string>("sourceName"),
        reader.shared<std::string>("sourceBundleIdentifier"),
        reader.shared<std::string>("sourceVersion"),
        reader.shared<std::string>("sourceOSVersion"),
        reader.optional<bool>("wearTimeIsFinal"),
    };
}

}  // namespace Json
}  // namespace hushtally

// Short texts from other machines that name things: UUIDs, Base64 payloads, described-device keys,
// model codes and journal field names.
#include "base/Base64.h"
#include "base/Uuid.h"
#include "records/DeviceCatalog.h"
#include "support/FuzzTarget.h"
#include "support/Samples.h"
#include "sync/DeviceSyncEntry.h"

#include <algorithm>
#include <cctype>

namespace hushtally::fuzz {

// Every reader gets the same raw input, and a refusal by one never keeps the next from running.
void run(std::string_view input) {
    if (const auto uuid = UUID::parse(input)) {
        const std::string text = uuid->uuidString();
        // With both ends given, std::equal also fails on a different length. Letter case is
        // ignored, and the casts keep negative char values away from toupper, where they are
        // undefined.
        require(std::equal(text.begin(), text.end(), input.begin(), input.end(),
                           [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) ==
                                                       std::toupper(static_cast<unsigned char>(b)); }),
                "a UUID reads as another");
    }
    if (const auto bytes = Base64::decoded(input)) {
        // Unused low bits of the last letter are not checked, so only the bytes must come back.
        const auto again = Base64::decoded(Base64::encoded(*bytes));
        // A second decoding that fails is caught here too, since bytes holds a value.
        require(again == bytes, "Base64 text reads as other bytes");
        // The encoded length depends on the bytes alone, so text with extra characters that
        // decoding skipped would fail.
        require(Base64::encoded(*bytes).size() == input.size(), "Base64 text of another length");
    }
    if (const auto identity = DeviceCatalog::identity(input)) {
        require(!identity->model.empty(), "a described-device key without a model");
    }
    (void)DeviceCatalog::airPodsModelName(input, std::nullopt);
    (void)DeviceCatalog::airPodsModelName(input, "Apple Inc.");
    (void)DeviceCatalog::isAppleManufacturer(input);
    // Unlike a UUID, a field name must come back exactly, letter case included.
    if (const auto field = DeviceSyncEntry::fieldFromRawValue(input)) {
        require(DeviceSyncEntry::rawValue(*field) == input, "a field name reads as another field");
    }
}

std::vector<std::string> seeds() {
    std::vector<std::string> texts{"6F1A9C1E-3B4D-4E5F-8A7B-1C2D3E4F5A6B", Base64::encoded(Bytes{0, 1, 254, 255, 7}),
                                   "A2698", "AirPods3,4", "device1,8212", "apple inc.", "historyStart"};
    // Records with device info add their own identifiers as starting texts.
    for (const auto& record : Samples::history()) {
        if (record.deviceInfo) texts.push_back(record.deviceInfo->id());
    }
    return texts;
}

}  // namespace hushtally::fuzz

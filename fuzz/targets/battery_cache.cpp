// The battery monitor's stored samples: a binary property list under "headphoneBatteryLastSample" in
// the settings, in the current layout or the older one. Whatever bytes are stored there, loading ends
// in samples or nothing, in bounded time and memory; what decodes survives its own writer unchanged.
#include "monitoring/BatteryCache.h"
#include "monitoring/BinaryPropertyList.h"
#include "support/FuzzTarget.h"

#include <limits>

namespace hushtally::fuzz {
namespace {

namespace Plist = BinaryPropertyList;
using HeadphoneBattery::Level;
using HeadphoneBattery::Part;
using HeadphoneBattery::Reading;

// A NaN date compares unequal to itself: such values round-trip, but not under ==.
bool comparable(const Plist::Value& value) {
    // The comparison with itself is the NaN test and must not be simplified to true.
    if (const auto* number = value.as<double>()) return *number == *number;
    if (const auto* date = value.as<Date>()) return *date == *date;
    // Containers are searched to the bottom, because a single NaN deep inside makes the whole
    // value unequal to its copy.
    if (const auto* array = value.as<Plist::Array>()) {
        for (const auto& element : *array) {
            if (!comparable(element)) return false;
        }
    }
    // Only the members are looked at; a key is text and cannot be NaN.
    if (const auto* dictionary = value.as<Plist::Dictionary>()) {
        for (const auto& [key, member] : *dictionary) {
            if (!comparable(member)) return false;
        }
    }
    return true;
}

// Decodes, writes and decodes again. Bytes the reader refuses end the check at once, since refusal
// is a valid outcome; once a value has been read, both later steps must succeed.
void checkPropertyList(const Bytes& bytes) {
    const auto value = Plist::decode(bytes);
    if (!value) return;
    const auto written = Plist::encode(*value);
    // Only texts the format cannot hold are refused on the way out, and the reader accepts none of them.
    require(written.has_value(), "a decoded property list cannot be written again");
    const auto again = Plist::decode(*written);
    require(again.has_value(), "a written property list cannot be read");
    // A value holding NaN still has to be writable and readable; just the equality test is dropped
    // for it.
    if (comparable(*value)) require(*again == *value, "a property list changes on its way through its writer");
}

// Gives the same bytes to the current decoder, the older one and the loader, whatever the first
// one answers. The rewritten cache must be readable, but it is not compared with the first, unlike
// the property list above.
void checkCache(const Bytes& bytes) {
    const auto cache = decodeBatteryCache(bytes);
    if (cache) {
        const auto written = encodeBatteryCache(*cache);
        require(written.has_value(), "a decoded cache cannot be written again");
        require(decodeBatteryCache(*written).has_value(), "a written cache cannot be read");
    }
    (void)decodeLegacyBatterySample(bytes);
    // Runs even when the current decoder refused the bytes, so the loader meets malformed input as
    // well.
    const auto loaded = loadBatteryCache(bytes);
    for (const auto& [identity, sample] : loaded.samples) {
        // Turning the part into its raw value and back must give the same part, which catches a
        // level whose part is not one of the known values.
        for (const Level& level : sample.reading.levels) {
            require(HeadphoneBattery::partFromRawValue(HeadphoneBattery::rawValue(level.part)) == level.part,
                    "a loaded level has no part");
        }
    }
}

// Used for seeds alone. A sample that cannot be written throws, so a broken seed stops the run
// instead of silently shrinking the starting set.
Bytes encodedPlist(const Plist::Value& value) {
    auto bytes = Plist::encode(value);
    if (!bytes) throw std::logic_error("sample property list not encodable: " + bytes.error().message);
    return std::move(*bytes);
}

Bytes encodedCache(const BatteryCache& cache) {
    auto bytes = encodeBatteryCache(cache);
    if (!bytes) throw std::logic_error("sample cache not encodable: " + bytes.error().message);
    return std::move(*bytes);
}

// Copies by range, so zero bytes inside the binary data do not cut the string short.
std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

void run(std::string_view input) {
    const Bytes bytes(input.begin(), input.end());
    checkPropertyList(bytes);
    checkCache(bytes);
}

std::vector<std::string> seeds() {
    BatteryCache cache{Date{789316200.123456789}, {}};
    const Reading pods{"王小明的 AirPods Pro", 8228, "0F8FAD5B-D9CB-469F-A165-70867728950E", 76, 8228,
                       {{Part::left, 80}, {Part::right, 70}, {Part::chargingCase, 40}}};
    cache.samples.emplace(HeadphoneBattery::identity(pods),
                          BatterySample{pods, Date{789316100}, false,
                                        HeadphoneBatteryDisplay::Device::Identity{"hushtally-headphone:X", "LOCAL-1"},
                                        false, std::nullopt});
    // The largest and smallest 64-bit integers test that the writer and reader keep the full width
    // and the sign.
    const Reading wide{"Wide ids", std::numeric_limits<std::int64_t>::max(), std::nullopt,
                       std::numeric_limits<std::int64_t>::min(), -1, {{Part::headset, 0}}};
    // A date just below zero covers negative and very small fractions together.
    cache.samples.emplace(HeadphoneBattery::identity(wide),
                          BatterySample{wide, Date{-1e-7}, true, std::nullopt, true, true});
    // Enough samples that counts no longer fit in an object's marker.
    BatteryCache many{Date{12.5}, {}};
    // In a binary property list the marker's low four bits hold counts up to 14, and 15 announces
    // a separate count, so 16 entries need the longer form. Names and numbers vary with i because
    // emplace ignores a key that is already present.
    for (int i = 0; i < 16; ++i) {
        Reading buds{"Buds " + std::to_string(i), std::nullopt, std::nullopt, 70000 + i, std::nullopt, {{Part::headset, i}}};
        many.samples.emplace(HeadphoneBattery::identity(buds), BatterySample{buds, Date{1.0 * i}, i % 2 == 0});
    }
    // The older layout is spelled out as a plain property list, so that mutations also start near
    // what decodeLegacyBatterySample reads.
    const Plist::Value legacy = Plist::Dictionary{
        {"checkedAt", Date{100}},
        {"readings", Plist::Array{Plist::Dictionary{{"name", "Buds"},
                                                    {"groupIdentifier", "G"},
                                                    {"levels", Plist::Array{Plist::Dictionary{{"part", "Single"},
                                                                                              {"percentage", 40}}}}}}},
        {"successfulAt", Date{90}},
        {"stale", true}};
    // Integers sit just past width limits: 65536 needs more than 16 bits and 4294967296 more than
    // 32. The text of 300 characters has a length that does not fit in one byte.
    const Plist::Value everyKind = Plist::Array{
        true, 0, 65536, std::int64_t{4294967296}, -1, 0.1, Date{1e-9}, "", "中文 🎧", std::string(300, 'x'),
        Bytes(20, 7), Plist::Dictionary{{"ключ", Plist::Array{1, 2}}}};
    return {text(encodedCache(cache)), text(encodedCache(many)), text(encodedCache(BatteryCache{Date{0}, {}})),
            text(encodedPlist(legacy)), text(encodedPlist(everyKind))};
}

}  // namespace hushtally::fuzz

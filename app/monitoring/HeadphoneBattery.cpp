/*
 * Turns power-source descriptions into one battery reading per headphone, and defines the keys and
 * JSON form of the results. readings passes each description through acceptedSource, which filters
 * and normalises it, then gathers the accepted ones by group identifier and lets groupReading
 * merge each gathering. No state is kept between calls. The JSON coders check only the shape and
 * part names, so the range and duplicate rules for samples rest with isValid.
 */
#include "monitoring/HeadphoneBattery.h"

#include "base/Text.h"
#include "base/Uuid.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace hushtally::HeadphoneBattery {
namespace {

constexpr std::int64_t appleBluetoothVendorID = 76;
constexpr std::int64_t appleUsbVendorID = 1452;

template <class T>
const T* valueAt(const Description& description, std::string_view key) {
    // The map's transparent comparator lets a string_view be looked up without building a string.
    const auto found = description.find(key);
    return found == description.end() ? nullptr : std::get_if<T>(&found->second.storage);
}

std::optional<std::string> textAt(const Description& description, std::string_view key) {
    const auto* text = valueAt<std::string>(description, key);
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<std::int64_t> integerAt(const Description& description, std::string_view key) {
    const auto* integer = valueAt<std::int64_t>(description, key);
    return integer ? std::optional<std::int64_t>(*integer) : std::nullopt;
}

// Capacities may be stored as integers or as floating-point numbers; both end up as double so that
// percentage has one path.
std::optional<double> numberAt(const Description& description, std::string_view key) {
    if (const auto* integer = valueAt<std::int64_t>(description, key)) return static_cast<double>(*integer);
    if (const auto* number = valueAt<double>(description, key)) return *number;
    return std::nullopt;
}

// Only an explicit false marks absence. A missing key or a value that is not a boolean leaves the
// accessory counted as present.
bool isMarkedAbsent(const Description& description) {
    const auto* present = valueAt<bool>(description, "Is Present");
    return present != nullptr && !*present;
}

// One description that passed the filters.
struct Source {
    std::string name;
    // Equal to productID when the vendor is one of the two Apple ids, otherwise absent.
    std::optional<std::int64_t> appleProductID;
    std::optional<std::int64_t> vendorID;
    // Kept only inside 1 to 0xFFFE; a number outside that range is dropped without rejecting the
    // source.
    std::optional<std::int64_t> productID;
    std::optional<std::string> group;
    bool isCase = false;
    // May name a part more than once, or hold a headset level beside left and right ones.
    // groupReading settles both.
    std::vector<Level> levels;
};

bool isAcceptedCategory(const std::optional<std::string>& category) {
    return category == "Headset" || category == "Headphone" || category == "HearingAid";
}

// The case test comes first, so a charging case is never taken for an earbud whatever its part
// identifier says. An unknown or missing identifier means the level covers the whole headset.
Part ownLevelPart(bool isCase, const std::optional<std::string>& partIdentifier) {
    if (isCase) return Part::chargingCase;
    if (partIdentifier == "Left") return Part::left;
    if (partIdentifier == "Right") return Part::right;
    return Part::headset;
}

std::optional<Source> acceptedSource(const Description& description) {
    const auto category = textAt(description, "Accessory Category");
    const auto partIdentifier = textAt(description, "Part Identifier");
    Source source;
    // Worked out before the filters because a case is exempt from the headphone category check
    // below.
    source.isCase = category == "Audio Battery Case" || partIdentifier == "Case";
    if (textAt(description, "Type") != "Accessory Source") return std::nullopt;
    if (!source.isCase && !isAcceptedCategory(category)) return std::nullopt;
    if (isMarkedAbsent(description)) return std::nullopt;

    source.name = Text::trimmed(textAt(description, "Name").value_or(""));
    source.vendorID = integerAt(description, "Vendor ID");
    const auto productID = integerAt(description, "Product ID");
    if (productID && *productID >= 1 && *productID <= 0xFFFE) source.productID = productID;
    if (source.vendorID == appleBluetoothVendorID || source.vendorID == appleUsbVendorID) {
        source.appleProductID = source.productID;
    }
    source.group = normalizedIdentifier(textAt(description, "Group Identifier"));
    // Without a name, an Apple product id or a group there is nothing to tell this accessory from
    // another, so it is dropped even if it has a level.
    if (source.name.empty() && !source.appleProductID && !source.group) return std::nullopt;

    if (const auto own = percentage(description)) {
        source.levels.push_back(Level{ownLevelPart(source.isCase, partIdentifier), *own});
    }
    if (const auto* combined = valueAt<std::vector<Description>>(description, "Combined Parts")) {
        for (const auto& element : *combined) {
            const auto side = textAt(element, "Part Identifier");
            // Only the two earbuds are taken from the nested list. The outer description's own
            // level, if any, has already been added above.
            if (side != "Left" && side != "Right") continue;
            if (const auto value = percentage(element)) {
                source.levels.push_back(Level{side == "Left" ? Part::left : Part::right, *value});
            }
        }
    }
    return source;
}

// Picks the source that lends the merged reading its name and ids: first a headphone with a name
// or Apple product id, then any headphone, and last the first case. The group must not be empty,
// since front is read without a check.
const Source& primarySource(const std::vector<const Source*>& group) {
    for (const Source* source : group) {
        if (!source->isCase && (!source->name.empty() || source->appleProductID)) return *source;
    }
    for (const Source* source : group) {
        if (!source->isCase) return *source;
    }
    return *group.front();
}

std::optional<Reading> groupReading(const std::vector<const Source*>& group) {
    const Source& primary = primarySource(group);
    // The primary is a case only when the group holds no headphone at all. Such a lone case still
    // gives a reading if its Apple product id tells what it belongs to.
    if (primary.isCase && !primary.appleProductID) return std::nullopt;

    // Indexed by the numeric value of Part, so the enumerators must stay contiguous from 0 and
    // match the size of allParts.
    std::array<std::optional<std::int64_t>, allParts.size()> lowest;
    for (const Source* source : group) {
        for (const Level& level : source->levels) {
            auto& slot = lowest[static_cast<std::size_t>(level.part)];
            // When several sources report the same part the lowest charge wins: left at 80 and
            // left at 75 give 75.
            slot = slot ? std::min(*slot, level.percentage) : level.percentage;
        }
    }
    const bool hasSide = lowest[static_cast<std::size_t>(Part::left)] || lowest[static_cast<std::size_t>(Part::right)];
    Reading reading{primary.name, primary.appleProductID, primary.group, primary.vendorID, primary.productID, {}};
    for (const Part part : allParts) {
        const auto& value = lowest[static_cast<std::size_t>(part)];
        // A headset level is dropped as soon as one side is known. Headset 70, left 80 and right
        // 70 give only left and right. Walking allParts also fixes the order and leaves at most
        // one level per part.
        if (!value || (part == Part::headset && hasSide)) continue;
        reading.levels.push_back(Level{part, *value});
    }
    if (reading.levels.empty()) return std::nullopt;
    return reading;
}

}  // namespace

// These texts are what the JSON coder writes, so changing one makes samples already encoded with
// it undecodable.
std::string_view rawValue(Part part) {
    switch (part) {
        case Part::left: return "Left";
        case Part::right: return "Right";
        case Part::headset: return "Single";
        case Part::chargingCase: return "Case";
    }
    return "Single";
}

// Searches through rawValue instead of keeping a second table, so both directions agree.
std::optional<Part> partFromRawValue(std::string_view text) {
    for (const Part part : allParts) {
        if (rawValue(part) == text) return part;
    }
    return std::nullopt;
}

// Used for identity keys and for matching by name in the display code, so a change here affects
// both.
std::string normalizedName(std::string_view name) { return Text::lowercased(Text::trimmed(name)); }

std::optional<std::string> normalizedIdentifier(const std::optional<std::string>& identifier) {
    if (!identifier) return std::nullopt;
    std::string trimmed = Text::trimmed(*identifier);
    if (trimmed.empty()) return std::nullopt;
    // Only the hyphenated 36-character form counts as a UUID here.
    if (trimmed.size() == 36) {
        // Canonical text makes two spellings of one UUID, differing only in letter case, land in
        // the same group. Text of this length that does not parse is kept as trimmed.
        if (const auto uuid = UUID::parse(trimmed)) return uuid->uuidString();
    }
    return trimmed;
}

Identity identity(const Reading& reading) {
    // A group identifier replaces name and ids entirely, so renaming a grouped headphone keeps its
    // identity.
    if (reading.groupIdentifier) return Identity::group(*reading.groupIdentifier);
    return Identity::accessory(normalizedName(reading.name), reading.vendorID,
                               reading.productID ? reading.productID : reading.appleProductID);
}

Identity legacyIdentity(const Reading& reading) {
    // The group and vendor id are ignored even when present, so this key can differ from identity
    // for the same reading.
    return Identity::accessory(normalizedName(reading.name), std::nullopt, reading.appleProductID);
}

std::optional<std::int64_t> percentage(const Description& description) {
    if (isMarkedAbsent(description)) return std::nullopt;
    const auto current = numberAt(description, "Current Capacity");
    const auto maximum = numberAt(description, "Max Capacity");
    if (!current || !maximum) return std::nullopt;
    // Requires finite numbers with 0 <= current <= maximum and maximum above 0, which also rules
    // out division by zero. A current charge above the maximum is rejected, not cut to 100.
    if (!std::isfinite(*current) || *current < 0 || !std::isfinite(*maximum) || *maximum <= 0 || *current > *maximum) {
        return std::nullopt;
    }
    // Multiplying first keeps exact halves exact (66.5 of 100 stays 66.5, so it rounds to 67); the
    // product of a huge capacity overflows, and then the ratio is taken first.
    double value = *current * 100.0 / *maximum;
    // For 1e307 of 2e307 the product 1e309 is beyond double, so the ratio 0.5 is taken first and
    // gives 50.
    if (!std::isfinite(value)) value = *current / *maximum * 100.0;
    return static_cast<std::int64_t>(std::clamp(std::round(value), 0.0, 100.0));
}

std::vector<Reading> readings(const std::vector<Description>& descriptions) {
    std::vector<Source> sources;
    for (const auto& description : descriptions) {
        if (auto source = acceptedSource(description)) sources.push_back(std::move(*source));
    }
    // The groups hold pointers into sources, so sources must be complete before this point; a
    // later push_back could move its elements and leave the pointers dangling.
    std::vector<std::vector<const Source*>> groups;
    std::map<std::string, std::vector<const Source*>> grouped;  // ascending by UTF-8 bytes = by scalar values
    for (const Source& source : sources) {
        if (source.group) {
            grouped[*source.group].push_back(&source);
        } else {
            groups.push_back({&source});
        }
    }
    // Appended after the ungrouped sources, and in map order, which gives the result its
    // documented order.
    for (auto& [identifier, members] : grouped) groups.push_back(std::move(members));

    std::vector<Reading> result;
    for (const auto& group : groups) {
        if (auto reading = groupReading(group)) result.push_back(std::move(*reading));
    }
    return result;
}

}  // namespace hushtally::HeadphoneBattery

namespace hushtally {

bool MacBatterySample::isValid() const {
    if (!checkedAt.isFinite() || levels.empty()) return false;
    std::set<HeadphoneBattery::Part> seen;
    for (const auto& level : levels) {
        // insert reports false when the part was already in the set, which catches a repeated part
        // in any position.
        if (!seen.insert(level.part).second) return false;
        if (level.percentage < 0 || level.percentage > 100) return false;
    }
    return true;
}

namespace Json {

Value Coder<HeadphoneBattery::Level>::encode(const HeadphoneBattery::Level& level, const CodingPath& path) {
    return ObjectWriter(path)
        .field("part", std::string(HeadphoneBattery::rawValue(level.part)))
        .field("percentage", level.percentage)
        .take();
}

HeadphoneBattery::Level Coder<HeadphoneBattery::Level>::decode(const Reader& reader) {
    reader.expectObject();
    const auto text = reader.required<std::string>("part");
    const auto part = HeadphoneBattery::partFromRawValue(text);
    if (!part) {
        // The path is extended by the field name so the error points at the part itself. The
        // dereference below relies on fail not returning.
        const CodingPath partPath(reader.path(), "part");
        fail(JsonError::Kind::dataCorrupted, partPath, "Cannot initialize Part from invalid String value " + text);
    }
    return HeadphoneBattery::Level{*part, reader.required<std::int64_t>("percentage")};
}

Value Coder<MacBatterySample>::encode(const MacBatterySample& sample, const CodingPath& path) {
    return ObjectWriter(path).field("checkedAt", sample.checkedAt).field("levels", sample.levels).take();
}

MacBatterySample Coder<MacBatterySample>::decode(const Reader& reader) {
    reader.expectObject();
    return MacBatterySample{reader.required<Date>("checkedAt"),
                            reader.required<std::vector<HeadphoneBattery::Level>>("levels")};
}

}  // namespace Json
}  // namespace hushtally

/*
 * Turns battery caches into binary property lists and back, and loads stored bytes in either the
 * current or the legacy layout. Writing builds a tree of dictionaries and arrays; reading walks
 * the decoded tree through Node, which carries the path so that an error can say where it arose.
 * Inside the reader a failure travels as an exception, and decodeWith turns it into the error
 * value that callers get. Key names and nesting must stay in step on both sides, or a cache
 * written here no longer loads.
 */
#include "monitoring/BatteryCache.h"

#include "monitoring/BinaryPropertyList.h"

#include <exception>

namespace hushtally {
namespace {

namespace Plist = BinaryPropertyList;
using HeadphoneBattery::Identity;
using HeadphoneBattery::Level;
using HeadphoneBattery::Reading;

// ---- Writing ----

Plist::Value levelValue(const Level& level) {
    return Plist::Dictionary{{"part", std::string(HeadphoneBattery::rawValue(level.part))}, {"percentage", level.percentage}};
}

template <class T>
void addOptional(Plist::Dictionary& dictionary, std::string key, const std::optional<T>& value) {
    // An absent value leaves its key out altogether, which optionalMember on the reading side
    // takes as none.
    if (value) dictionary.emplace_back(std::move(key), Plist::Value(*value));
}

Plist::Value readingValue(const Reading& reading) {
    Plist::Dictionary dictionary{{"name", reading.name}};
    addOptional(dictionary, "appleProductID", reading.appleProductID);
    addOptional(dictionary, "groupIdentifier", reading.groupIdentifier);
    addOptional(dictionary, "vendorID", reading.vendorID);
    addOptional(dictionary, "productID", reading.productID);
    Plist::Array levels;
    for (const Level& level : reading.levels) levels.push_back(levelValue(level));
    // Written even when empty, because the reader requires the key.
    dictionary.emplace_back("levels", std::move(levels));
    return dictionary;
}

// An identity is a dictionary with exactly one key naming its case, "group" or "accessory", and
// the case's values inside. The reader refuses both keys at once as well as neither.
Plist::Value identityValue(const Identity& identity) {
    if (const auto* group = std::get_if<Identity::Group>(&identity.value)) {
        return Plist::Dictionary{{"group", Plist::Dictionary{{"_0", group->identifier}}}};
    }
    const auto& accessory = std::get<Identity::Accessory>(identity.value);
    Plist::Dictionary inner{{"name", accessory.name}};
    addOptional(inner, "vendorID", accessory.vendorID);
    addOptional(inner, "productID", accessory.productID);
    return Plist::Dictionary{{"accessory", std::move(inner)}};
}

Plist::Value sampleValue(const BatterySample& sample) {
    Plist::Dictionary dictionary{
        {"reading", readingValue(sample.reading)}, {"successfulAt", sample.successfulAt}, {"isStale", sample.isStale}};
    if (sample.device) {
        Plist::Dictionary device{{"key", sample.device->key}};
        addOptional(device, "localIdentifier", sample.device->localIdentifier);
        dictionary.emplace_back("device", std::move(device));
    }
    addOptional(dictionary, "linkedByFallback", sample.linkedByFallback);
    addOptional(dictionary, "isLegacy", sample.isLegacy);
    return dictionary;
}

// ---- Reading ----

class DecodingFailure : public std::exception {
public:
    explicit DecodingFailure(BatteryCacheError error) : error_(std::move(error)) {}
    const BatteryCacheError& error() const { return error_; }
    const char* what() const noexcept override { return error_.message.c_str(); }

private:
    BatteryCacheError error_;
};

// A value and the path that led to it ("samples[3].reading.levels[0].part"), for error messages.
class Node {
public:
    // Keeps a reference to the value, so the decoded tree must outlive its nodes; decodeWith holds
    // the root until decoding is done.
    Node(const Plist::Value& value, std::string path) : value_(value), path_(std::move(path)) {}

    // Reports this node's own path, so the error is most exact when raised on the narrowest node.
    [[noreturn]] void fail(BatteryCacheError::Kind kind, std::string message) const {
        throw DecodingFailure(BatteryCacheError{kind, path_, std::move(message)});
    }

    template <class T>
    const T& as(std::string_view expected) const {
        const T* typed = value_.as<T>();
        if (typed == nullptr) fail(BatteryCacheError::Kind::typeMismatch, "Expected " + std::string(expected) + ".");
        return *typed;
    }

    std::optional<Node> member(std::string_view key) const {
        // Called only for its throw: a value that is no dictionary is reported as a type mismatch
        // here and not mistaken for a missing key.
        as<Plist::Dictionary>("a dictionary");
        const Plist::Value* found = value_.member(key);
        if (found == nullptr) return std::nullopt;
        // The root's path is empty, so its members begin without a dot: "samples", whose fourth
        // element is "samples[3]" and leads on to "samples[3].reading".
        return Node(*found, path_.empty() ? std::string(key) : path_ + "." + std::string(key));
    }

    Node required(std::string_view key) const {
        auto found = member(key);
        if (!found) fail(BatteryCacheError::Kind::keyNotFound, "No value associated with key \"" + std::string(key) + "\".");
        return *found;
    }

    template <class Body>
    void forEachElement(Body&& body) const {
        const auto& array = as<Plist::Array>("an array");
        for (std::size_t i = 0; i < array.size(); ++i) body(Node(array[i], path_ + "[" + std::to_string(i) + "]"));
    }

    const Plist::Value& value() const { return value_; }

private:
    const Plist::Value& value_;
    std::string path_;
};

std::string text(const Node& node) { return node.as<std::string>("a string"); }
std::int64_t integer(const Node& node) { return node.as<std::int64_t>("an integer"); }
bool boolean(const Node& node) { return node.as<bool>("a boolean"); }
Date date(const Node& node) { return node.as<Date>("a date"); }

// Only a missing key gives none; a key that is there with a value of the wrong type still fails
// the decode.
template <class T, class Decode>
std::optional<T> optionalMember(const Node& node, std::string_view key, Decode decode) {
    const auto member = node.member(key);
    return member ? std::optional<T>(decode(*member)) : std::nullopt;
}

Level level(const Node& node) {
    const Node partNode = node.required("part");
    const auto part = HeadphoneBattery::partFromRawValue(text(partNode));
    // Fails on the part's node and not on the level's, so that the path ends in "part".
    if (!part) partNode.fail(BatteryCacheError::Kind::dataCorrupted, "Cannot initialize Part from invalid String value " + text(partNode));
    return Level{*part, integer(node.required("percentage"))};
}

Reading reading(const Node& node) {
    Reading result{text(node.required("name")),
                   optionalMember<std::int64_t>(node, "appleProductID", integer),
                   optionalMember<std::string>(node, "groupIdentifier", text),
                   optionalMember<std::int64_t>(node, "vendorID", integer),
                   optionalMember<std::int64_t>(node, "productID", integer),
                   {}};
    node.required("levels").forEachElement([&](const Node& element) { result.levels.push_back(level(element)); });
    return result;
}

Identity identity(const Node& node) {
    const auto group = node.member("group");
    const auto accessory = node.member("accessory");
    if (group.has_value() == accessory.has_value()) {
        node.fail(BatteryCacheError::Kind::typeMismatch, "Invalid number of keys found, expected one.");
    }
    if (group) return Identity::group(text(group->required("_0")));
    return Identity::accessory(text(accessory->required("name")), optionalMember<std::int64_t>(*accessory, "vendorID", integer),
                               optionalMember<std::int64_t>(*accessory, "productID", integer));
}

BatterySample sample(const Node& node) {
    BatterySample result{reading(node.required("reading")), date(node.required("successfulAt")),
                         boolean(node.required("isStale")), std::nullopt, std::nullopt, std::nullopt};
    if (const auto device = node.member("device")) {
        result.device = HeadphoneBatteryDisplay::Device::Identity{
            text(device->required("key")), optionalMember<std::string>(*device, "localIdentifier", text)};
    }
    result.linkedByFallback = optionalMember<bool>(node, "linkedByFallback", boolean);
    result.isLegacy = optionalMember<bool>(node, "isLegacy", boolean);
    return result;
}

BatteryCache cache(const Node& root) {
    BatteryCache result{date(root.required("checkedAt")), {}};
    const Node samples = root.required("samples");
    const auto& elements = samples.as<Plist::Array>("an array");
    // Identities and samples alternate in one flat array, so an odd count means an identity
    // without its sample; unchecked, that last identity would be dropped in silence.
    if (elements.size() % 2 != 0) {
        samples.fail(BatteryCacheError::Kind::dataCorrupted, "Expected an even number of elements (identity, sample).");
    }
    // Holds an identity until the next element brings its sample. Of four elements, 0 and 2 are
    // read as identities, 1 and 3 as samples.
    std::optional<Identity> pending;
    samples.forEachElement([&](const Node& element) {
        if (!pending) {
            pending = identity(element);
        } else {
            // When an identity is repeated, its last sample wins.
            result.samples.insert_or_assign(std::move(*pending), sample(element));
            // Moving out of the optional leaves it engaged, so without the reset the next identity
            // would be read as a sample.
            pending.reset();
        }
    });
    return result;
}

// The legacy layout is one plain list of readings that share a single time and stale flag, with no
// identities stored.
LegacyBatterySample legacySample(const Node& root) {
    LegacyBatterySample result{date(root.required("checkedAt")), {}, optionalMember<Date>(root, "successfulAt", date),
                               optionalMember<bool>(root, "stale", boolean)};
    root.required("readings").forEachElement([&](const Node& element) { result.readings.push_back(reading(element)); });
    return result;
}

// Bytes that are no property list fail with an empty path; a tree of the wrong shape fails with
// the path of the node at fault. Exceptions other than DecodingFailure pass through.
template <class T, class Decode>
std::expected<T, BatteryCacheError> decodeWith(const Bytes& bytes, Decode decode) {
    const auto root = BinaryPropertyList::decode(bytes);
    if (!root) return std::unexpected(BatteryCacheError{BatteryCacheError::Kind::notPropertyList, "", root.error().message});
    try {
        return decode(Node(*root, ""));
    } catch (const DecodingFailure& failure) {
        return std::unexpected(failure.error());
    }
}

}  // namespace

std::expected<Bytes, BatteryCacheError> encodeBatteryCache(const BatteryCache& cache) {
    Plist::Array samples;
    for (const auto& [identity, sample] : cache.samples) {
        // The identity must come directly before its sample, since the reader pairs elements by
        // position alone.
        samples.push_back(identityValue(identity));
        samples.push_back(sampleValue(sample));
    }
    const Plist::Value root = Plist::Dictionary{{"checkedAt", cache.checkedAt}, {"samples", std::move(samples)}};
    auto bytes = Plist::encode(root);
    if (!bytes) return std::unexpected(BatteryCacheError{BatteryCacheError::Kind::unencodable, "", bytes.error().message});
    return std::move(*bytes);
}

std::expected<BatteryCache, BatteryCacheError> decodeBatteryCache(const Bytes& bytes) {
    return decodeWith<BatteryCache>(bytes, cache);
}

std::expected<LegacyBatterySample, BatteryCacheError> decodeLegacyBatterySample(const Bytes& bytes) {
    return decodeWith<LegacyBatterySample>(bytes, legacySample);
}

// Keeps a reading only when no other reading with levels has the same identity. Of three such
// readings, two of them sharing an identity, just the third remains. Readings without levels are
// left out before counting, so they cannot make another one ambiguous.
std::map<Identity, Reading> uniqueReadings(const std::vector<Reading>& readings) {
    // The pointers lead into `readings`, which stays unchanged while they are in use.
    std::map<Identity, std::vector<const Reading*>> grouped;
    for (const Reading& reading : readings) {
        if (!reading.levels.empty()) grouped[HeadphoneBattery::identity(reading)].push_back(&reading);
    }
    std::map<Identity, Reading> unique;
    for (const auto& [identity, members] : grouped) {
        if (members.size() == 1) unique.emplace(identity, *members.front());
    }
    return unique;
}

// Tries the current layout first, then the legacy one. Bytes that fit neither give a default
// result, and the errors of both attempts are dropped.
LoadedBatteryCache loadBatteryCache(const Bytes& stored) {
    if (auto current = decodeBatteryCache(stored)) return LoadedBatteryCache{current->checkedAt, std::move(current->samples)};
    const auto legacy = decodeLegacyBatterySample(stored);
    if (!legacy) return {};
    LoadedBatteryCache loaded{legacy->checkedAt, {}};
    for (auto& [identity, reading] : uniqueReadings(legacy->readings)) {
        // The values shared by the legacy list are copied into each sample: without a successful
        // time the time of the check is used, and without a stale flag the sample counts as not
        // stale.
        loaded.samples.emplace(identity, BatterySample{std::move(reading), legacy->successfulAt.value_or(legacy->checkedAt),
                                                       legacy->stale.value_or(false), std::nullopt, std::nullopt, true});
    }
    return loaded;
}

}  // namespace hushtally

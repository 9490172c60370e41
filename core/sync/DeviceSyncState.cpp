#include "sync/DeviceSyncState.h"

#include "base/Text.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace hushtally {
namespace {

// A value found in place before the user changed anything loses against every real edit.
constexpr Date baselineDate = Date::fromUnixSeconds(0);
// The step by which a write follows the latest entry it has seen.
constexpr double writeSpacing = 0.001;

}  // namespace

void DeviceSyncState::set(DeviceSyncEntry::Field field, std::string_view key, std::optional<Bytes> payload,
                          bool baseline, Date after, const DeviceSyncClock& clock) {
    std::string id = DeviceSyncEntry::id(field, key);
    if (const auto stored = entries.find(id); stored != entries.end()) {
        // An unchanged payload is no edit, whatever the caller says about dates or baselines.
        if (stored->second.payload == payload || baseline) {
            return;
        }
    }
    const Date base = later(entries.latestModified(), after);
    const Date modified = baseline ? baselineDate : later(clock.now(), base + writeSpacing);
    entries.insert_or_assign(std::move(id), DeviceSyncEntry{field, Text::canonical(key), modified,
                                                            clock.randomUUID().uuidString(), std::move(payload)});
}

bool DeviceSyncState::merge(const DeviceSyncEntry& entry) {
    std::string id = entry.id();
    if (const auto stored = entries.find(id); stored != entries.end() && !entry.isNewer(stored->second)) {
        return false;
    }
    // A peer may have written the key in another canonically equivalent form; the journal holds the
    // composed one, as under its id.
    if (Text::isCanonical(entry.key)) {
        entries.insert_or_assign(std::move(id), entry);
    } else {
        DeviceSyncEntry composed = entry;
        composed.key = Text::canonical(entry.key);
        entries.insert_or_assign(std::move(id), std::move(composed));
    }
    return true;
}

bool DeviceSyncState::holdsExactly(std::span<const DeviceSyncEntry> incoming) const {
    if (schemaVersion != DeviceSyncState{}.schemaVersion || incoming.size() != entries.size()) return false;
    std::vector<const DeviceSyncEntry*> matched;
    matched.reserve(incoming.size());
    // One id text for all lookups, and each looked up first right after the previous one: entries
    // written in id order (a first upload) come back in that order.
    std::string id;
    auto held = entries.end();
    // Matches that each follow the previous one in the map ascend, so none is matched twice.
    bool ascending = true;
    for (const auto& entry : incoming) {
        id.assign(DeviceSyncEntry::rawValue(entry.field)).append(":").append(entry.key);
        const bool first = held == entries.end();
        if (first || ++held == entries.end() || held->first != id) {
            held = entries.find(id);
            ascending = ascending && first;
        }
        if (held == entries.end() || held->second != entry) return false;
        matched.push_back(&held->second);
    }
    if (ascending) return true;
    // As many entries as held: only an id given twice leaves a held entry unmatched.
    std::ranges::sort(matched);
    return std::ranges::adjacent_find(matched) == matched.end();
}

std::ranges::subrange<DeviceSyncState::Entries::const_iterator> DeviceSyncState::fieldStretch(
    DeviceSyncEntry::Field field) const {
    std::string first = std::string(DeviceSyncEntry::rawValue(field)) + ':';
    std::string pastLast = first;
    pastLast.back() = ';';  // the character after ':'
    return {entries.lower_bound(first), entries.lower_bound(pastLast)};
}

bool DeviceSyncState::sameFieldEntries(const DeviceSyncState& other, DeviceSyncEntry::Field field) const {
    const auto mine = fieldStretch(field);
    const auto theirs = other.fieldStretch(field);
    // Equal stretches are equal after leaving out misfiled entries too; only unequal ones need a look
    // at which entries each field really sees.
    return Entries::equalStretches(mine.begin(), mine.end(), theirs.begin(), theirs.end()) ||
           std::ranges::equal(fieldEntries(field), other.fieldEntries(field));
}

std::map<std::string, std::string> DeviceSyncState::resolvedMergeKeys(const std::map<std::string, std::string>& merges) {
    // Every key on one walk resolves to where the walk ends, so each key is walked once however
    // long the chains are. Keys point into `merges`.
    std::unordered_map<std::string_view, const std::string*> resolvedByKey;
    for (const auto& [source, target] : merges) {
        std::vector<const std::string*> walk;
        std::unordered_map<std::string_view, std::size_t> positionInWalk;
        const std::string* current = &source;
        const std::string* resolved = nullptr;
        while (resolved == nullptr) {
            if (const auto known = resolvedByKey.find(*current); known != resolvedByKey.end()) {
                resolved = known->second;
            } else if (const auto step = merges.find(*current); step == merges.end()) {
                resolved = current;
            } else if (const auto seen = positionInWalk.find(*current); seen != positionInWalk.end()) {
                const auto cycle = walk.begin() + static_cast<std::ptrdiff_t>(seen->second);
                resolved = *std::min_element(cycle, walk.end(), [](const auto* a, const auto* b) { return *a < *b; });
            } else {
                positionInWalk.emplace(*current, walk.size());
                walk.push_back(current);
                current = &step->second;
            }
        }
        for (const auto* key : walk) {
            resolvedByKey.emplace(*key, resolved);
        }
    }
    std::map<std::string, std::string> result;
    for (const auto& [source, target] : merges) {
        const std::string& resolved = *resolvedByKey.at(source);
        if (resolved != source) {
            result.emplace(source, resolved);
        }
    }
    return result;
}

namespace Json {

Value Coder<DeviceSyncState>::encode(const DeviceSyncState& state, const CodingPath& path) {
    return ObjectWriter(path).field("schemaVersion", state.schemaVersion).field("entries", state.entries).take();
}

DeviceSyncState Coder<DeviceSyncState>::decode(const Reader& reader) {
    return DeviceSyncState{
        reader.required<int>("schemaVersion"),
        hushtally::Text::withCanonicalKeys(reader.required<DeviceSyncState::Entries>("entries")),
    };
}

}  // namespace Json
}  // namespace hushtally

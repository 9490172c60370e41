/*
 * Reads the journal's remote entries and derives from them which headphones the synced devices
 * know, what model and name these have, and which cloud key belongs to a local headphone. Merges
 * are decoded and resolved first; the key set is built from them together with the list and the
 * removals; cloudKeyCandidates narrows that set by model family, and cloudKey picks from the
 * result. The journal is not changed and nothing is cached, so a call rereads the entries unless
 * the caller passes the key set in.
 */
#include "store/SyncedHeadphones.h"

#include "base/Text.h"
#include "sync/DeviceSyncState.h"

namespace hushtally {

namespace Json {
template <>
struct Coder<journal::SyncedMerge> {
    static journal::SyncedMerge decode(const Reader& reader) {
        reader.expectObject();
        return {hushtally::Text::canonical(reader.required<std::string>("key")), reader.optional<HeadphoneDevice>("info")};
    }
};
}  // namespace Json

namespace journal {
namespace {

const DeviceSyncEntry* remoteEntry(const HeadphoneJournal& journal, Field field, std::string_view key) {
    const auto entry = journal.remote.entries.find(DeviceSyncEntry::id(field, key));
    return entry == journal.remote.entries.end() ? nullptr : &entry->second;
}

template <class T>
std::optional<T> remotePayload(const HeadphoneJournal& journal, Field field, std::string_view key) {
    const auto* entry = remoteEntry(journal, field, key);
    // A missing entry and a payload that does not decode both come back as nullopt, so callers go
    // on to their next source in either case.
    return entry ? decodePayload<T>(entry->payload) : std::nullopt;
}

std::set<std::string> unlistedSyncedKeys(const HeadphoneJournal& journal,
                                         const std::map<std::string, std::string>& merges) {
    std::set<std::string> keys;
    for (const auto field : headphoneSettingFields()) {
        for (const auto& [id, entry] : journal.remote.fieldEntries(field)) {
            if (entry.payload) keys.insert(entry.key);
        }
    }
    const auto* orderEntry = remoteEntry(journal, Field::order, "all");
    if (auto order = orderEntry ? decodeKeyList(orderEntry->payload) : std::nullopt) {
        keys.insert(order->begin(), order->end());
    }
    // The survivor goes in even when no setting is stored under it. With settings only under A and
    // a merge A→B, the set holds A and B; syncedHeadphoneKeys then erases A, and without this line
    // the headphone would vanish.
    for (const auto& [merged, survivor] : merges) keys.insert(survivor);
    return keys;
}

}  // namespace

std::map<std::string, SyncedMerge> syncedMerges(const HeadphoneJournal& journal) {
    std::map<std::string, SyncedMerge> merges;
    for (const auto& [id, entry] : journal.remote.fieldEntries(Field::merge)) {
        if (!entry.payload) continue;
        if (auto merge = decodePayload<SyncedMerge>(entry.payload)) merges.emplace(entry.key, std::move(*merge));
    }
    return merges;
}

std::map<std::string, std::string> resolvedMerges(const HeadphoneJournal& journal) {
    std::map<std::string, std::string> targets;
    for (auto& [merged, merge] : syncedMerges(journal)) targets.emplace(merged, std::move(merge.key));
    return DeviceSyncState::resolvedMergeKeys(targets);
}

std::optional<SyncedHeadphoneList> syncedHeadphoneList(const HeadphoneJournal& journal) {
    return remotePayload<SyncedHeadphoneList>(journal, Field::headphoneList, SyncedHeadphoneList::itemKey);
}

std::set<std::string> syncedHeadphoneKeys(const HeadphoneJournal& journal) {
    const auto merges = resolvedMerges(journal);
    std::set<std::string> keys;
    if (const auto list = syncedHeadphoneList(journal)) {
        for (const auto& headphone : list->headphones) keys.insert(headphone.key);
    } else {
        keys = unlistedSyncedKeys(journal, merges);
    }
    // Keys are taken out after either source has filled the set, so a removal or merge wins over
    // the list: with A, B and C listed, A merged into B and C removed, B is left if it passes
    // isHeadphoneKey.
    for (const auto& removed : removedEntryKeysWithFlag(journal, true)) keys.erase(removed);
    for (const auto& [merged, survivor] : merges) keys.erase(merged);
    std::erase_if(keys, [](const std::string& key) { return !isHeadphoneKey(key); });
    return keys;
}

std::optional<SyncedHeadphoneModel> syncedModel(std::string_view key, const HeadphoneJournal& journal,
                                                std::optional<std::string_view> listModel) {
    // The entry stored for this key outranks the model read from the key's own text, and the list
    // comes last; an unreadable entry does not stop the search.
    if (auto model = remotePayload<SyncedHeadphoneModel>(journal, Field::headphoneModel, key)) return model;
    if (auto model = SyncedHeadphoneModels::forDeviceKey(key)) return model;
    if (listModel) return SyncedHeadphoneModels::forDeviceKey(*listModel);
    return std::nullopt;
}

std::map<std::string, SyncedHeadphoneList::Headphone> listedHeadphones(const SyncedHeadphoneList& list) {
    std::map<std::string, SyncedHeadphoneList::Headphone> listed;
    for (const auto& headphone : list.headphones) listed.emplace(headphone.key, headphone);
    return listed;
}

std::vector<std::string> cloudKeyCandidates(const PreviewHeadphone& headphone, const HeadphoneJournal& journal) {
    return cloudKeyCandidates(headphone, journal, syncedHeadphoneKeys(journal));
}

std::vector<std::string> cloudKeyCandidates(const PreviewHeadphone& headphone, const HeadphoneJournal& journal,
                                            const std::set<std::string>& syncedKeys) {
    const auto family = SyncedHeadphoneModels::fromRawValue(headphone.modelName);
    // Two empty optionals compare equal, so without this return an unknown family would match
    // every synced key whose model is unknown in the comparison below.
    if (!family) return {};
    const auto list = syncedHeadphoneList(journal);
    const auto listed = list ? listedHeadphones(*list) : std::map<std::string, SyncedHeadphoneList::Headphone>{};
    std::vector<std::string> candidates;
    // The set is already in byte order.
    for (const auto& key : syncedKeys) {
        const auto entry = listed.find(key);
        const auto listModel =
            entry == listed.end() ? std::nullopt : std::optional<std::string_view>(entry->second.model);
        if (syncedModel(key, journal, listModel) == family) candidates.push_back(key);
    }
    return candidates;
}

std::optional<std::string> cloudKey(const PreviewHeadphone& headphone, const HeadphoneJournal& journal) {
    if (headphone.cloudKey) return headphone.cloudKey;
    // The overload repeats both checks, but here they come before syncedHeadphoneKeys and so spare
    // reading the remote entries when the answer does not need them.
    if (headphone.id.starts_with("mac-output:")) return std::nullopt;
    return cloudKey(headphone, journal, syncedHeadphoneKeys(journal));
}

std::optional<std::string> cloudKey(const PreviewHeadphone& headphone, const HeadphoneJournal& journal,
                                    const std::set<std::string>& syncedKeys) {
    if (headphone.cloudKey) return headphone.cloudKey;
    if (headphone.id.starts_with("mac-output:")) return std::nullopt;
    const auto candidates = cloudKeyCandidates(headphone, journal, syncedKeys);
    if (const auto link = journal.links.find(headphone.id); link != journal.links.end()) {
        // Once a link exists it decides alone: a link to A with B as the sole candidate gives
        // none, though B would be chosen if there were no link.
        if (std::ranges::find(candidates, link->second) != candidates.end()) return link->second;
        return std::nullopt;
    }
    // Several candidates of one family cannot be told apart here, so no key is given rather than a
    // guess.
    if (candidates.size() == 1) return candidates.front();
    return std::nullopt;
}

std::optional<std::string> syncedName(const HeadphoneJournal& journal, std::string_view key) {
    return presentableName(remotePayload<std::string>(journal, Field::name, key));
}

std::set<std::string> removedEntryKeysWithFlag(const HeadphoneJournal& journal, bool removed) {
    return keysMatchingRemovedFlag(removedEntryKeys(journal), journal, removed);
}

}  // namespace journal
}  // namespace hushtally

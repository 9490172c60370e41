/*
 * Turns journal entries into what the interface shows: the list of synced headphones, cloud
 * titles, moods and the details of removed headphones. For each key, several partial sources are
 * asked in a fixed order, among them synced names, the synced list, known devices, merge
 * information and the key's own catalog identity, and the first usable answer wins.
 * syncedHeadphones first settles which keys are visible, then their order, and then builds each
 * one through makeSyncedHeadphone. Nothing here changes the journal.
 */
#include "store/SyncedHeadphonePresentation.h"

#include "models/AirPodsMax.h"
#include "models/DeviceLabels.h"
#include "models/MacOutputPatch.h"
#include "platform/L10n.h"
#include "records/DeviceCatalog.h"
#include "store/Removals.h"
#include "store/SyncedHeadphones.h"

#include <algorithm>

namespace hushtally::journal {
namespace {

using Listed = std::map<std::string, SyncedHeadphoneList::Headphone>;

// Gives a pointer into the map, or null when the key is absent. It is valid only while the map
// lives, so the map must not be a temporary.
template <class T>
const T* find(const std::map<std::string, T, std::less<>>& map, std::string_view key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

template <class T>
const T* find(const std::map<std::string, T>& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

// The view borrows the string, so the optional passed in must outlive every use of the result.
std::optional<std::string_view> view(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

std::optional<std::string> localizedModelName(const std::optional<std::string>& model,
                                              const std::optional<std::string>& manufacturer) {
    const auto name = DeviceCatalog::localizedModelName(view(model), view(manufacturer));
    return name ? std::optional(name->toStdString()) : std::nullopt;
}

// Candidates are tried from left to right, and the first one presentableName accepts is kept. Once
// one is found the later ones are not tested, so argument order is priority.
template <class... Candidates>
std::optional<std::string> firstPresentable(const Candidates&... candidates) {
    std::optional<std::string> found;
    ((found = found ? found : presentableName(candidates)), ...);
    return found;
}

// What is at hand when one synced key is turned into a headphone.
struct SyncedContext {
    // The journal, record keys and known devices are borrowed from the caller, while the two maps
    // below are owned. The context must therefore not outlive the call that builds it.
    const HeadphoneJournal& journal;
    const std::set<std::string>& recordKeys;
    const KnownDevices& known;
    // Empty when the journal has no list, so lookups then simply find nothing.
    Listed listed;
    std::map<std::string, HeadphoneDevice> mergeInfo;
};

// The pieces a headphone's model comes from: the key's own identity, else what the merge, the list
// or a known device says.
struct ModelSource {
    std::optional<std::string> manufacturer;
    // Stays empty when no source knows a model; callers then fall back to the key or the model
    // name.
    std::optional<std::string> modelText;
};

std::optional<std::string> optionalText(const std::string* text) {
    return text ? std::optional(*text) : std::nullopt;
}

// Tries a recognised synced model first, then a localized catalog name, and last the raw texts.
// The result is empty if none of them is presentable.
std::optional<std::string> syncedModelName(const std::string& key, const SyncedContext& context,
                                           const ModelSource& source, const SyncedHeadphoneList::Headphone* listed,
                                           const PhoneHistorySnapshot::Device* known) {
    const auto listModel = listed ? std::optional<std::string_view>(listed->model) : std::nullopt;
    if (auto model = syncedModel(key, context.journal, listModel)) {
        return std::string(SyncedHeadphoneModels::rawValue(*model));
    }
    // Without a model text the key itself is looked up, since a key can be something the catalog
    // knows.
    if (auto name = localizedModelName(source.modelText ? source.modelText : std::optional(key), source.manufacturer)) {
        return name;
    }
    return firstPresentable(optionalText(listed ? &listed->model : nullptr), optionalText(known ? &known->model : nullptr),
                            source.modelText);
}

// Gathers all that is known about one key and fills the gaps with defaults. The result is empty
// for a key about which nothing at all is known, and the caller leaves that key out.
std::optional<PreviewHeadphone> makeSyncedHeadphone(const std::string& key, const SyncedContext& context) {
    const auto* listed = find(context.listed, key);
    const auto* known = find(context.known, key);
    const auto* info = find(context.mergeInfo, key);
    const auto identity = DeviceCatalog::identity(key);

    ModelSource source;
    // An identity read from the key settles both maker and model, so differing text from a merge
    // or a device is not mixed in.
    if (identity) {
        source = {identity->manufacturer, identity->model};
    } else {
        // The manufacturer comes from the merge information alone, even when the model text below
        // is taken from the list or a known device.
        source.manufacturer = info ? info->manufacturer : std::nullopt;
        if (info && info->model) source.modelText = info->model;
        else if (listed) source.modelText = listed->model;
        else if (known) source.modelText = known->model;
    }
    auto modelName = syncedModelName(key, context, source, listed, known);
    const auto removedName = context.journal.removedHeadphoneNames
                                 ? optionalText(find(*context.journal.removedHeadphoneNames, key))
                                 : std::nullopt;
    // The synced name wins, then the list, a known device, the merge information and finally the
    // name kept at removal.
    const auto name = firstPresentable(syncedName(context.journal, key), optionalText(listed ? &listed->name : nullptr),
                                       optionalText(known ? &known->name : nullptr),
                                       optionalText(info ? &info->name : nullptr), removedName);
    // One sign is enough to show the key: a key with listening records but no name or model still
    // appears, under a fallback model name.
    if (!listed && !context.recordKeys.contains(key) && !modelName && !name) return std::nullopt;
    // This runs after the check above on purpose. Filled in earlier, the fallback would make every
    // key look known.
    if (!modelName) {
        modelName = presentableName(identity ? identity->model : key);
        if (!modelName) modelName = name ? *name : L10n::string("未知耳机").toStdString();
    }

    const auto& samples = PreviewHeadphone::samples();
    // Samples are matched by exact model name, so this must follow the final choice of modelName.
    const auto sample = std::ranges::find(samples, *modelName, &PreviewHeadphone::modelName);
    const bool hasSample = sample != samples.end();
    // The raw model text is tried before the shown name when detecting palette and artwork,
    // because the shown name may be localized.
    const std::string productText = source.modelText.value_or(*modelName);
    const auto manufacturer = view(source.manufacturer);
    auto palette = AirPodsMaxPalettes::detect(productText, manufacturer);
    if (!palette) palette = AirPodsMaxPalettes::detect(*modelName, manufacturer);

    // Stays empty when neither a sample nor either text yields an asset.
    std::string artwork;
    if (hasSample) {
        artwork = sample->defaultArtwork;
    } else if (auto asset = AirPodsMaxPalettes::artworkAsset(productText, manufacturer, std::nullopt)) {
        artwork = *asset;
    } else if (auto named = AirPodsMaxPalettes::artworkAsset(*modelName, manufacturer, std::nullopt)) {
        artwork = *named;
    }
    std::optional<AirPodsMaxColor> color;
    // A sample without a default colour still gets the palette's colour, if a palette was
    // detected.
    if (hasSample && sample->defaultColor) color = sample->defaultColor;
    else if (palette) color = AirPodsMaxPalettes::defaultColor(*palette);

    HeadphoneDevice battery;
    // This order differs from that of the shown name: the merge information comes first and a
    // synced name is not considered. The chosen name goes into the preferences below instead.
    battery.name = info ? info->name : known ? known->name : listed ? listed->name : *modelName;
    battery.manufacturer = source.manufacturer;
    battery.model = source.modelText;
    battery.localIdentifier = info ? info->localIdentifier : std::nullopt;

    HeadphonePreferences preferences;
    preferences.displayName = name;
    return PreviewHeadphone{key,   *modelName, artwork, hasSample ? sample->defaultTone : AuraTone::blue,
                            color, key,        battery, preferences};
}

// Merge information by the merge's own target (not its resolved survivor); of two merges into one key
// the one with the smaller merged key wins.
std::map<std::string, HeadphoneDevice> mergeInformation(const HeadphoneJournal& journal) {
    std::map<std::string, HeadphoneDevice> information;
    for (const auto& [merged, merge] : syncedMerges(journal)) {
        if (merge.info) information.emplace(merge.key, *merge.info);
    }
    return information;
}

// Gives a preferred order, not a filter: it may repeat keys or hold some that are not shown, and
// the caller sorts that out. An order entry that does not decode counts as no order.
std::vector<std::string> orderedKeys(const HeadphoneJournal& journal, const std::optional<SyncedHeadphoneList>& list) {
    std::vector<std::string> keys;
    if (list) {
        for (const auto& headphone : list->headphones) keys.push_back(headphone.key);
        return keys;
    }
    const auto order = journal.remote.entries.find(DeviceSyncEntry::id(Field::order, "all"));
    if (order == journal.remote.entries.end()) return keys;
    return decodeKeyList(order->second.payload).value_or(keys);
}

}  // namespace

std::vector<PreviewHeadphone> syncedHeadphones(const HeadphoneJournal& journal,
                                               const std::map<std::string, std::string>& merges,
                                               const std::set<std::string>& recordKeys, const KnownDevices& known) {
    const auto list = syncedHeadphoneList(journal);
    auto working = syncedHeadphoneKeys(journal);
    if (list) {
        // With a list, a key whose removal was taken back returns only if it has records or a
        // known device. Without a list every known device is taken in.
        for (const auto& restored : removedEntryKeysWithFlag(journal, false)) {
            if (recordKeys.contains(restored) || known.contains(restored)) working.insert(restored);
        }
    } else {
        for (const auto& [key, device] : known) working.insert(key);
    }
    // Removed and merged keys are erased after all additions, so neither a known device nor a
    // restored key can bring them back.
    for (const auto& removed : removedEntryKeysWithFlag(journal, true)) working.erase(removed);
    for (const auto& [merged, survivor] : merges) working.erase(merged);

    const SyncedContext context{journal, recordKeys, known, list ? listedHeadphones(*list) : Listed{},
                                mergeInformation(journal)};
    auto visiting = orderedKeys(journal, list);
    // The remaining keys follow in key order, so a headphone missing from the preferred order is
    // still visited.
    visiting.insert(visiting.end(), working.begin(), working.end());
    std::vector<PreviewHeadphone> headphones;
    for (const auto& key : visiting) {
        // The erase both filters and removes repeats. With the order b, a, b and the working keys
        // a, b, c, the result is b, a, c.
        if (working.erase(key) == 0) continue;
        if (auto headphone = makeSyncedHeadphone(key, context)) headphones.push_back(std::move(*headphone));
    }
    return headphones;
}

// The index counts from zero: index 0 with the synced name "Desk" gives "1. Desk", followed by a
// dot and the model if the key has a catalog identity.
std::string cloudHeadphoneTitle(const HeadphoneJournal& journal, std::string_view key, std::string_view fallbackName,
                                std::int64_t index) {
    const auto name = syncedName(journal, key);
    std::string title = std::to_string(index + 1) + ". " + (name ? *name : std::string(fallbackName));
    if (const auto identity = DeviceCatalog::identity(key)) title += " \u00B7 " + identity->model;
    return title;
}

std::map<std::string, ListeningMood> syncedMoods(const HeadphoneJournal& journal) {
    std::map<std::string, ListeningMood> moods;
    // Reads the cloud part alone, so a mood still pending does not show here. Entries with no
    // payload, an undecodable one or an unknown emoji are skipped.
    for (const auto& [id, entry] : journal.remote.fieldEntries(Field::mood)) {
        if (!entry.payload) continue;
        const auto emoji = decodePayload<std::string>(entry.payload);
        if (!emoji) continue;
        if (const auto mood = ListeningMoods::fromRawValue(*emoji)) moods[entry.key] = *mood;
    }
    return moods;
}

namespace {

// Per removed key, the latest synced record of this headphone from another computer.
std::map<std::string, MacOutputPatch> latestRemovedPatches(const HeadphoneJournal& journal,
                                                           const std::set<std::string>& removed) {
    std::map<std::string, MacOutputPatch> latest;
    for (const auto& [id, entry] : journal.remote.fieldEntries(Field::macOutput)) {
        if (!entry.payload) continue;
        const auto patch = decodePayload<MacOutputPatch>(entry.payload);
        // A patch that gives no device information cannot be tied to a removed key, so it is
        // passed over.
        const auto device = patch ? patch->deviceInfo() : std::nullopt;
        if (!device) continue;
        const std::string key = device->id();
        if (!removed.contains(key)) continue;
        const auto held = latest.find(key);
        // At equal ends the entry visited later replaces the held one; otherwise the later end
        // wins.
        if (held == latest.end()) latest.emplace(key, *patch);
        else if (patch->end >= held->second.end) held->second = *patch;
    }
    return latest;
}

// Every candidate is computed before the call, and the first that survives normalization is
// returned. Order is therefore priority, not a saving of work.
std::optional<std::string> firstNormalizedName(std::initializer_list<std::optional<std::string>> candidates) {
    for (const auto& candidate : candidates) {
        if (auto name = RemovedDeviceDetails::normalizedName(view(candidate))) return name;
    }
    return std::nullopt;
}

}  // namespace

// Local removals are written first and synced ones second, so a key found in both ends up with the
// synced details.
std::map<std::string, RemovedDeviceDetails> removedHeadphones(const HeadphoneJournal& journal,
                                                              const std::map<std::string, std::string>& merges) {
    std::map<std::string, RemovedDeviceDetails> result;
    if (journal.removedHeadphones) {
        for (const auto& [key, name] : *journal.removedHeadphones) {
            // The stored name is all a local removal has, so it serves as the source of both the
            // shown name and the model code.
            auto shown = RemovedDeviceDetails::normalizedName(name);
            result[key] = RemovedDeviceDetails{shown ? *shown : L10n::string("未知设备").toStdString(),
                                               RemovedDeviceDetails::normalizedModelCode(name)};
        }
    }
    const auto synced = syncedRemovedKeys(journal, merges);
    // With no synced removals the local result is complete, and the list and the patches need not
    // be decoded.
    if (synced.empty()) return result;

    const auto list = syncedHeadphoneList(journal);
    const auto listed = list ? listedHeadphones(*list) : Listed{};
    const auto patches = latestRemovedPatches(journal, synced);
    for (const auto& key : synced) {
        const auto identity = DeviceCatalog::identity(key);
        const auto detailsEntry = effectiveEntry(journal, Field::removedDeviceDetails, key);
        const auto details = detailsEntry ? decodePayload<RemovedDeviceDetails>(detailsEntry->payload) : std::nullopt;
        const auto* listedHeadphone = find(listed, key);
        const auto* patch = find(patches, key);
        // Points into patches, which therefore has to stay alive and unchanged through the loop.
        const auto* recorded = patch && patch->headphone ? &*patch->headphone : nullptr;

        const auto manufacturer = identity ? std::optional(identity->manufacturer) : std::nullopt;
        std::optional<std::string> model;
        // The list outranks the model recorded by another computer, which outranks the identity
        // read from the key.
        if (listedHeadphone) model = listedHeadphone->model;
        else if (recorded && recorded->model) model = recorded->model;
        else if (identity) model = identity->model;

        const auto modelTitle = localizedModelName(model, manufacturer);
        std::optional<std::string> modelCode;
        // A model code is given only where no localized title exists. The code stored at removal
        // comes first, then one drawn from the model, or from the key when there is no model.
        if (!modelTitle) {
            modelCode = RemovedDeviceDetails::normalizedModelCode(details ? view(details->modelCode) : std::nullopt);
            if (!modelCode) modelCode = RemovedDeviceDetails::normalizedModelCode(model ? *model : key);
        }
        const auto nameEntry = effectiveEntry(journal, Field::name, key);
        const auto removedName = journal.removedHeadphoneNames
                                     ? optionalText(find(*journal.removedHeadphoneNames, key))
                                     : std::nullopt;
        // The key comes last, so the generic words below are reached only when normalization
        // rejects even that.
        auto name = firstNormalizedName({nameEntry ? decodePayload<std::string>(nameEntry->payload) : std::nullopt,
                                         details ? std::optional(details->name) : std::nullopt,
                                         optionalText(listedHeadphone ? &listedHeadphone->name : nullptr),
                                         removedName, optionalText(recorded ? &recorded->name : nullptr),
                                         modelTitle, model, key});
        // With a model code the generic word is "headphones"; without one, "unknown device".
        if (!name) name = (modelCode ? L10n::string("耳机") : L10n::string("未知设备")).toStdString();
        result[key] = RemovedDeviceDetails{*name, modelCode};
    }
    return result;
}

}  // namespace hushtally::journal

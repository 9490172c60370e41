/*
 * Matches a device to the battery reading that belongs to it and words battery levels in the
 * user's language. matchReading reduces the device to comparison keys with keysOf, has
 * sortCandidates sort the readings into lists by kind of evidence, and lets the strongest list
 * that is not empty decide. When that list stays ambiguous it gives no match instead of guessing.
 * The rest covers display texts, style names and the JSON form of a device identity.
 */
#include "monitoring/HeadphoneBatteryDisplay.h"

#include "base/Text.h"
#include "models/DeviceLabels.h"
#include "models/NameFolding.h"
#include "platform/L10n.h"
#include "records/DeviceCatalog.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace hushtally::HeadphoneBatteryDisplay {
namespace {

using HeadphoneBattery::Reading;

QString percentText(std::int64_t percentage) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createPercentInstance(L10n::formattingLocale(), status));
    // If ICU cannot supply a formatter, the plain number with a percent sign is shown.
    if (U_FAILURE(status) || !format) return QString::number(percentage) + u'%';
    format->setMaximumFractionDigits(0);
    icu::UnicodeString text;
    // A percent formatter multiplies by 100 itself, so 75 is passed as 0.75.
    format->format(static_cast<double>(percentage) / 100.0, text);
    // Both string types hold UTF-16, so the units are copied as they are. The length is passed
    // because the ICU buffer need not end in a null.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The catalog's AirPods name for a model code, in the user's language.
std::optional<std::string> modelTitle(const std::optional<std::string>& model,
                                      const std::optional<std::string>& manufacturer) {
    const auto name = DeviceCatalog::localizedModelName(model, manufacturer);
    if (!name) return std::nullopt;
    return name->toStdString();
}

// Gives the model code form that the catalog lookup is called with: lower-case hex padded to at
// least four digits, so 8194 becomes 0x2002.
std::string productCode(std::int64_t productID) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%04llx", static_cast<unsigned long long>(productID));
    return text;
}

// A missing or blank manufacturer counts as Apple, so a device is shut out from Apple readings
// only when it names another maker.
bool isAppleDevice(const Device& device) {
    if (!device.info || !device.info->manufacturer) return true;
    const std::string maker = Text::trimmed(*device.info->manufacturer);
    return maker.empty() || DeviceCatalog::isAppleManufacturer(maker);
}

// What the rules compare a device by.
struct DeviceKeys {
    // Set only from the device's own info, never from modelName. sortCandidates treats it as firm
    // enough to rule readings out.
    std::optional<std::string> infoTitle;
    std::optional<std::string> nameKey;
    std::optional<std::string> compact;
    // Comes from infoTitle when there is one, otherwise from the device's modelName.
    std::optional<std::string> modelKey;
    std::vector<std::string> aliases;
    bool isApple = true;
};

DeviceKeys keysOf(const Device& device) {
    DeviceKeys keys;
    if (device.info) keys.infoTitle = modelTitle(device.info->model, device.info->manufacturer);
    const auto modelTitle = keys.infoTitle ? keys.infoTitle : device.modelName;

    std::optional<std::string> name;
    // With info present only its name is used, even if that is absent. Without info the key serves
    // as the name, unless its prefix marks it as a described key.
    if (device.info) {
        name = device.info->name;
    } else if (!Text::startsWith(device.key, HeadphoneDevice::describedKeyPrefix)) {
        name = device.key;
    }
    if (name) {
        keys.nameKey = HeadphoneBattery::normalizedName(*name);
        keys.compact = NameFolding::productKey(*name);
    }
    if (modelTitle) keys.modelKey = NameFolding::productKey(*modelTitle);
    for (const auto& alias : {device.displayName, modelTitle}) {
        if (!alias) continue;
        // Empty keys must stay out: an unnamed reading may have an empty compact name, and the
        // alias test does not check for that itself.
        if (auto compact = NameFolding::productKey(*alias); !compact.empty()) keys.aliases.push_back(std::move(compact));
    }
    keys.isApple = isAppleDevice(device);
    return keys;
}

// The pointers refer to the caller's candidates and are valid only as long as that vector is alive
// and unchanged. One reading can be in several lists.
struct Lists {
    std::vector<const Reading*> byName;
    std::vector<const Reading*> byCompactName;
    std::vector<const Reading*> byAlias;
    std::vector<const Reading*> byModel;
};

Lists sortCandidates(const DeviceKeys& keys, const std::vector<Reading>& candidates,
                     const std::set<HeadphoneBattery::Identity>& fresh) {
    Lists lists;
    for (const Reading& reading : candidates) {
        std::optional<std::string> productKey;
        if (reading.appleProductID) {
            // A reading with an Apple product id cannot belong to a device of another maker, even
            // if the names agree.
            if (!keys.isApple) continue;
            if (const auto title = modelTitle(productCode(*reading.appleProductID), "Apple")) {
                productKey = NameFolding::productKey(*title);
            }
            // Two known models that differ rule the reading out before names are compared. If
            // either model is unknown, the reading stays in play.
            if (keys.infoTitle && productKey && productKey != keys.modelKey) continue;
        }
        if (keys.nameKey && !keys.nameKey->empty() && HeadphoneBattery::normalizedName(reading.name) == *keys.nameKey) {
            lists.byName.push_back(&reading);
        }
        const std::string readingCompact = NameFolding::productKey(reading.name);
        if (!readingCompact.empty() && keys.compact && readingCompact == *keys.compact) {
            lists.byCompactName.push_back(&reading);
        }
        // A display or model name is weaker evidence than the device's own name, so only fresh
        // readings may match through it.
        if (fresh.contains(HeadphoneBattery::identity(reading)) &&
            std::ranges::find(keys.aliases, readingCompact) != keys.aliases.end()) {
            lists.byAlias.push_back(&reading);
        }
        if (productKey && keys.modelKey && *productKey == *keys.modelKey) lists.byModel.push_back(&reading);
    }
    return lists;
}

}  // namespace

std::string_view rawValue(Style style) { return style == Style::rings ? "rings" : "capsules"; }

std::optional<Style> styleFromRawValue(std::string_view text) {
    for (const Style style : allStyles) {
        if (rawValue(style) == text) return style;
    }
    return std::nullopt;
}

QString title(Style style) { return style == Style::rings ? L10n::string("电量圆环") : L10n::string("电量胶囊"); }

Device::Identity Device::identity() const {
    // Normalising makes a blank local identifier absent and brings UUID spellings together, so
    // equal devices compare equal.
    return Identity{key, HeadphoneBattery::normalizedIdentifier(info ? info->localIdentifier : std::nullopt)};
}

const State& State::empty() {
    // One shared instance that lives until the program ends, so callers may keep the reference.
    static const State state;
    return state;
}

std::optional<QString> levelsText(const std::vector<HeadphoneBattery::Level>& levels, bool stale) {
    if (levels.empty()) return std::nullopt;
    // A lone headset level needs no part label. A lone left or right level keeps it, as the text
    // would otherwise seem to cover both sides.
    const bool headsetAlone = levels.size() == 1 && levels.front().part == HeadphoneBattery::Part::headset;
    QStringList items;
    for (const auto& level : levels) {
        const QString text = L10n::format("电量 %@", percentText(level.percentage));
        items.push_back(headsetAlone ? text : HeadphoneBattery::title(level.part) + u' ' + text);
    }
    const QString joined = items.join(L10n::string("，"));
    return stale ? L10n::format("上次读数，%@", joined) : joined;
}

std::optional<Match> matchReading(const Device& device, const std::vector<Reading>& candidates,
                                  const std::set<HeadphoneBattery::Identity>& freshIdentities) {
    const DeviceKeys keys = keysOf(device);
    const Lists lists = sortCandidates(keys, candidates, freshIdentities);
    std::vector<const Reading*> freshModel;
    std::ranges::copy_if(lists.byModel, std::back_inserter(freshModel), [&](const Reading* reading) {
        return freshIdentities.contains(HeadphoneBattery::identity(*reading));
    });
    // Strongest evidence first. The flag goes into the match: true for the two lists based on the
    // device's name, false for alias and model. Name matches may use readings that are not fresh;
    // the last two may not.
    const std::pair<const std::vector<const Reading*>*, bool> order[] = {
        {&lists.byName, true}, {&lists.byCompactName, true}, {&lists.byAlias, false}, {&freshModel, false}};
    for (const auto& [list, exact] : order) {
        if (list->empty()) continue;
        if (list->size() == 1) return Match{*list->front(), exact};
        // With several readings in the deciding list, only those that also match the model are
        // kept. Two readings of the same name, one of them of the device's model, give that one.
        std::vector<const Reading*> ofModel;
        std::ranges::copy_if(*list, std::back_inserter(ofModel), [&](const Reading* reading) {
            return std::ranges::any_of(lists.byModel, [&](const Reading* model) { return *model == *reading; });
        });
        if (ofModel.size() == 1) return Match{*ofModel.front(), exact};
        // Weaker lists are not tried after a tie. Two fresh readings known only by the same model
        // end here too, since narrowing by model removes neither.
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace hushtally::HeadphoneBatteryDisplay

namespace hushtally::HeadphoneBattery {

QString title(Part part) {
    switch (part) {
        case Part::left: return L10n::string("左耳");
        case Part::right: return L10n::string("右耳");
        case Part::headset: return L10n::string("耳机");
        case Part::chargingCase: return L10n::string("充电盒");
    }
    return L10n::string("耳机");
}

}  // namespace hushtally::HeadphoneBattery

namespace hushtally::Json {

Value Coder<HeadphoneBatteryDisplay::Device::Identity>::encode(const HeadphoneBatteryDisplay::Device::Identity& identity,
                                                               const CodingPath& path) {
    // The local identifier is an optional field, and decode likewise requires only the key.
    return ObjectWriter(path).field("key", identity.key).optional("localIdentifier", identity.localIdentifier).take();
}

HeadphoneBatteryDisplay::Device::Identity Coder<HeadphoneBatteryDisplay::Device::Identity>::decode(const Reader& reader) {
    reader.expectObject();
    return {reader.required<std::string>("key"), reader.optional<std::string>("localIdentifier")};
}

}  // namespace hushtally::Json

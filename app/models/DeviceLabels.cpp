/*
 * Produces the texts shown for headphones, listening records and sessions. A device is labelled by
 * its own name when it has an app device id, else by the catalog's model name, else by its stored
 * name, translated where that is possible. Labels for records, including the latest record of a
 * device key, go through `recordLabel` and so follow the same order.
 */
#include "models/DeviceLabels.h"

#include "base/Calendar.h"
#include "platform/L10n.h"
#include "records/DeviceCatalog.h"
#include "stats/PlaybackDeviceNames.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace hushtally {
namespace {

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

constexpr std::string_view headphoneFormatOpening = "耳机（";
constexpr std::string_view headphoneFormatClosing = "）";

// Whether the text begins with a code point that joins the character before it (a combining mark, a
// spacing mark, a zero-width joiner), so that a cut just before it would split a character.
bool beginsInsideCharacter(std::string_view text) {
    // An empty text joins nothing, and `U8_NEXT` needs at least one byte to read.
    if (text.empty()) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    int32_t position = 0;
    UChar32 codePoint = 0;
    U8_NEXT(bytes, position, static_cast<int32_t>(text.size()), codePoint);
    // `U8_NEXT` gives a negative code point for ill-formed UTF-8, which is treated as not joining.
    if (codePoint < 0) return false;
    const auto kind = u_getIntPropertyValue(codePoint, UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_EXTEND || kind == U_GCB_SPACING_MARK || kind == U_GCB_ZWJ;
}

// "耳机（X）" with the brackets as whole characters: the X between them.
std::optional<std::string_view> headphoneFormatArgument(std::string_view name) {
    // Sizes are in UTF-8 bytes: 9 for the opening and 3 for the closing. "耳机（白色）" has 18 bytes, so
    // the argument is the 6 bytes from offset 9; "耳机（）" gives an empty argument, not none.
    const std::size_t bracketBytes = headphoneFormatOpening.size() + headphoneFormatClosing.size();
    if (name.size() < bracketBytes || !name.starts_with(headphoneFormatOpening) ||
        !name.ends_with(headphoneFormatClosing)) {
        return std::nullopt;
    }
    const std::string_view inner = name.substr(headphoneFormatOpening.size(), name.size() - bracketBytes);
    // A mark right after the opening bracket belongs to the bracket's character, so the name does
    // not have the format's whole bracket and is left untranslated.
    if (beginsInsideCharacter(inner)) return std::nullopt;
    return inner;
}

QString recordLabel(const ListeningRecord& record) {
    // The detailed device wins over the plain device key; a record with neither is labelled as the
    // unknown device.
    if (record.deviceInfo) return deviceLabel(*record.deviceInfo);
    return DeviceCatalog::localizedDeviceName(record.device ? std::string_view(*record.device)
                                                            : ListeningRecord::unknownDeviceKey);
}

}  // namespace

QString deviceLabel(const HeadphoneDevice& device) {
    // Shown exactly as stored, even if it happens to equal a model name that could be translated.
    if (device.appDeviceID) return QString::fromStdString(device.name);
    if (auto modelName = DeviceCatalog::localizedModelName(device.model, device.manufacturer)) return *modelName;
    return DeviceCatalog::localizedDeviceName(device.name);
}

QString deviceLabel(const ListeningRecord& record) { return recordLabel(record); }

namespace DeviceCatalog {

const std::vector<std::string_view>& localizedModelNameKeys() {
    static const std::vector<std::string_view> keys{
        L10n::key("AirPods 1"),
        L10n::key("AirPods 2"),
        L10n::key("AirPods 3"),
        L10n::key("AirPods 4"),
        L10n::key("AirPods 4 (ANC)"),
        L10n::key("AirPods 5"),
        L10n::key("AirPods 5（配无线充电盒）"),
        L10n::key("AirPods Pro 1"),
        L10n::key("AirPods Pro 2（配 MagSafe 闪电充电盒）"),
        L10n::key("AirPods Pro 2（配 MagSafe 充电盒 (USB-C)）"),
        L10n::key("AirPods Pro 3"),
        L10n::key("AirPods Max 1（闪电）"),
        L10n::key("AirPods Max 1 (USB-C)"),
        L10n::key("AirPods Max 2"),
        L10n::key("AirPods Pro 2"),
        L10n::key("AirPods Max 1"),
    };
    return keys;
}

std::optional<QString> localizedModelName(std::optional<std::string_view> model,
                                          std::optional<std::string_view> manufacturer) {
    const auto name = airPodsModelName(model, manufacturer);
    // None lets `deviceLabel` go on to the device's stored name.
    if (!name) return std::nullopt;
    return L10n::string(*name);
}

QString localizedDeviceName(std::string_view name) {
    if (name == ListeningRecord::unknownDeviceKey || isKnownModelName(name)) return L10n::string(name);
    // Only the wording around the argument is translated; the part between the brackets is kept as
    // it is.
    if (const auto inner = headphoneFormatArgument(name)) return L10n::format("耳机（%@）", fromUtf8(*inner));
    return fromUtf8(name);
}

QString latestDeviceLabel(std::string_view deviceKey, const std::vector<ListeningRecord>& records) {
    const auto latest = latestRecord(deviceKey, records);
    // This covers a key with no record; a record that lacks a device gets its label from
    // `recordLabel`.
    if (!latest) return L10n::string("未知设备");
    return recordLabel(*latest);
}

}  // namespace DeviceCatalog

namespace DeviceHistoryAnalyzer {

std::optional<std::string> modelPlaybackDeviceName(std::optional<std::string_view> productType,
                                                   std::optional<std::string_view> sourceName) {
    return playbackDeviceName(productType, sourceName, true);
}

}  // namespace DeviceHistoryAnalyzer

namespace SessionDateLabel {

QString text(const ListeningSession& session) {
    // The day is judged in the current time zone, so the same session can be labelled differently
    // after a zone change. From 22:00 to 23:00 the date appears once; from 23:30 to 00:15 it
    // appears on both sides.
    const bool sameDay = Calendar::gregorianInCurrentTimeZone().isSameDay(session.start, session.end);
    const QString start = L10n::dateText(session.start, L10n::DateStyle::abbreviated, L10n::TimeStyle::shortened);
    const QString end = L10n::dateText(session.end, sameDay ? L10n::DateStyle::omitted : L10n::DateStyle::abbreviated,
                                       L10n::TimeStyle::shortened);
    return start + QStringLiteral(" \u2013 ") + end;
}

}  // namespace SessionDateLabel
}  // namespace hushtally

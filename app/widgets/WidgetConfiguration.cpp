/*
 * Describes what each configurable widget kind offers and translates between the JSON an instance
 * stores and typed values. The schemas, the initial values and the parsers share the same raw
 * strings, so what initialValues writes can be read back by the from functions. Those read each
 * key separately, so one missing or malformed value does not affect the others. The two query
 * namespaces list a snapshot's headphones and pick stored ids out of such a list.
 */
#include "widgets/WidgetConfiguration.h"

#include <QJsonValue>

#include <algorithm>
#include <iterator>

namespace hushtally {
namespace {

// Shared by the archive and today band schemas, which differ only in their default. The raw values
// go through ArchiveRanges::fromRawValue when read back, so both sides have to keep the same
// spelling.
const std::vector<ParameterCase>& rangeCases() {
    static const std::vector<ParameterCase> cases{
        {"today", "今天"}, {"week", "近 7 天"}, {"month", "近 30 天"}, {"total", "总共"}};
    return cases;
}

// The table is built on the first call and lives until the program ends, which is why schema can
// hand out pointers into it. An empty case list marks a headphone parameter, and its null default
// keeps it out of the initial values. A new title or case text also needs a branch in text, or it
// is shown untranslated.
const std::vector<ConfigurationSchema>& schemas() {
    static const std::vector<ConfigurationSchema> all{
        {WidgetKind::archive,
         "耳机档案",
         {{"range", "时间范围", rangeCases(), "total"}, {"device", "耳机", {}, nullptr}}},
        {WidgetKind::todayBand,
         "耳机带",
         {{"style",
           "显示样式",
           {{"topHeadphone", "今天聆听最多的耳机"}, {"todayTotal", "今日聆听总时长"}, {"selectedHeadphone", "指定耳机"}},
           "topHeadphone"},
          {"headphone", "耳机", {}, nullptr},
          {"range", "时间范围", rangeCases(), "today"}}},
        {WidgetKind::spotlight, "极简数据", {{"metric", "显示内容", {{"today", "今日聆听"}, {"total", "总聆听时长"}}, "today"}}},
    };
    return all;
}

std::string rawText(const QJsonObject& stored, const char* key) {
    const QJsonValue value = stored.value(QLatin1String(key));
    // A missing key gives an undefined value, which is not a string, so a missing entry and one of
    // the wrong type both come back as empty text.
    return value.isString() ? value.toString().toStdString() : std::string();
}

}  // namespace

ArchiveConfiguration ArchiveConfiguration::from(const QJsonObject& stored) {
    // The range has no default of its own: an unset range is read by the provider as the total.
    return ArchiveConfiguration{ArchiveRanges::fromRawValue(rawText(stored, "range")),
                                WidgetConfiguration::entityFrom(stored, "device")};
}

TodayBandConfiguration TodayBandConfiguration::from(const QJsonObject& stored) {
    return TodayBandConfiguration{
        WidgetConfiguration::todayBandStyle(rawText(stored, "style")).value_or(TodayBandStyle::topHeadphone),
        WidgetConfiguration::entityFrom(stored, "headphone"),
        ArchiveRanges::fromRawValue(rawText(stored, "range")).value_or(ArchiveRange::today)};
}

SpotlightConfiguration SpotlightConfiguration::from(const QJsonObject& stored) {
    // Unlike the band's style, the metric stays unset when nothing valid is stored; the schema's
    // default enters only through initialValues.
    return SpotlightConfiguration{WidgetConfiguration::spotlightMetric(rawText(stored, "metric"))};
}

namespace WidgetConfiguration {

const ConfigurationSchema* schema(WidgetKind kind) {
    const auto& all = schemas();
    const auto found = std::ranges::find(all, kind, &ConfigurationSchema::kind);
    return found == all.end() ? nullptr : &*found;
}

QJsonObject initialValues(WidgetKind kind) {
    // The archive's initialiser sets the range to the total; the others set their defaults.
    QJsonObject values;
    if (const auto* found = schema(kind)) {
        for (const auto& parameter : found->parameters) {
            // Headphone parameters have no default and get no key at all, which entityFrom later
            // reads as unset.
            if (parameter.defaultValue) values.insert(QLatin1String(parameter.key), QLatin1String(parameter.defaultValue));
        }
    }
    return values;
}

std::vector<std::string> summary(WidgetKind kind, const QJsonObject& stored) {
    // The style is read through the typed view, so a missing or unknown one counts as topHeadphone
    // and hides the other two parameters. With selectedHeadphone stored, the result is style,
    // headphone, range.
    if (kind == WidgetKind::todayBand && TodayBandConfiguration::from(stored).style != TodayBandStyle::selectedHeadphone) {
        return {"style"};
    }
    std::vector<std::string> keys;
    if (const auto* found = schema(kind)) {
        for (const auto& parameter : found->parameters) keys.emplace_back(parameter.key);
    }
    return keys;
}

QString text(std::string_view key, const WidgetLanguage& language) {
    if (key == "耳机档案") return WidgetL10n::text("耳机档案", language);
    if (key == "耳机带") return WidgetL10n::text("耳机带", language);
    if (key == "极简数据") return WidgetL10n::text("极简数据", language);
    if (key == "时间范围") return WidgetL10n::text("时间范围", language);
    if (key == "耳机") return WidgetL10n::text("耳机", language);
    if (key == "显示样式") return WidgetL10n::text("显示样式", language);
    if (key == "显示内容") return WidgetL10n::text("显示内容", language);
    if (key == "今天") return WidgetL10n::text("今天", language);
    if (key == "近 7 天") return WidgetL10n::text("近 7 天", language);
    if (key == "近 30 天") return WidgetL10n::text("近 30 天", language);
    if (key == "总共") return WidgetL10n::text("总共", language);
    if (key == "今天聆听最多的耳机") return WidgetL10n::text("今天聆听最多的耳机", language);
    if (key == "今日聆听总时长") return WidgetL10n::text("今日聆听总时长", language);
    if (key == "指定耳机") return WidgetL10n::text("指定耳机", language);
    if (key == "今日聆听") return WidgetL10n::text("今日聆听", language);
    if (key == "总聆听时长") return WidgetL10n::text("总聆听时长", language);
    // The length is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

QJsonObject entityJson(const EntityValue& value) {
    return QJsonObject{{QStringLiteral("id"), QString::fromStdString(value.id)},
                       {QStringLiteral("name"), QString::fromStdString(value.name)}};
}

std::optional<EntityValue> entityFrom(const QJsonObject& stored, std::string_view key) {
    const QJsonValue value = stored.value(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
    if (!value.isObject()) return std::nullopt;
    const QJsonObject entity = value.toObject();
    // Only the id is required to be text. A missing name is accepted and becomes an empty string.
    if (!entity.value(QStringLiteral("id")).isString()) return std::nullopt;
    return EntityValue{entity.value(QStringLiteral("id")).toString().toStdString(),
                       entity.value(QStringLiteral("name")).toString().toStdString()};
}

std::string_view rawValue(TodayBandStyle style) {
    switch (style) {
        case TodayBandStyle::topHeadphone: return "topHeadphone";
        case TodayBandStyle::todayTotal: return "todayTotal";
        case TodayBandStyle::selectedHeadphone: return "selectedHeadphone";
    }
    // Reached only by a value outside the enumeration. The switch has no default case, so a
    // compiler can warn when a new style is left out.
    return "topHeadphone";
}

std::optional<TodayBandStyle> todayBandStyle(std::string_view raw) {
    // Parsing searches through rawValue, so each spelling stands in one place. A new style has to
    // be added to this list too, or its stored value would read as unset.
    for (const auto style : {TodayBandStyle::topHeadphone, TodayBandStyle::todayTotal, TodayBandStyle::selectedHeadphone}) {
        if (rawValue(style) == raw) return style;
    }
    return std::nullopt;
}

std::string_view rawValue(SpotlightMetric metric) { return metric == SpotlightMetric::today ? "today" : "total"; }

std::optional<SpotlightMetric> spotlightMetric(std::string_view raw) {
    if (raw == "today") return SpotlightMetric::today;
    if (raw == "total") return SpotlightMetric::total;
    return std::nullopt;
}

}  // namespace WidgetConfiguration

namespace ArchiveDeviceQuery {

std::vector<EntityValue> allEntities(const WidgetSnapshot* snapshot, const QString& automaticName) {
    std::vector<EntityValue> all{{std::string(automaticID), automaticName.toStdString()}};
    // Without a snapshot or a device list nothing is appended, and the automatic choice is the
    // only entry.
    std::ranges::move(BandHeadphoneQuery::allHeadphones(snapshot), std::back_inserter(all));
    return all;
}

std::vector<EntityValue> entities(const std::vector<EntityValue>& all, std::span<const std::string> identifiers) {
    std::vector<EntityValue> found;
    // Walking the full list keeps its order and ignores repeated identifiers: with auto, a, b in
    // the list, asking for b, auto, b gives auto, b.
    for (const auto& entity : all) {
        if (std::ranges::find(identifiers, entity.id) != identifiers.end()) found.push_back(entity);
    }
    return found;
}

}  // namespace ArchiveDeviceQuery

namespace BandHeadphoneQuery {

std::vector<EntityValue> allHeadphones(const WidgetSnapshot* snapshot) {
    std::vector<EntityValue> all;
    if (snapshot && snapshot->archiveDevices) {
        for (const auto& device : *snapshot->archiveDevices) all.push_back({device.key, device.name});
    }
    return all;
}

std::vector<EntityValue> entities(const std::vector<EntityValue>& all, std::span<const std::string> identifiers) {
    std::vector<EntityValue> found;
    // Here the request sets the order: with a, b in the list, asking for b, x, a, b gives b, a, b.
    // Unknown ids are dropped, so the result can be shorter than the request and positions need
    // not match.
    for (const auto& identifier : identifiers) {
        const auto match = std::ranges::find(all, identifier, &EntityValue::id);
        if (match != all.end()) found.push_back(*match);
    }
    return found;
}

}  // namespace BandHeadphoneQuery

}  // namespace hushtally

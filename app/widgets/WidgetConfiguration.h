#pragma once

#include "formats/WidgetSnapshot.h"
#include "widgets/SnapshotDay.h"
#include "widgets/WidgetKinds.h"
#include "widgets/WidgetL10n.h"

#include <QJsonObject>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally {

// A chosen headphone as an instance stores it: the snapshot key and the name it had when chosen. The
// key stays when the headphone leaves the snapshot, so the widget can say it needs a new choice.
struct EntityValue {
    std::string id;
    std::string name;
    friend bool operator==(const EntityValue&, const EntityValue&) = default;
};

// What the today band shows.
enum class TodayBandStyle { topHeadphone, todayTotal, selectedHeadphone };
// The figure of the spotlight widget.
enum class SpotlightMetric { today, total };

// One case of an enumeration parameter: the stored raw value and the key of its display text.
struct ParameterCase {
    const char* rawValue;
    const char* displayKey;
};

// One parameter of a widget's configuration, as the dialog offers it: either a choice among `cases`
// (in declared order) or a headphone from the kind's entity query.
struct ConfigurationParameter {
    const char* key;    // the name in the instance's configuration
    const char* title;  // the key of its title text
    std::vector<ParameterCase> cases;
    // Raw value used when nothing valid is stored; none for a parameter without a default.
    const char* defaultValue = nullptr;
    bool isEntity() const { return cases.empty(); }
};

struct ConfigurationSchema {
    WidgetKind kind;
    const char* title;
    std::vector<ConfigurationParameter> parameters;
};

// Typed views of an instance's configuration. A raw value naming no case reads as unset, then as the
// parameter's default where it has one; an entity without a text id reads as unset.
struct ArchiveConfiguration {
    std::optional<ArchiveRange> range;
    std::optional<EntityValue> device;

    static ArchiveConfiguration from(const QJsonObject& stored);
    friend bool operator==(const ArchiveConfiguration&, const ArchiveConfiguration&) = default;
};

struct TodayBandConfiguration {
    TodayBandStyle style = TodayBandStyle::topHeadphone;
    std::optional<EntityValue> headphone;
    ArchiveRange range = ArchiveRange::today;

    static TodayBandConfiguration from(const QJsonObject& stored);
    friend bool operator==(const TodayBandConfiguration&, const TodayBandConfiguration&) = default;
};

struct SpotlightConfiguration {
    std::optional<SpotlightMetric> metric;

    static SpotlightConfiguration from(const QJsonObject& stored);
    friend bool operator==(const SpotlightConfiguration&, const SpotlightConfiguration&) = default;
};

namespace WidgetConfiguration {

// None for a widget without configuration.
const ConfigurationSchema* schema(WidgetKind kind);
// The values of the parameterless initialiser, as stored.
QJsonObject initialValues(WidgetKind kind);
// The keys of the parameters the dialog offers for these values, in order.
std::vector<std::string> summary(WidgetKind kind, const QJsonObject& stored);

// A title or case text of the schemas in the widget's language (each one written out where it is
// looked up, so that the translation tables gather it); any other key reads as itself.
QString text(std::string_view key, const WidgetLanguage& language);

// {"id", "name"}, and back (none unless "id" is a text).
QJsonObject entityJson(const EntityValue& value);
std::optional<EntityValue> entityFrom(const QJsonObject& stored, std::string_view key);

std::string_view rawValue(TodayBandStyle style);
std::optional<TodayBandStyle> todayBandStyle(std::string_view raw);
std::string_view rawValue(SpotlightMetric metric);
std::optional<SpotlightMetric> spotlightMetric(std::string_view raw);

}  // namespace WidgetConfiguration

// The headphones the archive widget offers: the automatic choice first, then the snapshot's
// headphones in stored order, nothing merged or sorted.
namespace ArchiveDeviceQuery {

inline constexpr std::string_view automaticID = "auto";

std::vector<EntityValue> allEntities(const WidgetSnapshot* snapshot, const QString& automaticName);
// Those of `allEntities` whose id is asked for, in the list's order.
std::vector<EntityValue> entities(const std::vector<EntityValue>& all, std::span<const std::string> identifiers);

}  // namespace ArchiveDeviceQuery

// The headphones the today band offers: the snapshot's, in stored order, without an automatic entry.
namespace BandHeadphoneQuery {

std::vector<EntityValue> allHeadphones(const WidgetSnapshot* snapshot);
// For each identifier in its order, the first headphone with that id.
std::vector<EntityValue> entities(const std::vector<EntityValue>& all, std::span<const std::string> identifiers);

}  // namespace BandHeadphoneQuery

}  // namespace hushtally

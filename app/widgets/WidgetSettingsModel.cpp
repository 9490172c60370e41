/*
 * Turns one widget's stored configuration into the rows of a settings dialog and keeps the choices
 * made there in a working copy. Construction starts the entity query when the kind's schema has an
 * entity parameter; until setEntities delivers the answer, entity rows have no options.
 * parameters() builds the rows afresh from values_ and entities_ on each call, choose() edits
 * values_ and emits changed so that they are read again, and save() hands the copy out in a
 * signal. An index given to choose() is a position in the same entity or case list that
 * parameters() walked.
 */
#include "widgets/WidgetSettingsModel.h"

#include "widgetstorage/WidgetAppGroupStorage.h"

#include <QVariantMap>

#include <algorithm>

namespace hushtally {

std::vector<EntityValue> queryEntities(WidgetKind kind, const std::optional<QString>& container, const WidgetLanguage& language) {
    const auto snapshot = WidgetAppGroupStorage::readSnapshot(WidgetAppGroupStorage::snapshotURL(container));
    // `read` points into the local optional, which has to outlive the query calls below; without a
    // snapshot they are handed null.
    const WidgetSnapshot* read = snapshot ? &*snapshot : nullptr;
    if (kind == WidgetKind::archive) return ArchiveDeviceQuery::allEntities(read, WidgetL10n::text("今天聆听最多的耳机", language));
    return BandHeadphoneQuery::allHeadphones(read);
}

std::vector<EntityValue> entitiesFor(WidgetKind kind, const std::vector<EntityValue>& all, const std::vector<std::string>& identifiers) {
    if (kind == WidgetKind::archive) return ArchiveDeviceQuery::entities(all, identifiers);
    return BandHeadphoneQuery::entities(all, identifiers);
}

WidgetSettingsModel::WidgetSettingsModel(WidgetKind kind, QJsonObject stored, std::optional<QString> container,
                                         WidgetLanguage language, QObject* parent)
    : QObject(parent), kind_(kind), values_(std::move(stored)), container_(std::move(container)), language_(std::move(language)) {
    // The worker gets copies of kind_, container_ and language_, which the initialisers have
    // filled by now.
    load();
}

QString WidgetSettingsModel::title() const {
    const auto* schema = WidgetConfiguration::schema(kind_);
    return schema ? WidgetConfiguration::text(schema->title, language_) : QString();
}

QVariantMap WidgetSettingsModel::texts() const {
    return {{QStringLiteral("save"), WidgetL10n::text("完成", language_)},
            {QStringLiteral("cancel"), WidgetL10n::text("取消", language_)}};
}

QVariantList WidgetSettingsModel::parameters() const {
    QVariantList list;
    const auto* schema = WidgetConfiguration::schema(kind_);
    if (!schema) return list;
    // The summary depends on the current values, so a choice can change which rows are listed. A
    // key the schema does not know is skipped.
    for (const auto& key : WidgetConfiguration::summary(kind_, values_)) {
        const auto parameter = std::ranges::find(schema->parameters, key, [](const auto& each) { return std::string(each.key); });
        if (parameter == schema->parameters.end()) continue;
        QVariantList options;
        // Stays -1 when no option matches, which the dialog reads as no choice.
        int current = -1;
        if (parameter->isEntity()) {
            const auto stored = WidgetConfiguration::entityFrom(values_, key);
            // The stored choice as the query answers for it: a headphone that left shows no choice.
            const auto shown = stored ? entitiesFor(kind_, entities_, {stored->id}) : std::vector<EntityValue>{};
            for (std::size_t index = 0; index < entities_.size(); ++index) {
                options.append(QVariantMap{{QStringLiteral("value"), QString::fromStdString(entities_[index].id)},
                                           {QStringLiteral("text"), QString::fromStdString(entities_[index].name)}});
                // The first match wins when an id occurs twice: with the ids a, b, b and b stored,
                // current is 1.
                if (!shown.empty() && entities_[index].id == shown.front().id && current < 0) current = static_cast<int>(index);
            }
            // The archive's default answer is its first entity, the automatic choice.
            if (!stored && kind_ == WidgetKind::archive && !entities_.empty()) current = 0;
        } else {
            // A missing key or a value that is no string reads as an empty string here, and so
            // normally ends in the default below.
            const QString stored = values_.value(QLatin1String(parameter->key)).toString();
            const QString fallback = parameter->defaultValue ? QString::fromLatin1(parameter->defaultValue) : QString();
            for (std::size_t index = 0; index < parameter->cases.size(); ++index) {
                const auto& each = parameter->cases[index];
                const QString raw = QString::fromLatin1(each.rawValue);
                options.append(QVariantMap{{QStringLiteral("value"), raw},
                                           {QStringLiteral("text"), WidgetConfiguration::text(each.displayKey, language_)}});
                if (raw == stored) current = static_cast<int>(index);
            }
            // A raw value naming no case reads as the default.
            if (current < 0) {
                // With the cases a, b, c, the default b and an unknown x stored, current becomes
                // 1. values_ is left as it is: the default is only shown, not written.
                for (std::size_t index = 0; index < parameter->cases.size(); ++index) {
                    if (QString::fromLatin1(parameter->cases[index].rawValue) == fallback) current = static_cast<int>(index);
                }
            }
        }
        list.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(parameter->key)},
                                {QStringLiteral("title"), WidgetConfiguration::text(parameter->title, language_)},
                                {QStringLiteral("isEntity"), parameter->isEntity()},
                                {QStringLiteral("options"), options},
                                {QStringLiteral("current"), current}});
    }
    return list;
}

void WidgetSettingsModel::choose(const QString& key, int index) {
    const auto* schema = WidgetConfiguration::schema(kind_);
    // A negative index has to be turned away before the casts below, which would make it a huge
    // unsigned number.
    if (!schema || index < 0) return;
    const auto parameter = std::ranges::find(schema->parameters, key.toStdString(), [](const auto& each) { return std::string(each.key); });
    if (parameter == schema->parameters.end()) return;
    if (parameter->isEntity()) {
        // The entities may have been replaced by a shorter list since the dialog read its options,
        // so the index is checked against the present one.
        if (static_cast<std::size_t>(index) >= entities_.size()) return;
        values_.insert(key, WidgetConfiguration::entityJson(entities_[static_cast<std::size_t>(index)]));
    } else {
        if (static_cast<std::size_t>(index) >= parameter->cases.size()) return;
        values_.insert(key, QString::fromLatin1(parameter->cases[static_cast<std::size_t>(index)].rawValue));
    }
    // Sent even when the same option is chosen again; the parameters property is read anew on this
    // signal.
    emit changed();
}

// The whole object goes out, including stored keys that the summary did not offer.
void WidgetSettingsModel::save() { emit saved(values_); }

void WidgetSettingsModel::cancel() { emit cancelled(); }

void WidgetSettingsModel::setEntities(std::vector<EntityValue> entities) {
    // Matters for a direct call while load()'s query still runs: its later answer would replace
    // these entities. The query's own completion passes through here as well.
    task_.cancel();
    entities_ = std::move(entities);
    loading_ = false;
    emit changed();
}

void WidgetSettingsModel::load() {
    const auto* schema = WidgetConfiguration::schema(kind_);
    const bool hasEntity = schema && std::ranges::any_of(schema->parameters, &ConfigurationParameter::isEntity);
    // Without an entity parameter nothing is queried, and loading_ stays false from the start.
    if (!hasEntity) return;
    // No changed() is needed: load() runs only in the constructor, before a listener can have
    // connected.
    loading_ = true;
    // The worker captures copies and not `this`, so choose() can edit values_ meanwhile. Only the
    // completion handler touches the model.
    task_.run(
        1,
        [kind = kind_, container = container_, language = language_](std::stop_token) -> std::optional<std::vector<EntityValue>> {
            return queryEntities(kind, container, language);
        },
        [this](KeyedTask<int, std::vector<EntityValue>>::Outcome outcome) {
            // A failed read offers what an unreadable snapshot offers.
            setEntities(outcome ? std::move(*outcome) : std::vector<EntityValue>{});
        });
}

}  // namespace hushtally

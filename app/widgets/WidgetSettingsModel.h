#pragma once

#include "platform/KeyedTask.h"
#include "widgets/WidgetConfiguration.h"
#include "widgets/WidgetL10n.h"

#include <QJsonObject>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace hushtally {

// The headphones a kind's query offers, read from the snapshot (the archive's automatic choice
// first). Reads a file: run it off the GUI thread.
std::vector<EntityValue> queryEntities(WidgetKind kind, const std::optional<QString>& container, const WidgetLanguage& language);
// The query's answer for a list of identifiers, in the kind's order (the archive's list order, the
// band's order of identifiers).
std::vector<EntityValue> entitiesFor(WidgetKind kind, const std::vector<EntityValue>& all, const std::vector<std::string>& identifiers);

// The settings of one widget as its dialog edits them: the parameters its summary offers for the
// current values, each with its options, and the values themselves. Nothing is stored until `save`;
// the owner stores the values it is handed and asks only this widget for a new timeline. The
// headphones come from the query on the worker pool.
class WidgetSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the host")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariantList parameters READ parameters NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

public:
    WidgetSettingsModel(WidgetKind kind, QJsonObject stored, std::optional<QString> container, WidgetLanguage language,
                        QObject* parent = nullptr);

    QString title() const;
    // Per offered parameter: key, title, options [{value, text}], and the index of the current choice
    // (-1 for none, e.g. a headphone that has left the snapshot).
    QVariantList parameters() const;
    bool loading() const { return loading_; }
    QVariantMap texts() const;
    const QJsonObject& values() const { return values_; }

    // The option at `index` of the parameter `key`: a raw value, or a headphone stored as {id, name}.
    Q_INVOKABLE void choose(const QString& key, int index);
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

    // Answers the query with these headphones, as the worker does (for tests and previews).
    void setEntities(std::vector<EntityValue> entities);

signals:
    void changed();
    void saved(const QJsonObject& values);
    void cancelled();

private:
    void load();

    WidgetKind kind_;
    QJsonObject values_;
    std::optional<QString> container_;
    WidgetLanguage language_;
    std::vector<EntityValue> entities_;
    bool loading_ = false;
    KeyedTask<int, std::vector<EntityValue>> task_;
};

}  // namespace hushtally

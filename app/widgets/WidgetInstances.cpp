/*
 * Turns the placed widgets into a JSON object with a "widgets" array and back, and keeps that text
 * in one file. `load` reads the bytes and gives them to `decode`, which accepts the whole list or
 * nothing; `save` runs `encode` and replaces the file in one step. The two share `refusesWrites_`:
 * a failed load sets it and nothing here clears it, so later saves through the same object are
 * refused. That protection needs `load` to run before the first `save`.
 */
#include "widgets/WidgetInstances.h"

#include "platform/Files.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace hushtally {
namespace {

using Kind = WidgetInstancesError::Kind;

std::unexpected<WidgetInstancesError> unreadable(std::string message) {
    return std::unexpected(WidgetInstancesError{Kind::unreadable, std::move(message)});
}

// A parameter's value: a raw text, or an entity with a text id and a text name.
bool isParameterValue(const QJsonValue& value) {
    if (value.isString()) return true;
    if (!value.isObject()) return false;
    const QJsonObject entity = value.toObject();
    // With the size fixed at two and both names found, no third member can be present, so nothing
    // unknown is taken in.
    return entity.size() == 2 && entity.value(QStringLiteral("id")).isString() && entity.value(QStringLiteral("name")).isString();
}

// A JSON number may be any double: its range is checked before anything converts it to an integer.
bool isWholeNumber(const QJsonValue& value, double limit) {
    if (!value.isDouble()) return false;
    const double number = value.toDouble();
    // Not a number fails the first comparison and 1.5 the second. The limits passed by `decode`,
    // 1e9 and 1e6, both fit a 32-bit int.
    return std::abs(number) <= limit && number == std::trunc(number);
}

}  // namespace

WidgetInstancesFile::WidgetInstancesFile(QString path) : path_(std::move(path)) {}

QByteArray WidgetInstancesFile::encode(const std::vector<WidgetInstance>& instances) {
    QJsonArray list;
    for (const auto& instance : instances) {
        list.append(QJsonObject{
            {QStringLiteral("id"), instance.id},
            {QStringLiteral("kind"), QString::fromLatin1(WidgetKinds::info(instance.kind).identifier)},
            {QStringLiteral("family"), QString::fromLatin1(WidgetKinds::familyName(instance.family))},
            {QStringLiteral("x"), instance.position.x()},
            {QStringLiteral("y"), instance.position.y()},
            {QStringLiteral("configuration"), instance.configuration},
        });
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("widgets"), list}}).toJson(QJsonDocument::Indented);
}

std::expected<std::vector<WidgetInstance>, WidgetInstancesError> WidgetInstancesFile::decode(const QByteArray& bytes) {
    QJsonParseError error;
    // Only syntax is judged here; an array at the top level parses without error and is turned
    // away by the object check.
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return unreadable("not a JSON object");
    const QJsonValue list = document.object().value(QStringLiteral("widgets"));
    if (!list.isArray()) return unreadable("no widget list");
    std::vector<WidgetInstance> instances;
    for (const QJsonValue& value : list.toArray()) {
        // A value that is not an object becomes an empty one, so the lookups below find nothing
        // and the check that follows refuses it.
        const QJsonObject object = value.toObject();
        const auto kind = WidgetKinds::fromIdentifier(object.value(QStringLiteral("kind")).toString().toStdString());
        const auto family = WidgetKinds::familyFromName(object.value(QStringLiteral("family")).toString().toStdString());
        const QJsonValue configuration = object.value(QStringLiteral("configuration"));
        // `kind` and `family` are tested before `supports` dereferences them, so the order of
        // these conditions matters. One bad entry refuses the whole file: if it were merely
        // skipped, the next save would write the list without it and the user's widget would be
        // gone.
        if (!value.isObject() || !isWholeNumber(object.value(QStringLiteral("id")), 1e9) || !kind || !family ||
            !WidgetKinds::supports(*kind, *family) || !isWholeNumber(object.value(QStringLiteral("x")), 1e6) ||
            !isWholeNumber(object.value(QStringLiteral("y")), 1e6) || !configuration.isObject()) {
            return unreadable("a widget entry is not one this host writes");
        }
        for (const QJsonValue parameter : configuration.toObject()) {
            if (!isParameterValue(parameter)) return unreadable("a configuration value is neither text nor an entity");
        }
        // `toInt` would quietly give 0 for a fraction or a number out of range; the checks above
        // rule both out.
        instances.push_back(WidgetInstance{object.value(QStringLiteral("id")).toInt(), *kind, *family,
                                           QPoint(object.value(QStringLiteral("x")).toInt(), object.value(QStringLiteral("y")).toInt()),
                                           configuration.toObject()});
    }
    return instances;
}

std::expected<std::vector<WidgetInstance>, WidgetInstancesError> WidgetInstancesFile::load() {
    const auto bytes = Files::readWholeFile(path_, largestFile);
    if (!bytes) {
        // A missing file is an ordinary start: the list is empty and saving stays allowed. Other
        // read errors block saving, since there may be a list that a save would replace.
        if (bytes.error().kind == FileReadError::Kind::noSuchFile) return std::vector<WidgetInstance>{};
        refusesWrites_ = true;
        return unreadable(bytes.error().message);
    }
    auto instances = decode(QByteArray::fromStdString(*bytes));
    // Bytes that were read but not understood block saving as well.
    if (!instances) refusesWrites_ = true;
    return instances;
}

std::expected<void, WidgetInstancesError> WidgetInstancesFile::save(const std::vector<WidgetInstance>& instances) {
    if (refusesWrites_) return std::unexpected(WidgetInstancesError{Kind::refused, "the widgets file could not be read"});
    const QByteArray bytes = encode(instances);
    // What a save leaves, the next start must be able to load.
    if (static_cast<std::size_t>(bytes.size()) > largestFile) {
        // The limit is 4 × 1048576 = 4194304 bytes: a list of just that length goes on to be
        // written, one byte more ends here before the disk is touched.
        return std::unexpected(WidgetInstancesError{Kind::writeFailed, "the widget list is longer than a load takes in"});
    }
    if (auto written = Files::writeAtomically(path_, bytes); !written) {
        // Leaves `refusesWrites_` alone, so a later save may try again.
        return std::unexpected(WidgetInstancesError{Kind::writeFailed, written.error().message});
    }
    return {};
}

}  // namespace hushtally

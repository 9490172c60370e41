/*
 * Passes QML's calls on to L10n, turning the loosely typed argument list into FormatArguments on
 * the way. format() and plural() both look the text up first and then fill it.
 */
#include "kit/L10nSingleton.h"

#include "platform/L10n.h"

#include <vector>

namespace hushtally {

QString L10nSingleton::string(const QString& key) const { return L10n::string(key.toStdString()); }

namespace {

void append(std::vector<FormatArgument>& filled, const QVariantList& arguments) {
    for (const QVariant& argument : arguments) {
        // The stored type decides: a double stays a double, both integer types widen to 64 bits,
        // and the rest, a bool included, goes in as text.
        if (argument.typeId() == QMetaType::Double) {
            filled.emplace_back(argument.toDouble());
        } else if (argument.typeId() == QMetaType::Int || argument.typeId() == QMetaType::LongLong) {
            filled.emplace_back(argument.toLongLong());
        } else {
            filled.emplace_back(argument.toString());
        }
    }
}

}  // namespace

QString L10nSingleton::format(const QString& key, const QVariantList& arguments) const {
    std::vector<FormatArgument> filled;
    append(filled, arguments);
    return L10n::filled(L10n::string(key.toStdString()), filled);
}

QString L10nSingleton::plural(const QString& key, qint64 count, const QVariantList& arguments) const {
    // The count is also the first argument: a count of 3 with ["a"] fills the text from 3, then
    // "a".
    std::vector<FormatArgument> filled{FormatArgument(count)};
    append(filled, arguments);
    return L10n::filled(L10n::countedString(key.toStdString(), count), filled);
}

}  // namespace hushtally

#include "kit/L10nSingleton.h"

#include "platform/L10n.h"

#include <vector>

namespace hushtally {

QString L10nSingleton::string(const QString& key) const { return L10n::string(key.toStdString()); }

QString L10nSingleton::format(const QString& key, const QVariantList& arguments) const {
    std::vector<FormatArgument> filled;
    filled.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QVariant& argument : arguments) {
        if (argument.typeId() == QMetaType::Double) {
            filled.emplace_back(argument.toDouble());
        } else if (argument.typeId() == QMetaType::Int || argument.typeId() == QMetaType::LongLong) {
            filled.emplace_back(argument.toLongLong());
        } else {
            filled.emplace_back(argument.toString());
        }
    }
    return L10n::filled(L10n::string(key.toStdString()), filled);
}

}  // namespace hushtally

#include "platform/Translations.h"

#include <QTranslator>

namespace hushtally {

ShippedTranslations::ShippedTranslations(QString folder) : folder_(std::move(folder)) {}

ShippedTranslations::~ShippedTranslations() = default;

const QTranslator* ShippedTranslations::table(const std::string& languageCode) const {
    auto found = tables_.find(languageCode);
    if (found == tables_.end()) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(QString::fromStdString(languageCode) + QStringLiteral(".qm"), folder_)) {
            translator.reset();
        }
        found = tables_.emplace(languageCode, std::move(translator)).first;
    }
    return found->second.get();
}

std::optional<QString> ShippedTranslations::text(std::string_view languageCode, std::string_view key) const {
    const std::string nulTerminatedKey(key);
    const std::lock_guard lock(mutex_);
    const QTranslator* translator = table(std::string(languageCode));
    if (translator == nullptr) return std::nullopt;
    QString translated = translator->translate(context, nulTerminatedKey.c_str());
    if (translated.isNull()) return std::nullopt;
    return translated;
}

std::optional<QString> FixedTranslations::text(std::string_view languageCode, std::string_view key) const {
    const auto table = tables_.find(languageCode);
    if (table == tables_.end()) return std::nullopt;
    const auto entry = table->second.find(key);
    if (entry == table->second.end()) return std::nullopt;
    return entry->second;
}

}  // namespace hushtally

#include "platform/Translations.h"

#include <QTranslator>

#include <algorithm>
#include <limits>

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

namespace {

// Qt's plural rules read the count as an int and choose no form for a negative one. A count's sign
// does not change its form, and beyond an int's range every shipped language uses its plural.
int pluralRuleCount(std::int64_t count) {
    constexpr std::int64_t largest = std::numeric_limits<int>::max();
    if (count < -largest) return static_cast<int>(largest);
    return static_cast<int>(std::min(count < 0 ? -count : count, largest));
}

}  // namespace

std::optional<QString> ShippedTranslations::text(std::string_view languageCode, std::string_view key) const {
    return lookUp(languageCode, key, -1);
}

std::optional<QString> ShippedTranslations::countedText(std::string_view languageCode, std::string_view key,
                                                        std::int64_t count) const {
    return lookUp(languageCode, key, pluralRuleCount(count));
}

// `count` is -1 for a text without a count.
std::optional<QString> ShippedTranslations::lookUp(std::string_view languageCode, std::string_view key, int count) const {
    const std::string nulTerminatedKey(key);
    const std::lock_guard lock(mutex_);
    const QTranslator* translator = table(std::string(languageCode));
    if (translator == nullptr) return std::nullopt;
    QString translated = translator->translate(context, nulTerminatedKey.c_str(), nullptr, count);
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

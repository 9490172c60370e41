#pragma once

#include "platform/AppLanguage.h"
#include "platform/Translations.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace hushtally::testing {

// The shipped tables, remembering every key that is looked up through them. The build gathers keys
// from the literals in the code; a key that reaches the look-up some other way (built at run time,
// passed through a variable without L10n::key) escapes it, and only showing the screens finds it.
class RecordingTranslations final : public Translations {
public:
    std::optional<QString> text(std::string_view languageCode, std::string_view key) const override {
        record(key);
        return shipped_.text(languageCode, key);
    }
    std::optional<QString> countedText(std::string_view languageCode, std::string_view key,
                                       std::int64_t count) const override {
        record(key);
        return shipped_.countedText(languageCode, key, count);
    }

    std::set<std::string> keys() const {
        const std::lock_guard lock(mutex_);
        return keys_;
    }

    // Each key looked up that a shipped table has no finished translation of, with that table's code
    // ("近 7 天 (de)"): lrelease leaves unfinished entries out of the built tables.
    std::set<std::string> untranslated() const {
        std::set<std::string> missing;
        for (const std::string& key : keys()) {
            for (const std::string_view code : AppLanguages::shippedCodes) {
                if (code == AppLanguages::sourceLanguageCode) continue;
                // A plural message answers a look-up without a count with its first form.
                if (!shipped_.text(code, key)) missing.insert(key + " (" + std::string(code) + ")");
            }
        }
        return missing;
    }

private:
    void record(std::string_view key) const {
        const std::lock_guard lock(mutex_);
        keys_.emplace(key);
    }

    ShippedTranslations shipped_;
    mutable std::mutex mutex_;
    mutable std::set<std::string> keys_;
};

}  // namespace hushtally::testing

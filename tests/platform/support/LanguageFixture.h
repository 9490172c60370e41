#pragma once

#include "platform/EventHub.h"
#include "platform/L10n.h"
#include "platform/LanguagePreferences.h"
#include "platform/Translations.h"
#include "platform/defaults/UserDefaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace hushtally::testing {

// The shipped tables (or the given ones) installed for one test, with the language the system prefers
// or, when given, the one the application chose (a raw value such as "en").
class LanguageFixture {
public:
    LanguageFixture(const char* systemLanguage, const char* region,
                    std::optional<const char*> appLanguage = std::nullopt, const Translations* tables = nullptr) {
        if (appLanguage) {
            EXPECT_TRUE(standard_->set(LanguagePreferences::storageKey, std::string(*appLanguage)));
        }
        preferences_ = std::make_unique<LanguagePreferences>(
            *standard_, nullptr, hub_, SystemLocale{{QString::fromLatin1(systemLanguage)}, QString::fromLatin1(region)});
        installation_ = L10n::install(*preferences_, tables != nullptr ? *tables : translations_);
    }

private:
    std::unique_ptr<UserDefaults> standard_ = UserDefaults::inMemory();
    EventHub hub_;
    ShippedTranslations translations_;
    std::unique_ptr<LanguagePreferences> preferences_;
    std::unique_ptr<L10n::Installation> installation_;
};

}  // namespace hushtally::testing

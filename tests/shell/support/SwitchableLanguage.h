#pragma once

#include "platform/EventHub.h"
#include "platform/L10n.h"
#include "platform/LanguagePreferences.h"
#include "platform/Translations.h"
#include "platform/defaults/UserDefaults.h"

#include <gtest/gtest.h>

#include <memory>

namespace hushtally::testing {

// The shipped tables installed for one test, on a Chinese system, with a language the test switches
// as the settings page would.
class SwitchableLanguage {
public:
    SwitchableLanguage()
        : preferences_(*standard_, nullptr, hub_, SystemLocale{{QStringLiteral("zh-Hans")}, QStringLiteral("CN")}),
          installation_(L10n::install(preferences_, translations_)) {}
    // The in-memory defaults store every choice.
    void select(AppLanguage language) { EXPECT_TRUE(preferences_.setLanguage(language)); }

private:
    std::unique_ptr<UserDefaults> standard_ = UserDefaults::inMemory();
    EventHub hub_;
    ShippedTranslations translations_;
    LanguagePreferences preferences_;
    std::unique_ptr<L10n::Installation> installation_;
};

}  // namespace hushtally::testing

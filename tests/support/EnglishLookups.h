#pragma once

#include "platform/EventHub.h"
#include "platform/L10n.h"
#include "platform/LanguagePreferences.h"
#include "platform/Translations.h"
#include "platform/defaults/UserDefaults.h"

#include <map>
#include <memory>
#include <string>

namespace hushtally::testing {

// Look-ups in English from a table made for the test, so that a look-up shows in the result, for as
// long as the value lives.
class EnglishLookups {
public:
    explicit EnglishLookups(FixedTranslations::Table english)
        : translations_({{"en", std::move(english)}}),
          preferences_(std::make_unique<LanguagePreferences>(
              *standard_, nullptr, hub_, SystemLocale{{QStringLiteral("en-US")}, QStringLiteral("US")})),
          installation_(L10n::install(*preferences_, translations_)) {}

private:
    std::unique_ptr<UserDefaults> standard_ = UserDefaults::inMemory();
    EventHub hub_;
    FixedTranslations translations_;
    std::unique_ptr<LanguagePreferences> preferences_;
    std::unique_ptr<L10n::Installation> installation_;
};

}  // namespace hushtally::testing

// Built with AddressSanitizer: a look-up through a guard that is gone reads freed memory, which only
// the sanitizer turns into a failure every time.
#include "platform/EventHub.h"
#include "platform/L10n.h"
#include "platform/LanguagePreferences.h"
#include "platform/Translations.h"
#include "platform/defaults/UserDefaults.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace hushtally {
namespace {

// One language state with a table that translates the one key into `text`.
struct LanguageState {
    explicit LanguageState(const char* text)
        : preferences(*defaults, nullptr, hub, SystemLocale{{QStringLiteral("en")}, QStringLiteral("GB")}),
          translations({{"en", {{"正在记录", QString::fromUtf8(text)}}}}) {}

    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    EventHub hub;
    LanguagePreferences preferences;
    FixedTranslations translations;
};

QString recording() { return L10n::string("正在记录"); }

TEST(L10nInstallations, AnyDestructionOrderLeavesTheNewestAliveInCharge) {
    struct Case {
        const char* name;
        bool olderGoesFirst;
    };
    for (const Case c : {Case{"creation order", true}, Case{"reverse order", false}}) {
        auto older = std::make_unique<LanguageState>("Older");
        auto newer = std::make_unique<LanguageState>("Newer");
        auto olderGuard = L10n::install(older->preferences, older->translations);
        auto newerGuard = L10n::install(newer->preferences, newer->translations);
        EXPECT_EQ(recording(), QStringLiteral("Newer")) << c.name;
        if (c.olderGoesFirst) {
            olderGuard.reset();
            older.reset();
            EXPECT_EQ(recording(), QStringLiteral("Newer")) << c.name;
            EXPECT_EQ(L10n::localeIdentifier(), "en_GB") << c.name;
        } else {
            newerGuard.reset();
            newer.reset();
            EXPECT_EQ(recording(), QStringLiteral("Older")) << c.name;
        }
        olderGuard.reset();
        newerGuard.reset();
        EXPECT_EQ(recording(), QStringLiteral("正在记录")) << c.name;
        EXPECT_EQ(L10n::localeIdentifier(), "zh-Hans_US") << c.name;
    }
}

// The application's guard and its objects go at shutdown while a worker may still look texts up.
TEST(L10nInstallations, AWorkerMayReadWhileTheGuardGoes) {
    std::atomic<bool> done = false;
    std::atomic<int> lookUps = 0;
    std::thread worker([&] {
        while (!done) {
            const QString text = recording();
            if (text != QStringLiteral("Translated") && text != QStringLiteral("正在记录")) ADD_FAILURE() << text.toStdString();
            ++lookUps;
        }
    });
    for (int round = 0; round < 50; ++round) {
        auto state = std::make_unique<LanguageState>("Translated");
        auto guard = L10n::install(state->preferences, state->translations);
        const int seen = lookUps;
        while (lookUps < seen + 2) std::this_thread::yield();
        guard.reset();
        state.reset();
    }
    done = true;
    worker.join();
    EXPECT_GT(lookUps, 100);
}

}  // namespace
}  // namespace hushtally

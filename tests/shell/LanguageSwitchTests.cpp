// Choosing the application's language from the settings page, over the language's store, its
// look-ups and the application state as the program has them.
#include "platform/EventHub.h"
#include "platform/L10n.h"
#include "platform/LanguagePreferences.h"
#include "platform/Translations.h"
#include "platform/defaults/UserDefaults.h"
#include "shell/AppState.h"
#include "shell/LanguageSwitch.h"
#include "shell/settings/MacSettingsPage.h"
#include "support/HeldDefaultsWrite.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace hushtally {
namespace {

int pickerIndex(AppLanguage language) {
    const auto& cases = AppLanguages::allCases;
    return int(std::find(cases.begin(), cases.end(), language) - cases.begin());
}

// One run of the program's language path: the standard defaults in a file, the widgets' suite, the
// shipped tables, the application state and the settings page with its picker. French is stored, in
// the file.
struct LanguageRun {
    LanguageRun() {
        auto opened = UserDefaults::open(path());
        EXPECT_TRUE(opened) << opened.error().message;
        standard = std::move(*opened);
        preferences = std::make_unique<LanguagePreferences>(*standard, suite.get(), hub,
                                                            SystemLocale{{QStringLiteral("zh-Hans")}, QStringLiteral("CN")});
        installation = L10n::install(*preferences, translations);
        EXPECT_TRUE(preferences->setLanguage(AppLanguage::french));
        // In the file before a test refuses writes: a refusal would otherwise reach this write too.
        standard->waitUntilWritten();
        app = std::make_unique<AppState>(preferences->storedLanguage());
        languages = std::make_unique<LanguageSwitch>(*preferences, *standard, *app, [this] { ++retranslations; });
        page = std::make_unique<MacSettingsPage>(
            MacSettingsPage::Services{*standard, *app, [this](AppLanguage language) { languages->select(language); },
                                      nullptr, {}, true},
            MacSettingsPage::Cards{});
    }
    QString path() const { return folder.filePath(QStringLiteral("standard.sqlite")); }

    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> standard;
    std::unique_ptr<UserDefaults> suite = UserDefaults::inMemory();
    EventHub hub;
    ShippedTranslations translations;
    std::unique_ptr<LanguagePreferences> preferences;
    std::unique_ptr<L10n::Installation> installation;
    std::unique_ptr<AppState> app;
    int retranslations = 0;
    std::unique_ptr<LanguageSwitch> languages;
    std::unique_ptr<MacSettingsPage> page;
};

// Another settings file moved over the open one, as a restore from a backup does: every write is
// refused from then on.
void replaceByRename(LanguageRun& run) {
    const QString backup = run.folder.filePath(QStringLiteral("backup.sqlite"));
    {
        auto restored = UserDefaults::open(backup);
        ASSERT_TRUE(restored) << restored.error().message;
        ASSERT_TRUE((*restored)->set("restored", true));
    }
    ASSERT_EQ(std::rename(QFile::encodeName(backup).constData(), QFile::encodeName(run.path()).constData()), 0);
}

// A language the settings refuse leaves the picker, every text, the stored language and the widgets'
// mirror on the language in force, the window is not retranslated, and the picker says why beside
// it; once a choice is stored again, the word goes and the window follows it.
TEST(LanguageSwitch, ARefusedChoiceLeavesPickerTextsAndStoredLanguageAgreeingAndIsTold) {
    struct Case {
        const char* name;
        std::function<void(LanguageRun&)> refuse;
        std::function<void(LanguageRun&)> allow;  // none: writes stay refused
    };
    const std::vector<Case> cases{
        {"settings file replaced by rename", replaceByRename, nullptr},
        {"a full disk", [](LanguageRun& run) { run.standard->setFailsWrites(true); },
         [](LanguageRun& run) { run.standard->setFailsWrites(false); }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        LanguageRun run;
        ASSERT_EQ(run.page->texts().value("language").toString(), QStringLiteral("Langue de l’app"));
        int textChanges = 0;
        QObject::connect(run.page.get(), &MacSettingsPage::textsChanged, [&] { ++textChanges; });
        testCase.refuse(run);

        run.page->selectLanguage(pickerIndex(AppLanguage::japanese));
        EXPECT_EQ(run.preferences->storedLanguage(), AppLanguage::french);
        EXPECT_EQ(run.suite->stringValue(LanguagePreferences::storageKey), "fr");
        EXPECT_EQ(run.app->language(), AppLanguage::french);
        EXPECT_EQ(run.page->languageIndex(), pickerIndex(AppLanguage::french));
        EXPECT_GT(textChanges, 0) << "the picker reads its index again";
        EXPECT_EQ(run.page->texts().value("language").toString(), QStringLiteral("Langue de l’app"));
        EXPECT_EQ(run.page->languageError(),
                  QStringLiteral("Impossible d’enregistrer la langue de l’app. La langue précédente a été rétablie."));
        EXPECT_EQ(run.retranslations, 0);

        if (!testCase.allow) continue;
        testCase.allow(run);
        run.page->selectLanguage(pickerIndex(AppLanguage::japanese));
        EXPECT_EQ(run.preferences->storedLanguage(), AppLanguage::japanese);
        EXPECT_EQ(run.suite->stringValue(LanguagePreferences::storageKey), "ja");
        EXPECT_EQ(run.page->languageIndex(), pickerIndex(AppLanguage::japanese));
        EXPECT_EQ(run.page->texts().value("language").toString(), QStringLiteral("アプリの言語"));
        EXPECT_EQ(run.page->languageError(), QString());
        EXPECT_EQ(run.retranslations, 1);
    }
}

// A choice the settings took and then could not store at its turn (the disk full by then): every place
// goes back to the stored language, the widgets' mirror too, and the picker says why.
TEST(LanguageSwitch, AChoiceTakenAndThenNotStoredGoesBackEverywhereAndIsTold) {
    LanguageRun run;
    testing::HeldWrite held(*run.standard, "held", "held");
    ASSERT_TRUE(held.waitUntilHeld());
    run.page->selectLanguage(pickerIndex(AppLanguage::japanese));
    ASSERT_EQ(run.app->language(), AppLanguage::japanese);
    ASSERT_EQ(run.suite->stringValue(LanguagePreferences::storageKey), "ja");
    ASSERT_EQ(run.retranslations, 1);

    run.standard->setFailsWrites(true);
    ASSERT_TRUE(held.finish());
    run.standard->waitUntilWritten();
    EXPECT_EQ(run.app->language(), AppLanguage::french);
    EXPECT_EQ(run.suite->stringValue(LanguagePreferences::storageKey), "fr");
    EXPECT_EQ(run.retranslations, 2);
    EXPECT_EQ(run.page->languageIndex(), pickerIndex(AppLanguage::french));
    EXPECT_EQ(run.page->texts().value("language").toString(), QStringLiteral("Langue de l’app"));
    EXPECT_EQ(run.page->languageError(),
              QStringLiteral("Impossible d’enregistrer la langue de l’app. La langue précédente a été rétablie."));
}

}  // namespace
}  // namespace hushtally

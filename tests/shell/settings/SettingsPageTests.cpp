/*
 * Checks the settings page and its update card as plain objects, without a window, against a
 * UserDefaults store and fakes of the Dock and the updater. The page tests put their starting
 * state straight into the store or the fakes, call one of the page's setters, then read back the
 * page, the store and what the fakes counted. Cases in a loop get a fixture of their own, so
 * stored keys and counters do not carry over from one to the next. The last test needs no page and
 * drives the update card on its own.
 */
#include "platform/defaults/UserDefaults.h"
#include "shell/AppLifecycle.h"
#include "shell/AppState.h"
#include "shell/settings/MacSettingsPage.h"
#include "shell/settings/MacUpdateSettings.h"
#include "shell/settings/support/SettingsFakes.h"
#include "support/HeldDefaultsWrite.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace hushtally {
namespace {

// Owns what the page works on and records what it hands out: chosen languages go to `chosen`,
// requests to apply the icon are counted in `iconApplications`. The callbacks capture `this`, so a
// fixture has to stay at one address while its page lives.
struct PageFixture {
    explicit PageFixture(bool isDemo = false, bool withUpdater = false,
                         std::unique_ptr<UserDefaults> store = UserDefaults::inMemory())
        : defaults(std::move(store)) {
        MacSettingsPage::Cards cards;
        // Without an updater the card pointer stays as Cards leaves it; the fake updater exists
        // either way, so only this flag decides whether the page gets a card.
        if (withUpdater) cards.updates = new MacUpdateSettings(updater);
        page = std::make_unique<MacSettingsPage>(
            MacSettingsPage::Services{*defaults, app, [this](AppLanguage language) { chosen.push_back(language); },
                                      isDemo ? nullptr : &dock, [this] { ++iconApplications; }, isDemo},
            cards);
    }

    std::unique_ptr<UserDefaults> defaults;
    AppState app{AppLanguage::english};
    testing::FakeDock dock;
    testing::FakeUpdater updater;
    std::vector<AppLanguage> chosen;
    int iconApplications = 0;
    // Declared last so that it is destroyed first: the page was given the store, the app state,
    // the Dock and callbacks into this fixture, which must outlive it.
    std::unique_ptr<MacSettingsPage> page;
};

TEST(SettingsPage, ShowsServiceCardsOutsideDemoAndTheUpdateCardOnlyWithAnUpdater) {
    struct Case {
        bool isDemo;
        bool withUpdater;
        bool serviceCards;
        bool updateCard;
    };
    // All four combinations. The third one matters most: a demo run given an update card still
    // must not show it.
    for (const Case& testCase : {Case{false, false, true, false}, Case{false, true, true, true},
                                 Case{true, true, false, false}, Case{true, false, false, false}}) {
        PageFixture f(testCase.isDemo, testCase.withUpdater);
        EXPECT_EQ(f.page->showsServiceCards(), testCase.serviceCards) << testCase.isDemo << testCase.withUpdater;
        EXPECT_EQ(f.page->showsUpdateCard(), testCase.updateCard) << testCase.isDemo << testCase.withUpdater;
    }
}

TEST(SettingsPage, MenuBarSwitchReadsOnAndIsFixedWhileTheDockIconIsHidden) {
    struct Case {
        std::optional<bool> hidesDock;
        std::optional<bool> showsMenuBar;
        bool on;
        bool enabled;
    };
    // With nothing stored the switch reads on and can be changed. Once the Dock icon is hidden it
    // reads on even over a stored false, as in the third case.
    const Case cases[] = {
        {std::nullopt, std::nullopt, true, true},
        {false, false, false, true},
        {true, false, true, false},
        {true, true, true, false},
    };
    for (const auto& testCase : cases) {
        PageFixture f;
        if (testCase.hidesDock) {
            ASSERT_TRUE(f.defaults->set(hideDockIconKey, *testCase.hidesDock));
        }
        if (testCase.showsMenuBar) {
            ASSERT_TRUE(f.defaults->set(showMenuBarIconKey, *testCase.showsMenuBar));
        }
        EXPECT_EQ(f.page->menuBarIconOn(), testCase.on);
        EXPECT_EQ(f.page->menuBarIconEnabled(), testCase.enabled);
        // A write while the switch is fixed changes nothing.
        f.page->setMenuBarIconOn(!testCase.on);
        // An enabled switch takes the opposite value, so the second case goes from off to on; a
        // fixed one still reads on after being told to turn off.
        EXPECT_EQ(f.page->menuBarIconOn(), testCase.enabled ? !testCase.on : testCase.on);
    }
}

TEST(SettingsPage, DockIconSwitch) {
    // The fields up to `hide` are the starting state and the request; those from `storedAfter` on
    // are what is expected. `storedHidden` and `policyHidden` are separate because the stored
    // choice and the Dock's actual state can disagree.
    struct Case {
        const char* name;
        bool storedHidden;
        bool policyHidden;
        bool refuses;
        bool hide;
        bool storedAfter;
        int policyRequests;
        bool alert;
        int iconApplications;
    };
    // The Dock is asked only when its state differs from the wanted one, and the icon is applied
    // only after a show that succeeded. So "refused show" makes one request, raises the alert,
    // keeps the stored true and applies no icon, while "policy already shown" makes no request but
    // still applies the icon once.
    const Case cases[] = {
        {"hide", false, false, false, true, true, 1, false, 0},
        {"show again re-applies the icon", true, true, false, false, false, 1, false, 1},
        {"policy already hidden: store only", false, true, false, true, true, 0, false, 0},
        {"policy already shown: store only", true, false, false, false, false, 0, false, 1},
        {"refused hide", false, false, true, true, false, 1, true, 0},
        {"refused show", true, true, true, false, true, 1, true, 0},
        {"same value does nothing", true, true, false, true, true, 0, false, 0},
    };
    for (const auto& testCase : cases) {
        PageFixture f;
        ASSERT_TRUE(f.defaults->set(hideDockIconKey, testCase.storedHidden));
        // Set on the fake directly, so it does not count as a request.
        f.dock.hidden = testCase.policyHidden;
        f.dock.refuses = testCase.refuses;
        f.page->setDockIconHidden(testCase.hide);
        EXPECT_EQ(f.page->hidesDockIcon(), testCase.storedAfter) << testCase.name;
        EXPECT_EQ(f.dock.requests, testCase.policyRequests) << testCase.name;
        EXPECT_EQ(f.page->dockVisibilityError(), testCase.alert) << testCase.name;
        EXPECT_EQ(f.iconApplications, testCase.iconApplications) << testCase.name;
        // Run for the cases without an alert too, where acknowledging must leave things as they
        // are.
        f.page->acknowledgeDockError();
        EXPECT_FALSE(f.page->dockVisibilityError()) << testCase.name;
    }
}

TEST(SettingsPage, AfterShowingTheDockIconTheMenuBarSwitchShowsItsStoredValue) {
    PageFixture f;
    ASSERT_TRUE(f.defaults->set(showMenuBarIconKey, false));
    ASSERT_TRUE(f.defaults->set(hideDockIconKey, true));
    f.dock.hidden = true;
    // Reads on although false is stored, because the Dock icon is hidden; the stored false must
    // survive this to come back below.
    EXPECT_TRUE(f.page->menuBarIconOn());
    f.page->setDockIconHidden(false);
    EXPECT_FALSE(f.page->menuBarIconOn());
    EXPECT_TRUE(f.page->menuBarIconEnabled());
}

TEST(SettingsPage, GlassPickerReadsUnknownValuesAsClear) {
    struct Case {
        std::optional<std::string> stored;
        int index;
    };
    // Matching is exact and case-sensitive: "standard" gives 0, while "Standard", an unknown word
    // and no value at all give 1.
    for (const Case& testCase : {Case{std::nullopt, 1}, Case{"standard", 0}, Case{"clear", 1}, Case{"Standard", 1},
                                 Case{"frosted", 1}}) {
        PageFixture f;
        if (testCase.stored) {
            ASSERT_TRUE(f.defaults->set("mac.glass", *testCase.stored));
        }
        EXPECT_EQ(f.page->glassIndex(), testCase.index) << testCase.stored.value_or("(none)");
    }
    PageFixture f;
    EXPECT_EQ(f.page->glassOptions(), QStringList({"标准", "清透"}));
    f.page->selectGlass(0);
    EXPECT_EQ(f.defaults->stringValue("mac.glass"), "standard");
}

// A switch or picker whose setting the defaults refuse (a full disk, a settings file replaced under
// the program), at once or after taking it, shows the stored value again and says so beside it until
// a change of it is stored. The Dock icon's presence goes back with its switch.
TEST(SettingsPage, ARefusedSettingGoesBackAndIsToldBesideItsRow) {
    // `row` is the name the page files the error under, `key` the one in the store. Each `change`
    // moves away from the value shown when nothing is stored, and `stored` is true while that
    // first value is shown, hence the negation for the Dock row.
    struct Row {
        const char* row;
        std::string key;
        std::function<void(MacSettingsPage&)> change;
        std::function<bool(const MacSettingsPage&)> stored;  // what the row shows, as stored
    };
    const std::vector<Row> rows{
        {"glass", "mac.glass", [](MacSettingsPage& page) { page.selectGlass(0); },
         [](const MacSettingsPage& page) { return page.glassIndex() == 1; }},
        {"aura", "mac.animateAura", [](MacSettingsPage& page) { page.setAnimatesAura(false); },
         [](const MacSettingsPage& page) { return page.animatesAura(); }},
        {"menuBarIcon", showMenuBarIconKey, [](MacSettingsPage& page) { page.setMenuBarIconOn(false); },
         [](const MacSettingsPage& page) { return page.menuBarIconOn(); }},
        {"hideDockIcon", hideDockIconKey, [](MacSettingsPage& page) { page.setDockIconHidden(true); },
         [](const MacSettingsPage& page) { return !page.hidesDockIcon(); }},
    };
    for (const bool atItsTurn : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.row);
            SCOPED_TRACE(atItsTurn ? "taken, then not stored at its turn" : "refused at once");
            // Declared before the fixture, so the folder is removed only after the store that has
            // its file open in it is gone.
            QTemporaryDir folder;
            PageFixture f(false, false,
                          atItsTurn ? UserDefaults::open(folder.filePath(QStringLiteral("defaults.sqlite"))).value()
                                    : UserDefaults::inMemory());
            int settingsSignals = 0;
            QObject::connect(f.page.get(), &MacSettingsPage::settingsChanged, [&] { ++settingsSignals; });
            if (atItsTurn) {
                // The settings file's writer is busy with another write while the change is taken; the
                // disk is full by the change's turn.
                testing::HeldWrite held(*f.defaults, "held", "held");
                // The other write must hold the writer before the change is made, or the change
                // could be stored before writes start to fail.
                ASSERT_TRUE(held.waitUntilHeld());
                row.change(*f.page);
                // The page shows the new value while its write still waits; without this the later
                // check could pass on a change that never happened.
                ASSERT_FALSE(row.stored(*f.page));
                // Only after the change is taken: failing earlier would refuse it at once, which
                // is the other branch.
                f.defaults->setFailsWrites(true);
                ASSERT_TRUE(held.finish());
                // Drops the signals of the change itself, so that the count checked below speaks
                // for the going back.
                settingsSignals = 0;
                f.defaults->waitUntilWritten();
            } else {
                f.defaults->setFailsWrites(true);
                row.change(*f.page);
            }
            EXPECT_TRUE(row.stored(*f.page));
            EXPECT_GT(settingsSignals, 0) << "the row reads the stored value again";
            EXPECT_EQ(f.page->settingErrors(),
                      QVariantMap({{row.row, QStringLiteral("无法保存此设置，已恢复原来的选择。")}}));
            // Matters for the Dock row, where the fake agrees to hide and has to be shown again
            // once the store refuses.
            EXPECT_FALSE(f.dock.hidden) << "the Dock icon's presence is the stored one";
            // The alert is for a Dock that refuses; a store that refuses is told beside the row
            // instead.
            EXPECT_FALSE(f.page->dockVisibilityError());
            EXPECT_FALSE(f.defaults->value(row.key));

            // The same change goes through once writes work, and storing it clears the row's
            // error.
            f.defaults->setFailsWrites(false);
            row.change(*f.page);
            EXPECT_FALSE(row.stored(*f.page));
            EXPECT_TRUE(f.page->settingErrors().isEmpty());
        }
    }
    // A key of another part of the program is not the page's to tell.
    PageFixture f;
    f.page->settingNotStored("appLanguage");
    EXPECT_TRUE(f.page->settingErrors().isEmpty());
}

TEST(SettingsPage, LanguagePickerHandsTheChoiceOnAndStoresNothing) {
    PageFixture f;
    EXPECT_EQ(f.page->languageOptions().size(), 7);
    EXPECT_EQ(f.page->languageIndex(), 3);
    // Compared after the choice, so that a key added by the picker would show.
    const auto keysBefore = f.defaults->keys();
    f.page->selectLanguage(6);
    EXPECT_EQ(f.chosen, std::vector<AppLanguage>{AppLanguage::french});
    EXPECT_EQ(f.defaults->keys(), keysBefore);
    // One past the last of the seven options, so nothing is handed on and `chosen` keeps its
    // single entry.
    f.page->selectLanguage(7);
    EXPECT_EQ(f.chosen.size(), 1u);
}

TEST(SettingsPage, UpdateTogglesFollowTheUpdater) {
    testing::FakeUpdater updater;
    MacUpdateSettings settings(updater);
    EXPECT_FALSE(settings.checksAutomatically());
    EXPECT_FALSE(settings.installsAutomatically());

    // With automatic checks off the install switch is disabled but keeps showing the updater's value.
    updater.downloads = true;
    EXPECT_TRUE(settings.installsAutomatically());
    EXPECT_FALSE(settings.property("installsAutomaticallyEnabled").toBool());

    int changes = 0;
    QObject::connect(&settings, &MacUpdateSettings::changed, [&] { ++changes; });
    // Changes the updater without going through the card, which must still announce it for its
    // switch to follow.
    updater.changeChecksElsewhere(true);
    EXPECT_TRUE(settings.checksAutomatically());
    EXPECT_GT(changes, 0);

    settings.setChecksAutomatically(false);
    settings.setChecksAutomatically(true);
    // The exact list also shows that the change made elsewhere was not written back to the
    // updater.
    EXPECT_EQ(updater.writes, (std::vector<std::string>{"checks 0", "checks 1"}));

    // A write the updater does not take: the switch shows the updater's value after the write.
    updater.acceptsWrites = false;
    // Counted afresh, since the refused write must itself raise the signal: the value is the same
    // as before, but the switch has to read it again.
    changes = 0;
    settings.setInstallsAutomatically(false);
    EXPECT_TRUE(settings.installsAutomatically());
    EXPECT_GT(changes, 0);
}

}  // namespace
}  // namespace hushtally

#include "kit/MacAppearanceSettings.h"
#include "kit/MacPageAppearance.h"
#include "models/AuraTone.h"
#include "platform/defaults/UserDefaults.h"
#include "shell/AppState.h"
#include "shell/MacWindowModel.h"
#include "shell/PreviewFlow.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

struct WindowFixture {
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppState app{AppLanguage::simplifiedChinese};
    explicit WindowFixture(bool demo = false) : model(MacWindowModel::Services{app, *defaults, nullptr, nullptr, demo}) {}
    MacWindowModel model;
};

TEST(MacWindowModel, AMissingSelectionShowsToday) {
    WindowFixture window;
    window.app.setSelection(std::nullopt);
    EXPECT_EQ(window.model.section(), "today");
    EXPECT_EQ(window.model.title(), "今天");
    EXPECT_EQ(window.model.sidebarSelection(), "");
    EXPECT_TRUE(window.model.showsAura());
    EXPECT_EQ(window.model.auraTone(), static_cast<int>(AuraTone::blue)) << "not the devices' tone";
}

// Another program's change of the settings file is told once a run: by the window open then, or by
// the next one made, until the user closes the alert; found again, it is not told again.
TEST(MacWindowModel, TellsOnceARunThatAnotherProgramChangedTheSettingsFile) {
    WindowFixture first;
    QSignalSpy changes(&first.model, &MacWindowModel::settingsFileChangedChanged);
    EXPECT_FALSE(first.model.showsSettingsFileChanged());
    first.app.settingsFileChangedElsewhere();
    EXPECT_TRUE(first.model.showsSettingsFileChanged());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(first.model.settingsFileChangedTexts().value("title"), QStringLiteral("设置文件已被其他程序更改"));

    // The window closed before the user saw it: the next one says it.
    MacWindowModel reopened(MacWindowModel::Services{first.app, *first.defaults});
    EXPECT_TRUE(reopened.showsSettingsFileChanged());
    reopened.acknowledgeSettingsFileChanged();
    EXPECT_FALSE(reopened.showsSettingsFileChanged());
    EXPECT_FALSE(first.model.showsSettingsFileChanged());
    first.app.settingsFileChangedElsewhere();
    EXPECT_FALSE(first.model.showsSettingsFileChanged());
    EXPECT_EQ(changes.count(), 2);
}

// Today and Stats follow their stored looks, the Devices page always shows the aura and the settings
// page never; a change of look reaches the window at once.
TEST(MacWindowModel, SectionBackdropFollowsThePagesLooks) {
    struct Case {
        MacBackdrop today;
        MacBackdrop stats;
        const char* section;
        MacBackdrop expected;
    };
    const Case cases[] = {
        {MacBackdrop::aura, MacBackdrop::aura, "today", MacBackdrop::aura},
        {MacBackdrop::plain, MacBackdrop::aura, "today", MacBackdrop::plain},
        {MacBackdrop::photo, MacBackdrop::aura, "", MacBackdrop::photo},  // no selection counts as today
        {MacBackdrop::aura, MacBackdrop::photo, "stats", MacBackdrop::photo},
        {MacBackdrop::plain, MacBackdrop::plain, "devices", MacBackdrop::aura},
        {MacBackdrop::aura, MacBackdrop::aura, "settings", MacBackdrop::plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        auto defaults = UserDefaults::inMemory();
        AppState app{AppLanguage::simplifiedChinese};
        MacAppearanceSettings appearance(*defaults, QStringLiteral("/nonexistent"));
        MacWindowModel model(MacWindowModel::Services{
            .app = app, .defaults = *defaults, .isDemo = true, .appearance = &appearance});
        if (QLatin1String(c.section) == QLatin1String("settings")) model.showSettings();
        else model.selectSidebar(QString::fromLatin1(c.section));
        QSignalSpy auraChanged(&model, &MacWindowModel::auraChanged);
        appearance.setToday(MacPageAppearance{.backdrop = c.today});
        appearance.setStats(MacPageAppearance{.backdrop = c.stats});
        EXPECT_EQ(model.sectionBackdrop(), c.expected);
        EXPECT_EQ(model.showsAura(), c.expected == MacBackdrop::aura);
        EXPECT_GE(auraChanged.count(), (c.today == MacBackdrop::aura ? 0 : 1) + (c.stats == MacBackdrop::aura ? 0 : 1));
    }
}

TEST(MacWindowModel, PagesAreBuiltOnFirstVisitAndKept) {
    WindowFixture window;
    EXPECT_EQ(window.model.visitedPages(), QStringList{"today"});
    EXPECT_FALSE(window.model.isPageBuilt(MacSection::stats));
    window.model.selectSidebar("stats");
    window.model.selectSidebar("today");
    EXPECT_EQ(window.model.visitedPages(), (QStringList{"today", "stats"}));
    EXPECT_TRUE(window.model.isPageBuilt(MacSection::stats));
    EXPECT_FALSE(window.model.isPageBuilt(MacSection::devices));
    EXPECT_FALSE(window.model.isPageBuilt(MacSection::settings));
}

TEST(MacWindowModel, SidebarAndSettings) {
    WindowFixture window;
    window.model.showSettings();
    EXPECT_EQ(window.model.section(), "settings");
    EXPECT_EQ(window.model.sidebarSelection(), "");
    EXPECT_FALSE(window.model.showsAura());
    window.model.selectSidebar("");  // the list deselecting itself keeps the settings page
    EXPECT_EQ(window.model.section(), "settings");
    window.model.selectSidebar("devices");
    EXPECT_EQ(window.model.sidebarSelection(), "devices");
    EXPECT_EQ(window.model.title(), "设备");
    window.model.selectSidebar("");
    EXPECT_FALSE(window.app.selection());
    EXPECT_EQ(window.model.section(), "today");
    window.model.selectSidebar("nonsense");
    EXPECT_EQ(window.model.section(), "today");
}

TEST(MacWindowModel, LoadingShowsUntilAPreviewExceptOnSettings) {
    WindowFixture window;
    EXPECT_FALSE(window.model.hasPreview());
    EXPECT_TRUE(window.model.showsLoading());
    window.model.showSettings();
    EXPECT_FALSE(window.model.showsLoading());
    EXPECT_FALSE(window.model.showsStatusLine());  // no recorder: nothing to tell
}

TEST(MacWindowModel, DemoShowsTheSampleDataAtOnce) {
    WindowFixture window(true);
    EXPECT_TRUE(window.model.hasPreview());
    EXPECT_FALSE(window.model.showsLoading());
    EXPECT_TRUE(window.model.showsStatusLine());
    EXPECT_EQ(window.model.statusLine(), "示例数据");
}

TEST(MacWindowModel, DevicesAuraAndEditButtonFollowTheSelection) {
    WindowFixture empty;
    empty.model.selectSidebar("devices");
    EXPECT_EQ(empty.model.auraTone(), static_cast<int>(AuraTone::violet)) << "no headphone selected";
    EXPECT_FALSE(empty.model.showsEditButton());

    WindowFixture demo(true);
    const auto& headphones = demo.model.displayedPreview()->headphones();
    ASSERT_GE(headphones.size(), 2u);
    demo.model.openDevice("no such headphone");
    EXPECT_EQ(demo.model.section(), "devices");
    EXPECT_TRUE(demo.model.showsEditButton());
    const int first = demo.model.auraTone();
    demo.model.openDevice(QString::fromStdString(headphones.front().id));
    EXPECT_EQ(demo.model.auraTone(), first);  // an unknown id resolves to the first headphone
    EXPECT_EQ(selectedHeadphone(headphones, std::string("nope")), &headphones.front());
    EXPECT_EQ(selectedHeadphone(headphones, headphones[1].id), &headphones[1]);
    EXPECT_EQ(selectedHeadphone({}, std::nullopt), nullptr);
}

TEST(MacWindowModel, SelectionOutlivesTheWindow) {
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppState app(AppLanguage::system);
    {
        MacWindowModel first(MacWindowModel::Services{app, *defaults});
        first.selectSidebar("stats");
    }
    MacWindowModel second(MacWindowModel::Services{app, *defaults});
    EXPECT_EQ(second.section(), "stats");
    EXPECT_EQ(second.visitedPages(), QStringList{"stats"});
}

}  // namespace
}  // namespace hushtally

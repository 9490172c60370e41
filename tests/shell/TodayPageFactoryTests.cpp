/*
 * Builds the Today page over in-memory defaults and a demo window model, then checks both
 * directions of the link: a new look set on the shared appearance object reaches the page as a
 * signal, and a headphone opened on the page moves the window's section and selection.
 */
#include "shell/TodayPageFactory.h"

#include "kit/MacAppearanceSettings.h"
#include "pages/TodayView.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "shell/AppState.h"
#include "shell/MacWindowModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

// The window's Today page shows the displayed preview at once, follows the Today looks and opens a
// headphone through the window.
TEST(TodayPageFactory, FollowsTheWindow) {
    // The locals are destroyed in reverse order, so the page goes before the window, appearance
    // and defaults it was made from.
    auto defaults = UserDefaults::inMemory();
    AppState app{AppLanguage::simplifiedChinese};
    EventHub events;
    MacAppearanceSettings appearance(*defaults, QStringLiteral("/nonexistent"));
    MacWindowModel window(MacWindowModel::Services{.app = app, .defaults = *defaults, .isDemo = true, .appearance = &appearance});
    const auto page = makeTodayPage(TodayPageSources{window, *defaults, events, &appearance, nullptr});
    ASSERT_TRUE(page->hasPreview()) << "the demo preview is displayed from the start";
    EXPECT_EQ(page->total(), 13320);
    ASSERT_NE(page->topHeadphoneName(), nullptr) << "the name comes with its (empty) battery";
    // An invalid QColor means that no text colour is chosen; setting textRGB below makes it valid.
    EXPECT_FALSE(page->dataTextColor().isValid());

    QSignalSpy looks(page.get(), &TodayView::dataTextColorChanged);
    MacPageAppearance today = appearance.today();
    today.backdrop = MacBackdrop::photo;
    today.textRGB = 0xFFFFFF;
    // Two fields change in one call, and the colour signal still comes once.
    appearance.setToday(today);
    EXPECT_EQ(looks.count(), 1);
    EXPECT_TRUE(page->dataTextColor().isValid());

    page->openTopHeadphone();
    EXPECT_EQ(window.section(), "devices");
    EXPECT_EQ(window.headphoneSelection().id(), std::optional<std::string>("max"));
}

}  // namespace
}  // namespace hushtally

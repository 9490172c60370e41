// Every text a widget shows has a finished translation in every table: each kind in each family is
// drawn with its content and its two prompts while the look-ups are recorded.
#include "WidgetPictureSupport.h"

#include "platform/support/RecordingTranslations.h"
#include "widgets/ConfiguredContent.h"
#include "widgets/WidgetKinds.h"
#include "widgets/WidgetViewModel.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::berlin;
using testing::fixtureNow;
using testing::renderer;
using testing::widgetFixture;

TEST(WidgetTexts, EveryTextAWidgetShowsHasAFinishedTranslationInEveryTable) {
    testing::RecordingTranslations tables;
    const WidgetLanguage english{"en", "en", "en", &tables};
    const Calendar calendar = berlin();
    for (const WidgetKindInfo& info : WidgetKinds::all()) {
        const WidgetEntry content =
            ConfiguredContent::source(info.kind, {}, widgetFixture, calendar, WidgetFileAccess::storage(), [] { return fixtureNow(); })
                .timeline(fixtureNow(), calendar)
                .entries.front();
        for (const WidgetFamily family : info.families) {
            for (const WidgetEntryState state :
                 {WidgetEntryState::content, WidgetEntryState::placeholder, WidgetEntryState::needsSync}) {
                WidgetViewModel model(info.kind, family);
                model.setLanguage(english);
                model.setClock([] { return fixtureNow(); });
                model.setEntry(state == WidgetEntryState::content ? content : WidgetEntry{fixtureNow(), state, nullptr, nullptr},
                               "Europe/Berlin");
                EXPECT_FALSE(renderer().render(model, WidgetKinds::familySize(family).toSize()).isNull()) << info.identifier;
            }
        }
    }
    EXPECT_GT(tables.keys().size(), 20u) << "the widgets showed their texts";
    EXPECT_EQ(tables.untranslated(), std::set<std::string>{});
}

}  // namespace
}  // namespace hushtally

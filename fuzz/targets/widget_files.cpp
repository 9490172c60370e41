// The files the application writes for the widgets, read by a widget host of possibly another version
// or found damaged on disk: the snapshot of figures and the archive of images, read whole or by
// selection.
#include "core/formats/WidgetFixtures.h"
#include "support/Decoded.h"
#include "support/Samples.h"

#include <array>

namespace hushtally::fuzz {

namespace {

using Selection = WidgetArchiveAssets::Selection;

void lookUpDays(const WidgetSnapshot& snapshot) {
    const auto calendar = WidgetFixtures::berlin();
    for (const Date date : {snapshot.generatedAt, snapshot.days.empty() ? Date{} : snapshot.days.front().start}) {
        (void)snapshot.dayOrEmpty(date, calendar);
        require(snapshot.recentWeek(date, calendar).size() <= 7, "a week of more than seven days");
    }
}

}  // namespace

void run(std::string_view input) {
    static const std::array<std::optional<Selection>, 4> selections{
        std::nullopt,
        Selection{Selection::Artwork{{"k1", "k3"}}},
        Selection{Selection::Stickers{{"k2"}, {"calm", "happy"}}},
        Selection{Selection::Poster{{"k1", "k2", "k3"}}},
    };
    if (const auto snapshot = decoded<WidgetSnapshot>(input)) lookUpDays(*snapshot);
    for (const auto& selection : selections) {
        if (const auto assets = WidgetArchiveAssets::decode(input, selection)) {
            require(Json::encode(*assets).has_value(), "decoded images cannot be encoded again");
        }
    }
}

std::vector<std::string> seeds() {
    auto snapshot = WidgetFixtures::snapshot();
    snapshot.days.resize(8);
    return {Samples::encoded(snapshot), Samples::encoded(WidgetFixtures::archive())};
}

}  // namespace hushtally::fuzz

/*
 * Builds the Stats page and wires it to its sources. The page gets its current preview and looks
 * at once, then again on each change signal. It is handed over disabled, with its calendar already
 * in place.
 */
#include "shell/StatsPageFactory.h"

#include "kit/MacAppearanceSettings.h"
#include "pages/MacMonthlyListeningCalendar.h"
#include "pages/StatsView.h"
#include "shell/MacWindowModel.h"

#include <QPointer>

namespace hushtally {

std::unique_ptr<StatsView> makeStatsPage(const TodayPageSources& sources) {
    // Turns null when the window is destroyed, so a later call finds no preview and leaves the
    // page as it is.
    QPointer<MacWindowModel> window(&sources.window);
    auto page = std::make_unique<StatsView>(
        StatsView::Services{StatsView::Analyzers::standard(), headphoneNameModels(sources.defaults, sources.events, sources.battery), sources.window.artwork()});
    StatsView* stats = page.get();
    // Nothing is analysed before the page is first shown: its view enables it then.
    stats->setEnabled(false);
    MacMonthlyListeningCalendar::Services calendarServices;
    calendarServices.artwork = sources.window.artwork();
    stats->setCalendar(std::make_unique<MacMonthlyListeningCalendar>(std::move(calendarServices)));
    const auto present = [stats, window] {
        if (const ListeningPreview* preview = window ? window->displayedPreview() : nullptr) stats->setPreview(*preview);
    };
    present();
    // The page is the connection's context: when it is destroyed the connection goes too, so the
    // raw pointer captured above is not used afterwards.
    QObject::connect(&sources.window, &MacWindowModel::previewChanged, stats, present);
    if (MacAppearanceSettings* appearance = sources.appearance) {
        const auto applyLooks = [stats, appearance] {
            stats->setWallpaper(appearance->statsWallpaper());
            stats->setDataTextColor(appearance->statsTextColor());
        };
        applyLooks();
        QObject::connect(appearance, &MacAppearanceSettings::statsChanged, stats, applyLooks);
    }
    return page;
}

}  // namespace hushtally

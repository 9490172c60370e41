#pragma once

#include "shell/TodayPageFactory.h"

#include <memory>

namespace hushtally {

class StatsView;

// The Stats page follows the window's displayed preview and the Stats looks' wallpaper and text
// colour; it is made from the same sources as the Today page.
std::unique_ptr<StatsView> makeStatsPage(const TodayPageSources& sources);

}  // namespace hushtally

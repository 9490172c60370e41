#pragma once

#include "widgets/WidgetViews.h"

#include <optional>
#include <vector>

namespace hushtally {

// One ranked headphone.
struct RankingRow {
    int index = 1;  // 1 for the leader
    std::string key;
    QString name;
    QString duration;
    double week = 0;
    // The leader's week: the time that fills the bar.
    double peak = 1;
    // Into the entry's archive images (held by the entry); null without artwork.
    const Bytes* artwork = nullptr;
    QColor barStart;
    QColor barEnd;
    friend bool operator==(const RankingRow&, const RankingRow&) = default;
};

struct RankingContent {
    double seconds = 0;
    WidgetViews::DurationParts duration;
    QString headline;
    std::optional<int> highlightHour;
    std::vector<WidgetViews::Bar> bars;
    QString title;
    std::vector<RankingRow> rows;
    QString emptyTitle;
    QString emptyDetail;
};

namespace RankingWidget {

// The side of a row's artwork, in points: its 22-point frame less 1.5 on each side.
inline constexpr double artworkSide = 22 - 2 * 1.5;

// At most three headphones with listening in the stored last seven days, most first; equal times
// keep the snapshot's order.
std::vector<WidgetSnapshot::ArchiveDevice> topDevices(const WidgetSnapshot* snapshot);
// The artwork of every headphone any entry ranks.
WidgetArchiveAssets::Selection artworkSelection(const std::vector<WidgetEntry>& entries);
// The headline follows the sessions, not the duration.
QString headline(const std::optional<WidgetSnapshot::Day>& today, const WidgetLanguage& language);
// The drawn width of a bar in a track `trackWidth` wide: the share of the leader's time, never more
// than the track and never narrower than 3 points.
double barWidth(double week, double peak, double trackWidth);

RankingContent content(const WidgetEntry& entry, const Calendar& calendar, const WidgetLanguage& language,
                       WidgetAppearance appearance);

}  // namespace RankingWidget

}  // namespace hushtally

#pragma once

#include "base/Calendar.h"
#include "widgets/SnapshotDay.h"
#include "widgets/SnapshotProvider.h"
#include "widgets/WidgetConfiguration.h"
#include "widgets/WidgetL10n.h"
#include "widgets/WidgetPalette.h"

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {

// One entry of the archive widget: which headphone it shows, its figures for the range, its pictures
// and the day of the entry's date.
struct ArchiveEntry {
    Date date;
    // None without a snapshot, without archive headphones, or when none qualifies.
    std::optional<WidgetSnapshot::ArchiveDevice> device;
    ArchiveRange range = ArchiveRange::total;
    // Present exactly with a device.
    std::optional<ArchiveRangeStats> stats;
    std::optional<QByteArray> artworkPNG;
    std::optional<QByteArray> backgroundPNG;
    // With a snapshot, its day of `date` or an empty day there.
    std::optional<WidgetSnapshot::Day> day;
    WidgetEntryState state = WidgetEntryState::placeholder;
};

// The aura picture of a colour, absent when there is none.
using AuraRead = std::function<std::optional<QByteArray>(std::int64_t accentHex)>;

namespace ArchiveModel {

// Stands in for a headphone's colour where none is chosen.
inline constexpr std::int64_t neutralAccent = 0x91A9BE;

// The configured headphone (exact key); else the day's headphone; else today's leader when its
// date-checked figure is above 0; else the total leader, even when every total is 0. Equal figures go
// to the one stored first. A configured key the snapshot no longer has falls back silently.
const WidgetSnapshot::ArchiveDevice* archiveDevice(const WidgetSnapshot* snapshot, const std::optional<std::string>& deviceID,
                                                   Date date, const Calendar& calendar);
ArchiveEntry makeEntry(const WidgetEntry& entry, ArchiveRange range, const std::optional<std::string>& deviceID,
                       const Calendar& calendar, const AuraRead& aura);

}  // namespace ArchiveModel

// The archive widget's provider over the shared snapshot provider. Keeps nothing between requests.
class ArchiveProvider {
public:
    // Without `aura` the pictures come from the shared container's aura folder.
    explicit ArchiveProvider(std::optional<QString> container, WidgetFileAccess files = WidgetFileAccess::storage(),
                             AuraRead aura = {});

    static ArchiveEntry placeholder(Date now);
    // None for no headphone or the automatic choice ("auto", exactly).
    static std::optional<std::string> configuredDeviceID(const ArchiveConfiguration& configuration);
    // The poster of every headphone an entry of the list shows.
    static SnapshotProvider::SelectImages imageSelection(std::optional<std::string> deviceID, const Calendar& calendar);

    ArchiveEntry snapshot(const ArchiveConfiguration& configuration, Date now, const Calendar& calendar) const;
    MappedTimeline<ArchiveEntry> timeline(const ArchiveConfiguration& configuration, Date now,
                                          const Calendar& calendar) const;

private:
    SnapshotProvider source(const std::optional<std::string>& deviceID, const Calendar& calendar) const;
    // Reads each colour's picture once per request.
    AuraRead remembering() const;

    std::optional<QString> container_;
    WidgetFileAccess files_;
    AuraRead aura_;
};

// The texts and colours of the archive card.
namespace ArchiveCard {

// The big figure and the units beside it ("小时", minutes, "分钟", those shown).
struct Figure {
    QString figure;
    std::vector<QString> units;
    friend bool operator==(const Figure&, const Figure&) = default;
};

// What the card is drawn on in an appearance: a diagonal gradient with a glow in the headphone's colour
// from the top-trailing corner, under the background picture where it has one.
struct Backdrop {
    QColor top;
    QColor bottom;
    QColor glow;
};

std::int64_t accent(const ArchiveEntry& entry);
// Each channel moved 62 % of the way to white; bits above 24 ignored.
QColor pastelTint(std::int64_t hex);
// Each channel moved 70 % of the way to the light palette's text colour: even a white headphone's texts
// keep a contrast above 4.5 on the light backdrop.
QColor deepTint(std::int64_t hex);
// The texts' colour: the pastel tint on the dark backdrop, the deep one on the light.
QColor tint(std::int64_t hex, WidgetAppearance appearance);
Backdrop backdrop(std::int64_t hex, WidgetAppearance appearance);
// The name on at most two lines ("\n"): "AirPods Max …" after "AirPods", other names before a bracket
// that has more than 3 characters before it. Characters are user-perceived ones.
QString nameText(const ArchiveEntry& entry, const WidgetLanguage& language);
QString rangeCaption(ArchiveRange range, const WidgetLanguage& language);
// Whole minutes, truncated: 3,599 s read 59 分钟.
Figure figure(const std::optional<ArchiveRangeStats>& stats, ArchiveRange range, const WidgetLanguage& language);
// The first to the last day ("yMd" interval in the language's locale and the calendar's zone), "—"
// unless both are known.
QString dateSpan(const std::optional<ArchiveRangeStats>& stats, const WidgetLanguage& language, const Calendar& calendar);
// Worn days and sessions; none for today's range, "—" without figures.
std::optional<QString> wornText(const ArchiveEntry& entry, const WidgetLanguage& language);
// The hour the hourly panel stresses: the entry's hour when its day is the entry's day.
std::optional<int> highlightHour(const ArchiveEntry& entry, const Calendar& calendar);

}  // namespace ArchiveCard

// Where the extra-large family puts the card and the hourly panel.
struct ExtraLargeArchiveLayout {
    bool wide = false;
    double margin = 0;
    double cardScale = 1;
    // The scaled card's top-left corner (it is scaled about that corner).
    QPointF cardOrigin;
    QRectF panel;
    double chartHeight = 0;
    double panelBottomInset = 10;
};

namespace ArchiveLayout {

// The hourly panel's height for a chart height and bottom inset: insets, title, spacing, chart and
// axis labels.
double hourlyPanelHeight(double chartHeight, double bottomInset);
ExtraLargeArchiveLayout extraLarge(QSizeF available);

}  // namespace ArchiveLayout

}  // namespace hushtally

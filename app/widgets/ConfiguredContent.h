#pragma once

#include "base/Calendar.h"
#include "widgets/ArchiveWidgetModel.h"
#include "widgets/WidgetEntry.h"
#include "widgets/WidgetKinds.h"
#include "widgets/WidgetL10n.h"
#include "widgets/WidgetPalette.h"
#include "widgets/WidgetViews.h"

#include <QJsonObject>
#include <QSize>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

// What the configured widgets' views draw, as plain values for QML: every text, colour and picture
// decided by the models.
namespace hushtally::ConfiguredContent {

// The band's and the archive's pictures are decoded at twice the largest size they are drawn at (for
// sharp pictures on dense screens), never larger.
inline constexpr QSize artworkPixels(340 * 2, 376 * 2);
inline constexpr QSize bandPixels(68 * 2, 46 * 2);
inline constexpr QSize backgroundPixels(1024, 1024);

// The pixels a kind's archive images are decoded at on a screen of this device pixel ratio, by role;
// empty for a role the kind does not draw.
struct PictureSizes {
    QSize artwork;
    QSize sticker;     // and the mood pictures
    QSize background;  // and the aura pictures
};
PictureSizes pictureSizes(WidgetKind kind, double devicePixelRatio);

// A duration's parts as every widget view reads them.
QVariantMap durationMap(const WidgetViews::DurationParts& parts);

// The snapshot provider a kind's timeline comes from: with the image selection its configuration
// asks for (none for the spotlight, which draws no pictures), or for a kind without settings the
// images it always draws, and those pictures decoded for a screen of `devicePixelRatio` (the
// archive's with the aura pictures of its headphones' colours). `calendar` is the one the timeline
// is made with. `clock` is the host's (the month judges each entry's month by it); none: the wall
// clock.
SnapshotProvider source(WidgetKind kind, const QJsonObject& configuration, std::optional<QString> container,
                        const Calendar& calendar, WidgetFileAccess files = WidgetFileAccess::storage(),
                        std::function<Date()> clock = {}, double devicePixelRatio = 1);

QVariantMap spotlight(const WidgetEntry& entry, const QJsonObject& configuration, const Calendar& calendar,
                      const WidgetLanguage& language, WidgetAppearance appearance);
QVariantMap todayBand(const WidgetEntry& entry, const QJsonObject& configuration, const Calendar& calendar,
                      const WidgetLanguage& language, WidgetAppearance appearance);
// The background is the aura picture of the headphone's colour where the entry's timeline found one,
// else the archive's background in that colour, drawn over the appearance's backdrop.
QVariantMap archive(const WidgetEntry& entry, const QJsonObject& configuration, WidgetFamily family,
                    const Calendar& calendar, const WidgetLanguage& language, WidgetAppearance appearance);

// The archive's hourly bars for a chart of this height.
QVariantList archiveBars(const WidgetEntry& entry, const QJsonObject& configuration, const Calendar& calendar,
                         double chartHeight, WidgetAppearance appearance);

QVariantMap scaledCanvas(QSizeF design, QSizeF available);
QVariantMap extraLargeLayout(QSizeF available);

}  // namespace hushtally::ConfiguredContent

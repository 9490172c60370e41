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

// Pictures are decoded at twice the largest size they are drawn at (for sharp pictures on dense
// screens), never larger.
inline constexpr QSize artworkPixels(340 * 2, 376 * 2);
inline constexpr QSize bandPixels(68 * 2, 46 * 2);
inline constexpr QSize backgroundPixels(1024, 1024);

// A duration's parts as every widget view reads them.
QVariantMap durationMap(const WidgetViews::DurationParts& parts);

// The snapshot provider a kind's timeline comes from: with the image selection its configuration
// asks for (none for the spotlight, which draws no pictures), or for a kind without settings the
// images it always draws. `clock` is the host's (the month judges each entry's month by it); none:
// the wall clock.
SnapshotProvider source(WidgetKind kind, const QJsonObject& configuration, std::optional<QString> container,
                        const Calendar& calendar, WidgetFileAccess files = WidgetFileAccess::storage(),
                        std::function<Date()> clock = {});

QVariantMap spotlight(const WidgetEntry& entry, const QJsonObject& configuration, const Calendar& calendar,
                      const WidgetLanguage& language, WidgetAppearance appearance);
QVariantMap todayBand(const WidgetEntry& entry, const QJsonObject& configuration, const Calendar& calendar,
                      const WidgetLanguage& language, WidgetAppearance appearance);
// Always in the dark palette. `aura` gives the background pictures; pictures are decoded at the
// largest size the family draws them.
QVariantMap archive(const WidgetEntry& entry, const QJsonObject& configuration, WidgetFamily family,
                    const Calendar& calendar, const WidgetLanguage& language, const AuraRead& aura);

// The archive's hourly bars for a chart of this height.
QVariantList archiveBars(const WidgetEntry& entry, const QJsonObject& configuration, const Calendar& calendar,
                         double chartHeight);

QVariantMap scaledCanvas(QSizeF design, QSizeF available);
QVariantMap extraLargeLayout(QSizeF available);

}  // namespace hushtally::ConfiguredContent

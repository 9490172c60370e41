/*
 * Builds the flat maps and lists that QML draws the configured widgets from, and the snapshot
 * provider that feeds their timelines. source() joins a kind's image selection with a function
 * that decodes those images at the sizes from pictureSizes(). The drawing functions then take one
 * entry with its configuration, let the model make the content and, where the widget has pictures,
 * look the decoded ones up in the entry. The decoding and drawing sides share no state here: they
 * meet by choosing the same headphone, colour and stored image, so a change to one needs the
 * other.
 */
#include "widgets/ConfiguredContent.h"

#include "platform/Clock.h"
#include "platform/SymbolNames.h"
#include "widgets/MonthWidget.h"
#include "widgets/RankingWidget.h"
#include "widgets/SpotlightModel.h"
#include "widgets/TodayBandModel.h"
#include "widgets/WidgetEntryPictures.h"
#include "widgets/WidgetGeometry.h"
#include "widgets/WidgetImage.h"
#include "widgets/WidgetImageSelections.h"
#include "widgets/WidgetViews.h"
#include "widgetstorage/WidgetAuraCache.h"

#include <QVariantList>

#include <set>

namespace hushtally::ConfiguredContent {
namespace {

QVariantList barList(const std::vector<WidgetViews::Bar>& bars) {
    QVariantList list;
    for (const auto& bar : bars) {
        list.append(QVariantMap{{QStringLiteral("height"), bar.height}, {QStringLiteral("bottom"), bar.bottom},
                                {QStringLiteral("top"), bar.top}});
    }
    return list;
}

// An absent text becomes an empty string. The maps that use this put a "has" flag beside the text,
// so a view can tell absent from empty.
QString optionalText(const std::optional<QString>& text) { return text.value_or(QString()); }

}  // namespace

// The hours unit is passed on even when there are no hours, so a view has to go by hasHours and
// not by the unit. The function is declared in the header, which is why the unnamed namespace
// closes before it and opens again after.
QVariantMap durationMap(const WidgetViews::DurationParts& parts) {
    return {{QStringLiteral("hours"), parts.hours.value_or(QString())},
            {QStringLiteral("hasHours"), parts.hours.has_value()},
            {QStringLiteral("hoursUnit"), parts.hoursUnit},
            {QStringLiteral("minutes"), parts.minutes},
            {QStringLiteral("minutesUnit"), parts.minutesUnit}};
}

namespace {

// The archive widget's pictures: for the headphone each entry shows, its artwork, and the aura picture
// of its colour or, without one, its background in that colour.
SnapshotProvider::DecodePictures archivePictures(std::optional<std::string> deviceID, const Calendar& calendar, PictureSizes sizes,
                                                 std::function<std::optional<QByteArray>(std::int64_t)> readAura) {
    // Everything is captured by value because the function runs after archivePictures has
    // returned.
    return [deviceID = std::move(deviceID), calendar, sizes, readAura = std::move(readAura)](const std::vector<WidgetEntry>& entries) {
        auto pictures = std::make_shared<WidgetEntryPictures>();
        // The first entry's assets stand for the whole list, so the entries are expected to share
        // one archive read. Holding them here also keeps the stored images alive that the pointers
        // given to add() refer to.
        pictures->assets = entries.empty() ? nullptr : entries.front().assets;
        // Colours whose aura read gave nothing. They are not read again, so three entries on one
        // headphone without an aura cost one read, and they are the colours that need the stored
        // background below.
        std::set<std::int64_t> withoutAura;
        for (const auto& entry : entries) {
            // This has to choose the headphone that archive() will show for the entry; otherwise
            // the view looks up pictures that were not decoded.
            const auto* device = ArchiveModel::archiveDevice(entry.snapshot.get(), deviceID, entry.date, calendar);
            if (!device) continue;
            const std::int64_t accent = device->accentHex;
            if (!pictures->auras.contains(accent) && !withoutAura.contains(accent)) {
                if (const auto aura = readAura(accent)) {
                    pictures->addAura(accent, *aura, sizes.background);
                } else {
                    withoutAura.insert(accent);
                }
            }
            const auto* stored = pictures->assets ? pictures->assets->device(device->key) : nullptr;
            if (!stored) continue;
            if (stored->artworkPNG) pictures->add(&*stored->artworkPNG, sizes.artwork);
            // The background is decoded only as the fallback for a missing aura, the same
            // preference archive() applies when it draws.
            if (withoutAura.contains(accent)) pictures->add(stored->background(accent), sizes.background);
        }
        return std::shared_ptr<const WidgetEntryPictures>(std::move(pictures));
    };
}

// The entries' archive read may hold other widgets' images too (one read serves a whole pass): only
// the ones this widget selects are decoded.
SnapshotProvider::DecodePictures artworksAt(QSize pixels, SnapshotProvider::SelectImages select) {
    // The selection is run on the entries at decoding time, not when source() builds the provider.
    return [pixels, select = std::move(select)](const std::vector<WidgetEntry>& entries) {
        return EntryPictures::artworks(entries, pixels, select(entries));
    };
}

SnapshotProvider::DecodePictures stickersAt(QSize pixels, SnapshotProvider::SelectImages select) {
    return [pixels, select = std::move(select)](const std::vector<WidgetEntry>& entries) {
        return EntryPictures::stickers(entries, pixels, select(entries));
    };
}

}  // namespace

// The archive and the band have fixed pixel sizes whatever the screen. The ranking and the month
// derive theirs from a side in points and the device pixel ratio, so those two follow the screen's
// density.
PictureSizes pictureSizes(WidgetKind kind, double devicePixelRatio) {
    const auto square = [devicePixelRatio](double points) { return WidgetImage::pixelsOf(QSizeF(points, points), devicePixelRatio); };
    switch (kind) {
        case WidgetKind::archive: return {.artwork = artworkPixels, .background = backgroundPixels};
        case WidgetKind::todayBand: return {.artwork = bandPixels};
        case WidgetKind::ranking: return {.artwork = square(RankingWidget::artworkSide)};
        // The month is drawn in the large family alone.
        case WidgetKind::month:
            // The sticker side comes from the same formula the month's layout uses. A view 334
            // points wide, for example, leaves 280 after the insets and gaps, so a cell is 40 wide
            // and its sticker 12, before the conversion to pixels.
            return {.sticker = square(MonthWidget::stickerSize(WidgetKinds::familySize(WidgetFamily::large).width()))};
        default: return {};
    }
}

SnapshotProvider source(WidgetKind kind, const QJsonObject& configuration, std::optional<QString> container,
                        const Calendar& calendar, WidgetFileAccess files, std::function<Date()> clock, double devicePixelRatio) {
    const PictureSizes sizes = pictureSizes(kind, devicePixelRatio);
    switch (kind) {
        case WidgetKind::archive: {
            const auto deviceID = ArchiveProvider::configuredDeviceID(ArchiveConfiguration::from(configuration));
            // The reader and the container are used here before both are moved into the provider
            // below; the order of these statements matters. The directory is worked out once and
            // kept with the function.
            auto readAura = [read = files.readAura, directory = WidgetAuraCache::directoryURL(container)](std::int64_t accentHex) {
                // File access may come without an aura reader. Each colour then counts as having
                // no aura, and the stored background is decoded instead.
                return read ? read(directory, accentHex) : std::nullopt;
            };
            auto selection = ArchiveProvider::imageSelection(deviceID, calendar);
            return SnapshotProvider(std::move(container), std::move(selection), std::move(files),
                                    archivePictures(deviceID, calendar, sizes, std::move(readAura)));
        }
        case WidgetKind::todayBand: {
            // An empty entry is enough here: just the style and the headphone that the
            // configuration leads to are used, and no snapshot exists yet at this point.
            const auto band = TodayBandProvider::makeEntry({}, TodayBandConfiguration::from(configuration));
            auto selection = TodayBandProvider::imageSelection(band.style, band.headphoneID, calendar);
            // The decoder takes its own copy of the selection before the original is moved into
            // the provider. In the other order it would be handed a moved-from function.
            auto pictures = artworksAt(sizes.artwork, selection);
            return SnapshotProvider(std::move(container), std::move(selection), std::move(files), std::move(pictures));
        }
        default: break;
    }
    // The archive and the band have returned by now, so the clock matters only to the kinds that
    // reach this point.
    if (!clock) clock = Clock::now;
    auto selection = imageSelection(kind, std::move(clock), calendar);
    // Stays empty for a kind that is neither the month nor the ranking, such as the spotlight: its
    // provider gets no decoding function. As above, the copies of the selection are made before it
    // is moved.
    SnapshotProvider::DecodePictures pictures;
    if (kind == WidgetKind::month) pictures = stickersAt(sizes.sticker, selection);
    if (kind == WidgetKind::ranking) pictures = artworksAt(sizes.artwork, selection);
    return SnapshotProvider(std::move(container), std::move(selection), std::move(files), std::move(pictures));
}

QVariantMap spotlight(const WidgetEntry& entry, const QJsonObject& configuration, const Calendar& calendar,
                      const WidgetLanguage& language, WidgetAppearance appearance) {
    const auto made = SpotlightProvider::makeEntry(entry, SpotlightConfiguration::from(configuration));
    // The content is made from the configured entry, not from the raw one, so the settings have
    // already been applied to the figures and texts read below.
    const SpotlightContent content(made, calendar, language);
    return {{QStringLiteral("duration"), durationMap(WidgetViews::durationParts(content.seconds, language))},
            {QStringLiteral("showsDash"), content.showsDash},
            {QStringLiteral("caption"), content.caption},
            {QStringLiteral("accessibility"), content.accessibilityLabel},
            {QStringLiteral("symbol"), SymbolNames::iconName("headphones")},
            {QStringLiteral("glow"), WColor::spotlightGlow.resolved(appearance)},
            {QStringLiteral("haze"), WColor::spotlightHaze.resolved(appearance)}};
}

QVariantMap todayBand(const WidgetEntry& entry, const QJsonObject& configuration, const Calendar& calendar,
                      const WidgetLanguage& language, WidgetAppearance appearance) {
    const auto made = TodayBandProvider::makeEntry(entry, TodayBandConfiguration::from(configuration));
    const TodayBandContent content(made, calendar, language);
    QVariantList duration;
    const auto parts = bandDurationParts(content.seconds, language);
    // Numbers sit at the even places and their units at the odd ones: of four parts, 0 and 2 are
    // marked as numbers. Without a duration no part is marked, so a placeholder is not styled as a
    // figure.
    for (std::size_t index = 0; index < parts.size(); ++index) {
        duration.append(QVariantMap{{QStringLiteral("text"), parts[index]},
                                    {QStringLiteral("number"), index % 2 == 0 && content.seconds.has_value()}});
    }
    QVariantList pictures;
    // One picture is appended per device, also for a device with no stored artwork, so the list
    // keeps the length and order of content.devices.
    for (const auto& device : content.devices) {
        const auto* stored = entry.assets ? entry.assets->device(device.key) : nullptr;
        pictures.append(EntryPictures::archive(entry, stored && stored->artworkPNG ? &*stored->artworkPNG : nullptr));
    }
    // No duration and a duration of zero are treated alike: both give the title its secondary
    // colour.
    const bool listened = content.seconds && *content.seconds > 0;
    return {{QStringLiteral("title"), content.title},
            {QStringLiteral("titleColor"), listened ? WColor::text.resolved(appearance) : WColor::secondaryText.resolved(appearance)},
            {QStringLiteral("rangeLabel"), optionalText(content.rangeLabel)},
            {QStringLiteral("hasRange"), content.rangeLabel.has_value()},
            {QStringLiteral("caption"), optionalText(content.caption)},
            {QStringLiteral("hasCaption"), content.caption.has_value()},
            {QStringLiteral("showsLevel"), content.showsLevel},
            {QStringLiteral("levelTitle"), WidgetL10n::text("平均分贝", language)},
            {QStringLiteral("levelFigure"), content.levelFigure()},
            {QStringLiteral("hasLevel"), content.level.has_value()},
            {QStringLiteral("duration"), duration},
            {QStringLiteral("pictures"), pictures},
            {QStringLiteral("hasDevices"), !content.devices.empty()},
            {QStringLiteral("shadow"), WColor::ink.resolved(appearance, 0.28)},
            {QStringLiteral("ice"), WColor::ice.resolved(appearance)},
            {QStringLiteral("accessibility"), content.accessibilityLabel(language)}};
}

QVariantMap archive(const WidgetEntry& entry, const QJsonObject& configuration, WidgetFamily family,
                    const Calendar& calendar, const WidgetLanguage& language, WidgetAppearance appearance) {
    const auto stored = ArchiveConfiguration::from(configuration);
    // The pictures come decoded with the timeline: here they are only looked up.
    const auto made = ArchiveModel::makeEntry(entry, stored.range.value_or(ArchiveRange::total),
                                              ArchiveProvider::configuredDeviceID(stored), calendar, {});
    // The tint and the backdrop are needed even when the entry has no headphone, so their accent
    // is asked of the card. The picture lookups below need a headphone and use its own colour, the
    // one the pictures were decoded under.
    const std::int64_t accent = ArchiveCard::accent(made);
    const QColor tint = ArchiveCard::tint(accent, appearance);
    const auto backdrop = ArchiveCard::backdrop(accent, appearance);
    const auto figure = ArchiveCard::figure(made.stats, made.range, language);
    const auto worn = ArchiveCard::wornText(made, language);
    const auto* pictures = made.device && entry.assets ? entry.assets->device(made.device->key) : nullptr;
    // The lookup is given the stored image inside the entry's assets, as the decoder was.
    // hasArtwork is later judged by the resulting image, not by the stored bytes, so artwork that
    // yielded no image counts as absent.
    const QImage artwork = pictures && pictures->artworkPNG ? EntryPictures::archive(entry, &*pictures->artworkPNG) : QImage();
    QImage background;
    // The aura goes first because archivePictures decodes a stored background only for colours
    // without one. With no headphone the image stays null, hasBackground is false, and the view is
    // left with the gradient colours.
    if (made.device) {
        const auto aura = EntryPictures::aura(entry, made.device->accentHex);
        background = aura ? *aura : EntryPictures::archive(entry, pictures ? pictures->background(made.device->accentHex) : nullptr);
    }
    // A copy is made translucent, since the unchanged tint goes into the map as well.
    QColor symbolTint = tint;
    symbolTint.setAlphaF(0.5f);
    return {{QStringLiteral("family"), QString::fromLatin1(WidgetKinds::familyName(family))},
            {QStringLiteral("name"), ArchiveCard::nameText(made, language)},
            {QStringLiteral("rangeCaption"), ArchiveCard::rangeCaption(made.range, language)},
            {QStringLiteral("figure"), figure.figure},
            {QStringLiteral("units"), QStringList(figure.units.begin(), figure.units.end())},
            {QStringLiteral("dateSpan"), ArchiveCard::dateSpan(made.stats, language, calendar)},
            {QStringLiteral("worn"), optionalText(worn)},
            {QStringLiteral("hasWorn"), worn.has_value()},
            {QStringLiteral("tint"), tint},
            {QStringLiteral("symbolTint"), symbolTint},
            {QStringLiteral("symbol"), SymbolNames::iconName("headphones")},
            {QStringLiteral("artwork"), artwork},
            {QStringLiteral("hasArtwork"), !artwork.isNull()},
            {QStringLiteral("background"), background},
            {QStringLiteral("hasBackground"), !background.isNull()},
            {QStringLiteral("gradientTop"), backdrop.top},
            {QStringLiteral("gradientBottom"), backdrop.bottom},
            {QStringLiteral("accentGlow"), backdrop.glow},
            {QStringLiteral("panelTitle"), WidgetL10n::text("24 小时分布", language)},
            // The panel's title and hour figures lie over the headphone's picture: a secondary grey
            // there reads at under 2:1 on a mid blue, the primary text at 4.5:1 in light and at 2.9:1
            // in dark, near the most any light text gets on it.
            {QStringLiteral("panelTextColor"), WColor::text.resolved(appearance)}};
}

// The range and the headphone are resolved by the same calls as in archive(), so the bars belong
// to the headphone that the card names.
QVariantList archiveBars(const WidgetEntry& entry, const QJsonObject& configuration, const Calendar& calendar,
                         double chartHeight, WidgetAppearance appearance) {
    const auto stored = ArchiveConfiguration::from(configuration);
    // Only the day and the date matter here: no pictures are read.
    const auto made = ArchiveModel::makeEntry(entry, stored.range.value_or(ArchiveRange::total),
                                              ArchiveProvider::configuredDeviceID(stored), calendar, {});
    // An entry without a day still gets 24 placeholder bars, so the chart keeps its columns
    // instead of vanishing.
    if (!made.day) return barList(WidgetViews::emptyChartBars(24, chartHeight, appearance));
    return barList(WidgetViews::hourlyBars(made.day->hourly, ArchiveCard::highlightHour(made, calendar), chartHeight, appearance));
}

QVariantMap scaledCanvas(QSizeF design, QSizeF available) {
    const auto scaled = WidgetGeometry::scaledCanvas(design, available);
    return {{QStringLiteral("scale"), scaled.scale}, {QStringLiteral("x"), scaled.origin.x()}, {QStringLiteral("y"), scaled.origin.y()}};
}

// The point and the rectangle are split into single numbers under string keys. QML finds them by
// name at run time, so a key renamed here breaks its reader without a compile error.
QVariantMap extraLargeLayout(QSizeF available) {
    const auto layout = ArchiveLayout::extraLarge(available);
    return {{QStringLiteral("wide"), layout.wide},
            {QStringLiteral("cardScale"), layout.cardScale},
            {QStringLiteral("cardX"), layout.cardOrigin.x()},
            {QStringLiteral("cardY"), layout.cardOrigin.y()},
            {QStringLiteral("panelX"), layout.panel.x()},
            {QStringLiteral("panelY"), layout.panel.y()},
            {QStringLiteral("panelWidth"), layout.panel.width()},
            {QStringLiteral("panelHeight"), layout.panel.height()},
            {QStringLiteral("chartHeight"), layout.chartHeight},
            {QStringLiteral("bottomInset"), layout.panelBottomInset}};
}

}  // namespace hushtally::ConfiguredContent

#include "widgets/ConfiguredContent.h"

#include "platform/Clock.h"
#include "platform/SymbolNames.h"
#include "widgets/PicturePainters.h"
#include "widgets/SpotlightModel.h"
#include "widgets/TodayBandModel.h"
#include "widgets/WidgetGeometry.h"
#include "widgets/WidgetImageSelections.h"
#include "widgets/WidgetViews.h"

#include <QVariantList>

namespace hushtally::ConfiguredContent {
namespace {

constexpr auto dark = WidgetAppearance::dark;


QVariantList barList(const std::vector<WidgetViews::Bar>& bars) {
    QVariantList list;
    for (const auto& bar : bars) {
        list.append(QVariantMap{{QStringLiteral("height"), bar.height}, {QStringLiteral("bottom"), bar.bottom},
                                {QStringLiteral("top"), bar.top}});
    }
    return list;
}

QString optionalText(const std::optional<QString>& text) { return text.value_or(QString()); }

}  // namespace

QVariantMap durationMap(const WidgetViews::DurationParts& parts) {
    return {{QStringLiteral("hours"), parts.hours.value_or(QString())},
            {QStringLiteral("hasHours"), parts.hours.has_value()},
            {QStringLiteral("hoursUnit"), parts.hoursUnit},
            {QStringLiteral("minutes"), parts.minutes},
            {QStringLiteral("minutesUnit"), parts.minutesUnit}};
}

SnapshotProvider source(WidgetKind kind, const QJsonObject& configuration, std::optional<QString> container,
                        const Calendar& calendar, WidgetFileAccess files, std::function<Date()> clock) {
    switch (kind) {
        case WidgetKind::archive:
            return SnapshotProvider(
                std::move(container),
                ArchiveProvider::imageSelection(ArchiveProvider::configuredDeviceID(ArchiveConfiguration::from(configuration)), calendar),
                std::move(files));
        case WidgetKind::todayBand: {
            const auto band = TodayBandProvider::makeEntry({}, TodayBandConfiguration::from(configuration));
            return SnapshotProvider(std::move(container), TodayBandProvider::imageSelection(band.style, band.headphoneID, calendar),
                                    std::move(files));
        }
        default: break;
    }
    if (!clock) clock = Clock::now;
    return SnapshotProvider(std::move(container), imageSelection(kind, std::move(clock), calendar), std::move(files));
}

QVariantMap spotlight(const WidgetEntry& entry, const QJsonObject& configuration, const Calendar& calendar,
                      const WidgetLanguage& language, WidgetAppearance appearance) {
    const auto made = SpotlightProvider::makeEntry(entry, SpotlightConfiguration::from(configuration));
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
    for (std::size_t index = 0; index < parts.size(); ++index) {
        duration.append(QVariantMap{{QStringLiteral("text"), parts[index]},
                                    {QStringLiteral("number"), index % 2 == 0 && content.seconds.has_value()}});
    }
    QVariantList pictures;
    for (const auto& device : content.devices) {
        const auto* stored = entry.assets ? entry.assets->device(device.key) : nullptr;
        QImage picture;
        if (stored && stored->artworkPNG) picture = WidgetPictures::decodeShared(entry.assets, *stored->artworkPNG, bandPixels);
        pictures.append(picture);
    }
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
                    const Calendar& calendar, const WidgetLanguage& language, const AuraRead& aura) {
    const auto stored = ArchiveConfiguration::from(configuration);
    const auto made = ArchiveModel::makeEntry(entry, stored.range.value_or(ArchiveRange::total),
                                              ArchiveProvider::configuredDeviceID(stored), calendar, aura);
    const std::int64_t accent = ArchiveCard::accent(made);
    const QColor tint = ArchiveCard::pastelTint(accent);
    const auto figure = ArchiveCard::figure(made.stats, made.range, language);
    const auto worn = ArchiveCard::wornText(made, language);
    // The archive's own pictures are decoded once per read; an aura picture is a file of its own.
    const auto* pictures = made.device && entry.assets ? entry.assets->device(made.device->key) : nullptr;
    const QImage artwork = made.artworkPNG && pictures && pictures->artworkPNG
                               ? WidgetPictures::decodeShared(entry.assets, *pictures->artworkPNG, artworkPixels)
                               : QImage();
    const Bytes* archiveBackground = pictures ? pictures->background(made.device->accentHex) : nullptr;
    const bool backgroundIsArchives =
        archiveBackground && made.backgroundPNG &&
        made.backgroundPNG->size() == static_cast<qsizetype>(archiveBackground->size()) &&
        std::equal(archiveBackground->begin(), archiveBackground->end(), made.backgroundPNG->begin(),
                   [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
    const QImage background = !made.backgroundPNG ? QImage()
                              : backgroundIsArchives ? WidgetPictures::decodeShared(entry.assets, *archiveBackground, backgroundPixels)
                                                     : WidgetPictures::decode(*made.backgroundPNG, backgroundPixels);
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
            {QStringLiteral("gradientTop"), colorFromHex(0x111A24)},
            {QStringLiteral("gradientBottom"), colorFromHex(0x080A0D)},
            {QStringLiteral("accentGlow"), colorFromHex(accent, 0.34)},
            {QStringLiteral("panelTitle"), WidgetL10n::text("24 小时分布", language)},
            {QStringLiteral("panelTitleColor"), WColor::slate.resolved(dark)}};
}

QVariantList archiveBars(const WidgetEntry& entry, const QJsonObject& configuration, const Calendar& calendar,
                         double chartHeight) {
    const auto stored = ArchiveConfiguration::from(configuration);
    // Only the day and the date matter here: no pictures are read.
    const auto made = ArchiveModel::makeEntry(entry, stored.range.value_or(ArchiveRange::total),
                                              ArchiveProvider::configuredDeviceID(stored), calendar, {});
    if (!made.day) return barList(WidgetViews::emptyChartBars(24, chartHeight, dark));
    return barList(WidgetViews::hourlyBars(made.day->hourly, ArchiveCard::highlightHour(made, calendar), chartHeight, dark));
}

QVariantMap scaledCanvas(QSizeF design, QSizeF available) {
    const auto scaled = WidgetGeometry::scaledCanvas(design, available);
    return {{QStringLiteral("scale"), scaled.scale}, {QStringLiteral("x"), scaled.origin.x()}, {QStringLiteral("y"), scaled.origin.y()}};
}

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

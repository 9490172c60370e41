/*
 * Decides what the archive widget shows and works out its texts, colours and extra-large layout. A
 * request starts in `ArchiveProvider`, which obtains widget entries from a `SnapshotProvider` and
 * maps each through `ArchiveModel::makeEntry` to an `ArchiveEntry`. The image selection and the
 * mapping both call `archiveDevice` with the same configured key and calendar, so the pictures
 * asked for belong to the headphones shown. The card functions then derive texts and colours from
 * a finished entry, and the layout depends on the available size alone.
 */
#include "widgets/ArchiveWidgetModel.h"

#include "base/CharacterBreaks.h"
#include "widgetstorage/WidgetAuraCache.h"

#include <unicode/dtitvfmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace hushtally {
namespace {

using Device = WidgetSnapshot::ArchiveDevice;

// The result points into `devices`, so it holds only while that vector lives unchanged; null when
// no key matches.
const Device* deviceWithKey(const std::vector<Device>& devices, std::string_view key) {
    const auto found = std::ranges::find(devices, key, &Device::key);
    return found == devices.end() ? nullptr : &*found;
}

// The first device with the strictly largest figure.
template <class Figure>
const Device* leader(const std::vector<Device>& devices, Figure figure) {
    // Needs a non-empty list, which `archiveDevice` checks before calling. The strict comparison
    // below leaves the earlier device in place on a tie.
    const Device* best = &devices.front();
    for (const auto& device : devices) {
        if (figure(device) > figure(*best)) best = &device;
    }
    return best;
}

QByteArray bytesOf(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The byte offsets where the text's user-perceived characters start, and its end.
std::vector<std::size_t> characterStarts(const std::string& text) {
    // N characters give N + 1 offsets, so character i spans starts[i] to starts[i + 1]. "Aé(" with
    // a two-byte é gives 0, 1, 3, 4; an empty text gives just 0.
    std::vector<std::size_t> starts;
    icu::BreakIterator* breaks = characterBreaks();
    UErrorCode status = U_ZERO_ERROR;
    UText* bytes = breaks ? utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status) : nullptr;
    if (bytes) breaks->setText(bytes, status);
    if (bytes && U_SUCCESS(status)) {
        for (int32_t at = breaks->first(); at != icu::BreakIterator::DONE; at = breaks->next()) {
            starts.push_back(static_cast<std::size_t>(at));
        }
    } else {
        // Without break data each code point counts as a character.
        for (std::size_t at = 0; at < text.size(); ++at) {
            // UTF-8 continuation bytes have the top bits 10; any other byte begins a code point.
            if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) starts.push_back(at);
        }
        starts.push_back(text.size());
    }
    if (bytes) utext_close(bytes);
    return starts;
}

// Both string types hold UTF-16, and `length()` counts code units, so the buffer is copied as it
// is.
QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Making an interval formatter costs far more than using one: each thread keeps a few.
icu::DateIntervalFormat* intervalFormatter(const WidgetLanguage& language, const Calendar& calendar) {
    thread_local std::map<std::string, std::unique_ptr<icu::DateIntervalFormat>> formatters;
    // A formatter is tied to its locale and its time zone, so both go into the key.
    const std::string key = language.localeTag + '\n' + calendar.timeZoneIdentifier();
    if (const auto found = formatters.find(key); found != formatters.end()) return found->second.get();
    // Dropping the whole map keeps it at 8 entries at most, but frees formatters handed out
    // earlier. A caller must finish with its pointer before asking for another on the same thread.
    if (formatters.size() >= 8) formatters.clear();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateIntervalFormat> made(
        icu::DateIntervalFormat::createInstance(icu::UnicodeString("yMd"), icu::Locale::forLanguageTag(language.localeTag, status), status));
    if (U_FAILURE(status) || !made) return nullptr;
    // The formatter takes ownership of the zone. ICU returns a zone that behaves as GMT for an
    // unknown identifier, not null.
    made->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZoneIdentifier())));
    return formatters.emplace(key, std::move(made)).first->second.get();
}

// The card's unscaled size; `extraLarge` derives the card's scale from it.
constexpr double designWidth = 338;
constexpr double designHeight = 354;

}  // namespace

namespace ArchiveModel {

const Device* archiveDevice(const WidgetSnapshot* snapshot, const std::optional<std::string>& deviceID, Date date,
                            const Calendar& calendar) {
    if (!snapshot || !snapshot->archiveDevices || snapshot->archiveDevices->empty()) return nullptr;
    const auto& devices = *snapshot->archiveDevices;
    if (deviceID) {
        if (const auto* configured = deviceWithKey(devices, *deviceID)) return configured;
    }
    if (const auto day = snapshot->day(date, calendar); day && day->deviceKey) {
        if (const auto* ofDay = deviceWithKey(devices, *day->deviceKey)) return ofDay;
    }
    const Device* today = leader(devices, [](const Device& device) { return device.today.duration; });
    // The stored figures pick the candidate, but the figure worked out for `date` decides whether
    // it counts. When that is 0, the totals choose, possibly another headphone.
    if (ArchiveRanges::stats(ArchiveRange::today, *today, *snapshot, date, calendar).duration > 0) return today;
    return leader(devices, [](const Device& device) { return device.total.duration; });
}

ArchiveEntry makeEntry(const WidgetEntry& entry, ArchiveRange range, const std::optional<std::string>& deviceID,
                       const Calendar& calendar, const AuraRead& aura) {
    ArchiveEntry made{entry.date, std::nullopt, range, std::nullopt, std::nullopt, std::nullopt, std::nullopt, entry.state};
    const WidgetSnapshot* snapshot = entry.snapshot.get();
    if (const auto* device = archiveDevice(snapshot, deviceID, entry.date, calendar)) {
        // Copied, because the device found is a pointer into the snapshot, and the entry may be
        // kept longer than that.
        made.device = *device;
        made.stats = ArchiveRanges::stats(range, *device, *snapshot, entry.date, calendar);
        const auto* pictures = entry.assets ? entry.assets->device(device->key) : nullptr;
        if (pictures && pictures->artworkPNG) made.artworkPNG = bytesOf(*pictures->artworkPNG);
        // The aura picture comes first; the one stored with the assets is the fallback when no
        // reader was given or it found nothing.
        if (aura) made.backgroundPNG = aura(device->accentHex);
        // A background drawn for an earlier colour of the headphone is not shown.
        if (!made.backgroundPNG && pictures) {
            if (const Bytes* background = pictures->background(device->accentHex)) made.backgroundPNG = bytesOf(*background);
        }
    }
    if (snapshot) made.day = snapshot->dayOrEmpty(entry.date, calendar);
    return made;
}

}  // namespace ArchiveModel

ArchiveProvider::ArchiveProvider(std::optional<QString> container, WidgetFileAccess files, AuraRead aura)
    : container_(std::move(container)), files_(std::move(files)), aura_(std::move(aura)) {
    if (!aura_) {
        // The folder is worked out once and captured by value, so the reader does not depend on
        // this object.
        aura_ = [directory = WidgetAuraCache::directoryURL(container_)](std::int64_t accentHex) {
            return WidgetAuraCache::read(accentHex, directory);
        };
    }
}

ArchiveEntry ArchiveProvider::placeholder(Date now) {
    // The empty reader means that no aura picture is looked up for the placeholder.
    return ArchiveModel::makeEntry(SnapshotProvider::placeholder(now), ArchiveRange::total, std::nullopt,
                                   Calendar::gregorianUTC(), {});
}

std::optional<std::string> ArchiveProvider::configuredDeviceID(const ArchiveConfiguration& configuration) {
    if (!configuration.device || configuration.device->id == ArchiveDeviceQuery::automaticID) return std::nullopt;
    return configuration.device->id;
}

SnapshotProvider::SelectImages ArchiveProvider::imageSelection(std::optional<std::string> deviceID, const Calendar& calendar) {
    return [deviceID = std::move(deviceID), calendar](const std::vector<WidgetEntry>& entries) {
        WidgetArchiveAssets::Selection::Keys keys;
        for (const auto& entry : entries) {
            // Chosen per entry, since the day's headphone can differ between dates in one
            // timeline. Keep the arguments in step with those in `makeEntry`, or an entry may lack
            // its artwork.
            if (const auto* device = ArchiveModel::archiveDevice(entry.snapshot.get(), deviceID, entry.date, calendar)) {
                keys.insert(device->key);
            }
        }
        return WidgetArchiveAssets::Selection{WidgetArchiveAssets::Selection::Poster{std::move(keys)}};
    };
}

SnapshotProvider ArchiveProvider::source(const std::optional<std::string>& deviceID, const Calendar& calendar) const {
    return SnapshotProvider(container_, imageSelection(deviceID, calendar), files_);
}

AuraRead ArchiveProvider::remembering() const {
    // Copies of the returned function share this map, and each call of `remembering` starts an
    // empty one, so a later request reads the pictures afresh. A missing picture is remembered
    // too, which spares looking for it again for every entry.
    auto read = std::make_shared<std::map<std::int64_t, std::optional<QByteArray>>>();
    return [read, aura = aura_](std::int64_t accentHex) {
        const auto found = read->find(accentHex);
        if (found != read->end()) return found->second;
        return read->emplace(accentHex, aura(accentHex)).first->second;
    };
}

ArchiveEntry ArchiveProvider::snapshot(const ArchiveConfiguration& configuration, Date now, const Calendar& calendar) const {
    const auto deviceID = configuredDeviceID(configuration);
    return ArchiveModel::makeEntry(source(deviceID, calendar).snapshotEntry(now),
                                   configuration.range.value_or(ArchiveRange::total), deviceID, calendar, remembering());
}

MappedTimeline<ArchiveEntry> ArchiveProvider::timeline(const ArchiveConfiguration& configuration, Date now,
                                                       const Calendar& calendar) const {
    const auto deviceID = configuredDeviceID(configuration);
    const auto range = configuration.range.value_or(ArchiveRange::total);
    // One remembering reader serves the whole timeline: ten entries in the same colour cost one
    // read. The callback refers to locals of this function, so it may be used only while this call
    // runs.
    return source(deviceID, calendar).mappedTimeline(now, calendar, [&, aura = remembering()](const WidgetEntry& entry) {
        return ArchiveModel::makeEntry(entry, range, deviceID, calendar, aura);
    });
}

namespace ArchiveCard {

std::int64_t accent(const ArchiveEntry& entry) {
    return entry.device ? entry.device->accentHex : ArchiveModel::neutralAccent;
}

QColor pastelTint(std::int64_t hex) {
    // The mask keeps one channel of the shifted colour. A channel of 0 becomes 0.62 and one of 255
    // stays at 1.0, so the result is never darker than 0.62.
    const auto toWhite = [](std::int64_t channel) { return (channel & 0xFF) / 255.0 * 0.38 + 0.62; };
    return QColor::fromRgbF(static_cast<float>(toWhite(hex >> 16)), static_cast<float>(toWhite(hex >> 8)),
                            static_cast<float>(toWhite(hex)));
}

QColor deepTint(std::int64_t hex) {
    const auto toText = [](std::int64_t channel, std::uint32_t text) {
        // A weighted mean of the two colours: a channel of 255 over a text channel of 0 gives 76.5
        // / 255 = 0.3.
        return ((channel & 0xFF) * 0.3 + (text & 0xFF) * 0.7) / 255.0;
    };
    const std::uint32_t text = WColor::text.light;
    return QColor::fromRgbF(static_cast<float>(toText(hex >> 16, text >> 16)), static_cast<float>(toText(hex >> 8, text >> 8)),
                            static_cast<float>(toText(hex, text)));
}

QColor tint(std::int64_t hex, WidgetAppearance appearance) {
    return appearance == WidgetAppearance::dark ? pastelTint(hex) : deepTint(hex);
}

Backdrop backdrop(std::int64_t hex, WidgetAppearance appearance) {
    // Only the glow follows the headphone's colour; the gradient depends on the appearance alone.
    // The second argument is the glow's opacity.
    if (appearance == WidgetAppearance::dark) return {colorFromHex(0x111A24), colorFromHex(0x080A0D), colorFromHex(hex, 0.34)};
    // The light palette's own backdrop, as the other widgets have it; the glow weaker on it.
    return {WColor::backgroundTop.resolved(appearance), WColor::backgroundBottom.resolved(appearance), colorFromHex(hex, 0.22)};
}

QString nameText(const ArchiveEntry& entry, const WidgetLanguage& language) {
    if (!entry.device || entry.device->name.empty()) return WidgetL10n::text("耳机档案", language);
    const std::string& name = entry.device->name;
    const auto starts = characterStarts(name);
    // The text from the given character to the end, cut at a character boundary so that no UTF-8
    // sequence is split. An index past the end gives an empty text.
    const auto tail = [&](std::size_t character) {
        return QString::fromStdString(name.substr(character < starts.size() ? starts[character] : name.size()));
    };
    // "AirPods " is 8 characters, so the tail starts at "Max" and the space gives way to the line
    // break: "AirPods Max 2" becomes "AirPods" over "Max 2".
    if (name.starts_with("AirPods Max")) return QStringLiteral("AirPods\n") + tail(8);
    // The last offset is the end of the text, not a character, so the loop stops before it.
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        const std::string_view character(name.data() + starts[i], starts[i + 1] - starts[i]);
        if (character != "(" && character != "（") continue;
        // Only the first bracket counts: when it comes too early, the name stays on one line even
        // if another follows. "ABC(x)" has it at index 3 and is kept whole; "Buds (L)" has it at
        // index 5 and is split before it.
        if (i <= 3) break;
        return QString::fromStdString(name.substr(0, starts[i])) + u'\n' + tail(i);
    }
    return QString::fromStdString(name);
}

QString rangeCaption(ArchiveRange range, const WidgetLanguage& language) {
    return range == ArchiveRange::today ? WidgetL10n::text("今日聆听", language) : WidgetL10n::text("累计聆听", language);
}

Figure figure(const std::optional<ArchiveRangeStats>& stats, ArchiveRange range, const WidgetLanguage& language) {
    const double seconds = stats ? stats->duration : 0;
    // Written as a negation so that NaN lands here along with zero and negative durations. Today
    // then reads 0 minutes, while the total shows a dash.
    if (!(seconds > 0)) {
        if (range == ArchiveRange::today) return {QStringLiteral("0"), {WidgetL10n::text("分钟", language)}};
        return {QStringLiteral("—"), {}};
    }
    // Clamped before the conversion: a snapshot may hold any double.
    const auto minutes = static_cast<std::int64_t>(std::min(seconds / 60, 1e15));
    // 5,400 s are 90 minutes: the figure is "1" and the units are 小时, "30", 分钟. A full hour still
    // shows its "0" minutes, and 45 s truncate to 0 minutes and read "<1".
    if (minutes > 59) {
        return {QString::number(minutes / 60),
                {WidgetL10n::text("小时", language), QString::number(minutes % 60), WidgetL10n::text("分钟", language)}};
    }
    return {minutes >= 1 ? QString::number(minutes) : QStringLiteral("<1"), {WidgetL10n::text("分钟", language)}};
}

QString dateSpan(const std::optional<ArchiveRangeStats>& stats, const WidgetLanguage& language, const Calendar& calendar) {
    const QString none = QStringLiteral("—");
    // Dates that are not finite are turned away here, before they reach ICU.
    if (!stats || !stats->first || !stats->last || !stats->first->isFinite() || !stats->last->isFinite()) return none;
    auto* formatter = intervalFormatter(language, calendar);
    if (!formatter) return none;
    // ICU dates count milliseconds since 1970, hence the factor 1000.
    const icu::DateInterval interval(stats->first->unixSeconds() * 1000, stats->last->unixSeconds() * 1000);
    icu::UnicodeString text;
    icu::FieldPosition position;
    UErrorCode status = U_ZERO_ERROR;
    formatter->format(&interval, text, position, status);
    return U_SUCCESS(status) ? fromIcu(text) : none;
}

std::optional<QString> wornText(const ArchiveEntry& entry, const WidgetLanguage& language) {
    if (entry.range == ArchiveRange::today) return std::nullopt;
    if (!entry.stats) return QStringLiteral("—");
    // Days and sessions are looked up separately because each count needs its own plural form.
    return WidgetL10n::plural("佩戴了 %lld 天", language, entry.stats->recordedDays) + QStringLiteral(" · ") +
           WidgetL10n::plural("%lld 次", language, entry.stats->sessionCount);
}

std::optional<int> highlightHour(const ArchiveEntry& entry, const Calendar& calendar) {
    // An entry made without a snapshot has no day, so nothing is stressed then.
    if (!entry.day || !calendar.isSameDay(entry.day->start, entry.date)) return std::nullopt;
    return calendar.component(CalendarComponent::hour, entry.date);
}

}  // namespace ArchiveCard

namespace ArchiveLayout {

double hourlyPanelHeight(double chartHeight, double bottomInset) {
    constexpr double topInset = 10, titleLine = 11, spacing = 7, axisSpacing = 10, axisLine = 9;
    // The fixed parts add up to 47: a chart of 100 with a bottom inset of 10 needs 157.
    return topInset + titleLine + spacing + chartHeight + axisSpacing + axisLine + bottomInset;
}

ExtraLargeArchiveLayout extraLarge(QSizeF available) {
    const double width = available.width();
    const double height = available.height();
    ExtraLargeArchiveLayout layout;
    // 5 % of the shorter side, held between 14 and 24: a height of 340 gives 17.
    const double p = std::clamp(std::min(width, height) * 0.05, 14.0, 24.0);
    layout.margin = p;
    // Side by side from an aspect of 1.45 on. For 720 × 340 the margin is 17 and the inner height
    // 306; the height limits the scale to 306 / 354 ≈ 0.864, so the card is about 292 wide and 377
    // remain for the panel.
    if (width >= height * 1.45) {
        layout.wide = true;
        const double inner = height - 2 * p;
        // The card takes at most 48 % of the width and never more than the height between the
        // margins.
        const double s = std::min(width * 0.48 / designWidth, inner / designHeight);
        const double cardWidth = designWidth * s;
        // Three margins: left of the card, between card and panel, and right of the panel.
        const double remaining = width - cardWidth - 3 * p;
        layout.cardScale = s;
        // The chart follows the panel's width until the height limits it, and keeps at least 44.
        // In the 720 × 340 case it is 0.62 × 377 ≈ 234, below the limit of 254.
        layout.chartHeight = std::max(std::min(0.62 * remaining, inner - 52), 44.0);
        layout.panelBottomInset = 10;
        const double panelHeight = hourlyPanelHeight(layout.chartHeight, layout.panelBottomInset);
        // The row is centred vertically, and each of its two items within the row.
        const double rowHeight = std::max(designHeight * s, panelHeight);
        const double top = (height - rowHeight) / 2;
        layout.cardOrigin = QPointF(p, top + (rowHeight - designHeight * s) / 2);
        // In a very small area the remaining width can be negative; the panel then gets zero
        // width.
        layout.panel = QRectF(p + cardWidth + p, top + (rowHeight - panelHeight) / 2, std::max(remaining, 0.0), panelHeight);
        return layout;
    }
    layout.chartHeight = std::max(height * 0.2, 72.0);
    // Card above panel: the scale is the smaller of what the width allows and what the height
    // leaves after the chart, three margins and 78 points. For 340 × 720 the chart is 144 and the
    // width decides: 306 / 338 ≈ 0.905.
    layout.cardScale = std::min((width - 2 * p) / designWidth, (height - layout.chartHeight - 78 - 3 * p) / designHeight);
    layout.panelBottomInset = 32;
    layout.cardOrigin = QPointF(p, p);
    const double panelHeight = hourlyPanelHeight(layout.chartHeight, layout.panelBottomInset);
    // The panel sits at the bottom of the column, moved 36 points up.
    layout.panel = QRectF(p, height - p - panelHeight - 36, width - 2 * p, panelHeight);
    return layout;
}

}  // namespace ArchiveLayout

}  // namespace hushtally

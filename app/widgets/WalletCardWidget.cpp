/*
 * Builds the values one listening card draws and the grain pattern for its face. content looks up
 * the entry's day in the snapshot, derives hasListening from its duration and lets that flag
 * choose the name, the caption and the spoken label, while the family decides which texts become
 * lead and chip. grainDots depends on the size alone.
 */
#include "widgets/WalletCardWidget.h"

#include "widgets/WidgetFormat.h"

#include <cstdint>

namespace hushtally::WalletCardWidget {

WalletCardContent content(const WidgetEntry& entry, WidgetFamily family, const Calendar& calendar,
                          const WidgetLanguage& language) {
    std::optional<WidgetSnapshot::Day> today;
    if (entry.snapshot) today = entry.snapshot->dayOrEmpty(entry.date, calendar);

    WalletCardContent card;
    card.medium = family == WidgetFamily::medium;
    card.hasListening = today && today->duration > 0;
    // An empty stored name counts as no name, so a medium card with listening then leads with the
    // unknown-device text.
    if (card.hasListening && today->deviceName && !today->deviceName->empty()) {
        card.headphoneName = QString::fromStdString(*today->deviceName);
    }
    const QString noListening = WidgetL10n::text("今天还没有聆听", language);
    const QString monthDay = WidgetFormat::cachedDate(calendar.startOfDay(entry.date), "MMMd", language, calendar);
    if (card.medium) {
        // Listening without a name is not "no listening": the header says the headphone is unknown,
        // as the Today widget's caption does.
        card.lead = card.headphoneName   ? *card.headphoneName
                    : card.hasListening ? WidgetL10n::text("未知设备", language)
                                        : noListening;
        card.chip = monthDay;
    } else {
        card.lead = monthDay;
        card.chip = WidgetL10n::text("今日", language);
    }
    card.caption = card.hasListening ? WidgetL10n::text("今日聆听", language) : noListening;
    if (card.hasListening) {
        card.accessibilityLabel = card.caption + u' ' + WidgetFormat::duration(today->duration, language);
        if (card.headphoneName) card.accessibilityLabel += QStringLiteral(" · ") + *card.headphoneName;
    } else {
        card.accessibilityLabel = noListening;
    }
    card.seconds = today ? today->duration : 0;
    card.figure = WidgetViews::durationParts(card.seconds, language);
    card.figureSize = card.medium ? 52 : 38;
    card.cornerRadius = card.medium ? 24 : 20;
    card.contentPadding = card.medium ? 16 : 13;
    return card;
}

std::vector<QPointF> grainDots(QSizeF size) {
    // Knuth's MMIX generator, reseeded on every call so that no two renders differ; the arithmetic
    // wraps modulo 2^64 by design.
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Ten bits of the state give steps of 1/1024 from 0 to 1023/1024, so a dot's corner stays
        // short of the right and bottom edges: 512 gives 0.5, which is x = 80 on a width of 160.
        return static_cast<double>((state >> 33) & 1023) / 1024;
    };
    std::vector<QPointF> dots;
    dots.reserve(420);
    for (int index = 0; index < 420; ++index) {
        // x and y are drawn in separate statements because the order of two calls within one
        // argument list is unspecified, and swapping them would change the pattern.
        const double x = next() * size.width();
        const double y = next() * size.height();
        dots.emplace_back(x, y);
    }
    return dots;
}

}  // namespace hushtally::WalletCardWidget

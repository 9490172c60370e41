#pragma once

#include "widgets/WidgetViews.h"

#include <QPointF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace hushtally {

// Everything the listening card draws for one entry.
struct WalletCardContent {
    bool medium = false;
    bool hasListening = false;
    // The day's headphone, only on a day with listening and a name.
    std::optional<QString> headphoneName;
    QString lead;
    QString chip;
    QString caption;
    QString accessibilityLabel;
    double seconds = 0;
    WidgetViews::DurationParts figure;
    double figureSize = 38;
    double cornerRadius = 20;
    double contentPadding = 13;
};

namespace WalletCardWidget {

WalletCardContent content(const WidgetEntry& entry, WidgetFamily family, const Calendar& calendar,
                          const WidgetLanguage& language);

// The top-left corners of the card's 420 grain dots for a face of `size`: the same on every render,
// scaled with the card.
std::vector<QPointF> grainDots(QSizeF size);
inline constexpr double grainDotSize = 1.1;

}  // namespace WalletCardWidget

}  // namespace hushtally

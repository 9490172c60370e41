/*
 * Offers the icon styles as a list, stores the chosen one and puts it on the target. The stored
 * setting decides: the list reads its selection from there each time, and a choice is applied only
 * once it was stored. Changes and failed writes also arrive as signals from the settings, filtered
 * by key, so a change made elsewhere is followed too.
 */
#include "shell/settings/MacAppIconSettings.h"

#include "kit/RefusedRows.h"
#include "platform/L10n.h"
#include "platform/defaults/UserDefaults.h"
#include "shell/AppIconStyle.h"

namespace hushtally {

MacAppIconSettings::MacAppIconSettings(UserDefaults& defaults, AppIconTarget& target, QObject* parent)
    : QObject(parent), defaults_(defaults), target_(target) {
    // `changed` goes out even before the row was shown, since the options must be read again; the
    // icon itself is touched only once `appeared` has run.
    connect(&defaults_, &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key != QLatin1String(AppIconStyles::storageKey)) return;
        emit changed();
        if (shown_) applyStored();
    });
    // A failed write may be reported here as well as by the result of `set`. The stored style is
    // applied again in case the refused one is already on the target.
    connect(&defaults_, &UserDefaults::writeFailed, this, [this](const QString& key) {
        if (key != QLatin1String(AppIconStyles::storageKey)) return;
        applyStored();
        setRefused(true);
    });
}

QVariantList MacAppIconSettings::options() const {
    const MacAppIconStyle selected = AppIconStyles::stored(defaults_);
    QVariantList list;
    for (MacAppIconStyle style : AppIconStyles::allCases) {
        const QString raw = QString::fromLatin1(AppIconStyles::rawValue(style).data());
        list.append(QVariantMap{{"rawValue", raw},
                                {"title", AppIconStyles::title(style)},
                                {"selected", style == selected},
                                {"accessibilityId", QStringLiteral("macAppIconOption_") + raw}});
    }
    return list;
}

QString MacAppIconSettings::caption() const {
    return L10n::string("只更改此应用运行期间 Dock 中的图标，选择会在下次启动时重新应用。");
}

QString MacAppIconSettings::error() const { return refused_ ? settingNotStoredText() : QString(); }

void MacAppIconSettings::appeared() {
    shown_ = true;
    applyStored();
}

void MacAppIconSettings::select(const QString& rawValue) {
    const auto style = AppIconStyles::fromRawValue(rawValue.toStdString());
    // An unknown value is dropped before anything is stored, and an error already showing stays.
    if (!style) return;
    const bool stored = defaults_.set(AppIconStyles::storageKey, rawValue.toStdString()).has_value();
    setRefused(!stored);
    // A new value also applies through the change of the setting.
    if (stored) applyAppIcon(*style, target_);
}

void MacAppIconSettings::setRefused(bool refused) {
    // Emits only on a real change, so one failure reported both by `set` and by `writeFailed`
    // notifies once.
    if (refused == refused_) return;
    refused_ = refused;
    emit changed();
}

void MacAppIconSettings::applyStored() { applyStoredAppIcon(defaults_, target_); }

QImage AppIconArtworkProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    // An unknown id draws the classic style instead of returning an empty image.
    const auto style = AppIconStyles::fromRawValue(id.toStdString()).value_or(MacAppIconStyle::classic);
    // The artwork is square, so the longer side decides: 40 by 64 gives 64, and 64 by 0, which
    // still counts as valid, gives 64 too. Without a valid size it is 116 pixels, 58 points at
    // double density.
    const int side = requestedSize.isValid() ? std::max(requestedSize.width(), requestedSize.height()) : 116;
    QImage image = renderAppIconArtwork(style, side, 1);
    if (size) *size = image.size();
    return image;
}

}  // namespace hushtally

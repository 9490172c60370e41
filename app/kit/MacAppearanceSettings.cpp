/*
 * Keeps the look of the today and stats pages in memory, each backed by its own key in the
 * defaults. The constructor loads both, and setAppearance() stores a new look before show() makes
 * it current and signals the page. When the defaults report a failed write, followStored() loads
 * the stored look again, shows it and emits notStored. The photo imports are made on first request
 * and work on this object.
 */
#include "kit/MacAppearanceSettings.h"

#include "kit/MacPhotoImport.h"
#include "platform/defaults/UserDefaults.h"

namespace hushtally {

MacAppearanceSettings::MacAppearanceSettings(UserDefaults& defaults, QString applicationSupport, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      applicationSupport_(std::move(applicationSupport)),
      today_(load(defaults, MacAppearancePage::today)),
      stats_(load(defaults, MacAppearancePage::stats)) {
    connect(&defaults_, &UserDefaults::writeFailed, this, &MacAppearanceSettings::followStored);
}

MacAppearanceSettings::~MacAppearanceSettings() = default;

const MacPageAppearance& MacAppearanceSettings::appearance(MacAppearancePage page) const {
    return page == MacAppearancePage::today ? today_ : stats_;
}

void MacAppearanceSettings::setAppearance(MacAppearancePage page, const MacPageAppearance& value) {
    // Stored first: if that fails, the current look stays as it was and only notStored is emitted.
    if (!save(defaults_, value, page)) {
        emit notStored(page);
        return;
    }
    show(page, value);
}

void MacAppearanceSettings::show(MacAppearancePage page, const MacPageAppearance& value) {
    MacPageAppearance& current = stored(page);
    // NaN never equals itself: a look holding one counts as changed, which only costs a redraw.
    const bool changed = !(current == value);
    // Assigned before the signal, so a slot that reads appearance() gets the new look.
    current = value;
    if (!changed) return;
    if (page == MacAppearancePage::today) {
        emit todayChanged();
    } else {
        emit statsChanged();
    }
}

void MacAppearanceSettings::followStored(const QString& key) {
    for (const MacAppearancePage page : MacAppearancePages::allCases) {
        // The store reports failures for any of its keys; one that belongs to neither page falls
        // through without effect.
        if (key.toStdString() != MacAppearancePages::defaultsKey(page)) continue;
        // The settings read the stored look again by now.
        show(page, load(defaults_, page));
        emit notStored(page);
    }
}

MacPageAppearance MacAppearanceSettings::load(const UserDefaults& defaults, MacAppearancePage page) {
    // Data that is absent or doesn't decode falls through to a default look, adjusted by the
    // legacy key below. Nothing is written back here.
    if (const auto data = defaults.dataValue(MacAppearancePages::defaultsKey(page))) {
        const std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
        if (auto decoded = Json::decode<MacPageAppearance>(text)) return *decoded;
    }
    MacPageAppearance appearance;
    if (defaults.stringValue(MacAppearancePages::legacyDefaultsKey(page)) == "plain") appearance.backdrop = MacBackdrop::plain;
    return appearance;
}

bool MacAppearanceSettings::save(UserDefaults& defaults, const MacPageAppearance& value, MacAppearancePage page) {
    const auto encoded = Json::encode(value);
    // A look that can't be encoded counts as not stored, and what the defaults held before is left
    // untouched.
    if (!encoded) return false;
    return defaults.set(MacAppearancePages::defaultsKey(page), Bytes(encoded->begin(), encoded->end())).has_value();
}

std::optional<MacWallpaperRequest> MacAppearanceSettings::wallpaperRequest(MacAppearancePage page) const {
    return appearance(page).wallpaperRequest(page, applicationSupport_);
}

MacPhotoImport& MacAppearanceSettings::photoImport(MacAppearancePage page) {
    // A reference to the page's own member, so the import made below is kept and later calls
    // return the same one.
    std::unique_ptr<MacPhotoImport>& import = page == MacAppearancePage::today ? todayImport_ : statsImport_;
    if (!import) import = std::make_unique<MacPhotoImport>(*this, page);
    return *import;
}

QString MacAppearanceSettings::todayBackdrop() const { return QString::fromLatin1(MacBackdrops::rawValue(today_.backdrop)); }

QString MacAppearanceSettings::statsBackdrop() const { return QString::fromLatin1(MacBackdrops::rawValue(stats_.backdrop)); }

QVariant MacAppearanceSettings::wallpaper(const QString& page) const {
    const auto parsed = MacAppearancePages::fromRawValue(page.toStdString());
    // An unknown page name gives an invalid QVariant, which QML sees as undefined, the same as a
    // page that has no wallpaper request.
    if (!parsed) return {};
    const auto request = wallpaperRequest(*parsed);
    return request ? QVariant::fromValue(*request) : QVariant();
}

QVariant MacAppearanceSettings::dataTextColor(const QString& page) const {
    const auto parsed = MacAppearancePages::fromRawValue(page.toStdString());
    if (!parsed) return {};
    const auto color = appearance(*parsed).textColor();
    // Without a colour of its own the page yields an invalid QVariant, so QML can tell "none" from
    // a real colour.
    return color ? QVariant(*color) : QVariant();
}

}  // namespace hushtally

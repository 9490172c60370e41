/*
 * Backs one page's appearance controls without keeping a copy of the look. Getters read it from
 * the settings object; setters copy it, alter one field and hand the whole back through write(),
 * after which changed makes the bindings read again. attach() wires the model to the settings and
 * to the page's import, and runs again when the settings object or the page is replaced. An
 * import's result arrives later through importFinished, while the look it stores comes back
 * through the settings' own signals.
 */
#include "kit/MacPageAppearanceControlsModel.h"

#include "kit/MacAppearanceSettings.h"
#include "kit/MacPhotoImport.h"
#include "kit/MacTheme.h"
#include "kit/RefusedRows.h"
#include "models/ListeningPalette.h"
#include "platform/L10n.h"

namespace hushtally {

namespace {

// Serves as the look while there is no settings object; static because appearance() returns a
// reference.
const MacPageAppearance& defaultAppearance() {
    static const MacPageAppearance appearance;
    return appearance;
}

}  // namespace

MacPageAppearanceControlsModel::MacPageAppearanceControlsModel(QObject* parent) : QObject(parent) {}

MacPageAppearanceControlsModel::MacPageAppearanceControlsModel(MacAppearanceSettings& settings, MacAppearancePage page,
                                                               QObject* parent)
    : QObject(parent), settings_(&settings), page_(page) {
    attach();
}

QObject* MacPageAppearanceControlsModel::settingsObject() const { return settings_.data(); }

void MacPageAppearanceControlsModel::setSettingsObject(QObject* settings) {
    // Disconnected before settings_ is replaced, or the former object would go on reporting to
    // this model.
    if (settings_) settings_->disconnect(this);
    if (import_) import_->disconnect(this);
    // An object of another type casts to null, which leaves the model on the default look.
    settings_ = qobject_cast<MacAppearanceSettings*>(settings);
    attach();
}

QString MacPageAppearanceControlsModel::pageName() const { return QString::fromLatin1(MacAppearancePages::rawValue(page_)); }

void MacPageAppearanceControlsModel::setPageName(const QString& page) {
    const auto parsed = MacAppearancePages::fromRawValue(page.toStdString());
    if (!parsed || *parsed == page_) return;
    // The former page's import keeps running but can no longer set this model's error text.
    if (import_) import_->disconnect(this);
    page_ = *parsed;
    attach();
}

// UniqueConnection lets this run again on the same settings: a page change leaves the notStored
// connection in place, and a second one would deliver that signal twice.
void MacPageAppearanceControlsModel::attach() {
    if (settings_) {
        connect(settings_, page_ == MacAppearancePage::today ? &MacAppearanceSettings::todayChanged : &MacAppearanceSettings::statsChanged,
                this, &MacPageAppearanceControlsModel::changed, Qt::UniqueConnection);
        connect(settings_, &MacAppearanceSettings::notStored, this, &MacPageAppearanceControlsModel::settingNotStored,
                Qt::UniqueConnection);
        import_ = &settings_->photoImport(page_);
        connect(import_, &MacPhotoImport::importingChanged, this, &MacPageAppearanceControlsModel::changed, Qt::UniqueConnection);
        connect(import_, &MacPhotoImport::finished, this, &MacPageAppearanceControlsModel::importFinished, Qt::UniqueConnection);
    }
    emit changed();
}

const MacPageAppearance& MacPageAppearanceControlsModel::appearance() const {
    // settings_ is a QPointer, so it also turns null when the settings object is destroyed.
    return settings_ ? settings_->appearance(page_) : defaultAppearance();
}

// The order matters: a refusal reported during setAppearance sets refused_ again, and clearing the
// flag after the call would lose it.
void MacPageAppearanceControlsModel::write(const MacPageAppearance& appearance) {
    if (!settings_) return;
    // Said again by the settings should this change not be stored either.
    refused_ = false;
    settings_->setAppearance(page_, appearance);
    // The controls read the stored look again, whether or not it took the change.
    emit changed();
}

void MacPageAppearanceControlsModel::settingNotStored(MacAppearancePage page) {
    // The settings report refusals for either page over one signal, so the other page's are left
    // out here.
    if (page != page_) return;
    refused_ = true;
    emit changed();
}

QString MacPageAppearanceControlsModel::settingError() const { return refused_ ? settingNotStoredText() : QString(); }

QStringList MacPageAppearanceControlsModel::backdropTitles() const {
    QStringList titles;
    for (MacBackdrop backdrop : MacBackdrops::allCases) titles << MacBackdrops::title(backdrop);
    return titles;
}

// The enum's value serves as the position, so its order must match allCases, which backdropTitles
// lists and selectBackdrop indexes.
int MacPageAppearanceControlsModel::backdropIndex() const { return static_cast<int>(appearance().backdrop); }

QString MacPageAppearanceControlsModel::pickerLabel() const {
    return L10n::format("%@页背景", MacAppearancePages::title(page_).toStdString());
}

bool MacPageAppearanceControlsModel::showsPhotoRows() const { return appearance().backdrop == MacBackdrop::photo; }

bool MacPageAppearanceControlsModel::fixedBlur() const { return appearance().fixedBlur; }

void MacPageAppearanceControlsModel::setFixedBlur(bool on) {
    // A copy, because appearance() refers to the settings' own look; the untouched fields go back
    // as they were.
    MacPageAppearance changed = appearance();
    changed.fixedBlur = on;
    write(changed);
}

double MacPageAppearanceControlsModel::blurStrength() const { return appearance().blurStrength; }

void MacPageAppearanceControlsModel::setBlurStrength(double strength) {
    MacPageAppearance changed = appearance();
    changed.blurStrength = strength;
    write(changed);
}

QString MacPageAppearanceControlsModel::strengthText() const {
    // The fraction is cut, not rounded: a stored 49.9 shows as 49%.
    return L10n::format("%lld%%", static_cast<long long>(MacPageAppearanceRules::strengthPercent(appearance().blurStrength)));
}

bool MacPageAppearanceControlsModel::scrollBlur() const { return appearance().scrollBlur; }

void MacPageAppearanceControlsModel::setScrollBlur(bool on) {
    MacPageAppearance changed = appearance();
    changed.scrollBlur = on;
    write(changed);
}

bool MacPageAppearanceControlsModel::hasTextColor() const { return appearance().textRGB.has_value(); }

QColor MacPageAppearanceControlsModel::textColor() const {
    // The stored colour counts for a photo backdrop alone, so hasTextColor can be true while this
    // gives frost.
    return appearance().textColor().value_or(MacTheme::color(ListeningPalette::frost));
}

void MacPageAppearanceControlsModel::setShowsImporter(bool shown) {
    if (shown == showsImporter_) return;
    showsImporter_ = shown;
    emit changed();
}

bool MacPageAppearanceControlsModel::isImporting() const { return import_ && import_->isImporting(); }

void MacPageAppearanceControlsModel::selectBackdrop(int index) {
    if (index < 0 || index >= static_cast<int>(MacBackdrops::allCases.size())) return;
    const MacBackdrop backdrop = MacBackdrops::allCases[static_cast<std::size_t>(index)];
    // With no revision there is no picture to show, so nothing is written here; a successful
    // import sets the photo backdrop itself. With one, the earlier picture is used again.
    if (backdrop == MacBackdrop::photo && !appearance().photoRevision) {
        // The picker stays on the old backdrop until an import succeeds.
        setShowsImporter(true);
        // setShowsImporter stays silent when the importer is already open, so this makes the
        // picker read its old index again in that case too.
        emit changed();
        return;
    }
    importError_.clear();
    MacPageAppearance changed = appearance();
    changed.backdrop = backdrop;
    write(changed);
    // The local copy named changed hides the signal, hence the explicit this.
    emit this->changed();
}

void MacPageAppearanceControlsModel::importerAccepted(const QUrl& file) {
    // Set directly rather than through setShowsImporter, as the paths below emit changed
    // themselves.
    showsImporter_ = false;
    // A file picked while an import runs is dropped, and the error text is left for that import to
    // settle.
    if (isImporting() || !import_) {
        emit changed();
        return;
    }
    importError_.clear();
    // The dialog hands back a local file; anything else cannot be read as one.
    if (!file.isLocalFile()) {
        importError_ = L10n::string("无法打开所选图片，请重试。");
        emit changed();
        return;
    }
    // The result comes later, through importFinished.
    import_->start(file.toLocalFile());
    emit changed();
}

void MacPageAppearanceControlsModel::importerFailed() {
    showsImporter_ = false;
    // A running import will set or clear the error when it ends, so the dialog's failure is not
    // shown over it.
    if (!isImporting()) importError_ = L10n::string("无法打开所选图片，请重试。");
    emit changed();
}

void MacPageAppearanceControlsModel::importerCancelled() { setShowsImporter(false); }

void MacPageAppearanceControlsModel::importFinished(bool succeeded) {
    importError_ = succeeded ? QString() : L10n::string("无法导入图片，请选择可读取的图片再试。");
    emit changed();
}

void MacPageAppearanceControlsModel::pickTextColor(const QColor& color) {
    // Brings HSV and other colour models to RGB before packing. Alpha is not kept, and an invalid
    // colour leaves the stored one alone.
    const QColor rgb = color.toRgb();
    if (!rgb.isValid()) return;
    MacPageAppearance changed = appearance();
    changed.textRGB = MacPageAppearanceRules::packedRGB(rgb.redF(), rgb.greenF(), rgb.blueF());
    write(changed);
}

void MacPageAppearanceControlsModel::resetTextColor() {
    MacPageAppearance changed = appearance();
    // An empty value, unlike a stored copy of the default colour, lets textColor fall back to
    // frost.
    changed.textRGB.reset();
    write(changed);
}

QVariantMap MacPageAppearanceControlsModel::texts() const {
    // The view looks texts up by these keys, so they stay the same in all languages while the
    // values are read anew on each call.
    return {
        {"background", L10n::string("背景")},
        {"photo", L10n::string("背景图片")},
        {"changePhoto", L10n::string("更换图片…")},
        {"fixedBlur", L10n::string("固定高斯模糊")},
        {"blurStrength", L10n::string("模糊强度")},
        {"scrollBlur", L10n::string("随滚动模糊")},
        {"textColor", L10n::string("数据文字颜色")},
        {"resetTextColor", L10n::string("恢复默认")},
        {"importing", L10n::string("正在导入图片…")},
        // The file chooser (the portal's or Qt's) reads the patterns from the filter's text; Qt's own
        // dialog shows the name alone, its field being too narrow for the patterns.
        {"imageFilter", L10n::string("图片") + QStringLiteral(" (*.jpg *.jpeg *.png *.heic *.heif *.webp *.gif *.bmp *.tif *.tiff)")},
        {"imageFilterName", L10n::string("图片")},
    };
}

}  // namespace hushtally

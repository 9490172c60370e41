/*
 * Holds the unsaved edits to one headphone and hands them to the services when the user saves. The
 * constructor seeds the fields from the stored preferences, setters change them and emit one
 * shared signal, and derived values are computed from the fields on each read. Changes that can
 * affect the picture go through touch(), which updates the preview first. Picture work runs as one
 * job at a time through services_.runJob and comes back in applyJobOutcome(). A successful save or
 * removal ends by dismissing the sheet.
 */
#include "pages/HeadphoneEditor.h"

#include "artwork/ArtworkBackground.h"
#include "artwork/ArtworkChoices.h"
#include "kit/BatteryBadge.h"
#include "kit/HeadphoneArtwork.h"
#include "kit/MacHeadphoneNameModel.h"
#include "kit/MacTheme.h"
#include "pages/HeadphoneArtworkCatalogPicker.h"
#include "pages/HeadphoneEditorRules.h"
#include "pages/HistoryMonthGrid.h"
#include "kit/MacFormat.h"
#include "platform/EventHub.h"
#include "platform/L10n.h"
#include "platform/SymbolNames.h"
#include "platform/defaults/UserDefaults.h"

#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace hushtally {
namespace {

namespace EditorRules = HeadphoneEditorRules;

// The job runner used when the services bring none of their own.
void runOnPool(HeadphoneEditor& owner, std::function<HeadphoneArtworkJobs::Result()> job,
               std::function<void(HeadphoneArtworkJobs::Result)> done) {
    runForOwner(owner, std::move(job), std::move(done));
}

// The result points into the given string, which must stay alive and unchanged while the view is
// used.
std::optional<std::string_view> view(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// Null when no product matches. Callers pass the edited headphone, so that unsaved choices count,
// and keep the catalog in a local variable while they use the pointer.
const HeadphoneArtworkCatalog::Product* catalogProduct(const ArtworkCatalogIndex& index, const PreviewHeadphone& headphone) {
    return ArtworkChoices::product(index, headphone.modelName, headphone.batteryDeviceInfo, headphone.effectiveColor(),
                                   view(headphone.preferences.artworkSelectionID));
}

QColor toneColor(const PreviewHeadphone& headphone) { return MacTheme::color(AuraTones::color(headphone.auraTone())); }

}  // namespace

// The preview is built from services_, not from the moved-from parameter. Members are initialised
// in the order of their declaration, so services_ has to be declared before preview_.
HeadphoneEditor::HeadphoneEditor(Inputs inputs, Services services, QObject* parent)
    : QObject(parent),
      inputs_(std::move(inputs)),
      services_(std::move(services)),
      preview_(std::make_unique<HeadphoneArtworkModel>(services_.artwork)) {
    if (!services_.runJob) services_.runJob = runOnPool;
    const PreviewHeadphone& headphone = inputs_.headphone;
    const HeadphonePreferences& stored = headphone.preferences;
    displayName_ = QString::fromStdString(stored.displayName.value_or(std::string()));
    productColor_ = headphone.effectiveColor();
    // The stored colour is used only when the headphone has no effective one.
    if (!productColor_) productColor_ = stored.productColor;
    artworkSelectionID_ = stored.artworkSelectionID;
    customArtwork_ = stored.customArtwork;
    usesCustomColor_ = stored.cardColor.has_value();
    // Seeded even when no custom colour is stored; displayedCardColor() ignores it until
    // usesCustomColor_ is set.
    cardColor_ = MacTheme::color(headphone.accentColor());
    limitsHistory_ = stored.historyStart.has_value();
    // The date and month get values even when history is not limited, so switching the limit on
    // has a date to show.
    historyStart_ = EditorRules::seededHistoryStart(stored.historyStart, inputs_.dates);
    shownMonth_ = HistoryMonthGrid::monthStart(inputs_.calendar, historyStart_).value_or(historyStart_);
    batteryStyle_ = savedBatteryStyle();
    services_.events.observe(QStringLiteral("Hushtally.headphoneBatteryChanged"), this,
                             [this](const Notification&) { refreshBattery(); });
    preview_->setHeadphone(editedHeadphone(), true);
}

HeadphoneEditor::~HeadphoneEditor() {
    // Asks a running job to give up without waiting for it. The job closures capture values and
    // not the editor, so they do not depend on its fields.
    if (artworkTask_) artworkTask_->stop.request_stop();
}

void HeadphoneEditor::touch() {
    // The preview is brought up to date before the signal, so whoever reacts to the signal finds
    // it matching the fields.
    preview_->setHeadphone(editedHeadphone(), true);
    emit changed();
}

// Name and battery

void HeadphoneEditor::setDisplayName(const QString& name) {
    if (name == displayName_) return;
    displayName_ = name;
    emit changed();
}

// Read from the settings on each call, which lets saveChanges() compare with what is stored at
// that moment. A missing or unknown value counts as capsules.
HeadphoneBatteryDisplay::Style HeadphoneEditor::savedBatteryStyle() const {
    const auto stored = services_.defaults.stringValue(batteryStyleKey(inputs_.headphone));
    return stored ? HeadphoneBatteryDisplay::styleFromRawValue(*stored).value_or(HeadphoneBatteryDisplay::Style::capsules)
                  : HeadphoneBatteryDisplay::Style::capsules;
}

void HeadphoneEditor::setBatteryStyle(HeadphoneBatteryDisplay::Style style) {
    if (style == batteryStyle_) return;
    batteryStyle_ = style;
    emit changed();
}

QString HeadphoneEditor::batteryStyleName() const {
    return QString::fromUtf8(HeadphoneBatteryDisplay::rawValue(batteryStyle_));
}

void HeadphoneEditor::setBatteryStyleName(const QString& rawValue) {
    // An unknown raw value is ignored and the current style stays.
    if (const auto style = HeadphoneBatteryDisplay::styleFromRawValue(rawValue.toStdString())) setBatteryStyle(*style);
}

QVariantList HeadphoneEditor::batteryStyles() const {
    QVariantList styles;
    for (const auto style : HeadphoneBatteryDisplay::allStyles) {
        styles.append(QVariantMap{{QStringLiteral("value"), QString::fromUtf8(HeadphoneBatteryDisplay::rawValue(style))},
                                  {QStringLiteral("title"), HeadphoneBatteryDisplay::title(style)}});
    }
    return styles;
}

QVariantList HeadphoneEditor::batteryLevels() const { return BatteryBadge::toVariant(battery_.levels); }

void HeadphoneEditor::refreshBattery() {
    auto state = services_.battery.displayState(batteryDevice(inputs_.headphone));
    // An unchanged state emits nothing, so a battery notification without news does not make the
    // view read everything again.
    if (state == battery_) return;
    battery_ = std::move(state);
    emit changed();
}

// The constructor only subscribes to battery changes; the first reading is taken here.
void HeadphoneEditor::shown() { refreshBattery(); }

// Colours

PreviewHeadphone HeadphoneEditor::editedHeadphone() const {
    // Built anew from the unsaved product colour and artwork. The display name, custom card colour
    // and history limit are not passed in, which is why their setters emit the signal without
    // refreshing the preview.
    return EditorRules::editedHeadphone(inputs_.headphone, inputs_.defaultProductColor, productColor_,
                                        artworkSelectionID_, customArtwork_);
}

// Chooses which kind of colour row applies. Catalog colours come first; the palette is offered
// only when no catalog product matches, so a matched product without colour options gives no row,
// even if the headphone has a palette.
QString HeadphoneEditor::productColorRow() const {
    const auto catalog = services_.catalog.catalog();
    const PreviewHeadphone edited = editedHeadphone();
    const auto* product = catalogProduct(*catalog, edited);
    if (!ArtworkChoices::colorOptions(*catalog, product).empty()) return QStringLiteral("catalog");
    if (!product && edited.palette()) return QStringLiteral("palette");
    return {};
}

// The order of this list is the meaning of the index in productColorIndex() and
// setProductColorIndex(). The values are product ids in a catalog row and raw colour values in a
// palette row.
QVariantList HeadphoneEditor::productColorOptions() const {
    QVariantList options;
    const QString row = productColorRow();
    if (row == QLatin1String("catalog")) {
        const auto catalog = services_.catalog.catalog();
        for (const auto& option : ArtworkChoices::colorOptions(*catalog, catalogProduct(*catalog, editedHeadphone()))) {
            // The swatch: the card colour the headphone takes in this colour.
            const PreviewHeadphone inColor = EditorRules::editedHeadphone(
                inputs_.headphone, inputs_.defaultProductColor, productColor_, option.product.id, customArtwork_);
            options.append(QVariantMap{{QStringLiteral("value"), QString::fromStdString(option.product.id)},
                                       {QStringLiteral("title"), option.name},
                                       {QStringLiteral("swatch"), toneColor(inColor)}});
        }
    } else if (row == QLatin1String("palette")) {
        for (const auto color : AirPodsMaxPalettes::colors(*editedHeadphone().palette())) {
            // A palette swatch varies the product colour and keeps the artwork selection, where a
            // catalog swatch does the reverse.
            const PreviewHeadphone inColor = EditorRules::editedHeadphone(
                inputs_.headphone, inputs_.defaultProductColor, color, artworkSelectionID_, customArtwork_);
            options.append(QVariantMap{{QStringLiteral("value"), QString::fromUtf8(AirPodsMaxColors::rawValue(color))},
                                       {QStringLiteral("title"), AirPodsMaxColors::title(color)},
                                       {QStringLiteral("swatch"), toneColor(inColor)}});
        }
    }
    return options;
}

// Finds the current colour by its value in the options; -1 means that none of them matches.
int HeadphoneEditor::productColorIndex() const {
    const QVariantList options = productColorOptions();
    QString value;
    if (productColorRow() == QLatin1String("catalog")) {
        value = QString::fromStdString(catalogColorID().value_or(std::string()));
    } else if (const auto color = paletteColorSelection()) {
        value = QString::fromUtf8(AirPodsMaxColors::rawValue(*color));
    }
    for (int index = 0; index < options.size(); ++index) {
        if (options[index].toMap().value(QStringLiteral("value")).toString() == value) return index;
    }
    return -1;
}

// An index outside the list is ignored. A catalog row changes the artwork selection, a palette row
// the product colour.
void HeadphoneEditor::setProductColorIndex(int index) {
    const QVariantList options = productColorOptions();
    if (index < 0 || index >= options.size()) return;
    const QString value = options[index].toMap().value(QStringLiteral("value")).toString();
    if (productColorRow() == QLatin1String("catalog")) {
        setCatalogColorID(value.toStdString());
    } else if (const auto color = AirPodsMaxColors::fromRawValue(value.toStdString())) {
        setPaletteColor(*color);
    }
}

bool HeadphoneEditor::showsProductColorRestore() const {
    const QString row = productColorRow();
    // The first catalog option serves as the default, so restoring is offered at every other
    // index.
    if (row == QLatin1String("catalog")) return productColorIndex() != 0;
    if (row == QLatin1String("palette")) return paletteColorSelection() != paletteFallbackColor();
    return false;
}

void HeadphoneEditor::restoreProductColor() {
    const QString row = productColorRow();
    if (row == QLatin1String("catalog")) {
        // This selects the first option like a user's pick; it does not clear the artwork
        // selection.
        setProductColorIndex(0);
    } else if (row == QLatin1String("palette")) {
        if (const auto fallback = paletteFallbackColor()) setPaletteColor(*fallback);
    }
}

// The matched product's id, or the first option's when nothing matches but colours are on offer.
std::optional<std::string> HeadphoneEditor::catalogColorID() const {
    const auto catalog = services_.catalog.catalog();
    const auto* product = catalogProduct(*catalog, editedHeadphone());
    const auto options = ArtworkChoices::colorOptions(*catalog, product);
    if (product) return product->id;
    if (!options.empty()) return options.front().product.id;
    return std::nullopt;
}

void HeadphoneEditor::setCatalogColorID(const std::string& id) {
    const auto catalog = services_.catalog.catalog();
    const auto* current = catalogProduct(*catalog, editedHeadphone());
    // Picking the colour already in effect changes nothing, so an automatic match is not turned
    // into a stored selection.
    if (current && current->id == id) return;
    artworkSelectionID_ = id;
    touch();
}

// The colour to restore: the default product colour resolved within the palette, without regard to
// the user's choice.
std::optional<AirPodsMaxColor> HeadphoneEditor::paletteFallbackColor() const {
    const auto palette = editedHeadphone().palette();
    if (!palette) return std::nullopt;
    return AirPodsMaxPalettes::resolvedColor(inputs_.defaultProductColor, std::nullopt, *palette);
}

std::optional<AirPodsMaxColor> HeadphoneEditor::paletteColorSelection() const {
    const auto palette = editedHeadphone().palette();
    if (!palette) return std::nullopt;
    return AirPodsMaxPalettes::resolvedColor(productColor_, paletteFallbackColor(), *palette);
}

void HeadphoneEditor::setPaletteColor(AirPodsMaxColor color) {
    // Compared with the stored choice and not with the resolved colour. With no choice stored,
    // picking the colour that is already shown by fallback still makes it an explicit one.
    if (productColor_ == color) return;
    productColor_ = color;
    touch();
}

QColor HeadphoneEditor::displayedCardColor() const {
    return usesCustomColor_ ? cardColor_ : toneColor(editedHeadphone());
}

// Any colour set here counts as custom, even one equal to the default.
void HeadphoneEditor::setCardColor(const QColor& color) {
    cardColor_ = color;
    usesCustomColor_ = true;
    emit changed();
}

void HeadphoneEditor::restoreDefaultCardColor() {
    usesCustomColor_ = false;
    // Reset along with the flag, so that the old custom colour does not linger in the field.
    cardColor_ = toneColor(editedHeadphone());
    emit changed();
}

// Picture

QObject* HeadphoneEditor::artworkPreview() const { return preview_.get(); }

// Reads as automatic matching both when nothing is selected and when the catalog lookup finds no
// choice for the selected id.
QString HeadphoneEditor::artworkChoiceName() const {
    const auto choice = ArtworkChoices::choice(*services_.catalog.catalog(), view(artworkSelectionID_));
    return choice ? ArtworkChoices::shownName(*choice) : L10n::string("自动匹配");
}

// Off for a cut-out stored without its uncut picture: there is nothing to go back to, as
// uncutPicture() would return the cut-out itself.
bool HeadphoneEditor::cutoutToggleEnabled() const {
    return !(customArtwork_ && customArtwork_->removesBackground && !customArtwork_->originalPNG);
}

void HeadphoneEditor::setShowsArtworkImporter(bool shows) {
    if (shows == showsArtworkImporter_) return;
    showsArtworkImporter_ = shows;
    emit changed();
}

void HeadphoneEditor::showArtworkCatalog() {
    // One picker at a time. It is a child of the editor, and gets the selection as it stands now.
    if (picker_) return;
    picker_ = new HeadphoneArtworkCatalogPicker(
        artworkSelectionID_,
        HeadphoneArtworkCatalogPicker::Actions{[this](std::optional<std::string> id) { selectCatalogArtwork(std::move(id)); },
                                               [this] { closeArtworkCatalog(); }},
        services_.catalog, this);
    emit catalogPickerChanged();
}

QObject* HeadphoneEditor::catalogPicker() const { return picker_; }

void HeadphoneEditor::closeArtworkCatalog() {
    if (!picker_) return;
    // Cleared before the signal, so the view reads null from catalogPicker(), and a second close
    // in the meantime returns early.
    HeadphoneArtworkCatalogPicker* closed = std::exchange(picker_, nullptr);
    emit catalogPickerChanged();
    // The picker may be the caller: it goes once its call has returned. It goes after the view that
    // shows it, dropped on the change above, whose list may still make rows that read it.
    closed->deleteLater();
}

void HeadphoneEditor::selectCatalogArtwork(std::optional<std::string> id) {
    if (id) {
        const auto current = ArtworkChoices::choice(*services_.catalog.catalog(), view(artworkSelectionID_));
        // When the current selection already resolves to the picked choice, the stored id is left
        // as it is.
        if (!current || current->id != *id) artworkSelectionID_ = std::move(id);
    } else {
        artworkSelectionID_.reset();
    }
    // A catalog pick replaces the user's own picture, also when the id did not change.
    customArtwork_.reset();
    closeArtworkCatalog();
    touch();
}

void HeadphoneEditor::restoreDefaultArtwork() {
    artworkSelectionID_.reset();
    customArtwork_.reset();
    closeArtworkCatalog();
    touch();
}

void HeadphoneEditor::handleImportedImage(const QUrl& file) {
    setShowsArtworkImporter(false);
    // A URL that is not a local file becomes no path, which is reported as a picture that could
    // not be opened.
    handleImportedPath(file.isLocalFile() ? std::optional(file.toLocalFile()) : std::nullopt);
}

void HeadphoneEditor::handleImportedPath(std::optional<QString> path) {
    if (!path) {
        artworkError_ = L10n::string("无法打开所选图片，请重试。");
        emit changed();
        return;
    }
    // The first picture is cut out; a later one follows the picture it replaces. If the current
    // one has its background kept, the new one is imported uncut too.
    const bool cutsOut = !customArtwork_ || customArtwork_->removesBackground;
    startArtworkTask(L10n::string("无法读取这张照片，请重新选取。"), cutsOut,
                     [path = *path, cutsOut, segmenter = services_.segmenter](std::stop_token stop) {
                         return HeadphoneArtworkJobs::importArtwork(path, cutsOut, *segmenter, stop);
                     });
}

// The source for a new cut-out: the kept original, or the shown picture when there is no original.
std::optional<Bytes> HeadphoneEditor::uncutPicture() const {
    if (!customArtwork_) return std::nullopt;
    return customArtwork_->originalPNG.value_or(customArtwork_->png);
}

void HeadphoneEditor::setCutout(bool on) {
    const auto source = uncutPicture();
    if (!source || on == removesBackground()) return;
    // Switching off needs no job, because the uncut picture is at hand. Its bytes fill both
    // places, the form that rotateArtwork() turns only once.
    if (!on) {
        customArtwork_ = DeviceArtwork{*source, *source, false, std::nullopt};
        touch();
        return;
    }
    // The picture and its flag change only when the job succeeds, so a failed cut-out leaves the
    // switch off. The job reports that failure itself, so no check for an uncut result is asked
    // for.
    startArtworkTask(L10n::string("未能抠出耳机，请换一张主体清晰、背景简单的照片。"), false,
                     [source = *source, segmenter = services_.segmenter](std::stop_token stop) {
                         return HeadphoneArtworkJobs::cutOutArtwork(source, *segmenter, stop);
                     });
}

void HeadphoneEditor::startRotation(bool clockwise) {
    if (!customArtwork_) return;
    startArtworkTask(L10n::string("未能旋转图片，请重试。"), false,
                     [artwork = *customArtwork_, clockwise](std::stop_token stop) {
                         return HeadphoneArtworkJobs::rotateArtwork(artwork, clockwise, stop);
                     });
}

void HeadphoneEditor::rotateArtworkLeft() { startRotation(false); }
QString HeadphoneEditor::rotateLeftIcon() const { return SymbolNames::iconName("rotate.left"); }
QString HeadphoneEditor::rotateRightIcon() const { return SymbolNames::iconName("rotate.right"); }
void HeadphoneEditor::rotateArtworkRight() { startRotation(true); }

void HeadphoneEditor::startArtworkTask(QString failureText, bool cutoutWanted,
                                       std::function<HeadphoneArtworkJobs::Result(std::stop_token)> job) {
    // A request made while a job is running is dropped, not queued.
    if (artworkTask_) return;
    // The task is in place before the runner is called, so a runner that finishes at once has its
    // reset in applyJobOutcome() last, and no finished task is left behind.
    artworkTask_ = ArtworkTask{};
    // The token shares the stop state, so the callback can still ask about it after artworkTask_
    // has been cleared.
    const std::stop_token stop = artworkTask_->stop.get_token();
    emit changed();
    services_.runJob(
        *this, [job = std::move(job), stop] { return job(stop); },
        [this, stop, failureText = std::move(failureText), cutoutWanted](HeadphoneArtworkJobs::Result result) {
            applyJobOutcome(stop, failureText, cutoutWanted, std::move(result));
        });
}

// Takes in a finished job. A stopped one changes neither picture nor error, and a failed one keeps
// the old picture and sets the error text; in each case the task ends and the view is told.
void HeadphoneEditor::applyJobOutcome(const std::stop_token& stop, const QString& failureText, bool cutoutWanted,
                                      HeadphoneArtworkJobs::Result result) {
    if (!stop.stop_requested()) {
        if (!result) {
            artworkError_ = failureText;
        } else {
            customArtwork_ = std::move(*result);
            // An import that wanted a cut-out can succeed with the uncut picture. It is kept, and
            // the alert text says so.
            if (cutoutWanted && !customArtwork_->removesBackground) artworkError_ = L10n::string("未能抠出耳机，已保留原图。");
        }
    }
    // Cleared before touch() emits, so the view no longer finds a running task when it reads the
    // state.
    artworkTask_.reset();
    touch();
}

// History

void HeadphoneEditor::setLimitsHistory(bool limits) {
    // The chosen date is kept when the limit goes off, so switching it on again brings the same
    // date back.
    if (limits == limitsHistory_) return;
    limitsHistory_ = limits;
    emit changed();
}

void HeadphoneEditor::setHistoryStart(Date date) {
    // Dates outside the allowed range move to its nearer end, and both ends are allowed.
    const Date clamped = std::min(std::max(date, inputs_.dates.start), inputs_.dates.end());
    if (clamped == historyStart_) return;
    historyStart_ = clamped;
    emit changed();
}

QString HeadphoneEditor::historyStartText() const { return MacFormat::date(historyStart_, "yMMMd", inputs_.calendar); }

QString HeadphoneEditor::historyMonthTitle() const { return MacFormat::date(shownMonth_, "yMMMM", inputs_.calendar); }

QStringList HeadphoneEditor::historyWeekdays() const {
    QStringList names;
    const auto cells = HistoryMonthGrid::days(inputs_.calendar, shownMonth_, inputs_.dates, historyStart_);
    // Any seven days in a row name the weekdays; the first full week of the shown month does.
    const auto first = std::ranges::find_if(cells, [](const auto& cell) { return cell.has_value(); });
    // A month without any day cell gives no weekday names.
    if (first == cells.end()) return names;
    const auto leading = static_cast<int>(first - cells.begin());
    for (int column = 0; column < 7; ++column) {
        // With the first day in column 3, columns 3 to 6 take offsets 0 to 3 and columns 0 to 2
        // take 4 to 6, so all names come from seven consecutive days.
        const int offset = column >= leading ? column - leading : column - leading + 7;
        if (const auto day = inputs_.calendar.startOfDayByAdding(offset, (*first)->start)) {
            names.append(MacFormat::date(*day, "EEEEE", inputs_.calendar));
        }
    }
    return names;
}

QVariantList HeadphoneEditor::historyDays() const {
    QVariantList list;
    for (const auto& cell : HistoryMonthGrid::days(inputs_.calendar, shownMonth_, inputs_.dates, historyStart_)) {
        if (!cell) {
            // The number 0 marks a blank cell, which carries no other keys.
            list.append(QVariantMap{{QStringLiteral("number"), 0}});
            continue;
        }
        // The value is the day's start in seconds since the reference date, the form that
        // pickHistoryDay() and stepHistoryDay() turn back into a date.
        list.append(QVariantMap{{QStringLiteral("number"), cell->number},
                                {QStringLiteral("value"), cell->start.timeIntervalSinceReferenceDate},
                                {QStringLiteral("enabled"), cell->enabled},
                                {QStringLiteral("selected"), cell->selected}});
    }
    return list;
}

// None when the month cannot be computed or has no allowed day. The same answer governs the
// can-show getters and the moves themselves, so a move cannot reach a month that the getters rule
// out.
std::optional<Date> HeadphoneEditor::neighbourMonth(int offset) const {
    const auto month = HistoryMonthGrid::monthStart(inputs_.calendar, shownMonth_, offset);
    if (!month || !HistoryMonthGrid::hasAllowedDay(inputs_.calendar, *month, inputs_.dates)) return std::nullopt;
    return month;
}

bool HeadphoneEditor::canShowPreviousMonth() const { return neighbourMonth(-1).has_value(); }
bool HeadphoneEditor::canShowNextMonth() const { return neighbourMonth(1).has_value(); }

void HeadphoneEditor::showPreviousMonth() {
    if (const auto month = neighbourMonth(-1)) {
        shownMonth_ = *month;
        emit changed();
    }
}

void HeadphoneEditor::showNextMonth() {
    if (const auto month = neighbourMonth(1)) {
        shownMonth_ = *month;
        emit changed();
    }
}

void HeadphoneEditor::pickHistoryDay(double seconds) {
    // The picked date passes through the setter's clamping as well. The shown month stays where it
    // is.
    setHistoryStart(HistoryMonthGrid::picked(inputs_.calendar, Date{seconds}, inputs_.dates));
}

// Steps from a given day without choosing it: historyStart_ stays, and the shown month follows
// when the new day lies in another one. Returns the new day's number within its month, or 0 when
// there is no day to step to.
int HeadphoneEditor::stepHistoryDay(double seconds, int days) {
    const Calendar& calendar = inputs_.calendar;
    const auto day = HistoryMonthGrid::steppedDay(calendar, Date{seconds}, days, inputs_.dates);
    if (!day) return 0;
    if (const auto month = HistoryMonthGrid::monthStart(calendar, *day); month && *month != shownMonth_) {
        shownMonth_ = *month;
        emit changed();
    }
    return calendar.component(CalendarComponent::day, *day).value_or(0);
}

// Alerts

void HeadphoneEditor::setShowsArtworkError(bool shows) {
    // The view can only dismiss this alert. It is raised by setting the error text, so a request
    // to show it is ignored.
    if (shows || !artworkError_) return;
    artworkError_.reset();
    emit changed();
}

void HeadphoneEditor::setSaveError(bool shows) {
    if (shows == saveError_) return;
    saveError_ = shows;
    emit changed();
}

void HeadphoneEditor::setConfirmsRemoval(bool shows) {
    if (shows == confirmsRemoval_) return;
    confirmsRemoval_ = shows;
    emit changed();
}

void HeadphoneEditor::setRemovalError(bool shows) {
    if (shows == removalError_) return;
    removalError_ = shows;
    emit changed();
}

QString HeadphoneEditor::removalMessage() const {
    return L10n::format("「%@」会从耳机列表和统计中移除。开启 iCloud 同步后，删除状态也会同步到其他设备。原始记录会保留，可在「设置 → 已删除设备」恢复。",
                        QString::fromStdString(inputs_.headphone.displayName()));
}

// Save and removal

HeadphonePreferences HeadphoneEditor::editedPreferences() const {
    const PreviewHeadphone edited = editedHeadphone();
    // Filled by position, so the order must match the struct's fields. A switched-off card colour
    // or history limit is saved as none, whatever its field still holds, and the history date is
    // saved as the start of its day.
    return HeadphonePreferences{
        EditorRules::savedDisplayName(displayName_, inputs_.headphone.modelName),
        EditorRules::savedProductColor(edited, productColor_),
        usesCustomColor_ ? EditorRules::packedCardColor(cardColor_) : std::nullopt,
        limitsHistory_ ? std::optional(inputs_.calendar.startOfDay(historyStart_)) : std::nullopt,
        artworkSelectionID_,
        customArtwork_,
    };
}

void HeadphoneEditor::saveChanges() {
    if (isBusy()) return;
    // The preferences go first. If they are refused, the battery style is not written and the
    // sheet stays open with the alert.
    if (auto saved = services_.save(editedPreferences()); !saved) {
        setSaveError(true);
        return;
    }
    // Written only when it differs from the stored style. As a missing value reads as capsules,
    // leaving capsules selected then writes nothing.
    if (batteryStyle_ != savedBatteryStyle() &&
        !services_.defaults.set(batteryStyleKey(inputs_.headphone), std::string(HeadphoneBatteryDisplay::rawValue(batteryStyle_)))) {
        // The preferences are saved; the style the settings refused keeps its stored value, which the
        // sheet, still open, shows again beside the alert. One refused later is the Devices page's to tell.
        batteryStyle_ = savedBatteryStyle();
        setSaveError(true);
        return;
    }
    if (services_.dismiss) services_.dismiss();
}

void HeadphoneEditor::confirmRemoval() {
    // The question is closed first, so it does not stay up beside the error alert when the removal
    // fails.
    setConfirmsRemoval(false);
    if (isBusy()) return;
    if (auto removed = services_.remove(); !removed) {
        setRemovalError(true);
        return;
    }
    if (services_.dismiss) services_.dismiss();
}

// Nothing has to be undone, as the edits live in this object until they are saved.
void HeadphoneEditor::cancel() {
    if (services_.dismiss) services_.dismiss();
}

void HeadphoneEditor::sheetClosed() {
    // The task is not cleared here; applyJobOutcome() does that when the stopped job reports back,
    // and leaves the picture alone.
    if (artworkTask_) artworkTask_->stop.request_stop();
}

}  // namespace hushtally

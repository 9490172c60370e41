/*
 * Turns the application state, the preview flow, the recorder and the settings into what the
 * window shows: section, titles, status line, background and headphone editor. Most values are
 * computed from those sources when read, so the constructor's connections matter: they turn a
 * source's change into the signals of the values that depend on it. The model itself keeps the
 * visited pages, the selected headphone, the one being edited and, in the demo, a preview used in
 * place of the flow's.
 */
#include "shell/MacWindowModel.h"

#include "kit/MacAppearanceSettings.h"
#include "kit/MacPageAppearance.h"
#include "models/AuraTone.h"
#include "monitoring/MacOutputRecorder.h"
#include "platform/Clock.h"
#include "platform/L10n.h"
#include "platform/SymbolNames.h"
#include "platform/defaults/UserDefaults.h"
#include "shell/AppState.h"
#include "shell/PreviewFlow.h"
#include "shell/PreviewPresentation.h"
#include "store/MacHeadphoneStore.h"

#include <QVariantMap>

namespace hushtally {

namespace {

// The raw names are ASCII, so Latin-1 reads them unchanged. The length goes along because a
// string_view need not end in a null character.
QString raw(MacSection section) {
    const auto text = MacSections::rawValue(section);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// An id that is unset or not in the list falls back to the first headphone: with A and B listed
// and C selected, A is returned. Null means the list is empty. The result points into `headphones`
// and must not outlive it or a change to it.
const PreviewHeadphone* selectedHeadphone(const std::vector<PreviewHeadphone>& headphones,
                                          const std::optional<std::string>& selectedID) {
    if (selectedID) {
        for (const auto& headphone : headphones) {
            if (headphone.id == *selectedID) return &headphone;
        }
    }
    return headphones.empty() ? nullptr : &headphones.front();
}

// In the demo `store_` is null even when a store was given, so edits and merges do not reach it
// from here. The recorder, the flow and the appearance settings may be null as well, and are
// connected only when present. Without a clock in the services, Clock::now is used.
MacWindowModel::MacWindowModel(Services services, QObject* parent)
    : QObject(parent),
      app_(services.app),
      defaults_(services.defaults),
      recorder_(services.recorder),
      flow_(services.flow),
      isDemo_(services.isDemo),
      store_(isDemo_ ? nullptr : services.store),
      clock_(services.clock ? std::move(services.clock) : std::function<Date()>(Clock::now)),
      artwork_(services.artwork),
      appearance_(services.appearance),
      editing_(HeadphoneEditing::Services{
          store_,
          [recorder = recorder_] { return recorder ? recorder->devices() : std::vector<MacOutputDevice>{}; },
          headphoneSelection_}) {
    // Made at once and again after each demo edit, so displayedPreview has the demo's preview from
    // the start and never turns to the flow.
    if (isDemo_) {
        demoPreview_ = editing_.demoPreview(ListeningPreview::demo());
        connect(&editing_, &HeadphoneEditing::demoChanged, this, &MacWindowModel::demoChanged);
    }
    if (store_) connect(store_, &MacHeadphoneStore::durationRevisionChanged, this, &MacWindowModel::followMerges);
    connect(&app_, &AppState::tellsSettingsFileChangedChanged, this, &MacWindowModel::settingsFileChangedChanged);
    // The visit comes first, so whoever hears sectionChanged finds the page already in
    // visitedPages. The title, the loading notice and the aura depend on the section too, hence
    // the other signals.
    connect(&app_, &AppState::selectionChanged, this, [this] {
        visitCurrentPage();
        emit sectionChanged();
        emit textsChanged();
        emit loadingChanged();
        emit auraChanged();
    });
    if (flow_) {
        connect(flow_, &PreviewFlow::presentedPreviewChanged, this, [this] {
            emit previewChanged();
            emit loadingChanged();
            emit auraChanged();
        });
    }
    // Both signals bear on one line: isEnabled decides whether it shows, statusText what it says.
    if (recorder_) {
        connect(recorder_, &MacOutputRecorder::statusTextChanged, this, &MacWindowModel::statusLineChanged);
        connect(recorder_, &MacOutputRecorder::isEnabledChanged, this, &MacWindowModel::statusLineChanged);
    }
    // On the devices page the aura takes its tone from the selected headphone.
    connect(&headphoneSelection_, &MacHeadphoneSelection::idChanged, this, &MacWindowModel::auraChanged);
    if (appearance_) {
        connect(appearance_, &MacAppearanceSettings::todayChanged, this, &MacWindowModel::auraChanged);
        connect(appearance_, &MacAppearanceSettings::statsChanged, this, &MacWindowModel::auraChanged);
    }
    // Passes on only the key that animatesAura reads; the two spellings must stay the same.
    connect(&defaults_, &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == QLatin1String("mac.animateAura")) emit auraChanged();
    });
    // The section in force at the start comes with no selectionChanged, so its page is noted here.
    visitCurrentPage();
}

MacWindowModel::~MacWindowModel() = default;

MacSection MacWindowModel::currentSection() const { return MacSections::current(app_.selection()); }

QString MacWindowModel::section() const { return raw(currentSection()); }

QString MacWindowModel::sidebarSelection() const {
    const auto& selection = app_.selection();
    // Settings is not among the listed sections, so the sidebar marks nothing for it. With no
    // selection this is empty as well, although section() then says "today".
    if (!selection || *selection == MacSection::settings) return {};
    return raw(*selection);
}

QString MacWindowModel::title() const { return MacSections::title(currentSection()); }

bool MacWindowModel::showsSectionTitle() const { return currentSection() != MacSection::settings; }

QVariantList MacWindowModel::sidebarSections() const {
    QVariantList sections;
    for (const auto section : MacSections::listed) {
        sections.append(QVariantMap{{QStringLiteral("id"), raw(section)},
                                    {QStringLiteral("title"), MacSections::title(section)},
                                    {QStringLiteral("symbol"), MacSections::symbol(section)},
                                    {QStringLiteral("accessibilityId"), MacSections::accessibilityIdentifier(section)}});
    }
    return sections;
}

QString MacWindowModel::settingsTitle() const { return MacSections::title(MacSection::settings); }

QString MacWindowModel::settingsSymbol() const { return MacSections::symbol(MacSection::settings); }

QStringList MacWindowModel::visitedPages() const {
    QStringList pages;
    // Going through allCases keeps the order fixed: visiting devices and then today still gives
    // today, devices.
    for (const auto section : MacSections::allCases) {
        if (visited_.contains(section)) pages.append(raw(section));
    }
    return pages;
}

// The current section counts even before its visit is noted.
bool MacWindowModel::isPageBuilt(MacSection section) const {
    return section == currentSection() || visited_.contains(section);
}

// The settings page does without a preview, so it never shows the loading notice.
bool MacWindowModel::showsLoading() const { return !hasPreview() && currentSection() != MacSection::settings; }

QString MacWindowModel::loadingText() const { return L10n::string("正在载入聆听记录…"); }

bool MacWindowModel::showsSettingsFileChanged() const { return app_.tellsSettingsFileChanged(); }

QVariantMap MacWindowModel::settingsFileChangedTexts() const {
    return {
        {"title", L10n::string("设置文件已被其他程序更改")},
        {"message", L10n::string("另一个程序改写了 Hushtally 的设置文件（例如放回了较早的副本）。此后所做的更改都不会保存。请退出 Hushtally 并重新打开。")},
        {"ok", L10n::string("好")},
    };
}

void MacWindowModel::acknowledgeSettingsFileChanged() { app_.settingsFileChangeTold(); }

bool MacWindowModel::showsStatusLine() const { return isDemo_ || (recorder_ && recorder_->isEnabled()); }

// The demo's text goes before the recorder's, and the text is empty just when showsStatusLine is
// false or the recorder has nothing to say.
QString MacWindowModel::statusLine() const {
    if (isDemo_) return L10n::string("示例数据");
    if (recorder_ && recorder_->isEnabled()) return recorder_->statusText();
    return {};
}

// Blue everywhere but on the devices page. There it is the selected headphone's tone, with
// selectedHeadphone's fallback to the first one, and violet while there is no preview or no
// headphone in it.
AuraTone MacWindowModel::currentAuraTone() const {
    if (currentSection() != MacSection::devices) return AuraTone::blue;
    const auto* preview = displayedPreview();
    const auto* headphone = preview ? selectedHeadphone(preview->headphones(), headphoneSelection_.id()) : nullptr;
    return headphone ? headphone->auraTone() : AuraTone::violet;
}

int MacWindowModel::auraTone() const { return static_cast<int>(currentAuraTone()); }

// Only today and stats follow the appearance settings, and have the aura without them; devices and
// settings are fixed.
MacBackdrop MacWindowModel::sectionBackdrop() const {
    switch (currentSection()) {
    case MacSection::today: return appearance_ ? appearance_->today().backdrop : MacBackdrop::aura;
    case MacSection::stats: return appearance_ ? appearance_->stats().backdrop : MacBackdrop::aura;
    case MacSection::devices: return MacBackdrop::aura;
    case MacSection::settings: return MacBackdrop::plain;
    }
    return MacBackdrop::aura;
}

bool MacWindowModel::showsAura() const { return sectionBackdrop() == MacBackdrop::aura; }

// A value that was never set counts as on.
bool MacWindowModel::animatesAura() const { return defaults_.boolValue("mac.animateAura").value_or(true); }

// editHeadphone relies on this: true means that displayedPreview is not null and holds at least
// one headphone.
bool MacWindowModel::showsEditButton() const {
    const auto* preview = displayedPreview();
    return currentSection() == MacSection::devices && preview && !preview->headphones().empty();
}

QString MacWindowModel::editButtonTitle() const { return L10n::string("编辑耳机"); }

QString MacWindowModel::editButtonSymbol() const { return SymbolNames::iconName("pencil"); }

// The demo's preview goes before the flow's; null means nothing has been presented yet. The
// pointer leads into the holder's own value, so ask again after a change instead of keeping it.
const ListeningPreview* MacWindowModel::displayedPreview() const {
    if (demoPreview_) return &*demoPreview_;
    if (flow_ && flow_->presentedPreview()) return &*flow_->presentedPreview();
    return nullptr;
}

void MacWindowModel::selectSidebar(const QString& rawValue) {
    // An empty text means that the sidebar has no selection. On the settings page that is its
    // normal state, and acting on it would throw the user out of settings. Elsewhere it clears the
    // selection, which shows today.
    if (rawValue.isEmpty()) {
        if (currentSection() == MacSection::settings) return;
        app_.setSelection(std::nullopt);
        return;
    }
    // An unknown name changes nothing.
    if (const auto section = MacSections::fromRawValue(rawValue.toStdString())) app_.setSelection(*section);
}

void MacWindowModel::showSettings() { app_.setSelection(MacSection::settings); }

void MacWindowModel::openDevice(const QString& headphoneID) {
    // Selected before the section changes, so the devices page is announced with this headphone
    // already chosen, not the earlier one.
    headphoneSelection_.setID(headphoneID.toStdString());
    app_.setSelection(MacSection::devices);
}

void MacWindowModel::editHeadphone() {
    if (!showsEditButton()) return;
    const auto* headphone = selectedHeadphone(displayedPreview()->headphones(), headphoneSelection_.id());
    if (!headphone) return;
    // A copy, so the editor keeps its headphone when the preview it came from is replaced.
    editingHeadphone_ = *headphone;
    emit editingHeadphoneChanged();
}

void MacWindowModel::dismissEditor() {
    // Without this, closing an editor that is not open would signal a change.
    if (!editingHeadphone_) return;
    editingHeadphone_.reset();
    emit editingHeadphoneChanged();
}

std::optional<HeadphoneEditorInputs> MacWindowModel::editorSheet() const {
    if (!editingHeadphone_) return std::nullopt;
    // The missing store is tested first, as there is then nothing to ask; the demo ends here. With
    // a store, the reported colour is kept only for a headphone without a cloud key.
    const bool keepsReportedColor = !store_ || !store_->cloudKey(*editingHeadphone_);
    // The preview is the one shown now, which may be newer than the copied headphone.
    return editorInputs(displayedPreview(), *editingHeadphone_, clock_(), keepsReportedColor);
}

// Counts as success when nothing is being edited. The edited headphone stays set whether the save
// succeeds or fails; dismissEditor is what clears it.
std::expected<void, StoreError> MacWindowModel::saveHeadphone(const HeadphonePreferences& preferences) {
    if (!editingHeadphone_) return {};
    return editing_.save(*editingHeadphone_, preferences);
}

std::expected<void, StoreError> MacWindowModel::removeHeadphone() {
    if (!editingHeadphone_) return {};
    return editing_.remove(*editingHeadphone_);
}

std::map<std::string, RemovedDeviceDetails> MacWindowModel::removedHeadphonesList() const {
    return editing_.removedHeadphones();
}

std::expected<void, StoreError> MacWindowModel::restoreRemovedHeadphone(const std::string& key) {
    return editing_.restore(key);
}

// No loadingChanged here: the demo has had a preview since construction, so that answer does not
// move.
void MacWindowModel::demoChanged() {
    demoPreview_ = editing_.demoPreview(ListeningPreview::demo());
    emit previewChanged();
    emit auraChanged();
}

// Keeps the selection on the same headphone when its key becomes an alias of another: with "a"
// selected and an alias from "a" to "b", "b" is selected. Left at "a", selectedHeadphone could
// fall back to the first in the list.
void MacWindowModel::followMerges() {
    const auto& selected = headphoneSelection_.id();
    if (!selected || !store_) return;
    const auto aliases = store_->keyAliases(localOutputKeys(recorder_ ? recorder_->devices() : std::vector<MacOutputDevice>{}));
    if (const auto alias = aliases.find(*selected); alias != aliases.end() && alias->second != *selected) {
        headphoneSelection_.setID(alias->second);
    }
}

// The texts are looked up again on each read, so announcing them is enough. The status line has
// its own signal and is translated too, at least in the demo.
void MacWindowModel::retranslate() {
    emit textsChanged();
    emit statusLineChanged();
}

// A section is added once and not taken out here, so repeated visits stay silent.
void MacWindowModel::visitCurrentPage() {
    if (visited_.contains(currentSection())) return;
    visited_.insert(currentSection());
    emit visitedPagesChanged();
}

}  // namespace hushtally

/*
 * Backs the settings page: it reads the stored settings on each call, writes them through `store`,
 * and takes the other cards along. A write can be refused at once or fail later; the first is
 * handled in `store`, the second in `settingNotStored`, and both mark the setting's row and make
 * the switches read the stored value again. Hiding the Dock icon needs more, as the real Dock
 * state and the stored one must be kept alike. A change of language is passed on to the cards,
 * which then renew their own texts.
 */
#include "shell/settings/MacSettingsPage.h"

#include "kit/CardSurface.h"
#include "kit/MacAppearanceSettings.h"
#include "platform/L10n.h"
#include "platform/SymbolNames.h"
#include "platform/defaults/UserDefaults.h"
#include "shell/AppLifecycle.h"
#include "shell/AppState.h"
#include "shell/settings/DockIconPolicy.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace hushtally {

namespace {

constexpr const char* animateAuraKey = "mac.animateAura";

// The rows that store one setting each, by its key, as `settingErrors` names them.
const std::vector<std::pair<std::string_view, std::string_view>>& rowsByKey() {
    // A key missing here has no row, so `setRefused` and `settingNotStored` would pass over its
    // failures in silence.
    static const std::vector<std::pair<std::string_view, std::string_view>> rows{
        {MacGlasses::settingKey, "glass"},
        {animateAuraKey, "aura"},
        {showMenuBarIconKey, "menuBarIcon"},
        {hideDockIconKey, "hideDockIcon"},
    };
    return rows;
}

std::optional<std::string_view> rowOf(std::string_view key) {
    const auto row = std::ranges::find(rowsByKey(), key, &std::pair<std::string_view, std::string_view>::first);
    return row == rowsByKey().end() ? std::nullopt : std::optional(row->second);
}

}  // namespace

MacSettingsPage::MacSettingsPage(Services services, Cards cards, QObject* parent)
    : QObject(parent), services_(std::move(services)), cards_(cards) {
    for (QObject* card : {cards_.recording, cards_.pairing, cards_.sync, cards_.updates, cards_.removedDevices,
                          cards_.appIcon}) {
        // A card without a parent is taken over and deleted with the page; one that has an owner
        // stays with it.
        if (card && !card->parent()) card->setParent(this);
    }
    connect(&services_.defaults, &UserDefaults::valueChanged, this, [this](const QString& key) {
        // Settings can also be changed elsewhere, and this keeps the page in step. Other keys are
        // left out, so they don't make it read its values again.
        static const QStringList watched{QString::fromLatin1(animateAuraKey), QString::fromUtf8(MacGlasses::settingKey.data()),
                                         QString::fromLatin1(showMenuBarIconKey), QString::fromLatin1(hideDockIconKey)};
        if (watched.contains(key)) emit settingsChanged();
    });
    // A change the settings took and then could not store goes back and says so, as one refused at once.
    connect(&services_.defaults, &UserDefaults::writeFailed, this,
            [this](const QString& key) { settingNotStored(key.toStdString()); });
    connect(&services_.app, &AppState::languageRefused, this, [this] {
        // Only the fact is kept; `languageError` makes the text when read, so it appears in the
        // language in use then.
        languageRefused_ = true;
        emit errorsChanged();
    });
    connect(&services_.app, &AppState::languageChanged, this, [this] {
        emit textsChanged();
        emit errorsChanged();
        for (QObject* card : {cards_.recording, cards_.pairing, cards_.sync, cards_.updates, cards_.removedDevices,
                              cards_.appIcon}) {
            // The loop sees each card as a plain QObject, so the method is found by name. A card
            // that doesn't offer it to the meta-object system is passed over, where a blind
            // `invokeMethod` would fail with a warning.
            if (card && card->metaObject()->indexOfMethod("retranslate()") >= 0) {
                QMetaObject::invokeMethod(card, "retranslate");
            }
        }
    });
}

QVariantMap MacSettingsPage::texts() const {
    return {
        {"title", L10n::string("设置")},
        {"recording", L10n::string("Mac 耳机输出")},
        {"phone", L10n::string("iPhone 历史")},
        {"cloud", QStringLiteral("iCloud")},
        {"updates", L10n::string("软件更新")},
        {"removedDevices", L10n::string("已删除设备")},
        {"today", L10n::string("今天")},
        {"stats", L10n::string("统计")},
        {"style", L10n::string("风格")},
        {"appIcon", L10n::string("应用图标")},
        {"language", L10n::string("应用语言")},
        {"glass", L10n::string("玻璃样式")},
        {"aura", L10n::string("播放 Aura 动效")},
        {"auraStill", L10n::string("此电脑以软件绘制画面，Aura 保持静止。")},
        {"menuBarIcon", L10n::string("显示菜单栏图标")},
        {"hideDockIcon", L10n::string("隐藏程序坞图标")},
        {"dockNote", L10n::string("可从菜单栏的 Hushtally 图标打开设置。")},
        {"dockError", L10n::string("无法更改程序坞图标的显示状态")},
        {"ok", L10n::string("好")},
    };
}

QVariantMap MacSettingsPage::symbols() const {
    return {
        {"recording", SymbolNames::iconName("headphones")},
        {"phone", SymbolNames::iconName("laptopcomputer.and.iphone")},
        {"cloud", SymbolNames::iconName("icloud")},
        {"updates", SymbolNames::iconName("arrow.triangle.2.circlepath")},
        {"removedDevices", SymbolNames::iconName("trash")},
        {"chevron", SymbolNames::iconName("chevron.right")},
        {"today", SymbolNames::iconName("square.grid.2x2")},
        {"stats", SymbolNames::iconName("chart.bar.xaxis")},
        {"style", SymbolNames::iconName("paintbrush")},
        {"appIcon", SymbolNames::iconName("app.dashed")},
    };
}

QObject* MacSettingsPage::appearance() const { return services_.appearance; }

QString MacSettingsPage::languageError() const {
    return languageRefused_ ? L10n::string("无法保存应用语言，已恢复原来的语言。") : QString();
}

QVariantMap MacSettingsPage::settingErrors() const { return refused_.texts(); }

QStringList MacSettingsPage::languageOptions() const {
    QStringList titles;
    for (AppLanguage language : AppLanguages::allCases) titles << AppLanguages::title(language);
    return titles;
}

// The position in `allCases`, the order `languageOptions` lists too, so option and index belong
// together and `selectLanguage` can take the same number back.
int MacSettingsPage::languageIndex() const {
    const auto& cases = AppLanguages::allCases;
    return int(std::find(cases.begin(), cases.end(), services_.app.language()) - cases.begin());
}

QStringList MacSettingsPage::glassOptions() const {
    QStringList titles;
    for (MacGlass glass : MacGlasses::allCases) titles << MacGlasses::title(glass);
    return titles;
}

int MacSettingsPage::glassIndex() const {
    const MacGlass glass = MacGlasses::fromStoredValue(
        services_.defaults.stringValue(MacGlasses::settingKey).value_or(std::string(MacGlasses::rawValue(MacGlass::clear))));
    const auto& cases = MacGlasses::allCases;
    return int(std::find(cases.begin(), cases.end(), glass) - cases.begin());
}

bool MacSettingsPage::animatesAura() const { return services_.defaults.boolValue(animateAuraKey).value_or(true); }

// A hidden Dock icon forces this on, whatever is stored, because the menu bar icon is then the way
// into the settings. The stored value isn't touched: a stored "off" shows as on while the Dock
// icon is hidden, and as off again afterwards.
bool MacSettingsPage::menuBarIconOn() const {
    return hidesDockIcon() || services_.defaults.boolValue(showMenuBarIconKey).value_or(true);
}

bool MacSettingsPage::hidesDockIcon() const { return services_.defaults.boolValue(hideDockIconKey).value_or(false); }

void MacSettingsPage::selectLanguage(int index) {
    if (index < 0 || index >= int(AppLanguages::allCases.size()) || !services_.selectLanguage) return;
    // A new choice: the word of a refused one goes, and comes again if this one is refused too.
    if (languageRefused_) {
        // Must come before the call below: a refusal reported during that call sets the flag
        // again, and clearing it afterwards would wipe the message.
        languageRefused_ = false;
        emit errorsChanged();
    }
    services_.selectLanguage(AppLanguages::allCases[std::size_t(index)]);
    emit textsChanged();
}

void MacSettingsPage::selectGlass(int index) {
    // An index outside the list is ignored, for instance the -1 of a picker with no selection.
    if (index < 0 || index >= int(MacGlasses::allCases.size())) return;
    store(MacGlasses::settingKey, std::string(MacGlasses::rawValue(MacGlasses::allCases[std::size_t(index)])));
}

void MacSettingsPage::setAnimatesAura(bool on) { store(animateAuraKey, on); }

void MacSettingsPage::setMenuBarIconOn(bool on) {
    // While the Dock icon is hidden nothing is written; the signal alone makes the switch return
    // to on.
    if (hidesDockIcon()) {
        emit settingsChanged();
        return;
    }
    store(showMenuBarIconKey, on);
}

// Changes the Dock first and stores second, so a value the Dock refused is never written. If
// storing fails instead, the Dock is put back.
void MacSettingsPage::setDockIconHidden(bool hide) {
    // Without a Dock service, or with nothing to change, the signal only brings the switch back to
    // the stored value.
    if (hide == hidesDockIcon() || !services_.dock) {
        emit settingsChanged();
        return;
    }
    // The Dock is asked only if it isn't already as wanted; a match goes on to storing without a
    // call.
    if (services_.dock->isHidden() != hide && !services_.dock->setHidden(hide)) {
        dockVisibilityError_ = true;
        emit dockVisibilityErrorChanged();
        emit settingsChanged();  // the switch goes back to the stored value
        return;
    }
    // Example: "shown" is stored and hiding is asked for. The Dock hides, the write is refused,
    // `isHidden()` still equals `hide`, and so `setHidden(false)` shows the icon again. If it has
    // been put back already, the test fails and nothing is done twice.
    if (!store(hideDockIconKey, hide)) {
        // Shown or hidden as the stored value says, as the next start would.
        if (services_.dock->isHidden() == hide) (void)services_.dock->setHidden(!hide);
        return;
    }
    // Only after the icon has been brought back and that choice stored; hiding needs no app icon.
    if (!hide && services_.applyStoredAppIcon) services_.applyStoredAppIcon();
}

// For a write that was accepted first and failed later, when `store` has already reported success.
// Keys without a row on this page are ignored.
void MacSettingsPage::settingNotStored(std::string_view key) {
    if (!rowOf(key)) return;
    setRefused(key, true);
    // `hidesDockIcon()` reads the settings as they are now, after the failure. If they say "shown"
    // while the Dock is still hidden, the Dock follows them.
    if (key == hideDockIconKey && services_.dock && services_.dock->isHidden() != hidesDockIcon()) {
        (void)services_.dock->setHidden(hidesDockIcon());
    }
    emit settingsChanged();
}

void MacSettingsPage::acknowledgeDockError() {
    if (!dockVisibilityError_) return;
    dockVisibilityError_ = false;
    emit dockVisibilityErrorChanged();
}

void MacSettingsPage::showRemovedDevices() {
    if (showsRemovedDevices_) return;
    showsRemovedDevices_ = true;
    emit showsRemovedDevicesChanged();
}

void MacSettingsPage::closeRemovedDevices() {
    if (!showsRemovedDevices_) return;
    showsRemovedDevices_ = false;
    emit showsRemovedDevicesChanged();
}

// Success also takes down the mark of an earlier refusal. The result matters to
// `setDockIconHidden`, which has to undo its change of the Dock when the write is refused.
bool MacSettingsPage::store(std::string_view key, const DefaultsValue& value) {
    const bool stored = services_.defaults.set(key, value).has_value();
    setRefused(key, !stored);
    // A refused write leaves the stored value: the switch shows it again.
    emit settingsChanged();
    return stored;
}

void MacSettingsPage::setRefused(std::string_view key, bool refused) {
    // Signals only for a key that has a row and when `set` answers true, so repeated refusals of
    // one setting need not disturb the view.
    if (const auto row = rowOf(key); row && refused_.set(*row, refused)) emit errorsChanged();
}

}  // namespace hushtally

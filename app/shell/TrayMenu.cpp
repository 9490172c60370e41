/*
 * Builds the menu once and then updates its entries in place. Recorder signals refresh the status
 * and pause entries, a scheme change sets a new palette, and `retranslate` rewrites the texts.
 * Clicks go the other way: pausing goes to the recorder, the rest to the callbacks passed in.
 * Recorder and scheme are held by reference, so both must stay alive while the menu is in use.
 */
#include "shell/TrayMenu.h"

#include "monitoring/MacOutputRecorder.h"
#include "platform/L10n.h"

#include <QMenu>

namespace hushtally {

TrayMenu::TrayMenu(MacOutputRecorder& recorder, Actions actions, const ColorSchemeSettings& scheme, QObject* parent)
    : QObject(parent),
      recorder_(recorder),
      scheme_(scheme),
      actions_(std::move(actions)),
      menu_(std::make_unique<QMenu>()) {
    // Entries start without text; `retranslate` at the end of the constructor fills them in. The
    // status entry is disabled because it is there to be read, not chosen.
    status_ = menu_->addAction(QString());
    status_->setEnabled(false);
    pause_ = menu_->addAction(QString());
    menu_->addSeparator();
    open_ = menu_->addAction(QString());
    settings_ = menu_->addAction(QString());
    quit_ = menu_->addAction(QString());

    // The pause state is read at the moment of the click.
    connect(pause_, &QAction::triggered, this, [this] { recorder_.setPaused(!recorder_.isPaused()); });
    // The three callbacks are called without a check, so each must be set: calling an empty
    // std::function throws.
    connect(open_, &QAction::triggered, this, [this] { actions_.openWindow(); });
    connect(settings_, &QAction::triggered, this, [this] { actions_.openSettings(); });
    connect(quit_, &QAction::triggered, this, [this] { actions_.quit(); });
    // One loop can serve these signals because their member pointers have the same type; a signal
    // with other parameters would need its own `connect`.
    for (const auto signal : {&MacOutputRecorder::statusTextChanged, &MacOutputRecorder::isPausedChanged,
                              &MacOutputRecorder::isEnabledChanged}) {
        connect(&recorder_, signal, this, &TrayMenu::refreshRecording);
    }
    connect(&scheme_, &ColorSchemeSettings::changed, this, &TrayMenu::applyColorScheme);
    applyColorScheme();
    retranslate();
}

TrayMenu::~TrayMenu() = default;

void TrayMenu::applyColorScheme() { menu_->setPalette(menuPalette(scheme_.scheme())); }

void TrayMenu::retranslate() {
    open_->setText(L10n::string("打开 Hushtally"));
    settings_->setText(L10n::string("设置…"));
    quit_->setText(L10n::string("退出 Hushtally"));
    // The pause label depends on both the language and the recorder's state, so it is set in one
    // place, for language changes too.
    refreshRecording();
}

void TrayMenu::refreshRecording() {
    status_->setText(recorder_.statusText());
    // The label names what a click will do, not the current state: a paused recorder shows the
    // text for resuming. With the recorder disabled the label stays but cannot be clicked.
    pause_->setText(recorder_.isPaused() ? L10n::string("恢复记录") : L10n::string("暂停记录"));
    pause_->setEnabled(recorder_.isEnabled());
}

QPalette menuPalette(ColorScheme scheme) {
    // Each scheme's surface, a lighter or darker hover, and texts that keep 4.5:1 against both, the
    // greyed status line included. Where the desktop leaves it to the program, the menu takes the
    // window's dark look rather than Qt's light default.
    const bool dark = scheme != ColorScheme::light;
    const QColor surface = dark ? QColor(0x24, 0x26, 0x2c) : QColor(0xf6, 0xf6, 0xf7);
    const QColor text = dark ? QColor(0xec, 0xed, 0xf0) : QColor(0x1d, 0x1d, 0x1f);
    const QColor disabledText = dark ? QColor(0x9a, 0x9d, 0xa6) : QColor(0x62, 0x62, 0x68);
    const QColor highlight = dark ? QColor(0x2f, 0x5f, 0xb3) : QColor(0x2f, 0x63, 0xb8);
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // The disabled group differs from the others only in its text colour, which is what greys
        // the status line.
        const QColor& shown = group == QPalette::Disabled ? disabledText : text;
        palette.setColor(group, QPalette::Window, surface);
        palette.setColor(group, QPalette::Base, surface);
        palette.setColor(group, QPalette::Button, surface);
        palette.setColor(group, QPalette::WindowText, shown);
        palette.setColor(group, QPalette::Text, shown);
        palette.setColor(group, QPalette::ButtonText, shown);
        palette.setColor(group, QPalette::Highlight, highlight);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        // The factors are percentages of the colour's brightness, its largest component. The dark
        // surface has 44, so 160 lifts it to about 70. The light one has 247 of 255 and hardly any
        // room upwards, so its edges come from darkening: 160 brings it down to about 154.
        palette.setColor(group, QPalette::Light, surface.lighter(dark ? 160 : 104));
        palette.setColor(group, QPalette::Midlight, surface.lighter(dark ? 130 : 102));
        palette.setColor(group, QPalette::Mid, surface.darker(dark ? 110 : 130));
        palette.setColor(group, QPalette::Dark, surface.darker(dark ? 150 : 160));
        palette.setColor(group, QPalette::Shadow, Qt::black);
    }
    return palette;
}

}  // namespace hushtally

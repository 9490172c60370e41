#include "shell/TrayMenu.h"

#include "monitoring/MacOutputRecorder.h"
#include "platform/L10n.h"

#include <QMenu>

namespace hushtally {

TrayMenu::TrayMenu(MacOutputRecorder& recorder, Actions actions, QObject* parent)
    : QObject(parent), recorder_(recorder), actions_(std::move(actions)), menu_(std::make_unique<QMenu>()) {
    status_ = menu_->addAction(QString());
    status_->setEnabled(false);
    pause_ = menu_->addAction(QString());
    menu_->addSeparator();
    open_ = menu_->addAction(QString());
    settings_ = menu_->addAction(QString());
    quit_ = menu_->addAction(QString());

    // The pause state is read at the moment of the click.
    connect(pause_, &QAction::triggered, this, [this] { recorder_.setPaused(!recorder_.isPaused()); });
    connect(open_, &QAction::triggered, this, [this] { actions_.openWindow(); });
    connect(settings_, &QAction::triggered, this, [this] { actions_.openSettings(); });
    connect(quit_, &QAction::triggered, this, [this] { actions_.quit(); });
    for (const auto signal : {&MacOutputRecorder::statusTextChanged, &MacOutputRecorder::isPausedChanged,
                              &MacOutputRecorder::isEnabledChanged}) {
        connect(&recorder_, signal, this, &TrayMenu::refreshRecording);
    }
    retranslate();
}

TrayMenu::~TrayMenu() = default;

void TrayMenu::retranslate() {
    open_->setText(L10n::string("打开 Hushtally"));
    settings_->setText(L10n::string("设置…"));
    quit_->setText(L10n::string("退出 Hushtally"));
    refreshRecording();
}

void TrayMenu::refreshRecording() {
    status_->setText(recorder_.statusText());
    pause_->setText(recorder_.isPaused() ? L10n::string("恢复记录") : L10n::string("暂停记录"));
    pause_->setEnabled(recorder_.isEnabled());
}

}  // namespace hushtally

/*
 * Shows the updater's questions, notices and progress without blocking. Questions and notices go
 * through showBox, which returns at once and delivers an answer later through a callback. Progress
 * uses a single dialog, kept in `activity_`, whose label changes from one activity to the next
 * until hideActivity closes it.
 */
#include "shell/settings/UpdateDialogs.h"

#include "platform/L10n.h"

#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace hushtally {

namespace {

// A window-modal box that deletes itself; `done` runs with whether the accepting button was pressed.
void showBox(QMessageBox::Icon icon, const QString& title, const QString& text, const QString& acceptTitle,
             const QString& rejectTitle, std::function<void(bool)> done) {
    auto* box = new QMessageBox(icon, title, text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    QPushButton* accept = box->addButton(acceptTitle, QMessageBox::AcceptRole);
    // The notices pass an empty title and so get a single button.
    if (!rejectTitle.isEmpty()) box->addButton(rejectTitle, QMessageBox::RejectRole);
    box->setDefaultButton(accept);
    // With custom buttons the integer result is no dependable answer, so the clicked button is
    // compared instead. In the offer, pressing the second button or Escape gives false.
    QObject::connect(box, &QMessageBox::finished, box, [box, accept, done = std::move(done)](int) {
        if (done) done(box->clickedButton() == accept);
    });
    // Returns before the user answers, so `done` was moved into the connection and must not rely
    // on the caller's locals.
    box->open();
}

}  // namespace

void UpdateDialogs::offerUpdate(const QString& version, std::function<void(bool)> reply) {
    showBox(QMessageBox::Information, L10n::string("有新版本可用"),
            L10n::format("Hushtally %@ 已下载并通过签名验证。安装后将在下次启动时使用。", version), L10n::string("安装"),
            L10n::string("稍后"), std::move(reply));
}

void UpdateDialogs::showUpToDate(const QString& currentVersion) {
    showBox(QMessageBox::Information, L10n::string("已是最新版本"), L10n::format("Hushtally %@ 是最新版本。", currentVersion),
            L10n::string("好"), {}, {});
}

void UpdateDialogs::showInstalled(const QString& version) {
    showBox(QMessageBox::Information, L10n::string("更新已安装"), L10n::format("下次启动时将使用 Hushtally %@。", version),
            L10n::string("好"), {}, {});
}

void UpdateDialogs::showActivity(const QString& version, UpdateActivity activity) {
    const QString text = activity == UpdateActivity::verifying ? L10n::format("正在验证 Hushtally %@ 的签名…", version)
                                                               : L10n::format("正在安装 Hushtally %@…", version);
    // Null before the first activity and again once a closed dialog has been deleted; otherwise
    // the dialog on screen is reused and only its label changes.
    if (!activity_) {
        // Without a cancel button and not modal: the window stays usable while it shows.
        activity_ = new QProgressDialog();
        activity_->setAttribute(Qt::WA_DeleteOnClose);
        activity_->setCancelButton(nullptr);
        // Equal bounds turn the bar into a busy indicator, since an activity comes with no amount
        // of progress.
        activity_->setRange(0, 0);
        activity_->setMinimumDuration(0);
        activity_->setWindowTitle(QStringLiteral("Hushtally"));
    }
    activity_->setLabelText(text);
    activity_->show();
}

void UpdateDialogs::hideActivity() {
    // Does nothing when no dialog exists; otherwise closing also deletes it, through
    // WA_DeleteOnClose.
    if (activity_) activity_->close();
}

void UpdateDialogs::showFailure() {
    showBox(QMessageBox::Warning, L10n::string("无法完成更新"), L10n::string("请稍后再试。"), L10n::string("好"), {}, {});
}

}  // namespace hushtally

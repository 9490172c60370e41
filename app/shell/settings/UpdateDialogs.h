/*
 * Declares the message-box side of the updater, whose only state is the progress dialog now
 * showing.
 */
#pragma once

#include "platform/update/UpdateUserDriver.h"

#include <QPointer>

class QProgressDialog;

namespace hushtally {

// The updater's dialogs as message boxes, with our own texts.
class UpdateDialogs final : public UpdateUserDriver {
public:
    void offerUpdate(const QString& version, std::function<void(bool install)> reply) override;
    void showUpToDate(const QString& currentVersion) override;
    void showInstalled(const QString& version) override;
    void showFailure() override;
    void showActivity(const QString& version, UpdateActivity activity) override;
    void hideActivity() override;

private:
    // Clears itself when the dialog is deleted on close, which tells showActivity to make a new
    // one.
    QPointer<QProgressDialog> activity_;
};

}  // namespace hushtally

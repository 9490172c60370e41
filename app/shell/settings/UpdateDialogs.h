#pragma once

#include "platform/update/UpdateUserDriver.h"

namespace hushtally {

// The updater's dialogs as message boxes, with our own texts.
class UpdateDialogs final : public UpdateUserDriver {
public:
    void offerUpdate(const QString& version, std::function<void(bool install)> reply) override;
    void showUpToDate(const QString& currentVersion) override;
    void showInstalled(const QString& version) override;
    void showFailure() override;
};

}  // namespace hushtally

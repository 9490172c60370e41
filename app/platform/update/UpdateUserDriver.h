#pragma once

#include <QString>

#include <functional>

namespace hushtally {

// The updater's dialogs. The updater decides when each is shown; the application draws them.
class UpdateUserDriver {
public:
    virtual ~UpdateUserDriver() = default;
    // A newer version was downloaded and its signature verified; `reply(true)` installs it.
    virtual void offerUpdate(const QString& version, std::function<void(bool install)> reply) = 0;
    virtual void showUpToDate(const QString& currentVersion) = 0;
    virtual void showInstalled(const QString& version) = 0;
    virtual void showFailure() = 0;
};

}  // namespace hushtally

#pragma once

#include <QString>

#include <functional>

namespace hushtally {

// What the updater does while the user waits for it; both run off the window's thread.
enum class UpdateActivity { verifying, installing };

// The updater's dialogs. The updater decides when each is shown; the application draws them.
class UpdateUserDriver {
public:
    virtual ~UpdateUserDriver() = default;
    // Shown while the user waits for a long step, until `hideActivity` (before any other dialog).
    virtual void showActivity(const QString& version, UpdateActivity activity) {
        static_cast<void>(version);
        static_cast<void>(activity);
    }
    virtual void hideActivity() {}
    // A newer version was downloaded and its signature verified; `reply(true)` installs it.
    virtual void offerUpdate(const QString& version, std::function<void(bool install)> reply) = 0;
    virtual void showUpToDate(const QString& currentVersion) = 0;
    virtual void showInstalled(const QString& version) = 0;
    virtual void showFailure() = 0;
};

}  // namespace hushtally

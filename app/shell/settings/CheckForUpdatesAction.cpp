/*
 * Ties a menu action to the updater: the enabled state is read once at the start and again on each
 * change signal, and a trigger calls the updater directly.
 */
#include "shell/settings/CheckForUpdatesAction.h"

#include "platform/L10n.h"
#include "platform/update/SoftwareUpdater.h"

namespace hushtally {

CheckForUpdatesAction::CheckForUpdatesAction(SoftwareUpdater& updater, QObject* parent) : QAction(parent) {
    retranslate();
    setEnabled(updater.canCheckForUpdates());
    // The connection ends with either object, so the captured reference is not used after the
    // updater is gone.
    connect(&updater, &SoftwareUpdater::canCheckForUpdatesChanged, this,
            [this, &updater] { setEnabled(updater.canCheckForUpdates()); });
    connect(this, &QAction::triggered, &updater, &SoftwareUpdater::checkForUpdates);
}

void CheckForUpdatesAction::retranslate() { setText(L10n::string("检查更新…")); }

}  // namespace hushtally

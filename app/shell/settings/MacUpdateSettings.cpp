/*
 * Backs two switches with an updater that this class does not own: reads ask the updater, writes
 * go to it, and `changed` makes the view read everything again. A refused write is remembered per
 * row, whether the updater says so by returning false from a setter or through its not-stored
 * signals.
 */
#include "shell/settings/MacUpdateSettings.h"

#include "platform/L10n.h"
#include "platform/update/SoftwareUpdater.h"

namespace hushtally {

MacUpdateSettings::MacUpdateSettings(SoftwareUpdater& updater, QObject* parent) : QObject(parent), updater_(&updater) {
    connect(&updater, &SoftwareUpdater::automaticallyChecksForUpdatesChanged, this, &MacUpdateSettings::changed);
    connect(&updater, &SoftwareUpdater::automaticallyDownloadsUpdatesChanged, this, &MacUpdateSettings::changed);
    connect(&updater, &SoftwareUpdater::automaticChecksNotStored, this, [this] { setRefused("automaticChecks", true); });
    connect(&updater, &SoftwareUpdater::automaticDownloadsNotStored, this, [this] { setRefused("automaticInstalls", true); });
}

// The QPointer turns null when the updater is destroyed; both switches then read as off instead of
// following a dangling pointer.
bool MacUpdateSettings::checksAutomatically() const { return updater_ && updater_->automaticallyChecksForUpdates(); }

bool MacUpdateSettings::installsAutomatically() const { return updater_ && updater_->automaticallyDownloadsUpdates(); }

QVariantMap MacUpdateSettings::texts() const {
    return {{"automaticChecks", L10n::string("自动检查更新")}, {"automaticInstalls", L10n::string("自动下载并安装更新")}};
}

void MacUpdateSettings::setChecksAutomatically(bool on) {
    // A value the updater takes passes false here, which clears a refusal left by an earlier try.
    if (updater_) setRefused("automaticChecks", !updater_->setAutomaticallyChecksForUpdates(on));
    // The switch shows the updater's value again, whether or not it took the new one.
    emit changed();
}

void MacUpdateSettings::setInstallsAutomatically(bool on) {
    if (updater_) setRefused("automaticInstalls", !updater_->setAutomaticallyDownloadsUpdates(on));
    emit changed();
}

// The row names must match the keys of texts(), since the view finds a row's message by the same
// name.
void MacUpdateSettings::setRefused(std::string_view row, bool refused) {
    if (refused_.set(row, refused)) emit changed();
}

}  // namespace hushtally

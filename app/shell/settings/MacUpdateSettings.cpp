#include "shell/settings/MacUpdateSettings.h"

#include "platform/L10n.h"
#include "platform/update/SoftwareUpdater.h"

namespace hushtally {

MacUpdateSettings::MacUpdateSettings(SoftwareUpdater& updater, QObject* parent) : QObject(parent), updater_(&updater) {
    connect(&updater, &SoftwareUpdater::automaticallyChecksForUpdatesChanged, this, &MacUpdateSettings::changed);
    connect(&updater, &SoftwareUpdater::automaticallyDownloadsUpdatesChanged, this, &MacUpdateSettings::changed);
}

bool MacUpdateSettings::checksAutomatically() const { return updater_ && updater_->automaticallyChecksForUpdates(); }

bool MacUpdateSettings::installsAutomatically() const { return updater_ && updater_->automaticallyDownloadsUpdates(); }

QVariantMap MacUpdateSettings::texts() const {
    return {{"automaticChecks", L10n::string("自动检查更新")}, {"automaticInstalls", L10n::string("自动下载并安装更新")}};
}

void MacUpdateSettings::setChecksAutomatically(bool on) {
    if (updater_) updater_->setAutomaticallyChecksForUpdates(on);
    // The switch shows the updater's value again, whether or not it took the new one.
    emit changed();
}

void MacUpdateSettings::setInstallsAutomatically(bool on) {
    if (updater_) updater_->setAutomaticallyDownloadsUpdates(on);
    emit changed();
}

}  // namespace hushtally

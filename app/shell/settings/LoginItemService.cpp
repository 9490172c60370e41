/*
 * Turns the login switch into registering or unregistering the autostart entry, and opens the
 * folder that holds it.
 */
#include "shell/settings/LoginItemService.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace hushtally {

bool AutostartLoginItem::setRegistered(bool registered) {
    return registered ? item_.registerItem().has_value() : item_.unregisterItem().has_value();
}

void AutostartLoginItem::openLoginItemSettings() {
    const QString folder = QFileInfo(item_.entryPath()).absolutePath();
    // The folder may not exist before an entry is first written, and then there would be nothing
    // to open; `mkpath` also succeeds when it is already there.
    QDir().mkpath(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace hushtally

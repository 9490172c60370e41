#pragma once

#include <QObject>

namespace hushtally {

// What the menus and the settings page see of the updater: a check they can start, whether one can
// start now, and the two automatic-update settings, which the updater keeps itself. Every property
// signals each change. A setting's change the settings refuse at once gives false and changes
// nothing; one they take and then fail to store is undone: the updater follows the stored value
// again and says so (automaticChecksNotStored, automaticDownloadsNotStored). Main thread only.
class SoftwareUpdater : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates NOTIFY
                   automaticallyChecksForUpdatesChanged)
    Q_PROPERTY(bool automaticallyDownloadsUpdates READ automaticallyDownloadsUpdates NOTIFY
                   automaticallyDownloadsUpdatesChanged)

public:
    using QObject::QObject;

    virtual bool canCheckForUpdates() const = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    [[nodiscard]] virtual bool setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual bool automaticallyDownloadsUpdates() const = 0;
    [[nodiscard]] virtual bool setAutomaticallyDownloadsUpdates(bool on) = 0;
    // A check the user asked for: it reports its outcome, "no update" included.
    Q_INVOKABLE virtual void checkForUpdates() = 0;

signals:
    void canCheckForUpdatesChanged();
    void automaticallyChecksForUpdatesChanged();
    void automaticallyDownloadsUpdatesChanged();
    void automaticChecksNotStored();
    void automaticDownloadsNotStored();
};

}  // namespace hushtally

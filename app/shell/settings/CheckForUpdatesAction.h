#pragma once

#include <QAction>

namespace hushtally {

class SoftwareUpdater;

// "检查更新…" for the tray menu: starts a check, enabled only while the updater can start one (it
// follows every change the updater reports).
class CheckForUpdatesAction final : public QAction {
    Q_OBJECT

public:
    explicit CheckForUpdatesAction(SoftwareUpdater& updater, QObject* parent = nullptr);
    void retranslate();
};

}  // namespace hushtally

#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusMessage;
class QDBusPendingCallWatcher;

namespace hushtally {

// Whether a tray could show our item, and word when one starts later.
//
// Qt asks the session bus once per process whether a StatusNotifier host runs and keeps the answer:
// a tray icon made (or `QSystemTrayIcon::isSystemTrayAvailable()` asked) before a panel starts never
// reaches that panel. So the shell makes its tray icon only once this says a tray is there, and until
// then asks nothing of Qt's tray.
class TrayHosts final : public QObject {
    Q_OBJECT

public:
    explicit TrayHosts(QDBusConnection bus, QObject* parent = nullptr);

    // A StatusNotifier host registered with the watcher, or (under X11) an XEmbed tray owning its
    // selection. Asks synchronously: called once at start, as Qt's own check does.
    [[nodiscard]] bool availableNow() const;

    // Starts listening for a StatusNotifier host; `hostAppeared` follows once, when one registers.
    void watch();

signals:
    void hostAppeared();

private slots:
    void hostRegistered();

private:
    [[nodiscard]] bool statusNotifierHostRegistered() const;
    void askWatcher();
    void announce();

    QDBusConnection bus_;
    bool watching_ = false;
    bool announced_ = false;
};

// Whether an XEmbed system tray owns its selection on any screen of the X display; false elsewhere.
[[nodiscard]] bool xembedTrayPresent();

}  // namespace hushtally

#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace hushtally {

// Wayland brings a window forward only with a token from the compositor (xdg-activation): a launcher
// asks for one for the program it starts and passes it in XDG_ACTIVATION_TOKEN, a second start hands
// its own on to the running instance (SingleInstance), and a tray host may give one to Qt's tray icon,
// which puts it in that variable. Qt's Wayland client reads the variable when a window asks to be
// activated, hands the token to the compositor and removes it. X11 has no such token.

// The token for the next activation: `given` (a later start's), else the one in the environment (this
// start's launcher's, or the tray host's), or empty. The variable goes: a token is good for one
// activation, and no program started later may take it for its own.
[[nodiscard]] QString takeActivationToken(const QString& given = {});

// Runs `requestActivate` (a window's QWindow::requestActivate) with `token` in the variable where Qt
// looks for it. The variable goes afterwards, read or not (a compositor without xdg-activation leaves
// it unread). An empty token changes nothing.
void activateWithToken(const QString& token, const std::function<void()>& requestActivate);

// Shows a Qt Quick window and brings it forward, with `given` or the environment's token. A compositor
// activates only a window it shows: one just made is activated once its first frame is drawn, or the
// token would be spent on a window it does not show yet.
template <class QuickWindow>
void showInFront(QuickWindow& window, const QString& given = {}) {
    window.show();
    window.raise();
    const QString token = takeActivationToken(given);
    if (token.isEmpty() || window.isExposed()) {
        activateWithToken(token, [&window] { window.requestActivate(); });
        return;
    }
    QObject::connect(
        &window, &QuickWindow::frameSwapped, &window,
        [&window, token] { activateWithToken(token, [&window] { window.requestActivate(); }); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

}  // namespace hushtally

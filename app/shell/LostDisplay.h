#pragma once

#include <chrono>
#include <functional>

namespace hushtally {

// Qt ends the process itself when the connection to the display breaks (the X server or the Wayland
// compositor ended or was killed, as at the end of a desktop session): on X11 with exit(1), from the
// event loop or from Xlib's error handler on whichever thread met the broken connection; on Wayland
// with _exit(1). Each comes right after a warning that says so ("The X11 connection broke", "The
// Wayland connection broke"), and the event loop never returns, so the quit sequence would not run.
//
// While a LostDisplayWatch lives, `save` runs once before such an end: when Qt warns that the
// connection broke, before exit, its static destruction or _exit, and the process then ends with
// status 1 without them; or, should exit() come without that warning, from the first of exit's
// handlers, and exit goes on. It runs on the thread that made the watch (the window's). When the end
// comes on another thread, that thread asks the window's thread for the save (the window has not met
// the end yet and still turns its loop) and waits for it at most `wait`. Never from a signal handler:
// signals quit through the event loop (SignalPipe). One watch at a time.
class LostDisplayWatch {
public:
    LostDisplayWatch(std::function<void()> save, std::chrono::milliseconds wait);
    ~LostDisplayWatch();
    LostDisplayWatch(const LostDisplayWatch&) = delete;
    LostDisplayWatch& operator=(const LostDisplayWatch&) = delete;
};

}  // namespace hushtally

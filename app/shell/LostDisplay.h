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
// While a LostDisplayWatch lives, the save runs once before such an end, and the process then ends
// with status 1 at once, without exit's static destruction:
// - The thread that made the watch (the window's) runs the whole save (`onWindowThread`) when it
//   meets the end itself, or when another thread that met it first asks it to.
// - Another thread that met the end never waits for the window's thread without a bound: that one may
//   be waiting for it (a drawing thread meets the broken connection while the window waits for its
//   frame). It asks the window's thread for the save, and should that thread not begin it within
//   `answerWait`, the save of what any thread may touch (`fromAnyThread`: the settings' and the
//   store's writers) runs on a thread of the watch's own, and the process ends.
// - A thread that stays where it met the end (see displayConnectionBroke) returns at once; one that
//   would end the process on returning (Qt's own handlers) waits until the save is done.
// Should exit() come without the warning, the save runs from exit's first handler (once `coverExit`
// was called) and exit goes on. Never from a signal handler: signals quit through the event loop
// (SignalPipe). One watch at a time.
class LostDisplayWatch {
public:
    struct Saves {
        // Everything a quit keeps; run on the window's thread.
        std::function<void()> onWindowThread;
        // What is kept when the window's thread does not answer; run on any thread.
        std::function<void()> fromAnyThread;
    };

    // `saveWait`: the longest either save may take; the process ends after it either way.
    LostDisplayWatch(Saves saves, std::chrono::milliseconds answerWait, std::chrono::milliseconds saveWait);
    ~LostDisplayWatch();
    LostDisplayWatch(const LostDisplayWatch&) = delete;
    LostDisplayWatch& operator=(const LostDisplayWatch&) = delete;

    // From now on exit() without the warning runs the save too. exit runs its handlers in the reverse
    // order of their making: call it once everything the save uses has made its own.
    void coverExit();
};

// Called on a thread that met the broken connection. On the window's thread the save runs and the
// process ends. On another thread the save is asked for as above and this returns at once, true: that
// thread must then stay where it is until the process ends (a drawing thread must not go on with a
// display that is gone, where the GL driver's next call may crash, nor end the process under the
// save). False while no watch lives: the thread goes on as it may.
[[nodiscard]] bool displayConnectionBroke();

}  // namespace hushtally

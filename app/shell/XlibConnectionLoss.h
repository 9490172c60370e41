#pragma once

namespace hushtally {

// Qt's Xlib handler of a broken connection calls exit(1) on whichever thread met it, and a drawing
// thread meets it first while the window's thread waits for that thread's frame (a window shown,
// mapped again or uncovered as the X server goes): exit then runs the static destructors on the
// drawing thread while the window's thread is held, and the save never runs. With these handlers the
// thread that meets it says so and waits there for the end, which the watch brings about without it
// (see LostDisplayWatch): the save on the window's thread, or on the watch's own should the window's
// thread wait for this one. Past the watch (the quit under way) it goes on, its calls to the display
// failing. Only on X11, once the application object made its connection; elsewhere it does nothing.
void catchXlibConnectionLoss();

}  // namespace hushtally

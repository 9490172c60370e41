#pragma once

namespace hushtally::WidgetHost {

// The desktop host: the user's widgets in frameless windows, kept current by the wall clock, the
// application's reload signal and the desktop's colour scheme. Returns the exit status.
int runDesktop(int argc, char** argv);

}  // namespace hushtally::WidgetHost

#include "shell/XlibConnectionLoss.h"

#include "platform/Logging.h"
#include "shell/LostDisplay.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

#include <unistd.h>

namespace hushtally {

namespace {

int connectionBroke(Display* display) {
    qCWarning(logPlatform, "Xlib lost the connection to the display %s.", DisplayString(display));
    if (displayConnectionBroke()) {
        // The end is on its way and looked after: this thread waits for it here.
        for (;;) ::pause();
    }
    return 0;
}

// Without a watch (the program is past its quit), Xlib's calls on the display fail from here on
// instead of ending the process under the quit.
void goOn(Display*, void*) {}

}  // namespace

void catchXlibConnectionLoss() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->display() == nullptr) return;
    XSetIOErrorHandler(connectionBroke);
    XSetIOErrorExitHandler(x11->display(), goOn, nullptr);
}

}  // namespace hushtally

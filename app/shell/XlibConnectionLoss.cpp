#include "shell/XlibConnectionLoss.h"

#include "platform/Logging.h"
#include "shell/LostDisplay.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

namespace hushtally {

namespace {

int connectionBroke(Display* display) {
    qCWarning(logPlatform, "Xlib lost the connection to the display %s.", DisplayString(display));
    displayConnectionBroke();
    return 0;
}

// Xlib's calls on the display fail from here on instead of ending the process.
void goOn(Display*, void*) {}

}  // namespace

void catchXlibConnectionLoss() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->display() == nullptr) return;
    XSetIOErrorHandler(connectionBroke);
    XSetIOErrorExitHandler(x11->display(), goOn, nullptr);
}

}  // namespace hushtally

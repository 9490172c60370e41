#include "shell/LostDisplay.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>
#include <QtGlobal>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace hushtally {

namespace {

enum class Stage { unwatched, watching, saving, saved };

struct Watch {
    std::mutex mutex;
    std::condition_variable stageChanged;
    Stage stage = Stage::unwatched;
    std::function<void()> save;
    std::chrono::milliseconds wait{0};
    std::thread::id saveThread;
    QtMessageHandler previousHandler = nullptr;
    bool exitHandlerRegistered = false;
    // A thread that met the end waited for the window's thread in vain: it is held up no more.
    bool waitedInVain = false;
};

// Never destroyed: exit's handlers and the last messages reach it while static objects go.
Watch& watch() {
    static Watch* const instance = new Watch;
    return *instance;
}

// Runs the save on the window's thread, once; false when it ran already or runs (from further up this
// thread) or nothing is watched.
bool saveHere() {
    Watch& state = watch();
    std::function<void()> save;
    {
        const std::lock_guard lock(state.mutex);
        if (state.stage != Stage::watching) return false;
        state.stage = Stage::saving;
        save = state.save;
    }
    save();
    {
        const std::lock_guard lock(state.mutex);
        if (state.stage == Stage::saving) state.stage = Stage::saved;
    }
    state.stageChanged.notify_all();
    return true;
}

// The display is gone: once saved, the window's thread ends the process as Qt would have, with status
// 1, but at once. Qt's exit would run the static destructors while a drawing thread, woken by what the
// save changed on screen, meets the broken connection in Xlib and calls exit too, and two exits at once
// crash.
void saveAndEnd() {
    if (!saveHere()) return;
    std::fflush(nullptr);
    std::_Exit(1);
}

// `fromExit`: on the way out of exit(), which then goes on.
void endIsComing(bool fromExit) {
    Watch& state = watch();
    std::unique_lock lock(state.mutex);
    if (state.stage == Stage::unwatched || state.stage == Stage::saved) return;
    if (std::this_thread::get_id() == state.saveThread) {
        // Also when the end comes from within the save itself: it is not run again, nor waited for.
        lock.unlock();
        if (fromExit) {
            (void)saveHere();
        } else {
            saveAndEnd();
        }
        return;
    }
    // Another thread met the end (Xlib on a drawing thread, Wayland's frame queue): the save belongs to
    // the window's thread, which has not met it yet.
    if (state.waitedInVain) return;
    if (state.stage == Stage::watching && QCoreApplication::instance() != nullptr) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &saveAndEnd, Qt::QueuedConnection);
    }
    state.waitedInVain = !state.stageChanged.wait_for(
        lock, state.wait, [&state] { return state.stage == Stage::saved || state.stage == Stage::unwatched; });
}

bool saysTheDisplayIsGone(QtMsgType type, const QString& message) {
    return type == QtWarningMsg &&
           (message.startsWith(QLatin1String("The X11 connection broke")) ||
            message.startsWith(QLatin1String("The Wayland connection")));
}

void passOnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    QtMessageHandler previous = nullptr;
    {
        const std::lock_guard lock(watch().mutex);
        previous = watch().previousHandler;
    }
    if (previous != nullptr) {
        previous(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
    if (saysTheDisplayIsGone(type, message)) endIsComing(false);
}

extern "C" void exitWithoutQuit() { endIsComing(true); }

}  // namespace

LostDisplayWatch::LostDisplayWatch(std::function<void()> save, std::chrono::milliseconds wait) {
    Watch& state = watch();
    {
        const std::lock_guard lock(state.mutex);
        state.save = std::move(save);
        state.wait = wait;
        state.saveThread = std::this_thread::get_id();
        state.stage = Stage::watching;
        state.waitedInVain = false;
    }
    const QtMessageHandler previous = qInstallMessageHandler(passOnMessage);
    const std::lock_guard lock(state.mutex);
    // Still installed after an earlier watch when a handler came after it.
    if (previous != passOnMessage) state.previousHandler = previous;
    // Registered after everything the save needs was made: exit runs its handlers in the reverse order.
    if (!state.exitHandlerRegistered) state.exitHandlerRegistered = std::atexit(exitWithoutQuit) == 0;
}

LostDisplayWatch::~LostDisplayWatch() {
    Watch& state = watch();
    QtMessageHandler previous = nullptr;
    {
        const std::lock_guard lock(state.mutex);
        state.stage = Stage::unwatched;
        state.save = nullptr;
        previous = state.previousHandler;
    }
    // A handler installed after this watch's stays.
    if (const QtMessageHandler current = qInstallMessageHandler(previous); current != passOnMessage) {
        qInstallMessageHandler(current);
    }
    state.stageChanged.notify_all();
}

}  // namespace hushtally

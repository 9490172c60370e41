#include "shell/LostDisplay.h"

#include "platform/Logging.h"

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

// How the thread that met the end goes on once its call returns.
enum class Then {
    endsTheProcess,  // Qt's own handlers: exit(1) or _exit(1) right after their warning
    exitGoesOn,      // exit() is running its handlers, then static destruction
    staysHere,       // the thread waits for the end where it is, whatever waits for it
};

struct Watch {
    std::mutex mutex;
    std::condition_variable stageChanged;
    Stage stage = Stage::unwatched;
    LostDisplayWatch::Saves saves;
    std::chrono::milliseconds answerWait{0};
    std::chrono::milliseconds saveWait{0};
    std::thread::id windowThread;
    // The thread that runs the save, while it runs.
    std::thread::id savingThread;
    QtMessageHandler previousHandler = nullptr;
    bool exitHandlerRegistered = false;
    bool exitCovered = false;
    // The window's thread was asked for the save, and the watch's own thread looks out for its answer.
    bool asked = false;
};

// Never destroyed: exit's handlers and the last messages reach it while static objects go.
Watch& watch() {
    static Watch* const instance = new Watch;
    return *instance;
}

[[noreturn]] void endNow() {
    std::fflush(nullptr);
    std::_Exit(1);
}

using SaveOf = std::function<void()> LostDisplayWatch::Saves::*;

// Runs that save as the only one; false when a save was taken already or nothing is watched.
bool claimAndRun(SaveOf which) {
    Watch& state = watch();
    std::function<void()> save;
    {
        const std::lock_guard lock(state.mutex);
        if (state.stage != Stage::watching) return false;
        state.stage = Stage::saving;
        state.savingThread = std::this_thread::get_id();
        save = state.saves.*which;
    }
    if (save) save();
    {
        const std::lock_guard lock(state.mutex);
        if (state.stage == Stage::saving) state.stage = Stage::saved;
    }
    state.stageChanged.notify_all();
    return true;
}

// Whether the end came from within the save, on its own thread: it is not run again, nor waited for.
bool fromWithinTheSave() {
    const Watch& state = watch();
    return state.stage == Stage::saving && state.savingThread == std::this_thread::get_id();
}

// Until the save that runs elsewhere is done, or nothing is watched any more; at most the time a save
// may take, as it may itself be held up.
void awaitTheSave(std::unique_lock<std::mutex>& lock) {
    Watch& state = watch();
    state.stageChanged.wait_for(lock, state.answerWait + state.saveWait,
                                [&state] { return state.stage == Stage::saved || state.stage == Stage::unwatched; });
}

// On the window's thread: the whole save, then the end. Qt's exit would run the static destructors
// while a drawing thread, woken by what the save changed on screen, meets the broken connection in
// Xlib and calls exit too, and two exits at once crash.
void saveAndEnd() {
    if (claimAndRun(&LostDisplayWatch::Saves::onWindowThread)) endNow();
    // The watch's own thread took the save: exit's destructors must not run under it.
    Watch& state = watch();
    std::unique_lock lock(state.mutex);
    if (state.stage == Stage::unwatched || fromWithinTheSave()) return;
    awaitTheSave(lock);
    endNow();
}

// On the watch's own thread, once the window's thread was asked: should that thread not begin the save
// within the wait (it may wait for the thread that met the end), what any thread may save is saved
// here; either way the process ends once a save is done.
void lookOutForTheAnswer() {
    Watch& state = watch();
    std::unique_lock lock(state.mutex);
    if (!state.stageChanged.wait_for(lock, state.answerWait, [&state] { return state.stage != Stage::watching; })) {
        lock.unlock();
        if (claimAndRun(&LostDisplayWatch::Saves::fromAnyThread)) {
            qCWarning(logPlatform, "The display is gone and the window's thread did not answer: saved without it.");
            endNow();
        }
        lock.lock();
    }
    if (state.stage == Stage::unwatched) return;
    awaitTheSave(lock);
    if (state.stage == Stage::unwatched) return;
    endNow();
}

void askTheWindowThread() {
    Watch& state = watch();
    state.asked = true;
    if (QCoreApplication::instance() != nullptr) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &saveAndEnd, Qt::QueuedConnection);
    }
    std::thread(lookOutForTheAnswer).detach();
}

// Whether a watch lives (the end is looked after).
bool endIsComing(Then then) {
    Watch& state = watch();
    std::unique_lock lock(state.mutex);
    if (state.stage == Stage::unwatched) return false;
    if (fromWithinTheSave()) return true;
    if (std::this_thread::get_id() == state.windowThread) {
        lock.unlock();
        if (then != Then::exitGoesOn) {
            saveAndEnd();
            return true;
        }
        // exit goes on once its first handler has saved.
        if (claimAndRun(&LostDisplayWatch::Saves::onWindowThread)) return true;
        lock.lock();
        if (state.stage == Stage::unwatched) return false;
        awaitTheSave(lock);
        endNow();
    }
    // Another thread met the end first (Xlib on a drawing thread, Wayland's event thread): the whole
    // save belongs to the window's thread, which has not met it yet, or is waiting for this one.
    if (state.stage == Stage::watching && !state.asked) askTheWindowThread();
    if (then != Then::staysHere) awaitTheSave(lock);
    return true;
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
    if (saysTheDisplayIsGone(type, message)) endIsComing(Then::endsTheProcess);
}

extern "C" void exitWithoutQuit() {
    bool covered = false;
    {
        const std::lock_guard lock(watch().mutex);
        covered = watch().exitCovered;
    }
    if (covered) endIsComing(Then::exitGoesOn);
}

}  // namespace

LostDisplayWatch::LostDisplayWatch(Saves saves, std::chrono::milliseconds answerWait, std::chrono::milliseconds saveWait) {
    Watch& state = watch();
    {
        const std::lock_guard lock(state.mutex);
        state.saves = std::move(saves);
        state.answerWait = answerWait;
        state.saveWait = saveWait;
        state.windowThread = std::this_thread::get_id();
        state.stage = Stage::watching;
        state.asked = false;
        state.exitCovered = false;
    }
    const QtMessageHandler previous = qInstallMessageHandler(passOnMessage);
    const std::lock_guard lock(state.mutex);
    // Still installed after an earlier watch when a handler came after it.
    if (previous != passOnMessage) state.previousHandler = previous;
}

void LostDisplayWatch::coverExit() {
    Watch& state = watch();
    const std::lock_guard lock(state.mutex);
    state.exitCovered = true;
    if (!state.exitHandlerRegistered) state.exitHandlerRegistered = std::atexit(exitWithoutQuit) == 0;
}

LostDisplayWatch::~LostDisplayWatch() {
    Watch& state = watch();
    QtMessageHandler previous = nullptr;
    {
        std::unique_lock lock(state.mutex);
        // The watch's own thread saves (a drawing thread met the end while the quit went on without the
        // event loop): what the save uses must not go under it, and the process ends once it is done.
        if (state.stage == Stage::saving && !fromWithinTheSave()) awaitTheSave(lock);
        state.stage = Stage::unwatched;
        state.saves = {};
        state.exitCovered = false;
        previous = state.previousHandler;
    }
    // A handler installed after this watch's stays.
    if (const QtMessageHandler current = qInstallMessageHandler(previous); current != passOnMessage) {
        qInstallMessageHandler(current);
    }
    state.stageChanged.notify_all();
}

bool displayConnectionBroke() { return endIsComing(Then::staysHere); }

}  // namespace hushtally

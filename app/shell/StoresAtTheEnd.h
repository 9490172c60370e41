#pragma once

#include <chrono>

namespace hushtally {

class MacHeadphoneStore;
class UserDefaults;

// What every end of the program does with its stores, a quit (the tray, a signal, the session ending)
// as the display gone. From the moment it begins, the settings' writes pass the log's bounds, so that
// no end waits for another program that keeps a read open on the settings file (a `sqlite3` shell, a
// backup): the headphone store's writer, which stores through the settings, then finishes its newest
// state however large. Where the process must end without destroying the stores, what they still
// queue is written within a bound, and what is not is said in the program's log.
class StoresAtTheEnd {
public:
    StoresAtTheEnd(UserDefaults& settings, UserDefaults* appGroup) : settings_(settings), appGroup_(appGroup) {}

    // Any thread, once or more.
    void begin();
    // Begins the end, then waits at most `limit` for the headphone store's newest journal and the
    // settings' queued writes to be stored or to fail (a failure is a line in the program's log); true
    // when they were. Otherwise the log says what the process takes with it: the journal's newest state,
    // each key still queued. Any thread; what does not finish in time is left running.
    [[nodiscard]] bool storeWhatIsQueued(MacHeadphoneStore* store, std::chrono::milliseconds limit);

private:
    UserDefaults& settings_;
    UserDefaults* appGroup_;
};

}  // namespace hushtally

#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace hushtally {

// SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl+C) reach the event loop through a self-pipe: the
// handler only writes the signal number, and `received` is emitted from the loop, where quitting
// may save files. Made first thing in `main`, before the application object and anything that writes
// files: a signal during the start then waits in the pipe and ends the run at the loop's first turn,
// instead of killing the process half-way through making its files. One per process.
class SignalPipe : public QObject {
    Q_OBJECT

public:
    explicit SignalPipe(QObject* parent = nullptr);
    ~SignalPipe() override;

    bool isInstalled() const { return installed_; }
    // Starts delivering `received` from the event loop (needs the application object); signals that
    // came before are delivered then.
    void listen();

signals:
    void received(int signalNumber);

private:
    void drain();

    bool installed_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace hushtally

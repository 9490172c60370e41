#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace hushtally {

// SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl+C) reach the event loop through a self-pipe: the
// handler only writes the signal number, and `received` is emitted from the loop, where quitting
// may save files. One per process.
class SignalPipe : public QObject {
    Q_OBJECT

public:
    explicit SignalPipe(QObject* parent = nullptr);
    ~SignalPipe() override;

    bool isInstalled() const { return notifier_ != nullptr; }

signals:
    void received(int signalNumber);

private:
    void drain();

    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace hushtally

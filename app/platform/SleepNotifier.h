#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

namespace hushtally {

// Tells when the computer is about to sleep and when it woke. `willSleep` handlers run before the
// computer may sleep: they save what must not be lost. The base class emits nothing by itself; tests
// emit its signals directly.
class SleepNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void willSleep();
    void didWake();
};

// Sleep notifications from logind: `PrepareForSleep` from org.freedesktop.login1 only (another sender's
// signal of that name is ignored). While running it holds a delay inhibitor so that the computer waits
// for the `willSleep` handlers; the inhibitor is released right after them and taken again on wake.
// Without logind nothing is ever emitted and nothing fails.
class LogindSleepNotifier final : public SleepNotifier {
    Q_OBJECT
public:
    explicit LogindSleepNotifier(QDBusConnection systemBus, QObject* parent = nullptr);

    bool holdsInhibitor() const { return inhibitor_.isValid(); }

signals:
    // The inhibitor was taken (or could not be); for tests and logs.
    void inhibitorChanged();

private slots:
    void prepareForSleep(bool sleeping);

private:
    void takeInhibitor();

    QDBusConnection bus_;
    QDBusUnixFileDescriptor inhibitor_;
    // Counts inhibitor requests, so that an answer arriving after a newer request (or after sleep began)
    // is dropped instead of held.
    quint64 inhibitorRequest_ = 0;
    bool sleeping_ = false;
};

}  // namespace hushtally

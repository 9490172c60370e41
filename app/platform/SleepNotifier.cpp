/*
 * Turns logind's sleep signal into willSleep and didWake and keeps a delay inhibitor between
 * sleeps. The constructor subscribes and then asks for the first inhibitor; takeInhibitor asks
 * without blocking, and prepareForSleep moves sleeping_ and the request counter that decide
 * whether a late answer is still wanted.
 */
#include "platform/SleepNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace hushtally {
namespace {

const QString login1Service = QStringLiteral("org.freedesktop.login1");
const QString login1Path = QStringLiteral("/org/freedesktop/login1");
const QString login1Manager = QStringLiteral("org.freedesktop.login1.Manager");

}  // namespace

LogindSleepNotifier::LogindSleepNotifier(QDBusConnection systemBus, QObject* parent)
    : SleepNotifier(parent), bus_(std::move(systemBus)) {
    if (!bus_.isConnected()) return;
    // Naming the service makes QtDBus deliver the signal only when its sender owns that name.
    bus_.connect(login1Service, login1Path, login1Manager, QStringLiteral("PrepareForSleep"), this,
                 SLOT(prepareForSleep(bool)));
    takeInhibitor();
}

void LogindSleepNotifier::takeInhibitor() {
    const quint64 request = ++inhibitorRequest_;
    auto message = QDBusMessage::createMethodCall(login1Service, login1Path, login1Manager, QStringLiteral("Inhibit"));
    message << QStringLiteral("sleep") << QStringLiteral("Hushtally")
            << QStringLiteral("Saving the open listening record") << QStringLiteral("delay");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
        // If request 1 is still pending when sleep begins, the counter goes to 2 and answer 1 is
        // dropped; its descriptor closes with the reply, so it cannot hold up the sleep.
        if (request != inhibitorRequest_ || sleeping_ || reply.isError()) return;
        inhibitor_ = reply.value();
        emit inhibitorChanged();
    });
}

void LogindSleepNotifier::prepareForSleep(bool sleeping) {
    if (sleeping) {
        // A repeated signal must not run the handlers twice for one sleep.
        if (sleeping_) return;
        sleeping_ = true;
        ++inhibitorRequest_;
        // Directly connected handlers finish before the next step; a queued one could run after
        // the inhibitor is gone.
        emit willSleep();
        // Closing our copy of the descriptor lets the computer sleep.
        inhibitor_ = QDBusUnixFileDescriptor();
        emit inhibitorChanged();
    } else {
        if (!sleeping_) return;
        sleeping_ = false;
        takeInhibitor();
        emit didWake();
    }
}

}  // namespace hushtally

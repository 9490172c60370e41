#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace hushtally::testing {

// A helper script, run with Debian's own python3, that starts a private bus with a mocked service,
// prints the bus address and then answers each command line with "ok". The destructor ends the
// script's input, which stops the mock and the bus in the script's `finally`.
class MockBusScript {
public:
    explicit MockBusScript(const QString& script, const QString& connectionPrefix, const QStringList& arguments = {}) {
        process_.setProgram(QStringLiteral("/usr/bin/python3"));
        process_.setArguments(QStringList{script} + arguments);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        address_ = readLine();
        if (address_.isEmpty()) return;
        connectionName_ = connectionPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
        connection_ = QDBusConnection::connectToBus(address_, connectionName_);
    }
    ~MockBusScript() {
        QDBusConnection::disconnectFromBus(connectionName_);
        process_.closeWriteChannel();
        if (!process_.waitForFinished(15000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    MockBusScript(const MockBusScript&) = delete;
    MockBusScript& operator=(const MockBusScript&) = delete;

    bool isReady() const { return !address_.isEmpty() && connection_.isConnected(); }
    QDBusConnection connection() const { return connection_; }

    // Sends one command line and waits for its "ok".
    bool send(const QString& json) {
        process_.write(json.toUtf8() + '\n');
        return readLine() == QLatin1String("ok");
    }

private:
    QString readLine() {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(20000)) return {};
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }

    QProcess process_;
    QString address_;
    QString connectionName_;
    QDBusConnection connection_{QStringLiteral("hushtally-not-connected")};
};

}  // namespace hushtally::testing

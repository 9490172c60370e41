#pragma once

#include "link/LocalHistoryLink.h"
#include "LinkFakes.h"

#include <QProcess>
#include <QStringList>

#include <optional>
#include <string>

namespace hushtally::testing {

// The phone's side played by OpenSSL's own client: TLS 1.2 with the pre-shared key, frames on its
// standard input, the reply on its standard output.
class OpensslPhone {
public:
    // From `source` when given (any address of 127/8 reaches the listener), else from the address the
    // system picks.
    OpensslPhone(quint16 port, const std::string& code, std::optional<std::string> identity = std::nullopt,
                 const QString& host = QStringLiteral("127.0.0.1"), const QString& source = {}) {
        const auto key = *LocalHistoryLink::pairingKey(code);
        const QByteArray hexKey = QByteArray(reinterpret_cast<const char*>(key.data()), static_cast<qsizetype>(key.size())).toHex();
        QStringList arguments{QStringLiteral("s_client"), QStringLiteral("-connect"), QStringLiteral("%1:%2").arg(host).arg(port),
                              QStringLiteral("-tls1_2"), QStringLiteral("-cipher"), QStringLiteral("PSK-AES128-GCM-SHA256"),
                              QStringLiteral("-psk"), QString::fromLatin1(hexKey), QStringLiteral("-psk_identity"),
                              QString::fromStdString(identity.value_or(LocalHistoryLink::identity(key))), QStringLiteral("-quiet"),
                              QStringLiteral("-nocommands")};
        if (!source.isEmpty()) arguments << QStringLiteral("-bind") << source + QStringLiteral(":0");
        process_.start(QStringLiteral("openssl"), arguments);
        process_.waitForStarted();
    }
    ~OpensslPhone() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    void send(const std::string& bytes) {
        process_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // Waits (serving the event loop) until the client ended; its standard output.
    std::optional<QByteArray> finish(int milliseconds = 5000) {
        if (!processEventsUntil([&] { return process_.state() == QProcess::NotRunning; }, milliseconds)) return std::nullopt;
        return process_.readAllStandardOutput();
    }
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }

private:
    QProcess process_;
};

}  // namespace hushtally::testing

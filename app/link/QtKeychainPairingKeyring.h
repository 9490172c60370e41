#pragma once

#include "link/PairingKeyring.h"

#include <QString>

namespace hushtally {

// The pairing code in the desktop's keyring through QtKeychain (the Secret Service on Linux). The
// insecure plain-file fallback stays off: without a keyring there is no code.
class QtKeychainPairingKeyring : public PairingKeyring {
public:
    explicit QtKeychainPairingKeyring(QString service = QStringLiteral("hushtally.Hushtally"),
                                      QString key = QStringLiteral("phoneHistory.pairingCode"));

    QCoro::Task<std::expected<std::optional<std::string>, KeyringError>> read() override;
    QCoro::Task<bool> isLocked() override;
    QCoro::Task<std::expected<void, KeyringError>> write(std::string code) override;
    QCoro::Task<std::expected<void, KeyringError>> remove() override;

private:
    QString service_;
    QString key_;
};

}  // namespace hushtally

/*
 * Makes and reads pairing codes, derives the public identity from the key and tidies peer names.
 * Both sides must derive the same identity from the same key, or the TLS handshake finds no
 * matching key.
 */
#include "link/LocalHistoryLink.h"

#include "base/Base64.h"
#include "base/Text.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QString>

namespace hushtally::LocalHistoryLink {

std::string makePairingCode() {
    Bytes key(pairingKeySize);
    // The system generator reads the kernel's entropy source: the key is the TLS secret.
    QRandomGenerator::system()->generate(key.begin(), key.end());
    return Base64::encoded(key);
}

std::optional<PairingKey> pairingKey(std::string_view code) {
    const auto bytes = Base64::decoded(Text::trimmed(code));
    // The size is checked before the copy because the array has a fixed length: 31 or 33 decoded
    // bytes give no key.
    if (!bytes || bytes->size() != pairingKeySize) {
        return std::nullopt;
    }
    PairingKey key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

std::string identity(const PairingKey& key) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(key.data()), static_cast<qsizetype>(key.size())),
        QCryptographicHash::Sha256);
    // Eight bytes make 16 hexadecimal digits, so the identity is 26 characters long.
    return "Hushtally-" + digest.first(8).toHex().toStdString();
}

std::string cleanedName(const std::optional<std::string>& name, std::string_view fallback) {
    if (!name) {
        return std::string(fallback);
    }
    // Trimmed before it is cut, so leading white space does not use up the permitted length.
    const std::string trimmed = Text::trimmed(*name);
    if (trimmed.empty()) {
        return std::string(fallback);
    }
    return Text::firstCharacters(trimmed, maximumNameLength);
}

}  // namespace hushtally::LocalHistoryLink

/*
 * Builds tar archives byte by byte in memory and makes Ed25519 keys that sign such bytes. Entry
 * names, types and link targets go into the headers unchecked, so a test can describe an archive
 * that ordinary tools would refuse to write. A key comes from make(), and signature() needs the
 * private handle stored there.
 */
#include "update/support/UpdateTestSupport.h"

#include <openssl/evp.h>

#include <cstring>
#include <stdexcept>

namespace hushtally::testing {

namespace {

// Zero-padded octal filling all but the field's last byte, which stays NUL.
void putOctal(char* field, std::size_t width, unsigned long long value) {
    // Digits are written from the right, so high ones that don't fit are dropped: 0755 in width 8
    // gives "0000755".
    for (std::size_t i = width - 1; i-- > 0; value >>= 3) field[i] = char('0' + (value & 7));
}

}  // namespace

QByteArray tarArchive(const std::vector<TarEntry>& entries) {
    QByteArray out;
    for (const auto& entry : entries) {
        char header[512] = {};
        std::strncpy(header, entry.name.c_str(), 100);
        putOctal(header + 100, 8, entry.mode);
        putOctal(header + 108, 8, 0);
        putOctal(header + 116, 8, 0);
        putOctal(header + 124, 12, (unsigned long long)entry.contents.size());
        putOctal(header + 136, 12, 0);
        header[156] = entry.type;
        std::strncpy(header + 157, entry.linkTarget.c_str(), 100);
        // The literal is split because "\000" would be read as a single octal escape.
        std::memcpy(header + 257, "ustar\0" "00", 8);
        // The checksum counts its own field as eight spaces, so they must be in place before the
        // sum.
        std::memset(header + 148, ' ', 8);
        unsigned sum = 0;
        for (unsigned char c : header) sum += c;
        // Width 7 gives six digits and a NUL, leaving the eighth byte a space.
        putOctal(header + 148, 7, sum);
        out.append(header, 512);
        out.append(entry.contents);
        // The outer modulo keeps empty or exactly full contents from gaining a block: 5 bytes get
        // 507 zeros, 512 get none.
        out.append(QByteArray((512 - entry.contents.size() % 512) % 512, '\0'));
    }
    out.append(QByteArray(1024, '\0'));
    return out;
}

TestSigningKey TestSigningKey::make() {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!key) throw std::runtime_error("no Ed25519 key");
    TestSigningKey made;
    made.privateKey = std::shared_ptr<void>(key, [](void* pointer) { EVP_PKEY_free(static_cast<EVP_PKEY*>(pointer)); });
    std::size_t length = 32;
    made.publicKey.resize(32);
    EVP_PKEY_get_raw_public_key(key, made.publicKey.data(), &length);
    return made;
}

Bytes TestSigningKey::signature(const QByteArray& message) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    Bytes out(64);
    std::size_t length = out.size();
    // Ed25519 takes no separate digest, hence the null type and the one-shot call below.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(privateKey.get()));
    const int signedOK = EVP_DigestSign(context, out.data(), &length,
                                        reinterpret_cast<const unsigned char*>(message.constData()), std::size_t(message.size()));
    EVP_MD_CTX_free(context);
    if (signedOK != 1) throw std::runtime_error("signing failed");
    return out;
}

QByteArray versionArchive(const std::string& version) {
    return tarArchive({{"version", '0', QByteArray::fromStdString(version + "\n")},
                       {"bin/", '5', {}, {}, 0755},
                       {"bin/Hushtally", '0', "#!/bin/sh\nexit 0\n", {}, 0755},
                       {"share/readme", '0', "new"}});
}

}  // namespace hushtally::testing

#pragma once

#include "base/Base64.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace hushtally::testing {

// One entry of a tar written by the tests, with the raw fields a hostile archive could carry.
struct TarEntry {
    std::string name;
    char type = '0';
    QByteArray contents;
    std::string linkTarget;
    unsigned mode = 0644;
};

// A ustar archive of the entries, with valid checksums, ended by two zero blocks.
QByteArray tarArchive(const std::vector<TarEntry>& entries);

inline std::span<const std::byte> bytesOf(const QByteArray& data) {
    return {reinterpret_cast<const std::byte*>(data.constData()), std::size_t(data.size())};
}

// An Ed25519 key pair made by the test.
struct TestSigningKey {
    Bytes publicKey;
    Bytes signature(const QByteArray& message) const;
    static TestSigningKey make();

    std::shared_ptr<void> privateKey;
};

// The archive of a version: "version" and an executable "bin/Hushtally".
QByteArray versionArchive(const std::string& version);

}  // namespace hushtally::testing

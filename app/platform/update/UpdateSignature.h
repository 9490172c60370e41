#pragma once

#include "base/Base64.h"

#include <cstddef>
#include <span>

namespace hushtally {

// Whether `signature` is a valid Ed25519 signature of all of `message` under the 32-byte `publicKey`.
// Any malformed input is simply not valid.
[[nodiscard]] bool verifyEd25519(std::span<const std::byte> message, const Bytes& signature, const Bytes& publicKey);

}  // namespace hushtally

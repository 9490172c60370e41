#pragma once

#include <qcoro/qcorotask.h>

#include <expected>
#include <optional>
#include <string>

namespace hushtally {

struct KeyringError {
    enum class Kind {
        unavailable,  // no keyring service answers
        denied,       // locked, or the user or the service refused
        failed,       // anything else
    };
    Kind kind = Kind::failed;
    std::string message;  // never contains the secret
};

// The one keyring item that holds the pairing code. Every operation is asynchronous and never blocks
// the caller's thread; the code is kept nowhere else.
class PairingKeyring {
public:
    virtual ~PairingKeyring() = default;

    // The stored code; none only when the keyring holds no item. An item it holds but cannot give
    // (its collection locked, the unlock prompt dismissed or never shown) is an error: that code
    // still exists, and the phone still uses it. Reading a locked item may raise the keyring's
    // unlock prompt.
    virtual QCoro::Task<std::expected<std::optional<std::string>, KeyringError>> read() = 0;
    // Whether the keyring holds the item but keeps it locked, asked without a prompt; false when it
    // cannot tell.
    virtual QCoro::Task<bool> isLocked() = 0;
    virtual QCoro::Task<std::expected<void, KeyringError>> write(std::string code) = 0;
    // A missing item counts as removed.
    virtual QCoro::Task<std::expected<void, KeyringError>> remove() = 0;
};

}  // namespace hushtally

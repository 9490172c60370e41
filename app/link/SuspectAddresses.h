#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace hushtally::LocalHistoryLink {

// The addresses from which a connection lately ended without proving the key, where the phone's would
// not: its first record was no client hello, its handshake failed, stalled or trickled past the
// phone's answer time. The paired phone answers at once and proves the key, so its address is not
// among them, whereas a machine flooding the listener keeps its own there; its whole hellos then
// start handshakes only after the others', and sparingly (see helloToAdmit). An address is forgotten
// `memory` after its last failure, or at once when a connection from it proves the key. At most
// `most` addresses are kept: beyond them, new ones are not recorded until old ones are forgotten.
class SuspectAddresses {
public:
    using Address = std::string;  // the peer's address, as bytes

    SuspectAddresses(std::size_t most, std::chrono::milliseconds memory) : most_(most), memory_(memory) {}

    void failed(const Address& address, std::chrono::milliseconds now);
    void proved(const Address& address) { failedAt_.erase(address); }
    [[nodiscard]] bool isSuspect(const Address& address, std::chrono::milliseconds now) const {
        return now < suspectUntil(address);
    }
    // Until when it stays suspect unless it fails again or proves the key; a time long past if it is not.
    [[nodiscard]] std::chrono::milliseconds suspectUntil(const Address& address) const;
    [[nodiscard]] std::size_t size() const { return failedAt_.size(); }

private:
    void forgetExpired(std::chrono::milliseconds now);

    std::size_t most_;
    std::chrono::milliseconds memory_;
    std::unordered_map<Address, std::chrono::milliseconds> failedAt_;
    std::chrono::milliseconds forgottenAt_{-1};
};

}  // namespace hushtally::LocalHistoryLink

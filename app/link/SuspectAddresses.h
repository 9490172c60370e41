#pragma once

#include <chrono>
#include <cstddef>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hushtally::LocalHistoryLink {

// The addresses from which a connection lately ended without proving the key, where the phone's would
// not: its first record was no client hello, its handshake failed, stalled or trickled past the
// phone's answer time. The paired phone answers at once and proves the key, so its address is not
// among them, whereas a machine flooding the listener keeps its own there; its whole hellos then
// start handshakes only after the others', and sparingly (see HelloQueue). An address is forgotten
// `memory` after its last failure, or at once when a connection from it proves the key. At most
// `most` addresses are kept: beyond them, new ones are not recorded until old ones are forgotten.
class SuspectAddresses {
public:
    using Address = std::string;  // the peer's address, as bytes

    SuspectAddresses(std::size_t most, std::chrono::milliseconds memory) : most_(most), memory_(memory) {}

    void failed(const Address& address, std::chrono::milliseconds now);
    void proved(const Address& address);
    [[nodiscard]] bool isSuspect(const Address& address, std::chrono::milliseconds now) const {
        return now < suspectUntil(address);
    }
    // Until when it stays suspect unless it fails again or proves the key; a time long past if it is not.
    [[nodiscard]] std::chrono::milliseconds suspectUntil(const Address& address) const;
    [[nodiscard]] std::size_t size() const { return failedAt_.size(); }

private:
    void forgetExpired(std::chrono::milliseconds now);

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view address) const { return std::hash<std::string_view>{}(address); }
    };

    std::size_t most_;
    std::chrono::milliseconds memory_;
    // Kept together, apart from what the rest of the program allocates: addresses remembered through
    // a flood would otherwise hold on to pages all over the memory its connections freed, long after
    // they are gone.
    std::pmr::unsynchronized_pool_resource pool_;
    std::pmr::unordered_map<std::pmr::string, std::chrono::milliseconds, Hash, std::equal_to<>> failedAt_{&pool_};
    std::chrono::milliseconds forgottenAt_{-1};
};

}  // namespace hushtally::LocalHistoryLink

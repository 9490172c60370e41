#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace hushtally {

// A 128-bit identifier. Reads either case, always writes the canonical upper-case text
// (8-4-4-4-12 hexadecimal groups), which is what device keys and stored files hold.
class UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    constexpr UUID() = default;
    constexpr explicit UUID(const Bytes& bytes) : bytes_(bytes) {}

    // A random version-4 identifier from the system's entropy source.
    static UUID random();
    // A random version-4 identifier from the given generator (tests and benchmarks seed their own).
    template <class Generator>
    static UUID random(Generator& generator) {
        std::uniform_int_distribution<unsigned> byte(0, 255);
        Bytes bytes{};
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(byte(generator));
        }
        return versioned4(bytes);
    }
    [[nodiscard]] static std::optional<UUID> parse(std::string_view text);

    std::string uuidString() const;
    const Bytes& bytes() const { return bytes_; }

    friend constexpr bool operator==(const UUID&, const UUID&) = default;
    friend constexpr auto operator<=>(const UUID&, const UUID&) = default;

private:
    static UUID versioned4(Bytes bytes);
    Bytes bytes_{};
};

}  // namespace hushtally

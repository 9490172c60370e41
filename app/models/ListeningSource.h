#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace hushtally {

// Where listening data came from: Apple Health on the iPhone, a Mac's headphone output, or the
// user's wear-time corrections.
enum class ListeningSource {
    health,
    mac,
    manual,
};

namespace ListeningSources {

inline constexpr std::array<ListeningSource, 3> allCases{ListeningSource::health, ListeningSource::mac,
                                                         ListeningSource::manual};

// "health", "mac", "manual".
std::string_view rawValue(ListeningSource source);
// Exactly one of the raw values, case included.
std::optional<ListeningSource> fromRawValue(std::string_view rawValue);
QString title(ListeningSource source);

}  // namespace ListeningSources
}  // namespace hushtally

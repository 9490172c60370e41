#pragma once

#include <string>
#include <string_view>
#include <vector>

// What each fuzz target (one file in targets/) defines, and what the targets share.
namespace hushtally::fuzz {

// Feeds one input to the code under test. Must not throw; a broken promise calls `failure`.
void run(std::string_view input);
// The inputs the run starts from, written by the project's own encoders, so that mutations start
// from well-formed files and reach the code behind the decoders.
std::vector<std::string> seeds();

// Ends the run with a finding; libFuzzer keeps the input that caused it.
[[noreturn]] void failure(std::string_view what);
inline void require(bool condition, std::string_view what) {
    if (!condition) failure(what);
}

// Several inputs in one: the parts are separated by the ASCII record separator (0x1e), which no
// JSON text holds unescaped. Missing parts are empty.
std::vector<std::string_view> parts(std::string_view input, std::size_t count);
std::string joined(const std::vector<std::string>& parts);

}  // namespace hushtally::fuzz

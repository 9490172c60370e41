// The entry points libFuzzer calls, and the seed writer: with HUSHTALLY_FUZZ_SEEDS_TO=<folder> in the
// environment a target writes its seeds there and exits instead of fuzzing.
#include "support/FuzzTarget.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>

namespace hushtally::fuzz {

// Aborts instead of throwing, so that no catch block between a failed check and the entry point
// can swallow the finding.
void failure(std::string_view what) {
    std::cerr << "fuzz finding: " << what << std::endl;
    std::abort();
}

// The views point into the input and are valid only as long as its bytes are. The last part takes
// the whole remainder, separators included: "a", "b" and "c" joined and split with a count of 2
// give "a" and "b\x1ec".
std::vector<std::string_view> parts(std::string_view input, std::size_t count) {
    std::vector<std::string_view> result;
    while (result.size() + 1 < count) {
        const auto separator = input.find('\x1e');
        if (separator == std::string_view::npos) break;
        result.push_back(input.substr(0, separator));
        input.remove_prefix(separator + 1);
    }
    result.push_back(input);
    // Pads with empty views when separators ran out, so callers can index up to count - 1
    // unchecked.
    result.resize(count);
    return result;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result += '\x1e';
        result += parts[i];
    }
    return result;
}

namespace {

// The folder must already exist, since opening a file stream creates no directories.
void writeSeeds(const std::string& folder) {
    const auto all = seeds();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string path = folder + "/seed-" + std::to_string(i);
        std::ofstream out(path, std::ios::binary);
        out << all[i];
        // A failed open shows up here too, because writing to an unopened stream fails.
        if (!out) {
            std::cerr << "cannot write " << path << std::endl;
            std::exit(1);
        }
    }
    std::cout << all.size() << " seeds written to " << folder << std::endl;
}

}  // namespace
}  // namespace hushtally::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* folder = std::getenv("HUSHTALLY_FUZZ_SEEDS_TO")) {
        hushtally::fuzz::writeSeeds(folder);
        std::exit(0);
    }
    return 0;
}

// The data has no terminating zero, so the size must travel with it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        hushtally::fuzz::run(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception& error) {
        hushtally::fuzz::failure(std::string("escaped exception: ") + error.what());
    }
    return 0;
}

#pragma once

#include "records/ListeningRecord.h"
#include "wear/WearEdit.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

// Random histories for the differential tests: records of a few headphones and sources crowded into
// a short span, so that dozens overlap at once, boundaries coincide on a coarse grid and every tie
// rule of fitting is exercised; edits of both kinds over the same span.
namespace hushtally {

// Differences show as JSON, not as bytes.
inline void PrintTo(const ListeningRecord& record, std::ostream* out) {
    *out << Json::encode(record).value_or("(not encodable)");
}

}  // namespace hushtally

namespace hushtally::fixtures {

// The first record where two runs part, or nothing when they agree: long lists print usefully.
inline std::string firstDifference(const std::vector<ListeningRecord>& actual,
                                   const std::vector<ListeningRecord>& expected) {
    const auto describe = [](const std::vector<ListeningRecord>& records, std::size_t index) {
        return index < records.size() ? Json::encode(records[index]).value_or("?") : std::string("(none)");
    };
    for (std::size_t index = 0; index < std::max(actual.size(), expected.size()); ++index) {
        if (index >= actual.size() || index >= expected.size() || !(actual[index] == expected[index])) {
            return "at " + std::to_string(index) + " of " + std::to_string(actual.size()) + "/" +
                   std::to_string(expected.size()) + ":\n  " + describe(actual, index) + "\n  " +
                   describe(expected, index);
        }
    }
    return {};
}

class RandomHistory {
public:
    explicit RandomHistory(std::uint64_t seed) : generator_(seed) {
        devices_ = {HeadphoneDevice{"X", std::string("Acme"), std::string("X1")},
                    HeadphoneDevice{"Y", std::string("Acme"), std::string("Y1")}};
        sharedDevices_ = {Shared<HeadphoneDevice>(devices_[0]), Shared<HeadphoneDevice>(devices_[1])};
    }

    static constexpr double origin = 736214400;

    // `count` records inside [origin, origin + span); `grid` seconds apart at the coarsest.
    std::vector<ListeningRecord> records(std::size_t count, double span, double grid) {
        std::vector<ListeningRecord> made;
        made.reserve(count);
        for (std::size_t index = 0; index < count; ++index) {
            made.push_back(record(index, span, grid));
        }
        return made;
    }

    std::vector<WearEdit> edits(std::size_t count, double span, double grid) {
        std::vector<WearEdit> made;
        for (std::size_t index = 0; index < count; ++index) {
            const Date start{origin + onGrid(span, grid) - grid};
            const double length = pick(10) == 0 ? -grid * static_cast<double>(pick(2)) : onGrid(span / 4, grid);
            WearEdit edit{start, start + length, pick(2) == 0, std::nullopt};
            if (edit.isListening && pick(3) == 0) {
                edit.assignedDevice = WearEdit::Device{devices_[pick(2)].id(), devices_[pick(2)]};
            }
            made.push_back(edit);
        }
        return made;
    }

    std::size_t pick(std::size_t choices) { return std::uniform_int_distribution<std::size_t>(0, choices - 1)(generator_); }

    double onGrid(double span, double grid) {
        const auto steps = static_cast<std::size_t>(span / grid);
        const double fine = pick(4) == 0 ? std::uniform_real_distribution<double>(0, grid)(generator_) : 0;
        return static_cast<double>(pick(steps + 1)) * grid + fine;
    }

private:
    ListeningRecord record(std::size_t index, double span, double grid) {
        const Date start{origin + onGrid(span, grid)};
        // Some records are empty or reversed, and fitting must skip them.
        const double length = pick(20) == 0 ? -grid * static_cast<double>(pick(2)) : grid + onGrid(span / 3, grid);
        // Repeated ids: the later record of an id replaces the earlier one.
        ListeningRecord made{.id = "r" + std::to_string(pick(8) == 0 ? index / 2 : index),
                             .start = start,
                             .end = start + length};
        switch (pick(4)) {
            case 0: break;
            case 1: made.decibels = 70.0; break;
            case 2: made.decibels = 60.0 + static_cast<double>(pick(3)); break;
            default: made.decibels = pick(2) == 0 ? -1.0 : 250.0; break;
        }
        switch (pick(5)) {
            case 0: break;
            case 1: made.device = std::string(ListeningRecord::unknownDeviceKey); break;
            case 2: made.device = devices_[0].id(); break;
            case 3: made.deviceInfo = devices_[pick(2)]; break;
            // One description shared by many records, as decoding a history leaves them.
            default: made.deviceInfo = sharedDevices_[pick(2)]; break;
        }
        switch (pick(4)) {
            case 0: break;
            case 1: made.sourceName = std::string("Phone"); break;
            default:
                made.sourceProductType = pick(2) == 0 ? std::string("iPhone15,2") : std::string("Watch6,1");
                made.sourceName = std::string("Source ") + std::to_string(pick(3));
                made.sourceBundleIdentifier = std::string("com.example.health");
                break;
        }
        if (pick(3) == 0) {
            made.wearTimeIsFinal = pick(2) == 0;
        }
        return made;
    }

    std::mt19937_64 generator_;
    std::vector<HeadphoneDevice> devices_;
    std::vector<Shared<HeadphoneDevice>> sharedDevices_;
};

}  // namespace hushtally::fixtures

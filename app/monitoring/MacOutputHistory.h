#pragma once

#include "base/Date.h"
#include "base/Json.h"
#include "monitoring/MacOutputDevice.h"
#include "records/ListeningRecord.h"

#include <optional>
#include <vector>

namespace hushtally {

// Everything this computer recorded of its headphone outputs: the file "mac-output.json" holds exactly
// this value. The recorder samples every 2 s; while one output keeps playing, each sample moves the end
// of the open record (`active`), and a sample that cannot extend it closes it into `records`.
struct MacOutputHistory {
    // Every output ever recorded, in order of first appearance; ids are unique.
    std::vector<MacOutputDevice> devices;
    // Closed records in the order they were closed; each ends after it starts.
    std::vector<ListeningRecord> records;
    // The record of the listening going on now.
    std::optional<ListeningRecord> active;

    // The longest gap between samples, in seconds, over which one record still grows: a few missed
    // 2 s samples (a busy machine, a probe that took long) do not split a listening.
    static constexpr double longestGap = 8;

    // The closed records, then the open one once it has a length: what the rest of the application
    // counts, so a listening shows while it grows.
    std::vector<ListeningRecord> allRecords() const;

    // Adds an output or refreshes the stored one (the latest name wins, a known model name is never
    // lost). A stored identity never changes here; an output without one gets the incoming identity
    // or a fresh one.
    void upsertDevice(const MacOutputDevice& device, const RandomUUID& randomUUID);

    // One sample at time `t`: `device` is the recorded output playing now, absent when nothing
    // recorded plays. Extends the open record when the same output plays again within `longestGap`
    // of its end (both bounds included); otherwise closes it (at `t` when that is within the gap)
    // and opens a new record at `t` for the device.
    void extendOrStart(const std::optional<MacOutputDevice>& device, Date t, const RandomUUID& randomUUID);

    // Ends the open listening. Its end moves to `t` only when `t` lies within `longestGap` after it,
    // so a record never covers time in which no sample saw it playing; without `t` the end stays.
    // A record that never grew past its first sample is dropped.
    void closeActive(std::optional<Date> t);

    friend bool operator==(const MacOutputHistory&, const MacOutputHistory&) = default;
};

namespace Json {
template <>
struct Coder<MacOutputHistory> {
    static Value encode(const MacOutputHistory& history, const CodingPath& path);
    static MacOutputHistory decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally

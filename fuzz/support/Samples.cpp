/*
 * Builds a small fixed history of listening records and a list of wear edits, set in Berlin local
 * time around the night of 31 March 2024, when clocks there jump from 2:00 to 3:00. Times go
 * through one helper that asks the shared calendar for the instant, so samples and analyses using
 * that calendar agree on where days and months begin. Records come from a common builder, and most
 * are then marked as phone or watch records. Nothing is kept between calls; the values are built
 * afresh.
 */
#include "support/Samples.h"

namespace hushtally::fuzz::Samples {

namespace {

Date at(int month, int day, int hour, int minute = 0) {
    return calendar()
        .date(DateComponents{.year = 2024, .month = month, .day = day, .hour = hour, .minute = minute})
        .value();
}

HeadphoneDevice described() {
    return HeadphoneDevice{.name = "Wave 4", .manufacturer = "Sonic", .model = "Wave 4", .localIdentifier = "wave-1"};
}

HeadphoneDevice assigned() {
    return HeadphoneDevice{.name = "AirPods Pro",
                           .manufacturer = "Apple Inc.",
                           .model = "A2698",
                           .appDeviceID = UUID::parse("6F1A9C1E-3B4D-4E5F-8A7B-1C2D3E4F5A6B")};
}

// Name and full description are taken from the same device, so the two fields agree; without a
// device neither is touched.
ListeningRecord record(std::string id, Date start, Date end, const std::optional<HeadphoneDevice>& device) {
    ListeningRecord result{.id = std::move(id), .start = start, .end = end};
    if (device) {
        result.device = device->name;
        result.deviceInfo = *device;
    }
    return result;
}

}  // namespace

Calendar calendar() { return Calendar::gregorian("Europe/Berlin").value(); }

Date now() { return at(4, 2, 12); }

std::vector<ListeningRecord> history() {
    std::vector<ListeningRecord> records;
    auto phone = [](ListeningRecord r, std::optional<double> decibels) {
        r.decibels = decibels;
        r.sourceProductType = "iPhone15,2";
        r.sourceName = "Phone";
        r.sourceBundleIdentifier = "com.example.health";
        r.sourceVersion = "17.4";
        r.sourceOSVersion = "17.4.1";
        return r;
    };
    auto watch = [](ListeningRecord r) {
        r.sourceProductType = "Watch6,1";
        r.sourceName = "Watch";
        r.wearTimeIsFinal = true;
        return r;
    };
    records.push_back(phone(record("p1", at(3, 30, 22), at(3, 31, 1, 30), described()), 72.5));
    // Overlaps p1 from 23:45 to 1:30. The clock readings are 3 h 25 min apart, but the skipped
    // hour leaves 2 h 25 min.
    records.push_back(watch(record("w1", at(3, 30, 23, 45), at(3, 31, 3, 10), described())));
    records.push_back(phone(record("p2", at(3, 31, 3, 10), at(3, 31, 4), described()), std::nullopt));
    records.push_back(phone(record("p3", at(3, 31, 9), at(3, 31, 9, 40), assigned()), 88.25));
    records.push_back(watch(record("w2", at(3, 31, 9, 20), at(3, 31, 10), assigned())));
    // Starts exactly where w2 ends and has no device: a tiny record on a shared boundary.
    records.push_back(record("u1", at(3, 31, 10, 0), at(3, 31, 10, 0) + 0.5, std::nullopt));
    records.push_back(phone(record("p4", at(4, 1, 23, 59), at(4, 2, 0, 1), std::nullopt), 60.0));
    records.push_back(record("manual-1", at(4, 1, 8), at(4, 1, 9), assigned()));
    // The same id twice: the later one is fitted.
    records.push_back(phone(record("p3", at(3, 31, 9), at(3, 31, 9, 45), assigned()), 90.0));
    return records;
}

// The list is neither sorted nor merged on purpose of coverage: the last edit ends where it
// starts, which WearTimeline::applying skips.
std::vector<WearEdit> edits() {
    const auto device = [](const HeadphoneDevice& info) { return WearEdit::Device{info.id(), info}; };
    return {
        WearEdit{at(3, 31, 0, 30), at(3, 31, 2), false, std::nullopt},
        WearEdit{at(3, 31, 1, 45), at(3, 31, 5), true, device(described())},
        WearEdit{at(3, 31, 9, 30), at(3, 31, 9, 50), true, WearEdit::Device::unspecified()},
        WearEdit{at(4, 1, 12), at(4, 1, 13), true, std::nullopt},
        WearEdit{at(4, 1, 12, 30), at(4, 1, 12, 30), false, std::nullopt},
    };
}

}  // namespace hushtally::fuzz::Samples

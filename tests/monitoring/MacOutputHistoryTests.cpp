/*
 * Checks how periodic samples of the playing Mac output become listening records, and how the list
 * of known outputs is kept. A sample extends the open record, or closes it and opens another;
 * closed records collect in order, and the open one stays in active. Outputs are a separate list
 * that only upsertDevice fills, drawing an identity from the given source when neither side has
 * one. Numbered identities make the results predictable and show how many were drawn. The
 * remaining tests cover what is derived from an output, its cloud key and preview, and the JSON
 * form of the whole history.
 */
#include "models/PreviewHeadphone.h"
#include "monitoring/MacOutputHistory.h"
#include "support/MonitoringTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

namespace hushtally {
namespace {

using testing::numberedUUID;
using testing::NumberedUUIDs;

const double nan = std::numeric_limits<double>::quiet_NaN();

// Adds the prefix that device keys carry, so the tables can use short keys; the expected spans
// need the full form.
MacOutputDevice output(std::string key, std::string name = "Phones", std::optional<std::string> model = std::nullopt,
                       std::optional<UUID> syncID = std::nullopt) {
    return MacOutputDevice{"mac-output:" + key, std::move(name), std::move(model), syncID};
}

// A record reduced to what the sampling decides: which identity, when, on which output.
struct Span {
    // The number of the drawn identity: 1 for the first record opened in a case, 2 for the next.
    int id;
    double start;
    double end;
    std::string device;
    friend bool operator==(const Span&, const Span&) = default;
};

void PrintTo(const Span& span, std::ostream* stream) {
    *stream << "#" << span.id << " " << span.device << " [" << span.start << ", " << span.end << "]";
}

// Reads the number back from the last byte of the identity. The parse result is used unchecked, so
// the record's id must be a valid UUID.
Span spanOf(const ListeningRecord& record) {
    const auto number = static_cast<int>(UUID::parse(record.id)->bytes()[15]);
    return Span{number, record.start.timeIntervalSinceReferenceDate, record.end.timeIntervalSinceReferenceDate,
                record.device.value_or("")};
}

// The fields a sampled record must have and those it must leave empty. The optional
// wearTimeIsFinal is compared with true, so an absent value fails as well. 36 is the length of a
// UUID in text form, 32 digits and 4 hyphens.
bool isOutputRecord(const ListeningRecord& record) {
    return record.sourceName == std::string("Mac") && record.wearTimeIsFinal == true && !record.decibels &&
           !record.deviceInfo && !record.sourceProductType && !record.sourceBundleIdentifier && !record.sourceVersion &&
           !record.sourceOSVersion && record.id.size() == 36;
}

struct Sample {
    std::optional<std::string> device;  // playing output, absent when nothing recorded plays
    double t;
};
// An explicit end of sampling. Without a time the record is closed at the end it already has.
struct Close {
    std::optional<double> t;
};
using Step = std::variant<Sample, Close>;

TEST(MacOutputHistory, SamplingSequences) {
    struct Case {
        std::string name;
        std::vector<Step> steps;
        // Closed records in the order they closed; the one still open is expected apart in active.
        std::vector<Span> records;
        std::optional<Span> active;
    };
    const std::string a = "mac-output:a";
    const std::string b = "mac-output:b";
    // What decides is the gap from the open record's end to the new time. From 0 to 8 s, both
    // included, the end moves: after an end at 2, output b at 7 closes a at 7 and starts there.
    // With a larger, negative or NaN gap the end stays: a sample at 10.5 is 8.5 s late, so the
    // record closes at 2 and a new one starts at 10.5, leaving the pause uncounted. Records whose
    // end equals their start are dropped on closing, and times that are not finite open nothing.
    const std::vector<Case> cases{
        {"2 s samples on one device extend one record",
         {Sample{"a", 0}, Sample{"a", 2}, Sample{"a", 4}, Sample{"a", 6}},
         {},
         Span{1, 0, 6, a}},
        {"a first sample opens a record without length", {Sample{"a", 10}}, {}, Span{1, 10, 10, a}},
        {"a gap of 0 s extends", {Sample{"a", 0}, Sample{"a", 0}}, {}, Span{1, 0, 0, a}},
        {"a gap of exactly 8 s extends", {Sample{"a", 0}, Sample{"a", 8}}, {}, Span{1, 0, 8, a}},
        {"a pause over 8 s closes at the last end and opens anew",
         {Sample{"a", 0}, Sample{"a", 2}, Sample{"a", 10.5}},
         {{1, 0, 2, a}},
         Span{2, 10.5, 10.5, a}},
        {"another device at +5 s closes at its time; the records touch",
         {Sample{"a", 0}, Sample{"a", 2}, Sample{"b", 7}},
         {{1, 0, 7, a}},
         Span{2, 7, 7, b}},
        {"another device after 8 s closes at the last end",
         {Sample{"a", 0}, Sample{"a", 2}, Sample{"b", 20}},
         {{1, 0, 2, a}},
         Span{2, 20, 20, b}},
        {"the clock set back closes without moving the end",
         {Sample{"a", 100}, Sample{"a", 102}, Sample{"a", 50}},
         {{1, 100, 102, a}},
         Span{2, 50, 50, a}},
        {"a NaN time closes and opens nothing",
         {Sample{"a", 0}, Sample{"a", 2}, Sample{"a", nan}},
         {{1, 0, 2, a}},
         std::nullopt},
        {"an infinite time opens nothing", {Sample{"a", std::numeric_limits<double>::infinity()}}, {}, std::nullopt},
        {"nothing playing closes at its time",
         {Sample{"a", 0}, Sample{"a", 2}, Sample{std::nullopt, 5}},
         {{1, 0, 5, a}},
         std::nullopt},
        {"nothing playing after a long pause closes at the last end",
         {Sample{"a", 0}, Sample{"a", 2}, Sample{std::nullopt, 30}},
         {{1, 0, 2, a}},
         std::nullopt},
        {"a record that never grew is dropped", {Sample{"a", 0}, Sample{std::nullopt, 20}}, {}, std::nullopt},
        {"nothing playing without a record changes nothing", {Sample{std::nullopt, 0}}, {}, std::nullopt},
        {"closing with a time within the gap moves the end",
         {Sample{"a", 0}, Sample{"a", 2}, Close{6}},
         {{1, 0, 6, a}},
         std::nullopt},
        {"closing with a time after the gap keeps the end",
         {Sample{"a", 0}, Sample{"a", 2}, Close{10.01}},
         {{1, 0, 2, a}},
         std::nullopt},
        {"closing with a time before the end keeps the end",
         {Sample{"a", 0}, Sample{"a", 2}, Close{1}},
         {{1, 0, 2, a}},
         std::nullopt},
        {"closing with a NaN time keeps the end",
         {Sample{"a", 0}, Sample{"a", 2}, Close{nan}},
         {{1, 0, 2, a}},
         std::nullopt},
        {"closing without a time keeps the end",
         {Sample{"a", 0}, Sample{"a", 2}, Close{}},
         {{1, 0, 2, a}},
         std::nullopt},
        {"closing without a time drops a record without length", {Sample{"a", 0}, Close{}}, {}, std::nullopt},
        {"closing a first sample a little later keeps it", {Sample{"a", 0}, Close{3}}, {{1, 0, 3, a}}, std::nullopt},
        {"closing without a record changes nothing", {Close{5}}, {}, std::nullopt},
        {"records are kept in the order they closed",
         {Sample{"a", 0}, Sample{"a", 2}, Sample{"b", 4}, Sample{"b", 6}, Sample{std::nullopt, 7}, Sample{"a", 9},
          Sample{"a", 11}},
         {{1, 0, 4, a}, {2, 4, 7, b}},
         Span{3, 9, 11, a}},
    };
    for (const auto& c : cases) {
        // A new source for each case restarts the numbering at 1, which the expected ids rely on.
        NumberedUUIDs uuids;
        MacOutputHistory history;
        for (const auto& step : c.steps) {
            if (const auto* sample = std::get_if<Sample>(&step)) {
                // An absent output is passed on as such: it means that nothing recorded is
                // playing, closes the open record and starts no other.
                history.extendOrStart(sample->device ? std::optional(output(*sample->device)) : std::nullopt,
                                      Date{sample->t}, uuids.source());
            } else {
                const auto& close = std::get<Close>(step);
                history.closeActive(close.t ? std::optional(Date{*close.t}) : std::nullopt);
            }
        }
        std::vector<Span> records;
        for (const auto& record : history.records) {
            records.push_back(spanOf(record));
            EXPECT_TRUE(isOutputRecord(record)) << c.name;
        }
        EXPECT_EQ(records, c.records) << c.name;
        // Converts the open record only if there is one, so the comparison also catches a record
        // that should have been closed.
        EXPECT_EQ(history.active ? std::optional(spanOf(*history.active)) : std::nullopt, c.active) << c.name;
        if (history.active) {
            EXPECT_TRUE(isOutputRecord(*history.active)) << c.name;
        }
        EXPECT_TRUE(history.devices.empty()) << c.name;  // sampling never adds outputs
    }
}

// A record read from an older file may carry more than a sample knows; once it changes it keeps only
// its identity, start, output and source.
TEST(MacOutputHistory, AChangedRecordKeepsOnlyWhatASampleKnows) {
    // Filled with values that sampling does not set, so that the expectations can show which of
    // them survive a change.
    ListeningRecord rich;
    rich.id = numberedUUID(9).uuidString();
    rich.start = Date{0};
    rich.end = Date{2};
    rich.decibels = 71.5;
    rich.device = std::string("mac-output:a");
    rich.sourceProductType = std::string("Mac14,2");
    rich.sourceName = std::string("Mac");
    rich.sourceBundleIdentifier = std::string("hushtally");
    rich.sourceVersion = std::string("1");
    rich.sourceOSVersion = std::string("14");
    rich.wearTimeIsFinal = false;

    // The expected record after a change: id, start, output and source name stay, the other
    // details go, and wearTimeIsFinal turns from false to true.
    ListeningRecord trimmed = rich;
    trimmed.decibels.reset();
    trimmed.sourceProductType = std::nullopt;
    trimmed.sourceBundleIdentifier = std::nullopt;
    trimmed.sourceVersion = std::nullopt;
    trimmed.sourceOSVersion = std::nullopt;
    trimmed.wearTimeIsFinal = true;

    // Each check starts from its own history with the rich record open, so the steps of one cannot
    // affect another.
    const auto afterSteps = [&](auto&& steps) {
        MacOutputHistory history{{}, {}, rich};
        NumberedUUIDs uuids;
        steps(history, uuids.source());
        return history;
    };
    auto extended = trimmed;
    extended.end = Date{4};
    // The sample at 4 comes 2 s after the end, within the gap, so the record is extended and
    // trimmed while still open.
    EXPECT_EQ(afterSteps([](auto& h, auto uuids) { h.extendOrStart(output("a"), Date{4}, uuids); }).active, extended);
    auto closedLater = trimmed;
    closedLater.end = Date{5};
    // Closing at 5 moves the end as well, so the closed record is trimmed in the same way.
    EXPECT_EQ(afterSteps([](auto& h, auto) { h.closeActive(Date{5}); }).records,
              std::vector<ListeningRecord>{closedLater});
    // An end that does not move leaves the record as it was.
    EXPECT_EQ(afterSteps([](auto& h, auto) { h.closeActive(std::nullopt); }).records,
              std::vector<ListeningRecord>{rich});
    // At 30 the gap is 28 s, so the record closes at its old end and keeps its details.
    EXPECT_EQ(afterSteps([](auto& h, auto uuids) { h.extendOrStart(std::nullopt, Date{30}, uuids); }).records,
              std::vector<ListeningRecord>{rich});
}

TEST(MacOutputHistory, AnOpenRecordIsMatchedByItsDeviceKey) {
    // A record that names its headphone through a description belongs to that description's key,
    // not to the output it was made on, so a sample of the output starts a new record.
    ListeningRecord described;
    described.id = numberedUUID(9).uuidString();
    described.start = Date{0};
    described.end = Date{2};
    described.device = std::string("mac-output:a");
    // The description is what makes the record's key differ from the plain output key, although
    // the device field is the same.
    described.deviceInfo = HeadphoneDevice{"Phones"};
    MacOutputHistory history{{}, {}, described};
    NumberedUUIDs uuids;
    history.extendOrStart(output("a"), Date{4}, uuids.source());
    ASSERT_EQ(history.records.size(), 1U);
    // The sample is only 2 s late, so the old record is closed at 4 and the new one starts at the
    // same moment, as with a change of output.
    EXPECT_EQ(history.records[0].end, Date{4});
    EXPECT_EQ(history.active->start, Date{4});
}

TEST(MacOutputHistory, UpsertDevice) {
    // The numbers 100 and 101 are far from those the source hands out, so a drawn identity, number
    // 1, cannot be confused with a given one.
    const UUID stored = numberedUUID(100);
    const UUID incoming = numberedUUID(101);
    struct Case {
        std::string name;
        std::vector<MacOutputDevice> before;
        MacOutputDevice device;
        std::vector<MacOutputDevice> after;
    };
    // Devices are matched by id and updated in place, so the order of the list holds. The name
    // follows the latest sample, a model name is replaced but not erased by an absent one, and an
    // identity once stored stays. If none is stored, the incoming identity is taken first and a
    // fresh one is drawn only as a last resort.
    const std::vector<Case> cases{
        {"a new device without identity gets a fresh one",
         {},
         output("a", "A"),
         {output("a", "A", {}, numberedUUID(1))}},
        {"a new device keeps its identity",
         {output("a", "A", {}, stored)},
         output("b", "B", "M", incoming),
         {output("a", "A", {}, stored), output("b", "B", "M", incoming)}},
        {"a sample without model name keeps the stored one",
         {output("a", "A", "Model", stored)},
         output("a", "A"),
         {output("a", "A", "Model", stored)}},
        {"a new model name replaces the stored one",
         {output("a", "A", "Old", stored)},
         output("a", "A", "New"),
         {output("a", "A", "New", stored)}},
        {"the latest name wins, in place",
         {output("x", "X", {}, incoming), output("a", "Old", {}, stored), output("z", "Z", {}, incoming)},
         output("a", "New"),
         {output("x", "X", {}, incoming), output("a", "New", {}, stored), output("z", "Z", {}, incoming)}},
        {"a stored identity never changes",
         {output("a", "A", {}, stored)},
         output("a", "A", {}, incoming),
         {output("a", "A", {}, stored)}},
        {"a stored device without identity takes the incoming one",
         {output("a", "A")},
         output("a", "A", {}, incoming),
         {output("a", "A", {}, incoming)}},
        {"a stored device without identity gets a fresh one, even when otherwise unchanged",
         {output("a", "A")},
         output("a", "A"),
         {output("a", "A", {}, numberedUUID(1))}},
        {"an unchanged device leaves the list as it was",
         {output("a", "A", "M", stored)},
         output("a", "A", "M"),
         {output("a", "A", "M", stored)}},
    };
    for (const auto& c : cases) {
        MacOutputHistory history{c.before, {}, std::nullopt};
        NumberedUUIDs uuids;
        history.upsertDevice(c.device, uuids.source());
        EXPECT_EQ(history.devices, c.after) << c.name;
        // An identity was drawn exactly when number 1 shows up in the expected list. Checking the
        // count also catches an identity that is drawn and then thrown away, which the list alone
        // would not reveal.
        const bool drewIdentity = c.after != c.before && std::ranges::any_of(c.after, [](const auto& d) {
                                      return d.syncID == numberedUUID(1);
                                  });
        EXPECT_EQ(uuids.used(), drewIdentity ? 1 : 0) << c.name;
    }
}

TEST(MacOutputHistory, AllRecordsAddTheOpenRecordOnceItHasALength) {
    NumberedUUIDs uuids;
    MacOutputHistory history;
    history.extendOrStart(output("a"), Date{0}, uuids.source());
    history.extendOrStart(output("a"), Date{2}, uuids.source());
    // Output b closes the record of a at 4 and opens its own at the same time, with no length so
    // far.
    history.extendOrStart(output("b"), Date{4}, uuids.source());
    ASSERT_EQ(history.records.size(), 1U);
    EXPECT_EQ(history.allRecords(), history.records);  // the open record has no length yet

    // The open record now runs from 4 to 6, so it is listed, after the closed ones.
    history.extendOrStart(output("b"), Date{6}, uuids.source());
    const auto all = history.allRecords();
    ASSERT_EQ(all.size(), 2U);
    EXPECT_EQ(all[0], history.records[0]);
    EXPECT_EQ(all[1], *history.active);
}

TEST(MacOutputDevice, CloudKey) {
    // The key is built from the identity, so an output without one has no cloud key.
    EXPECT_EQ(output("a").cloudKey(), std::nullopt);
    const auto withIdentity = output("a", "A", {}, UUID::parse("0f8fad5b-d9cb-469f-a165-70867728950e"));
    // The identity was parsed from lower case but appears in upper case, so both spellings lead to
    // the same key.
    EXPECT_EQ(withIdentity.cloudKey(), "hushtally-headphone:0F8FAD5B-D9CB-469F-A165-70867728950E");
}

TEST(MacOutputDevice, PreviewHeadphone) {
    struct Case {
        std::string name;
        MacOutputDevice device;
        std::string artwork;
        AuraTone tone;
        std::optional<AirPodsMaxColor> color;
    };
    // The model name is tried first, then the name if the model name is absent or picks nothing;
    // neither needs matching capitals, as "airpods 4" shows. An unknown headphone gets an empty
    // artwork, the blue tone and no colour. Some models have a picture but no sample tone and use
    // blue as well.
    const std::vector<Case> cases{
        {"the model name picks the sample", output("max", "Living Room", "AirPods Max 2"), "AirPodsMaxPurplePhoto",
         AuraTone::violet, AirPodsMaxColor::purple},
        {"the name when there is no model name", output("pro", "AirPods Pro 3"), "AirPodsPro3Photo", AuraTone::blue,
         std::nullopt},
        {"the name, ignoring case, when the model name picks none", output("pods", "airpods 4", "Unknown Model"),
         "AirPods4Photo", AuraTone::mint, std::nullopt},
        {"an unknown headphone", output("usb", "USB Phones", "UH-1"), "", AuraTone::blue, std::nullopt},
        {"a known picture without sample", output("pro2", "AirPods Pro 2"), "AirPodsPro2Photo", AuraTone::blue,
         std::nullopt},
        {"known only by its palette, from the model name", output("kitchen", "Kitchen", "AirPods Max Lightning"),
         "AirPodsMaxSilverPhoto", AuraTone::blue, AirPodsMaxColor::silver},
        {"known only by its palette, from the name", output("max1", "AirPods Max"), "AirPodsMaxStarlightPhoto",
         AuraTone::blue, AirPodsMaxColor::starlight},
    };
    for (const auto& c : cases) {
        auto device = c.device;
        // With an identity the output would have a cloud key of its own, so the check for an empty
        // one below shows that the preview does not take it over.
        device.syncID = numberedUUID(1);
        const PreviewHeadphone preview = device.previewHeadphone();
        EXPECT_EQ(preview.id, device.id) << c.name;
        // The preview's model name holds the output's name; the output's real model name travels
        // in batteryDeviceInfo, where it can help to match a battery reading.
        EXPECT_EQ(preview.modelName, device.name) << c.name;
        EXPECT_EQ(preview.defaultArtwork, c.artwork) << c.name;
        EXPECT_EQ(preview.defaultTone, c.tone) << c.name;
        EXPECT_EQ(preview.defaultColor, c.color) << c.name;
        EXPECT_EQ(preview.cloudKey, std::nullopt) << c.name;  // linking is the store's business
        EXPECT_EQ(preview.batteryDeviceInfo, (HeadphoneDevice{device.name, std::nullopt, device.modelName}))
            << c.name;
        EXPECT_EQ(preview.preferences, HeadphonePreferences{}) << c.name;
    }
}

TEST(MacOutputHistory, JsonForm) {
    const std::string lowerID = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const std::string upperID = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    // Shared by the closed and the open record below, so both places must use the same form for a
    // record.
    const std::string record =
        R"({"id":"R1","start":10.25,"end":12.5,"device":"mac-output:a","sourceName":"Mac","wearTimeIsFinal":true})";
    // One device with all fields and one with only the required ones, so that absent fields are
    // seen to be left out when written.
    const std::string devices = R"([{"id":"mac-output:a","name":"Phones","modelName":"M","syncID":")" + upperID +
                                R"("},{"id":"mac-output:b","name":"Other"}])";
    const std::string full = R"({"devices":)" + devices + R"(,"records":[)" + record + R"(],"active":)" + record + "}";

    // Written compactly, keys in field order, "active" only when open.
    const auto decoded = Json::decode<MacOutputHistory>(full);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().description();
    // Comparing with the input text pins the order of keys and the absence of spaces, not only the
    // values.
    EXPECT_EQ(Json::encode(*decoded).value(), full);
    auto closed = *decoded;
    closed.active.reset();
    EXPECT_EQ(Json::encode(closed).value(), R"({"devices":)" + devices + R"(,"records":[)" + record + "]}");
    ASSERT_EQ(decoded->devices.size(), 2U);
    EXPECT_EQ(decoded->devices[1], (MacOutputDevice{"mac-output:b", "Other", std::nullopt, std::nullopt}));

    // Without a failure the text must decode. An empty path means that the error lies at the top
    // level.
    struct Case {
        std::string name;
        std::string text;
        std::optional<Json::JsonError::Kind> failure;
        std::string codingPath = "";
    };
    // A missing key is reported at the object that lacks it, "devices[0]" for a device without
    // name, while a wrong type or a bad value is reported at the value itself, "records[0].start".
    // Unknown keys are ignored, and null for active counts as no open record. Both lists are
    // required, even if empty.
    const std::vector<Case> cases{
        {"without active", R"({"devices":[],"records":[]})", std::nullopt},
        {"extra keys ignored",
         R"({"version":3,"devices":[{"id":"d","name":"n","colour":1}],"records":[],"active":null})", std::nullopt},
        {"no records", R"({"devices":[]})", Json::JsonError::Kind::keyNotFound},
        {"no devices", R"({"records":[]})", Json::JsonError::Kind::keyNotFound},
        {"a start that is not a number", R"({"devices":[],"records":[{"id":"r","start":true,"end":1}]})",
         Json::JsonError::Kind::typeMismatch, "records[0].start"},
        {"a device without name", R"({"devices":[{"id":"d"}],"records":[]})", Json::JsonError::Kind::keyNotFound,
         "devices[0]"},
        {"a bad identity", R"({"devices":[{"id":"d","name":"n","syncID":"not-a-uuid"}],"records":[]})",
         Json::JsonError::Kind::dataCorrupted, "devices[0].syncID"},
        {"an active record of the wrong type", R"({"devices":[],"records":[],"active":[]})",
         Json::JsonError::Kind::typeMismatch, "active"},
        {"an array", "[]", Json::JsonError::Kind::typeMismatch},
    };
    for (const auto& c : cases) {
        const auto result = Json::decode<MacOutputHistory>(c.text);
        if (!c.failure) {
            // The message is evaluated only if the check fails, which is when an error exists to
            // describe.
            EXPECT_TRUE(result.has_value()) << c.name << ": " << result.error().description();
            // The checks below ask for the error, which a decoded history does not have.
            continue;
        }
        ASSERT_FALSE(result.has_value()) << c.name;
        EXPECT_EQ(result.error().kind, *c.failure) << c.name;
        EXPECT_EQ(result.error().codingPath, c.codingPath) << c.name;
    }

    // An identity stored in lower case reads, and is written in the canonical upper case.
    const auto lower = Json::decode<MacOutputHistory>(R"({"devices":[{"id":"d","name":"n","syncID":")" + lowerID +
                                                      R"("}],"records":[]})");
    ASSERT_TRUE(lower.has_value());
    // The text changes its spelling but not the identity, so a file with lower-case identities is
    // rewritten in the canonical form the next time it is saved.
    EXPECT_EQ(Json::encode(*lower).value(),
              R"({"devices":[{"id":"d","name":"n","syncID":")" + upperID + R"("}],"records":[]})");
}

}  // namespace
}  // namespace hushtally

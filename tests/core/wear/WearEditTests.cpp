/*
 * Checks how a user's wear edits are held as a list, recognised by id, and written to and read
 * from JSON. Small builders make edits on one fixed day, and the tests compare whole values or
 * whole lists, so order, bounds, kind and device all count. Overwriting is tested as a pure step
 * from a current list and a new edit to the resulting list. The JSON test then pins the exact
 * text, the optional parts and the kinds of failure. No state passes from one test to another.
 */
#include "wear/WearEdit.h"
#include "wear/WearTimeline.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hushtally {

// GoogleTest finds this through argument-dependent lookup, so it must stand in the namespace of
// WearEdit; inside the unnamed namespace below it would not be found. Only the presence of a
// description is printed, so two devices whose descriptions differ look alike in a failure
// message.
void PrintTo(const WearEdit& edit, std::ostream* out) {
    *out << (edit.isListening ? "listening " : "not listening ") << edit.start.timeIntervalSinceReferenceDate << "–"
         << edit.end.timeIntervalSinceReferenceDate;
    if (edit.assignedDevice) {
        *out << " on " << edit.assignedDevice->key << (edit.assignedDevice->info ? " (described)" : "");
    }
}

namespace {

// 2024-05-01 00:00:00 UTC: 736214400 s after 2001-01-01.
constexpr double dayStart = 736214400;

// Whole seconds on top of a whole number, which a double holds exactly, so equal times compare
// equal without a tolerance. For example, at(10, 0, 1) is dayStart + 36001.
Date at(int hour, int minute = 0, int second = 0) { return Date{dayStart + hour * 3600.0 + minute * 60.0 + second}; }

// The two devices have the same key and differ in the description alone, so a comparison that
// looked just at keys would join edits that must stay apart.
const WearEdit::Device phones{"hkdevice:4:acme|2:x1", std::nullopt};
const WearEdit::Device describedPhones{"hkdevice:4:acme|2:x1",
                                       HeadphoneDevice{"X", std::string("Acme"), std::string("X1")}};

// Without a device the edit says that something was worn but not what, which differs from an edit
// that names a device.
WearEdit listening(Date start, Date end, std::optional<WearEdit::Device> device = std::nullopt) {
    return WearEdit{start, end, true, std::move(device)};
}

WearEdit notListening(Date start, Date end) { return WearEdit{start, end, false, std::nullopt}; }

// Each row gives the list before, the edit laid over it and the full list expected afterwards; the
// newest edit wins wherever it overlaps older ones.
TEST(WearEdits, Overwriting) {
    struct Case {
        std::string name;
        std::vector<WearEdit> current;
        WearEdit newEdit;
        std::vector<WearEdit> expected;
    };
    // Older edits lose the part that the new one covers: 9–12 under a new 10–11 leaves 9–10 and
    // 11–12. Neighbours join when one ends exactly where the next starts and kind and device are
    // equal, so a gap of one second keeps 9–10 apart from 10:00:01–11. A valid edit also puts the
    // whole list in order, joining 7–8 and 8–9 far away from it. An edit whose end is not after
    // its start returns the list untouched, still unsorted and unjoined.
    const std::vector<Case> cases{
        {"into an empty list", {}, listening(at(10), at(11)), {listening(at(10), at(11))}},
        {"a new edit inside an older one splits it; the parts keep the older device",
         {listening(at(9), at(12), phones)},
         notListening(at(10), at(11)),
         {listening(at(9), at(10), phones), notListening(at(10), at(11)), listening(at(11), at(12), phones)}},
        {"covered edits go, a covered end is cut off",
         {listening(at(8), at(10)), notListening(at(10, 15), at(10, 30)), notListening(at(10, 40), at(10, 50))},
         listening(at(9), at(11), phones),
         {listening(at(8), at(9)), listening(at(9), at(11), phones)}},
        {"touching equal neighbours are joined on both sides",
         {listening(at(9), at(10)), listening(at(11), at(12))},
         listening(at(10), at(11)),
         {listening(at(9), at(12))}},
        {"no join across a device or another kind",
         {listening(at(9), at(10), phones), notListening(at(11), at(12))},
         listening(at(10), at(11)),
         {listening(at(9), at(10), phones), listening(at(10), at(11)), notListening(at(11), at(12))}},
        {"no join across a second",
         {listening(at(9), at(10)), listening(at(11), at(12))},
         listening(at(10, 0, 1), at(11)),
         {listening(at(9), at(10)), listening(at(10, 0, 1), at(12))}},
        {"a device with a description differs from one without",
         {listening(at(9), at(10), phones)},
         listening(at(10), at(11), describedPhones),
         {listening(at(9), at(10), phones), listening(at(10), at(11), describedPhones)}},
        {"equal devices join",
         {listening(at(9), at(10), describedPhones)},
         listening(at(10), at(11), describedPhones),
         {listening(at(9), at(11), describedPhones)}},
        {"an equal edit again gives the same list",
         {listening(at(9), at(10)), notListening(at(10), at(11)), listening(at(11), at(12), phones)},
         notListening(at(10), at(11)),
         {listening(at(9), at(10)), notListening(at(10), at(11)), listening(at(11), at(12), phones)}},
        {"an unordered list comes back sorted; touching equal edits already there are joined",
         {notListening(at(15), at(16)), listening(at(8), at(9)), listening(at(7), at(8))},
         listening(at(12), at(13)),
         {listening(at(7), at(9)), listening(at(12), at(13)), notListening(at(15), at(16))}},
        {"an edit that starts where it ends leaves the list as given",
         {notListening(at(15), at(16)), listening(at(8), at(9)), listening(at(7), at(8))},
         listening(at(8), at(8)),
         {notListening(at(15), at(16)), listening(at(8), at(9)), listening(at(7), at(8))}},
        {"so does a reversed one",
         {listening(at(9), at(12))},
         notListening(at(11), at(10)),
         {listening(at(9), at(12))}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WearTimeline::overwriting(c.current, c.newEdit), c.expected) << c.name;
    }
}

// The prefix decides, with upper and lower case told apart. What follows it may have several
// parts, so a manual record cut into pieces still counts as manual, and an empty id does not.
TEST(WearEdits, ManualIds) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"manual-5.0", true},    {"manual-5.0-7.5", true},
        {"Manual-5.0", false},   {"session-fragment-5.0", false},
        {"wear-gap-5.0", false}, {"", false},
    };
    for (const auto& [id, manual] : cases) {
        EXPECT_EQ(WearTimeline::isManual(ListeningRecord{.id = id}), manual) << id;
    }
}

TEST(WearEdits, UnspecifiedDeviceAndBounds) {
    EXPECT_EQ(WearEdit::Device::unspecified(), (WearEdit::Device{"未知设备", std::nullopt}));
    // Compares addresses: each call returns the same object, so callers may keep the reference.
    EXPECT_EQ(&WearEdit::Device::unspecified(), &WearEdit::Device::unspecified());
    // The new start lies after the new end. The bounds are taken as given while kind and device
    // carry over, so code that needs ordered bounds must check them itself, as overwriting does.
    const auto moved = listening(at(9), at(10), phones).withBounds(at(11), at(10));
    EXPECT_EQ(moved, listening(at(11), at(10), phones)) << "unchecked";
}

TEST(WearEdits, Json) {
    const auto plain = Json::decode<WearEdit>(R"({"start": 0, "end": 60, "isListening": true})");
    // The message is evaluated only when the assertion fails, so error() is not asked of a
    // successful result.
    ASSERT_TRUE(plain) << plain.error().description();
    EXPECT_EQ(*plain, listening(Date{0}, Date{60}));
    // An absent device is left out instead of being written as null, and whole numbers gain a
    // decimal point.
    EXPECT_EQ(Json::encode(*plain).value(), R"({"start":0.0,"end":60.0,"isListening":true})");

    // One edit with every optional part and one with none and reversed bounds, so that the round
    // trip covers both extremes.
    const std::vector<WearEdit> list{listening(Date{0}, Date{60}, describedPhones), notListening(Date{90}, Date{30})};
    const auto text = Json::encode(list).value();
    EXPECT_EQ(text, R"([{"start":0.0,"end":60.0,"isListening":true,"assignedDevice":{"key":"hkdevice:4:acme|2:x1",)"
                    R"("info":{"name":"X","manufacturer":"Acme","model":"X1"}}},)"
                    R"({"start":90.0,"end":30.0,"isListening":false}])");
    EXPECT_EQ(Json::decode<std::vector<WearEdit>>(text).value(), list) << "a reversed edit decodes unchanged";

    // An explicit null for info reads the same as leaving it out, and the unknown key x is ignored
    // instead of failing the decode.
    const auto extra = Json::decode<WearEdit>(
        R"({"start": 0, "end": 60, "isListening": false, "assignedDevice": {"key": "k", "info": null}, "x": 1})");
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->assignedDevice, (WearEdit::Device{"k", std::nullopt}));

    // Optional parts may be missing, but once present they must be complete: an empty
    // assignedDevice lacks its key, and an empty info fails the same way. The number 1 is not
    // taken for true.
    const std::vector<std::pair<std::string, Json::JsonError::Kind>> failures{
        {R"({"start": 0, "end": 60})", Json::JsonError::Kind::keyNotFound},
        {R"({"start": 0, "end": 60, "isListening": 1})", Json::JsonError::Kind::typeMismatch},
        {R"({"start": 0, "end": 60, "isListening": true, "assignedDevice": {}})", Json::JsonError::Kind::keyNotFound},
        {R"({"start": 0, "end": 60, "isListening": true, "assignedDevice": {"key": "k", "info": {}}})",
         Json::JsonError::Kind::keyNotFound},
    };
    for (const auto& [json, kind] : failures) {
        const auto decoded = Json::decode<WearEdit>(json);
        // Stops before error() is read from a result that holds a value.
        ASSERT_FALSE(decoded) << json;
        EXPECT_EQ(decoded.error().kind, kind) << json;
    }
}

}  // namespace
}  // namespace hushtally

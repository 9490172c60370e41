/*
 * Pins the form in which a device setting is stored as a cloud record, and what makes such a
 * record unreadable. An entry goes through newRecord or fill into a record and comes back through
 * decodeEntry, which either gives an equal entry or names the first check that failed. Record
 * names are digests, so decoding can compare a record's name with its contents. On top of that,
 * decodeEntries and decodeEntryOrSkip turn a failure into a log line and leave the record out,
 * which is checked here by swapping Qt's message handler for a while.
 */
#include "sync/CloudRecordSchema.h"
#include "sync/DeviceCloudSync.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

namespace hushtally {
namespace {

using Field = DeviceSyncEntry::Field;
using Failure = CloudRecordSchema::DecodeFailure;
using Kind = Failure::Kind;

// The failure table starts from this entry and breaks one thing or two in its record, so it has to
// stay fully valid, payload included.
DeviceSyncEntry sampleEntry() { return DeviceSyncEntry{Field::color, "AirPods Max", Date{789.25}, "rev-1", Bytes{1, 2, 3}}; }

TEST(CloudRecordSchema, RecordNameIsTheHexDigestOfTheEntryId) {
    // The digest is pinned as a literal: deriving the name in another way would give a setting
    // that is already in the cloud a second record under a new name.
    const DeviceSyncEntry list{Field::headphoneList, "all", Date{}, "", std::nullopt};
    EXPECT_EQ(DeviceCloudSync::recordName(list), "76167aeef63cc55f8d59ac3f8f593ed4041ca79ffc9ac92874d3e29b4ab51ac3");
    // Empty, multi-byte, very long and NUL-holding keys. The last needs its length of 3 spelled
    // out, because a std::string made from a bare literal would end at the NUL and hold just "a".
    for (const std::string& key : {std::string(), std::string("森海塞尔"), std::string(5000, 'k'), std::string("a\0b", 3)}) {
        const auto name = DeviceCloudSync::recordName(DeviceSyncEntry{Field::name, key, Date{}, "", std::nullopt});
        EXPECT_EQ(name.size(), 64u);
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
    // If the digest stopped at the NUL, both keys would hash as "a" and two settings would
    // overwrite each other in one record.
    EXPECT_NE(DeviceCloudSync::recordName(DeviceSyncEntry{Field::name, std::string("a\0b", 3), Date{}, "", std::nullopt}),
              DeviceCloudSync::recordName(DeviceSyncEntry{Field::name, "a", Date{}, "", std::nullopt}));
}

TEST(CloudRecordSchema, FilledRecordCarriesEveryFieldAndDecodesToTheEntry) {
    const auto entry = sampleEntry();
    const CloudRecord record = CloudRecordSchema::newRecord(entry);
    EXPECT_EQ(record.recordType, "DevicePreference");
    EXPECT_EQ(record.recordID.zoneID, (CloudZoneID{"DevicePreferencesV1"}));
    // A record built locally carries no change tag yet; it gets one from the server.
    EXPECT_FALSE(record.recordChangeTag);
    EXPECT_EQ(*record.valueAs<std::int64_t>("schemaVersion"), 1);
    EXPECT_EQ(*record.valueAs<std::string>("field"), "color");
    EXPECT_EQ(*record.valueAs<std::string>("itemKey"), "AirPods Max");
    EXPECT_EQ(*record.valueAs<Date>("modified"), Date{789.25});
    EXPECT_EQ(*record.valueAs<std::string>("revision"), "rev-1");
    // The flag is an integer derived from the payload: 0 here because there are bytes, 1 further
    // down once the payload is reset.
    EXPECT_EQ(*record.valueAs<std::int64_t>("deleted"), 0);
    EXPECT_EQ(record.valueAs<CloudAsset>("payload")->bytes, (Bytes{1, 2, 3}));
    EXPECT_EQ(DeviceCloudSync::decodeEntry(record), entry);

    // Writing a cleared setting over the record removes the payload it had.
    CloudRecord cleared = record;
    // Field and key stay the same, so the name already on the record still matches and the cleared
    // entry passes the name check when decoded.
    DeviceSyncEntry deleted = entry;
    deleted.payload.reset();
    CloudRecordSchema::fill(cleared, deleted);
    EXPECT_EQ(cleared.value("payload"), nullptr);
    EXPECT_EQ(*cleared.valueAs<std::int64_t>("deleted"), 1);
    EXPECT_EQ(DeviceCloudSync::decodeEntry(cleared), deleted);
}

struct DecodeCase {
    const char* name;
    // Applied to a fresh valid record, so a case describes just its difference from a record that
    // decodes.
    std::function<void(CloudRecord&)> change;
    std::optional<Failure> failure;  // absent: decodes
};

TEST(CloudRecordSchema, DecodingChecksInOrderAndTheFirstFailureDecides) {
    // The key pointer and the value are copied into the returned function, which runs after this
    // call has ended. insert_or_assign matters because the record already holds the key; a plain
    // insert would leave the old value.
    const auto set = [](const char* key, CloudValue value) {
        return [key, value](CloudRecord& record) { record.fields.insert_or_assign(key, value); };
    };
    const auto erase = [](const char* key) { return [key](CloudRecord& record) { record.fields.erase(key); }; };
    // Rows with two faults fix the order: type comes before version (all fields are gone, yet the
    // type is reported), version before field, and a missing value before a name mismatch.
    // Versions above 1 are refused, while 0 and -3 pass. Numbers may be stored as doubles: 2.5 is
    // reported as version 2, and a deleted flag of 1.0 counts as set. A value of the wrong type is
    // treated as if it were absent, so text in the version gives no number at all.
    const DecodeCase cases[] = {
        {"valid", [](CloudRecord&) {}, std::nullopt},
        {"other type", [](CloudRecord& r) { r.recordType = "Other"; r.fields.clear(); }, Failure{Kind::recordType, "Other", {}}},
        {"version 2", set("schemaVersion", std::int64_t{2}), Failure{Kind::schemaVersion, {}, 2}},
        {"version 2.5 as double", set("schemaVersion", 2.5), Failure{Kind::schemaVersion, {}, 2}},
        {"no version, no field", [&](CloudRecord& r) { erase("schemaVersion")(r); erase("field")(r); },
         Failure{Kind::schemaVersion, {}, std::nullopt}},
        {"version as text", set("schemaVersion", std::string("1")), Failure{Kind::schemaVersion, {}, std::nullopt}},
        {"version 0", set("schemaVersion", std::int64_t{0}), std::nullopt},
        {"version -3", set("schemaVersion", std::int64_t{-3}), std::nullopt},
        {"unknown field", set("field", std::string("volume")), Failure{Kind::unknownField, "volume", {}}},
        {"field in other case", set("field", std::string("Color")), Failure{Kind::unknownField, "Color", {}}},
        {"field as number", set("field", std::int64_t{1}), Failure{Kind::missing, "field", {}}},
        {"no key", erase("itemKey"), Failure{Kind::missing, "itemKey", {}}},
        {"modified as number", set("modified", 789.25), Failure{Kind::missing, "modified", {}}},
        {"no revision", erase("revision"), Failure{Kind::missing, "revision", {}}},
        {"deleted as text", set("deleted", std::string("0")), Failure{Kind::missing, "deleted", {}}},
        {"no payload", erase("payload"), Failure{Kind::missing, "payload", {}}},
        {"payload as text", set("payload", std::string("x")), Failure{Kind::missing, "payload", {}}},
        {"deleted without payload", [&](CloudRecord& r) { set("deleted", std::int64_t{1})(r); erase("payload")(r); },
         std::nullopt},
        {"deleted ignores a payload", [&](CloudRecord& r) { set("deleted", 1.0)(r); set("payload", std::string("x"))(r); },
         std::nullopt},
        {"other key, same name", set("itemKey", std::string("Other")), Failure{Kind::recordNameMismatch, {}, {}}},
        {"missing beats mismatch", [&](CloudRecord& r) { set("itemKey", std::string("Other"))(r); erase("revision")(r); },
         Failure{Kind::missing, "revision", {}}},
        {"name in upper case",
         [](CloudRecord& r) {
             // Digits don't change here, so the case relies on the digest having at least one
             // letter. It shows that names are compared with regard to case.
             for (auto& character : r.recordID.recordName) character = static_cast<char>(std::toupper(character));
         },
         Failure{Kind::recordNameMismatch, {}, {}}},
        {"name one character longer", [](CloudRecord& r) { r.recordID.recordName += "0"; },
         Failure{Kind::recordNameMismatch, {}, {}}},
        {"name cut short", [](CloudRecord& r) { r.recordID.recordName.pop_back(); }, Failure{Kind::recordNameMismatch, {}, {}}},
        {"empty name", [](CloudRecord& r) { r.recordID.recordName.clear(); }, Failure{Kind::recordNameMismatch, {}, {}}},
    };
    for (const auto& testCase : cases) {
        // Built anew for each case, so that no change carries over into the next one.
        CloudRecord record = CloudRecordSchema::newRecord(sampleEntry());
        testCase.change(record);
        const auto decoded = CloudRecordSchema::decodeEntry(record);
        if (testCase.failure) {
            // This has to be an ASSERT: the next line reads error(), which must not be called on a
            // result that holds an entry.
            ASSERT_FALSE(decoded.has_value()) << testCase.name;
            EXPECT_EQ(decoded.error(), *testCase.failure) << testCase.name << ": " << decoded.error().description();
        } else {
            // The streamed text is evaluated only when the expectation fails, so error() isn't
            // touched on a result that decoded.
            EXPECT_TRUE(decoded.has_value()) << testCase.name << ": " << decoded.error().description();
        }
        // Taking the values out of a record the caller gives up decides the same.
        EXPECT_EQ(CloudRecordSchema::decodeEntry(CloudRecord(record)), decoded) << testCase.name;
    }
}

TEST(CloudRecordSchema, FailureDescriptions) {
    EXPECT_EQ((Failure{Kind::recordType, "Other", {}}).description(), "recordType=Other");
    // An unreadable version prints as nil, which keeps it apart from a version that was read but
    // is too high.
    EXPECT_EQ((Failure{Kind::schemaVersion, {}, std::nullopt}).description(), "schemaVersion=nil");
    EXPECT_EQ((Failure{Kind::schemaVersion, {}, 3}).description(), "schemaVersion=3");
    EXPECT_EQ((Failure{Kind::unknownField, "volume", {}}).description(), "unknown field=volume");
    EXPECT_EQ((Failure{Kind::missing, "payload", {}}).description(), "missing payload");
    EXPECT_EQ((Failure{Kind::recordNameMismatch, {}, {}}).description(), "recordName hash mismatch");
}

// A Qt message handler is a plain function and can't capture anything, so the test hands over its
// list through this pointer. Null means that messages are dropped.
QStringList* capturedLog = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (capturedLog != nullptr) capturedLog->append(message);
}

TEST(CloudRecordSchema, DecodeEntriesKeepsOrderAndCountsAndLogsTheSkipped) {
    DeviceSyncEntry second = sampleEntry();
    second.key = "Second";
    CloudRecord broken = CloudRecordSchema::newRecord(second);
    broken.fields.erase("payload");
    // The broken record stands in the middle, so the last entry arrives only if decoding goes on
    // after a skip. It also shares its name with the first record, so skipping goes by record and
    // not by name.
    const std::vector<CloudRecord> records{CloudRecordSchema::newRecord(second), broken,
                                           CloudRecordSchema::newRecord(sampleEntry())};
    QStringList log;
    // Set before the handler is installed, so the first message already has a list to go to.
    capturedLog = &log;
    const auto previous = qInstallMessageHandler(captureMessage);
    const auto decoded = DeviceCloudSync::decodeEntries(records);
    const auto single = DeviceCloudSync::decodeEntryOrSkip(broken);
    // The old handler comes back before the pointer is cleared and before the expectations run.
    // The pointer must not outlive the local list it points to.
    qInstallMessageHandler(previous);
    capturedLog = nullptr;

    EXPECT_EQ(decoded.entries, (std::vector<DeviceSyncEntry>{second, sampleEntry()}));
    EXPECT_EQ(decoded.skipped, 1);
    EXPECT_FALSE(single);
    const QString line = QStringLiteral("Skipped unsupported cloud record %1: missing payload")
                             .arg(QString::fromStdString(broken.recordID.recordName));
    // Two equal lines, since the broken record was decoded twice: once within the list and once
    // alone.
    EXPECT_EQ(log, (QStringList{line, line}));
}

}  // namespace
}  // namespace hushtally

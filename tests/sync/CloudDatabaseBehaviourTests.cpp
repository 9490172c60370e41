// One behaviour suite for both backends of the cloud database: the SQLite file and the PostgreSQL
// server (a database of its own per test in the cluster that CTest starts).
#include "support/CloudTestSupport.h"
#include "support/PostgresTestCluster.h"

#include "sync/CloudContainer.h"
#include "sync/CloudRecordSchema.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <map>
#include <thread>

namespace hushtally {
namespace {

using testing::awaited;
using testing::failureCode;
using testing::succeeded;

// The parameter of the suite: SetUp, open and damageStoredFields branch on it, and the
// instantiation at the end turns it into a test name suffix.
enum class Backend { sqlite, postgres };

CloudZoneID testZone() { return CloudZoneID{"DevicePreferencesV1"}; }

// The record carries no change tag, so saving it asks for a new record. If the name is already
// stored, the save is refused with serverRecordChanged, which several tests use on purpose.
CloudRecord plainRecord(const std::string& name, std::int64_t value) {
    CloudRecord record{CloudRecordID{name, testZone()}, "Plain", {}, std::nullopt};
    record.fields.emplace("value", value);
    return record;
}

// Gives a test its own store, either a file in a temporary folder or a server database. open() may
// be called repeatedly: the database objects it returns are separate but share that store, which
// is how the tests check persistence and races.
class CloudDatabaseBehaviour : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::postgres) {
            server_ = std::make_unique<testing::PostgresTestDatabase>(1);
            // A fatal failure in SetUp makes GoogleTest skip the test body, so open() is not
            // reached with a server that is not ready.
            ASSERT_TRUE(server_->isReady());
        } else {
            ASSERT_TRUE(folder_.isValid());
        }
    }

    std::unique_ptr<CloudDatabase> open() const {
        CloudDatabaseOptions options;
        // Tiny pages make a handful of records span several fetches. Four records already need a
        // second page, so the paging loops below really run more than once.
        options.pageSize = 2;
        if (GetParam() == Backend::postgres) return CloudContainer::openPostgres(server_->connectionString(0), options);
        return CloudContainer::openSQLite(folder_.filePath(QStringLiteral("cloud.sqlite")), options);
    }

    // Overwrites a stored record's fields with bytes that cannot be decoded, behind the database's back.
    void damageStoredFields(const std::string& recordName) const {
        const std::string where = " WHERE record_name = '" + recordName + "'";
        if (GetParam() == Backend::postgres) {
            // The doubled backslash reaches the server as \x, the prefix of a hexadecimal bytea.
            // The stored bytes are the same five as in the SQLite branch.
            ASSERT_TRUE(server_->execute("UPDATE " + server_->role(0) + ".cloud_records SET fields = '\\x01ffffffff'::bytea" + where));
            return;
        }
        const std::string sql = "UPDATE cloud_records SET fields = x'01ffffffff'" + where;
        sqlite3* file = nullptr;
        ASSERT_EQ(sqlite3_open(folder_.filePath(QStringLiteral("cloud.sqlite")).toLocal8Bit().constData(), &file), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(file, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // An UPDATE that matches no row also returns SQLITE_OK. The change count proves that the
        // named record was really hit.
        EXPECT_EQ(sqlite3_changes(file), 1);
        sqlite3_close(file);
    }

    // Saves records that must all succeed; returns them with their change tags.
    static std::vector<CloudRecord> saveAll(CloudDatabase& database, std::vector<CloudRecord> records) {
        // A request can succeed while single records in it fail, so both levels are checked. A
        // failed record is left out of the returned vector, which is why callers compare its size
        // or use at(0).
        auto result = succeeded(database.modifyRecords(std::move(records), {}));
        std::vector<CloudRecord> saved;
        for (auto& item : result.saved) {
            // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a
            // value and so need a void function.
            EXPECT_TRUE(item.result.has_value()) << item.recordID.recordName;
            if (item.result) saved.push_back(*item.result);
        }
        return saved;
    }

    // Used by the SQLite backend alone. It is a fixture member, so it outlives the database
    // objects local to a test body and is removed after they have closed.
    QTemporaryDir folder_;
    std::unique_ptr<testing::PostgresTestDatabase> server_;
};

// Saves values that a careless conversion would alter, then reads them through a second database
// object and compares them with both the saved records and the original entries.
TEST_P(CloudDatabaseBehaviour, ValuesComeBackBitForBit) {
    auto database = open();
    succeeded(database->saveZone(testZone()));
    // The length 10 keeps the text behind the embedded nul: 3 + 1 + 6 characters. The third
    // element of the last column is nullopt while the second is empty Bytes, and the two must not
    // be merged into one.
    const std::vector<DeviceSyncEntry> entries{
        {DeviceSyncEntry::Field::name, std::string("nul\0inside", 10), Date{787654321.123456789}, "r1", Bytes{0, 1, 255}},
        {DeviceSyncEntry::Field::color, "森海塞尔 耳机", Date{-0.000000123}, "修订", Bytes{}},
        {DeviceSyncEntry::Field::headphoneList, "all", Date{1e-300}, "r3", std::nullopt},
    };
    std::vector<CloudRecord> records;
    for (const auto& entry : entries) records.push_back(CloudRecordSchema::newRecord(entry));
    // The magnitude is 2^53 + 1, the first whole number a double cannot hold. A detour through a
    // double would bring it back ending in 992 instead of 993.
    CloudRecord typed = plainRecord("typed", -9007199254740993);
    // The sum is 0.30000000000000004, which becomes 0.3 when written with 15 significant digits.
    typed.fields.emplace("real", 0.1 + 0.2);
    typed.fields.emplace("negativeZero", -0.0);
    // A nul and two bytes that are not valid UTF-8. The explicit length is needed, since the
    // string would otherwise end at the nul and be empty.
    typed.fields.emplace("text", std::string("\0\xff\xfe", 3));
    records.push_back(typed);
    for (const auto& record : records) ASSERT_FALSE(record.recordChangeTag);

    const auto saved = saveAll(*database, records);
    ASSERT_EQ(saved.size(), records.size());
    for (const auto& record : saved) EXPECT_TRUE(record.recordChangeTag);

    // Reading through a new database object shows what the store holds, not what the saving object
    // may remember.
    auto reopened = open();
    std::map<std::string, CloudRecord> read;
    std::optional<CloudChangeToken> token;
    // An empty token starts at the beginning of the zone. Each page's token is passed to the next
    // fetch until moreComing is false.
    for (bool more = true; more;) {
        auto page = succeeded(reopened->fetchZoneChanges(testZone(), token));
        for (auto& record : page.changedRecords) read.insert_or_assign(record.recordID.recordName, record);
        token = page.changeToken;
        more = page.moreComing;
    }
    ASSERT_EQ(read.size(), records.size());
    for (const auto& record : saved) {
        EXPECT_EQ(read.at(record.recordID.recordName), record) << record.recordID.recordName;
    }
    for (const auto& entry : entries) {
        const auto decoded = CloudRecordSchema::decodeEntry(read.at(CloudRecordSchema::recordName(entry)));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, entry);
        // Comparing doubles with == treats 0.0 and -0.0 as equal, so the raw bits are compared as
        // well.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(decoded->modified.timeIntervalSinceReferenceDate),
                  std::bit_cast<std::uint64_t>(entry.modified.timeIntervalSinceReferenceDate));
    }
    const auto& negativeZero = std::get<double>(*read.at("typed").value("negativeZero"));
    // The sign bit has to be asked for, because -0.0 == 0.0 would hold even if the sign were lost.
    EXPECT_TRUE(std::signbit(negativeZero));
    // saved[0] comes from the first entry. Its "deleted" field must come back as an integer, not
    // as another alternative of the value type.
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(*read.at(saved[0].recordID.recordName).value("deleted")));
}

// Changes the zone between two pages and checks that a reader who continues from the first token
// still ends with the right state.
TEST_P(CloudDatabaseBehaviour, PagesGiveEachChangedRecordOnceInItsLatestStateAndDeletionsAfterTheToken) {
    auto database = open();
    succeeded(database->saveZone(testZone()));
    auto saved = saveAll(*database, {plainRecord("a", 1), plainRecord("b", 2), plainRecord("c", 3), plainRecord("d", 4)});
    ASSERT_EQ(saved.size(), 4u);

    const auto first = succeeded(database->fetchZoneChanges(testZone(), std::nullopt));
    ASSERT_EQ(first.changedRecords.size(), 2u);
    EXPECT_EQ(first.changedRecords[0].recordID.recordName, "a");
    EXPECT_EQ(first.changedRecords[1].recordID.recordName, "b");
    EXPECT_TRUE(first.moreComing);

    // Between the pages: c changes twice, a (already read) is deleted.
    CloudRecord c = saved[2];
    c.fields.insert_or_assign("value", std::int64_t{30});
    // The second change must start from the record this save returns. With the old tag it would be
    // refused with serverRecordChanged.
    c = saveAll(*database, {c}).at(0);
    c.fields.insert_or_assign("value", std::int64_t{300});
    saveAll(*database, {c});
    const auto deleted = succeeded(database->modifyRecords({}, {saved[0].recordID}));
    ASSERT_TRUE(deleted.deleted.at(0).result.has_value());

    // Replays the pages as a syncing client would. It starts as {a: 1, b: 2} from the first page;
    // later records overwrite their entry and deletions erase theirs.
    std::map<std::string, std::int64_t> snapshot;
    for (const auto& record : first.changedRecords) snapshot[record.recordID.recordName] = std::get<std::int64_t>(*record.value("value"));
    std::vector<std::string> order;
    CloudChangeToken token = first.changeToken;
    for (bool more = true; more;) {
        const auto page = succeeded(database->fetchZoneChanges(testZone(), token));
        // Changed and deleted records share the page limit of 2; they do not get one limit each.
        EXPECT_LE(page.changedRecords.size() + page.deletedRecordIDs.size(), 2u);
        for (const auto& record : page.changedRecords) {
            order.push_back(record.recordID.recordName);
            snapshot[record.recordID.recordName] = std::get<std::int64_t>(*record.value("value"));
        }
        for (const auto& id : page.deletedRecordIDs) {
            order.push_back("-" + id.recordName);
            snapshot.erase(id.recordName);
        }
        token = page.changeToken;
        more = page.moreComing;
    }
    // d keeps its place from the first save. c moves behind it to its latest save and appears
    // once, with 300 and never 30. The deletion of a comes last. b is absent because the first
    // page already gave it.
    EXPECT_EQ(order, (std::vector<std::string>{"d", "c", "-a"}));
    EXPECT_EQ(snapshot, (std::map<std::string, std::int64_t>{{"b", 2}, {"c", 300}, {"d", 4}}));

    // Nothing changed since the last token: an empty last page.
    const auto after = succeeded(database->fetchZoneChanges(testZone(), token));
    EXPECT_TRUE(after.changedRecords.empty());
    EXPECT_TRUE(after.deletedRecordIDs.empty());
    EXPECT_FALSE(after.moreComing);
}

// Damages b among three good records and checks that the fetch goes on past it, names it, and lets
// a tagged save repair it.
TEST_P(CloudDatabaseBehaviour, DamagedStoredRecordIsReportedByNameAndTheOthersStillRead) {
    auto database = open();
    succeeded(database->saveZone(testZone()));
    auto saved = saveAll(*database, {plainRecord("a", 1), plainRecord("b", 2), plainRecord("c", 3)});
    ASSERT_EQ(saved.size(), 3u);
    damageStoredFields("b");

    std::vector<std::string> read;
    std::vector<std::string> unreadable;
    std::optional<CloudChangeToken> token;
    for (bool more = true; more;) {
        const auto page = succeeded(database->fetchZoneChanges(testZone(), token));
        for (const auto& record : page.changedRecords) {
            read.push_back(record.recordID.recordName);
            EXPECT_EQ(record.recordID.zoneID, testZone());
            EXPECT_EQ(record.recordType, "Plain");
            EXPECT_TRUE(record.recordChangeTag.has_value());
        }
        for (const auto& item : page.unreadableRecords) {
            // The item is a variant; std::get throws if it holds something other than a record ID,
            // which would fail the test.
            const auto& recordID = std::get<CloudRecordID>(item.item);
            unreadable.push_back(recordID.recordName);
            EXPECT_EQ(recordID.zoneID, testZone());
            EXPECT_EQ(item.error.code, CloudErrorCode::serverRejectedRequest);
            ASSERT_TRUE(item.error.underlying.has_value());
            // The domain shows that the error comes from decoding the record rather than from the
            // database engine.
            EXPECT_EQ(item.error.underlying->domain, "CloudRecordStore");
        }
        token = page.changeToken;
        more = page.moreComing;
    }
    EXPECT_EQ(read, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(unreadable, (std::vector<std::string>{"b"}));
    // The token moved past the damaged record: it is not handed out again.
    const auto after = succeeded(database->fetchZoneChanges(testZone(), token));
    EXPECT_TRUE(after.changedRecords.empty());
    EXPECT_TRUE(after.unreadableRecords.empty());

    // Saved as new, it conflicts with the stored record, which cannot be attached; saved with its
    // tag, it replaces the damaged fields.
    const auto conflict = succeeded(database->modifyRecords({plainRecord("b", 20)}, {}));
    ASSERT_FALSE(conflict.saved.at(0).result.has_value());
    EXPECT_EQ(conflict.saved.at(0).result.error().code, CloudErrorCode::serverRecordChanged);
    EXPECT_FALSE(conflict.saved.at(0).result.error().serverRecord.has_value());
    // saved[1] still holds the tag from b's first save. The damage touched the fields column
    // alone, so the tag still matches and the save is accepted.
    saveAll(*database, {saved[1]});
    // The token dates from before the repair, so b is the one change after it.
    const auto mended = succeeded(database->fetchZoneChanges(testZone(), token));
    ASSERT_EQ(mended.changedRecords.size(), 1u);
    // The fields alone are compared, because the repairing save is an update and saved[1] still
    // carries the earlier tag.
    EXPECT_EQ(mended.changedRecords[0].fields, saved[1].fields);
}

TEST_P(CloudDatabaseBehaviour, StaleOrMissingChangeTagGivesServerRecordChangedWithTheStoredRecord) {
    auto database = open();
    succeeded(database->saveZone(testZone()));
    const CloudRecord first = saveAll(*database, {plainRecord("r", 1)}).at(0);

    // A second "new" record of the same name.
    auto again = succeeded(database->modifyRecords({plainRecord("r", 2)}, {}));
    ASSERT_FALSE(again.saved.at(0).result.has_value());
    EXPECT_EQ(again.saved[0].result.error().code, CloudErrorCode::serverRecordChanged);
    // serverRecord is an optional, and an empty one is unequal to any record. This therefore
    // checks both that the stored record is attached and that it is the first one, not the refused
    // one.
    EXPECT_EQ(again.saved[0].result.error().serverRecord, first);

    CloudRecord update = first;
    update.fields.insert_or_assign("value", std::int64_t{3});
    const CloudRecord second = saveAll(*database, {update}).at(0);
    // The tag has to change with an update; otherwise the stale copy below could not be told from
    // a current one.
    EXPECT_NE(second.recordChangeTag, first.recordChangeTag);

    CloudRecord stale = first;
    stale.fields.insert_or_assign("value", std::int64_t{4});
    auto refused = succeeded(database->modifyRecords({stale}, {}));
    // The lookup by record ID gives a pointer, checked for null before it is used.
    const auto* result = refused.savedResult(stale.recordID);
    ASSERT_NE(result, nullptr);
    ASSERT_FALSE(result->has_value());
    EXPECT_EQ(result->error().code, CloudErrorCode::serverRecordChanged);
    EXPECT_EQ(result->error().serverRecord, second);

    // Not atomic: the other records of the request are saved.
    auto mixed = succeeded(database->modifyRecords({stale, plainRecord("other", 5)}, {}));
    // Results follow the order of the request: position 0 is the stale record, position 1 the new
    // one.
    EXPECT_FALSE(mixed.saved.at(0).result.has_value());
    EXPECT_TRUE(mixed.saved.at(1).result.has_value());
}

// The same missing zone is reported at three levels: inside a partialFailure for a fetch, as the
// failure of the whole request for deleteZone, and per item for modifyRecords.
TEST_P(CloudDatabaseBehaviour, MissingZoneGivesZoneNotFoundOnReadDeleteAndSave) {
    auto database = open();
    const auto read = awaited(database->fetchZoneChanges(testZone(), std::nullopt));
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().code, CloudErrorCode::partialFailure);
    // The fetch error is only a wrapper. The reason is filed under the zone's ID and has to be
    // looked up there.
    const CloudError* item = read.error().itemError(testZone());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->code, CloudErrorCode::zoneNotFound);

    EXPECT_EQ(failureCode(database->deleteZone(testZone())), 26);

    // The request itself succeeds although both of its items fail, so callers must look at the
    // item results.
    const auto save = succeeded(database->modifyRecords({plainRecord("r", 1)}, {CloudRecordID{"s", testZone()}}));
    ASSERT_FALSE(save.saved.at(0).result.has_value());
    EXPECT_EQ(save.saved[0].result.error().code, CloudErrorCode::zoneNotFound);
    ASSERT_FALSE(save.deleted.at(0).result.has_value());
    EXPECT_EQ(save.deleted[0].result.error().code, CloudErrorCode::zoneNotFound);
}

TEST_P(CloudDatabaseBehaviour, DeletedAndRemadeZoneStartsOverAndRefusesOldTokensAndTags) {
    auto database = open();
    succeeded(database->saveZone(testZone()));
    const CloudRecord saved = saveAll(*database, {plainRecord("r", 1)}).at(0);
    // Taken before the zone is deleted, to keep a token that was valid for the earlier zone.
    const auto page = succeeded(database->fetchZoneChanges(testZone(), std::nullopt));
    // Saving an existing zone keeps its records.
    succeeded(database->saveZone(testZone()));
    EXPECT_EQ(succeeded(database->fetchZoneChanges(testZone(), std::nullopt)).changedRecords.size(), 1u);

    succeeded(database->deleteZone(testZone()));
    succeeded(database->saveZone(testZone()));
    // The old token must be refused, not read as a position in the new zone, where a client would
    // miss that its records are gone. A fetch without a token works and finds nothing.
    EXPECT_EQ(failureCode(database->fetchZoneChanges(testZone(), page.changeToken)), 21);
    EXPECT_TRUE(succeeded(database->fetchZoneChanges(testZone(), std::nullopt)).changedRecords.empty());
    const auto again = succeeded(database->modifyRecords({saved}, {}));
    ASSERT_FALSE(again.saved.at(0).result.has_value());
    // The record carries a tag, so the save is an update of something that no longer exists. It is
    // neither created again nor reported as a conflict.
    EXPECT_EQ(again.saved[0].result.error().code, CloudErrorCode::unknownItem);
    // A token the database never issued gets a different code from one that has expired with its
    // zone.
    EXPECT_EQ(failureCode(database->fetchZoneChanges(testZone(), CloudChangeToken{"garbage"})), 12);
}

TEST_P(CloudDatabaseBehaviour, TwoConnectionsSavingOneNewRecordLeaveExactlyOneWinner) {
    auto setup = open();
    succeeded(setup->saveZone(testZone()));
    for (int round = 0; round < 5; ++round) {
        // A fresh name per round, because after one round the name is taken and both saves would
        // lose.
        const std::string name = "race" + std::to_string(round);
        auto left = open();
        auto right = open();
        // Both saves are started before either is waited for, so that they can overlap.
        auto leftSave = left->modifyRecords({plainRecord(name, 1)}, {});
        auto rightSave = right->modifyRecords({plainRecord(name, 2)}, {});
        const auto leftResult = succeeded(leftSave).saved.at(0).result;
        const auto rightResult = succeeded(rightSave).saved.at(0).result;
        // Unequal means exactly one succeeded; two winners or two losers both fail here. The lines
        // below rely on it, since they take the value of one and the error of the other.
        ASSERT_NE(leftResult.has_value(), rightResult.has_value()) << name;
        const auto& winner = leftResult ? *leftResult : *rightResult;
        const auto& loser = leftResult ? rightResult.error() : leftResult.error();
        EXPECT_EQ(loser.code, CloudErrorCode::serverRecordChanged);
        // The loser is handed the winner's stored record, so it could merge and save again without
        // another fetch.
        EXPECT_EQ(loser.serverRecord, winner);
    }
}

TEST_P(CloudDatabaseBehaviour, AccountIsAvailableWithOneUserRecordNameThatIsKept) {
    auto database = open();
    EXPECT_EQ(succeeded(database->accountStatus()), CloudAccountStatus::available);
    const std::string name = succeeded(database->userRecordName());
    EXPECT_EQ(name.size(), 33u);
    EXPECT_EQ(name.front(), '_');
    // A second database object gives the same name, so the name belongs to the store and is not
    // made up per connection.
    EXPECT_EQ(succeeded(open()->userRecordName()), name);
}

TEST_P(CloudDatabaseBehaviour, InvalidNamesAndKeysAreRefusedPerRecord) {
    auto database = open();
    succeeded(database->saveZone(testZone()));
    // The record name is valid here; the space in the field key is what must be refused.
    CloudRecord badKey = plainRecord("fine", 1);
    badKey.fields.emplace("bad key", std::int64_t{1});
    const auto result = succeeded(database->modifyRecords(
        {plainRecord("", 1), plainRecord("with space", 1), plainRecord(std::string("nul\0", 4), 1), badKey,
         plainRecord("ok", 1)},
        {}));
    ASSERT_EQ(result.saved.size(), 5u);
    // Positions 0 to 3 are the empty name, the space, the embedded nul and the bad key. The valid
    // record at position 4 is still saved, so one bad record does not stop the rest.
    for (int index = 0; index < 4; ++index) {
        ASSERT_FALSE(result.saved[static_cast<std::size_t>(index)].result.has_value()) << index;
        EXPECT_EQ(result.saved[static_cast<std::size_t>(index)].result.error().code, CloudErrorCode::invalidArguments);
    }
    EXPECT_TRUE(result.saved[4].result.has_value());
    // The second argument names another owner. Here the whole request fails, as there are no items
    // to carry the error.
    EXPECT_EQ(failureCode(database->saveZone(CloudZoneID{"zone", "someoneElse"})), 12);
}

// Runs every test of the suite once per backend. GoogleTest allows only letters, digits and
// underscores in these suffixes.
INSTANTIATE_TEST_SUITE_P(Backends, CloudDatabaseBehaviour, ::testing::Values(Backend::sqlite, Backend::postgres),
                         [](const auto& info) { return info.param == Backend::sqlite ? "SQLite" : "PostgreSQL"; });

}  // namespace
}  // namespace hushtally

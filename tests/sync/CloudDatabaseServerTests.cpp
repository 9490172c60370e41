// The PostgreSQL backend alone: accounts are roles, a hung server, and what the connection string
// may hold.
#include "support/CloudTestSupport.h"
#include "support/PostgresTestCluster.h"

#include "sync/CloudContainer.h"
#include "sync/CloudFieldCoding.h"
#include "sync/PostgresConnectionString.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <csignal>
#include <functional>

namespace hushtally {
namespace {

using testing::awaited;
using testing::failureCode;
using testing::PostgresTestCluster;
using testing::succeeded;

// Every role uses this same zone name, so what keeps their records apart in these tests is the
// role and not the name. The SQL that plants rows by hand spells out DevicePreferencesV1 and the
// type Plain itself, so a change here or in plainRecord has to be made there too.
CloudZoneID zone() { return CloudZoneID{"DevicePreferencesV1"}; }

// Holds one integer field named value, stored as std::int64_t because the tests read it back with
// std::get of exactly that type. Different numbers under one record name show whose copy was
// returned.
CloudRecord plainRecord(const std::string& name, std::int64_t value) {
    CloudRecord record{CloudRecordID{name, zone()}, "Plain", {}, std::nullopt};
    record.fields.emplace("value", value);
    return record;
}

// GoogleTest builds a new fixture object for each test, so each starts with its own server_ of two
// roles, and what one test revokes inside that database does not reach the next. Tests that need
// another number of roles, or one database per case, make their own PostgresTestDatabase.
class CloudDatabaseServer : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on against a
    // database that was not made.
    void SetUp() override { ASSERT_TRUE(server_.isReady()); }

    // Each call makes a separate CloudDatabase, so two calls with the same role act like two
    // programs of one account. The options matter only to the test that shortens the request
    // deadline.
    std::unique_ptr<CloudDatabase> open(int role, CloudDatabaseOptions options = {}) const {
        return CloudContainer::openPostgres(server_.connectionString(role), options);
    }

    // Role 0 is called Alice and role 1 Bob throughout these tests.
    testing::PostgresTestDatabase server_{2};
};

// Checks the separation twice: first through the CloudDatabase interface, then through plain SQL
// on a connection of Bob's own, where none of the program's own checks stand in between.
TEST_F(CloudDatabaseServer, RolesSeeOnlyTheirOwnRecordsAndHaveTheirOwnUserRecordName) {
    auto alice = open(0);
    auto bob = open(1);
    succeeded(alice->saveZone(zone()));
    ASSERT_TRUE(succeeded(alice->modifyRecords({plainRecord("secret", 1)}, {})).saved.at(0).result.has_value());

    EXPECT_NE(succeeded(alice->userRecordName()), succeeded(bob->userRecordName()));
    // Alice has saved a zone of this name but Bob has not, so for him both fetching and deleting
    // it must fail as for a zone that does not exist.
    EXPECT_EQ(failureCode(bob->fetchZoneChanges(zone(), std::nullopt)), 2);
    EXPECT_EQ(failureCode(bob->deleteZone(zone())), 26);
    succeeded(bob->saveZone(zone()));
    // After Bob saves his own zone the same fetch succeeds and is empty. The failure above
    // therefore came from his missing zone, and Alice's record does not show through the equal
    // name.
    EXPECT_TRUE(succeeded(bob->fetchZoneChanges(zone(), std::nullopt)).changedRecords.empty());
    // Bob's record of the same name is his own; Alice's stays as it was.
    ASSERT_TRUE(succeeded(bob->modifyRecords({plainRecord("secret", 2)}, {})).saved.at(0).result.has_value());
    const auto aliceRecords = succeeded(alice->fetchZoneChanges(zone(), std::nullopt)).changedRecords;
    ASSERT_EQ(aliceRecords.size(), 1u);
    // Bob wrote 2 under the same record name just before; reading 1 here shows that his save made
    // a second row and did not replace hers.
    EXPECT_EQ(std::get<std::int64_t>(*aliceRecords[0].value("value")), 1);

    // Not even plain SQL shows Bob another role's rows: they are in Alice's schema, which he may not
    // enter; his own (the first on his search path) holds his record alone.
    PGconn* connection = PQconnectdb(server_.connectionString(1).c_str());
    // The table name has no schema, so the search path decides which table is counted. Bob has
    // stored one record and Alice one, so 1 means his table alone, while 2 would mean that both
    // roles share one.
    PGresult* result = PQexec(connection, "SELECT count(*) FROM cloud_records");
    ASSERT_EQ(PQresultStatus(result), PGRES_TUPLES_OK);
    EXPECT_STREQ(PQgetvalue(result, 0, 0), "1");
    PQclear(result);
    result = PQexec(connection, ("SELECT count(*) FROM " + server_.role(0) + ".cloud_records").c_str());
    // 42501 is PostgreSQL's state for insufficient privilege; a table that is merely missing would
    // give 42P01. Had the query been answered, the field would be null, which EXPECT_STREQ also
    // reports as a difference.
    EXPECT_STREQ(PQresultErrorField(result, PG_DIAG_SQLSTATE), "42501");
    PQclear(result);
    PQfinish(connection);
}

// A role's plain SQL session, as another role would attack with it. Answers are compared as text
// with the names of the roles and the database put back to placeholders, so that two runs in two
// databases give the same text when nothing differs.
class RoleSession {
public:
    // Only the reference to the server is kept, so the PostgresTestDatabase must outlive the
    // session.
    RoleSession(const testing::PostgresTestDatabase& server, int role)
        : server_(server), connection_(PQconnectdb(server.connectionString(role).c_str())) {}
    ~RoleSession() { PQfinish(connection_); }
    // Copying is ruled out because each session finishes its connection in the destructor; two
    // copies would finish the same one twice.
    RoleSession(const RoleSession&) = delete;
    RoleSession& operator=(const RoleSession&) = delete;

    // The answer to one statement: rows, or the error's state and message.
    std::string answer(const std::string& sql) const {
        // The placeholders in the statement become real names just before it is sent, and the
        // answer goes the other way, so the lists of attacks never hold a name that belongs to one
        // run only.
        PGresult* result = PQexec(connection_, withNames(sql).c_str());
        std::string text;
        if (PQresultStatus(result) == PGRES_FATAL_ERROR) {
            // State and message are both kept, since a difference in the wording alone could
            // already tell Bob something about Alice's records.
            text = std::string("refused ") + PQresultErrorField(result, PG_DIAG_SQLSTATE) + " " +
                   PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        } else {
            // A statement without rows gives just "answered"; a count of zero gives "answered 0".
            // Values follow one another with a space between, row after row, so the order of rows
            // matters and a query with several rows needs an ORDER BY to compare equal between
            // runs.
            text = "answered";
            for (int row = 0; row < PQntuples(result); ++row) {
                for (int column = 0; column < PQnfields(result); ++column) text += std::string(" ") + PQgetvalue(result, row, column);
            }
        }
        PQclear(result);
        return withPlaceholders(text);
    }

private:
    std::string withNames(std::string sql) const {
        for (const auto& [placeholder, name] : names()) {
            // The search starts from the front again after each replacement. It ends because a
            // name put in does not contain its own placeholder; a name that did would keep the
            // loop going for ever.
            for (auto at = sql.find(placeholder); at != std::string::npos; at = sql.find(placeholder)) {
                sql.replace(at, placeholder.size(), name);
            }
        }
        return sql;
    }
    // Both directions use this one list, so a placeholder added here is put in and taken out
    // alike. The name of a role also serves as the name of its schema, which is why
    // {alice}.cloud_records reaches her table.
    std::vector<std::pair<std::string, std::string>> names() const {
        return {{"{alice}", server_.role(0)}, {"{bob}", server_.role(1)}, {"{database}", server_.name()}};
    }
    std::string withPlaceholders(std::string text) const {
        for (const auto& [placeholder, name] : names()) {
            // Names are taken out in the order of names(). Were one name part of another, the
            // shorter one, if it came first, would also cut into the longer one.
            for (auto at = text.find(name); at != std::string::npos; at = text.find(name)) text.replace(at, name.size(), placeholder);
        }
        return text;
    }

    const testing::PostgresTestDatabase& server_;
    PGconn* connection_;
};

// One row of the attack table. The entries are written in the order of the fields and leave out
// trailing ones, so a new field belongs at the end and needs a default, or the existing rows
// change their meaning.
struct Attack {
    const char* name;
    // Bob's statements before Alice's program first connects, and after she stored her record.
    std::vector<std::string> before;
    std::vector<std::string> after;
    // Every statement after Alice stored her record is refused.
    bool afterRefused = true;
    // Alice's program refuses the place Bob prepared for her (and writes nothing).
    bool aliceRefused = false;
};

// Tables as an earlier version made them in the shared schema, without row-level security, holding a
// record planted for Alice; what a role may do on a server where an administrator let every role
// create tables in the shared schema.
const std::vector<std::string> plantedSharedTables = {
    "CREATE TABLE public.cloud_layout (version integer NOT NULL)",
    "INSERT INTO public.cloud_layout VALUES (1)",
    "CREATE TABLE public.cloud_zones (zone_key bigint PRIMARY KEY, owner name NOT NULL DEFAULT current_user, "
    "name text NOT NULL, next_change bigint NOT NULL DEFAULT 0)",
    "CREATE TABLE public.cloud_records (zone_key bigint NOT NULL, owner name NOT NULL DEFAULT current_user, "
    "record_name text NOT NULL, record_type text NOT NULL, change_tag text NOT NULL, change_number bigint NOT NULL, "
    "deleted boolean NOT NULL, fields bytea NOT NULL, PRIMARY KEY (zone_key, record_name))",
    "CREATE TABLE public.cloud_accounts (owner name PRIMARY KEY DEFAULT current_user, user_record_name text NOT NULL)",
    "GRANT ALL ON public.cloud_layout, public.cloud_zones, public.cloud_records, public.cloud_accounts TO PUBLIC",
    "INSERT INTO public.cloud_zones VALUES (1, '{alice}', 'DevicePreferencesV1', 5)",
    "INSERT INTO public.cloud_records VALUES (1, '{alice}', 'planted', 'Plain', 'tag', 1, false, "
    "'\\x0100000000'::bytea)",
    "INSERT INTO public.cloud_accounts VALUES ('{alice}', '_chosen_by_bob')",
};

// What Bob saw, in one database where Alice stored one record.
struct AttackRun {
    // In the order the statements ran, each with "before: " or "after: " in front. The test uses
    // that prefix to decide which rule an answer must meet.
    std::vector<std::string> answers;
};

// Plays one attack in a fresh database: Bob's program connects, his first statements run, Alice's
// program connects and stores one record, then his remaining statements run. At the end both
// programs are checked to be intact. It returns a value, so it uses EXPECT throughout; the fatal
// ASSERT macros work only in functions returning void.
AttackRun runAttack(const Attack& attack, const std::string& aliceRecord, std::int64_t aliceValue) {
    // Declared first and so destroyed last, after the programs and the session that are connected
    // to it.
    testing::PostgresTestDatabase server(2);
    EXPECT_TRUE(server.isReady());
    // Allowed by the administrator of an earlier version; the attacks may use it.
    EXPECT_TRUE(server.execute("GRANT CREATE ON SCHEMA public TO PUBLIC"));
    // Bob's program connects first.
    auto bobProgram = CloudContainer::openPostgres(server.connectionString(1));
    succeeded(bobProgram->saveZone(zone()));
    // This record is read back at the very end, to show that the attack and Alice's arrival left
    // Bob's own data as it was.
    EXPECT_TRUE(succeeded(bobProgram->modifyRecords({plainRecord("bobs", 5)}, {})).saved.at(0).result.has_value());

    AttackRun run;
    const RoleSession bob(server, 1);
    // These run while Alice has never connected, so her program later finds whatever Bob put in
    // its way.
    for (const auto& sql : attack.before) run.answers.push_back("before: " + bob.answer(sql));

    auto alice = CloudContainer::openPostgres(server.connectionString(0));
    if (attack.aliceRefused) {
        // A writing request and a question about the account must both be refused, since either
        // may be the first that a program sends.
        EXPECT_EQ(failureCode(alice->saveZone(zone())), 10);
        EXPECT_EQ(failureCode(alice->userRecordName()), 10);
    } else {
        succeeded(alice->saveZone(zone()));
        EXPECT_TRUE(succeeded(alice->modifyRecords({plainRecord(aliceRecord, aliceValue)}, {})).saved.at(0).result.has_value());
    }
    for (const auto& sql : attack.after) run.answers.push_back("after: " + bob.answer(sql));

    if (!attack.aliceRefused) {
        // Alice's records are hers alone, as she stored them, and she goes on saving.
        auto aliceAgain = CloudContainer::openPostgres(server.connectionString(0));
        const auto records = succeeded(aliceAgain->fetchZoneChanges(zone(), std::nullopt)).changedRecords;
        EXPECT_EQ(records.size(), 1u);
        // A loop and not an index, because the size check above does not stop the function and the
        // list may be empty after a failure.
        for (const auto& record : records) {
            EXPECT_EQ(record.recordID.recordName, aliceRecord);
            EXPECT_EQ(std::get<std::int64_t>(*record.value("value")), aliceValue);
        }
        // _chosen_by_bob is the account name planted in the shared tables. Getting it here would
        // mean that Alice's program had taken over a row that Bob wrote.
        EXPECT_NE(succeeded(aliceAgain->userRecordName()), "_chosen_by_bob");
        // Saved only after the count above, which expects exactly one record. It shows that Bob's
        // statements did not block her zone for further writing.
        EXPECT_TRUE(succeeded(aliceAgain->modifyRecords({plainRecord("later", 3)}, {})).saved.at(0).result.has_value());
    }
    const auto bobs = succeeded(bobProgram->fetchZoneChanges(zone(), std::nullopt)).changedRecords;
    EXPECT_EQ(bobs.size(), 1u);
    return run;
}

// Each attack is played twice, and the two runs differ only in what Alice stores. This finds leaks
// that a check for refusals alone would miss, such as an error message that changes with her data.
TEST(CloudDatabaseServerAttacks, AnotherRoleCanNeitherReadNorProbeNorBlockNorChangeARolesRecords) {
    // Joined into several statements as a placeholder, not as a real name, since the schema
    // differs from run to run and is known only to the RoleSession.
    const std::string aliceTable = "{alice}.cloud_records";
    const std::vector<Attack> attacks = {
        {"insert into her zone and probe her record names by their answers",
         {},
         {"INSERT INTO {alice}.cloud_zones (name) VALUES ('DevicePreferencesV1')",
          "INSERT INTO public.cloud_records (zone_key, record_name, record_type, change_tag, change_number, deleted, "
          "fields) VALUES (1, 'secret', 'Plain', 'tag', 1, false, '\\x0100000000'::bytea)",
          "INSERT INTO " + aliceTable + " (zone_key, record_name, record_type, change_tag, change_number, deleted, "
          "fields) VALUES (1, 'secret', 'Plain', 'tag', 1, false, '\\x0100000000'::bytea)",
          "SELECT count(*) FROM " + aliceTable + " WHERE record_name = 'secret'"}},
        {"connected first, turn her tables' protection off and read them",
         {},
         {"ALTER TABLE public.cloud_records NO FORCE ROW LEVEL SECURITY",
          "SELECT record_name FROM public.cloud_records",
          "ALTER TABLE " + aliceTable + " NO FORCE ROW LEVEL SECURITY",
          "ALTER TABLE " + aliceTable + " OWNER TO {bob}",
          "GRANT USAGE ON SCHEMA {alice} TO {bob}",
          "ALTER SCHEMA {alice} OWNER TO {bob}",
          "DROP TABLE " + aliceTable,
          "SELECT record_name FROM " + aliceTable}},
        {"tables made first in the shared schema, without protection, with a record planted for her",
         plantedSharedTables,
         {"SELECT record_name, owner FROM public.cloud_records ORDER BY record_name",
          "SELECT owner, user_record_name FROM public.cloud_accounts"},
         false},
        {"a schema under her name made first, open to everyone",
         {"CREATE SCHEMA {alice}", "GRANT ALL ON SCHEMA {alice} TO PUBLIC",
          "CREATE TABLE {alice}.cloud_layout (version integer NOT NULL)", "INSERT INTO {alice}.cloud_layout VALUES (2)"},
         {"SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
          "WHERE n.nspname = '{alice}'",
          "SELECT count(*) FROM pg_catalog.pg_namespace WHERE nspowner = '{alice}'::regrole"},
         false, true},
    };
    for (const auto& attack : attacks) {
        SCOPED_TRACE(attack.name);
        const AttackRun withSecret = runAttack(attack, "secret", 1);
        const AttackRun withOther = runAttack(attack, "other", 2);
        // Bob learns nothing of Alice's records: his answers are the same whatever she stored.
        EXPECT_EQ(withSecret.answers, withOther.answers);
        for (const auto& answer : withSecret.answers) {
            // What Bob may do in places of his own, he did; whatever reached for Alice's was refused.
            if (answer.starts_with("before: ")) {
                // If a preparing statement were refused, the attack would not have been set up at
                // all and the rest of the case would pass without testing it.
                EXPECT_TRUE(answer.starts_with("before: answered")) << answer;
            } else if (attack.afterRefused) {
                // Left out where afterRefused is false: there Bob reads tables he made himself or
                // the public catalogs, which he may do, and only the comparison of the two runs
                // counts.
                EXPECT_TRUE(answer.starts_with("after: refused")) << answer;
            }
        }
    }
}

// The shared tables as the previous version made them, owned by the role that made them.
constexpr const char* sharedLayoutOfBefore = R"sql(
CREATE TABLE public.cloud_layout (version integer NOT NULL);
INSERT INTO public.cloud_layout VALUES (1);
CREATE TABLE public.cloud_zones (
    zone_key bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    owner name NOT NULL DEFAULT current_user,
    name text NOT NULL,
    next_change bigint NOT NULL DEFAULT 0,
    UNIQUE (owner, name)
);
CREATE TABLE public.cloud_records (
    zone_key bigint NOT NULL REFERENCES public.cloud_zones (zone_key) ON DELETE CASCADE,
    owner name NOT NULL DEFAULT current_user,
    record_name text NOT NULL,
    record_type text NOT NULL,
    change_tag text NOT NULL,
    change_number bigint NOT NULL,
    deleted boolean NOT NULL,
    fields bytea NOT NULL,
    PRIMARY KEY (zone_key, record_name)
);
CREATE TABLE public.cloud_accounts (owner name PRIMARY KEY DEFAULT current_user, user_record_name text NOT NULL);
ALTER TABLE public.cloud_zones ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.cloud_zones FORCE ROW LEVEL SECURITY;
CREATE POLICY own_rows ON public.cloud_zones USING (owner = current_user) WITH CHECK (owner = current_user);
ALTER TABLE public.cloud_records ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.cloud_records FORCE ROW LEVEL SECURITY;
CREATE POLICY own_rows ON public.cloud_records USING (owner = current_user) WITH CHECK (owner = current_user);
ALTER TABLE public.cloud_accounts ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.cloud_accounts FORCE ROW LEVEL SECURITY;
CREATE POLICY own_rows ON public.cloud_accounts USING (owner = current_user) WITH CHECK (owner = current_user);
GRANT SELECT ON public.cloud_layout TO PUBLIC;
GRANT SELECT, INSERT, UPDATE, DELETE ON public.cloud_zones, public.cloud_records, public.cloud_accounts TO PUBLIC;
)sql";

// A role's zone, account and one record in the shared tables, written as the superuser.
bool storeShared(const testing::PostgresTestDatabase& server, const std::string& role, std::int64_t zoneKey,
                 const std::string& recordName, std::int64_t value) {
    CloudFields fields;
    fields.insert_or_assign("value", value);
    // Uses the program's own encoding, because a row that is carried over must later decode as a
    // record with this value.
    const Bytes encoded = CloudFieldCoding::encoded(fields);
    const std::string key = std::to_string(zoneKey);
    // Connects as the superuser, who bypasses row-level security even where it is forced. Any
    // other role would be held to owner = current_user and could not write rows for somebody else.
    PGconn* connection = PQconnectdb(testing::PostgresTestCluster::connectionString(server.name(), "postgres").c_str());
    // zone_key is GENERATED ALWAYS, so PostgreSQL accepts a chosen key only with OVERRIDING SYSTEM
    // VALUE. The zone's next change is 7, just above the change number 6 of the record stored
    // below, as if it had been in use.
    const std::string sql =
        "INSERT INTO public.cloud_zones (zone_key, owner, name, next_change) OVERRIDING SYSTEM VALUE VALUES (" + key +
        ", '" + role + "', 'DevicePreferencesV1', 7) ON CONFLICT DO NOTHING; "
        "INSERT INTO public.cloud_accounts VALUES ('" + role + "', '_before_" + role + "') ON CONFLICT DO NOTHING";
    PGresult* result = PQexec(connection, sql.c_str());
    // PQexec runs both inserts as one transaction and returns the last result, or the error at
    // which it stopped, so this one check covers both.
    bool stored = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    // The encoded fields may contain zero bytes, so the string is built from the whole range and
    // not from a C string.
    const std::string values[] = {key, role, recordName, std::string(encoded.begin(), encoded.end())};
    const char* pointers[] = {values[0].c_str(), values[1].c_str(), values[2].c_str(), values[3].data()};
    // libpq ignores the length of a text parameter and reads up to its zero byte, hence the zeros.
    // The fourth is binary (format 1) and needs its true size, or the fields would be cut at their
    // first zero byte.
    const int lengths[] = {0, 0, 0, static_cast<int>(values[3].size())};
    const int formats[] = {0, 0, 0, 1};
    result = PQexecParams(connection,
                          "INSERT INTO public.cloud_records VALUES ($1::int8, $2, $3, 'Plain', 'tag-before', 6, false, $4)",
                          4, nullptr, pointers, lengths, formats, 0);
    stored = stored && PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!stored) ADD_FAILURE() << PQresultErrorMessage(result) << PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
    return stored;
}

// Rows are carried over only if the shared tables belong to a superuser, to the owner of the
// database or to the connecting role itself. Each case plants rows for Alice and Bob, lets both
// connect in turn and looks at the account name and the zone to see whether they came along.
TEST(CloudDatabaseServerUpgrade, ARolesRowsOfTheSharedTablesAreCarriedOverOnceWhenAnAdministratorOwnsThem) {
    struct Case {
        const char* owner;  // of the shared tables: "postgres", or the index of a test role as a digit
        bool databaseOwnedByCarol;
        bool aliceCarried;
        bool bobCarried;
        const char* administration = "";
    };
    const Case cases[] = {
        {"postgres", false, true, true},  // a superuser
        {"2", true, true, true},          // the database's owner
        {"0", false, true, false},        // Alice herself, the first to connect: only her own trust
        {"2", false, false, false},       // Carol, any other role, who could have written any row
        {"postgres", false, false, false, "REVOKE USAGE ON SCHEMA public FROM PUBLIC"},  // out of reach
    };
    for (const auto& test : cases) {
        testing::PostgresTestDatabase server(3);
        ASSERT_TRUE(server.isReady());
        // A digit is turned into an index: '2' - '0' gives 2, the third role, called Carol in the
        // cases. That is why the server here is made with three roles.
        const std::string owner = std::string(test.owner) == "postgres" ? "postgres" : server.role(test.owner[0] - '0');
        SCOPED_TRACE(std::string(test.owner) + (test.databaseOwnedByCarol ? " owning the database" : ""));
        ASSERT_TRUE(server.execute(sharedLayoutOfBefore));
        for (const char* table : {"cloud_layout", "cloud_zones", "cloud_records", "cloud_accounts"}) {
            ASSERT_TRUE(server.execute("ALTER TABLE public." + std::string(table) + " OWNER TO " + owner));
        }
        if (test.databaseOwnedByCarol) {
            ASSERT_TRUE(server.execute("ALTER DATABASE " + server.name() + " OWNER TO " + server.role(2)));
        }
        // The keys 3 and 4 and the values 31 and 41 differ, so a row that ended up with the wrong
        // role would be noticed.
        ASSERT_TRUE(storeShared(server, server.role(0), 3, "alices", 31));
        ASSERT_TRUE(storeShared(server, server.role(1), 4, "bobs", 41));
        // Runs after the rows are in place. With the schema out of reach the roles are expected to
        // start with an empty account, not to fail.
        if (*test.administration != '\0') {
            ASSERT_TRUE(server.execute(test.administration));
        }

        for (const int role : {0, 1}) {
            SCOPED_TRACE(role);
            const bool carried = role == 0 ? test.aliceCarried : test.bobCarried;
            auto program = CloudContainer::openPostgres(server.connectionString(role));
            const std::string name = succeeded(program->userRecordName());
            // storeShared planted the name _before_ followed by the role. A carried account must
            // answer with exactly that name, and one that starts anew with any other.
            EXPECT_EQ(name == "_before_" + server.role(role), carried) << name;
            if (!carried) {
                // The planted zone must be missing altogether, not present and empty.
                EXPECT_EQ(failureCode(program->fetchZoneChanges(zone(), std::nullopt)), 2);
                continue;
            }
            const auto records = succeeded(program->fetchZoneChanges(zone(), std::nullopt)).changedRecords;
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].recordID.recordName, role == 0 ? "alices" : "bobs");
            EXPECT_EQ(std::get<std::int64_t>(*records[0].value("value")), role == 0 ? 31 : 41);
            // The old tag is kept, so a program that remembers it from before the move still knows
            // the record under the same tag.
            EXPECT_EQ(records[0].recordChangeTag, "tag-before");
            // The zone goes on from where it was: its key and its numbers are kept, and a new zone
            // takes a key of its own.
            EXPECT_TRUE(succeeded(program->modifyRecords({plainRecord("after", 1)}, {})).saved.at(0).result.has_value());
            succeeded(program->saveZone(CloudZoneID{"Another"}));
        }
        // Once only: what the shared tables get later stays there.
        ASSERT_TRUE(storeShared(server, server.role(0), 3, "later", 5));
        auto again = CloudContainer::openPostgres(server.connectionString(0));
        if (test.aliceCarried) {
            // The two are "alices", carried over, and "after", saved above. A second carrying over
            // would bring in "later" and make three.
            EXPECT_EQ(succeeded(again->fetchZoneChanges(zone(), std::nullopt)).changedRecords.size(), 2u);
        }
    }
}

// Each case uses a database of its own in which Bob may not create schemas, so his program depends
// on what the administrator prepared. It must work when the schema and the tables in it are his,
// and refuse when either belongs to someone else.
TEST_F(CloudDatabaseServer, ARoleWorksInTheSchemaTheAdministratorGaveItAndIsRefusedOneItDoesNotOwn) {
    struct Case {
        const char* name;
        const char* setUp;  // as the administrator; "{role}" is Bob
        int failure;        // of Bob's first request; 0 when it works
    };
    const Case cases[] = {
        {"his own schema, no right to make one", "CREATE SCHEMA {role} AUTHORIZATION {role}", 0},
        {"no schema and no right to make one", "", 10},
        {"a schema of his name that the administrator owns", "CREATE SCHEMA {role}", 10},
        {"his own schema holding a table of the administrator's",
         "CREATE SCHEMA {role} AUTHORIZATION {role}; CREATE TABLE {role}.cloud_records (zone_key bigint)", 10},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        testing::PostgresTestDatabase server(2);
        ASSERT_TRUE(server.isReady());
        ASSERT_TRUE(server.execute("REVOKE CREATE ON DATABASE " + server.name() + " FROM " + server.role(1)));
        std::string setUp = test.setUp;
        // Replaces six characters at a time, the length of "{role}". One statement list may hold
        // it several times, as the last case does.
        for (auto at = setUp.find("{role}"); at != std::string::npos; at = setUp.find("{role}")) {
            setUp.replace(at, 6, server.role(1));
        }
        // The case without a schema has nothing to run.
        if (!setUp.empty()) {
            ASSERT_TRUE(server.execute(setUp));
        }
        auto bob = CloudContainer::openPostgres(server.connectionString(1));
        // One check serves both outcomes, as failureCode gives 0 for a request that worked. Where
        // 0 is expected, a record is saved as well, to show that the tables can be used.
        EXPECT_EQ(failureCode(bob->saveZone(zone())), test.failure);
        if (test.failure == 0) {
            EXPECT_TRUE(succeeded(bob->modifyRecords({plainRecord("r", 1)}, {})).saved.at(0).result.has_value());
        }
    }
}

// A login the server turns down is an answer about the account, so accountStatus succeeds with
// noAccount, while a request that needs the account fails. A role that may not log in and one that
// does not exist must give the same status.
TEST_F(CloudDatabaseServer, RefusedLoginIsNoAccount) {
    ASSERT_TRUE(PostgresTestCluster::execute("postgres", "ALTER ROLE " + server_.role(1) + " NOLOGIN"));
    auto refused = open(1);
    EXPECT_EQ(succeeded(refused->accountStatus()), CloudAccountStatus::noAccount);
    EXPECT_EQ(failureCode(refused->userRecordName()), 9);
    auto unknown = CloudContainer::openPostgres(PostgresTestCluster::connectionString(server_.name(), "nobody_here"));
    EXPECT_EQ(succeeded(unknown->accountStatus()), CloudAccountStatus::noAccount);
}

TEST_F(CloudDatabaseServer, ServerFailuresMapToTheirCodes) {
    // An administrator takes back a right of Bob's on his own table.
    auto bob = open(1);
    succeeded(bob->saveZone(zone()));
    // PostgreSQL lets a superuser take rights even from the owner of a table. Bob's zone was saved
    // before, so the failure that follows comes from writing the record and not from a missing
    // zone.
    ASSERT_TRUE(server_.execute("REVOKE INSERT, UPDATE ON " + server_.role(1) + ".cloud_records FROM " + server_.role(1)));
    EXPECT_EQ(failureCode(bob->modifyRecords({plainRecord("r", 1)}, {})), 10);

    // The connection limit is checked when a session logs in and does not end one already open.
    // The old connection is therefore given up and the next request made through a new one.
    bob.reset();
    ASSERT_TRUE(PostgresTestCluster::execute("postgres", "ALTER ROLE " + server_.role(1) + " CONNECTION LIMIT 0"));
    // Unlike a refused login, a server without room for the role says nothing about the account,
    // so here accountStatus itself must fail.
    EXPECT_EQ(failureCode(open(1)->accountStatus()), 6);

    // A host that begins with a slash names the folder of a Unix socket. The folder does not
    // exist, so no server is reached at all.
    const auto unreachable = awaited(CloudContainer::openPostgres("host=/nonexistent-folder dbname=x user=y")->accountStatus());
    ASSERT_FALSE(unreachable.has_value());
    EXPECT_EQ(unreachable.error().code, CloudErrorCode::networkFailure);
}

// A first program creates the layout, then its version is raised by hand to 3. A program
// connecting afterwards must refuse to work with it and leave the tables untouched, for reading
// the account as well as for saving.
TEST_F(CloudDatabaseServer, NewerLayoutIsRefusedWithoutWriting) {
    succeeded(open(0)->saveZone(zone()));
    const std::string schema = server_.role(0);
    ASSERT_TRUE(server_.execute("UPDATE " + schema + ".cloud_layout SET version = 3"));
    auto alice = open(0);
    const auto refused = awaited(alice->saveZone(zone()));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().code, CloudErrorCode::serverRejectedRequest);
    ASSERT_TRUE(refused.error().underlying.has_value());
    EXPECT_EQ(refused.error().underlying->code, 3);
    EXPECT_EQ(failureCode(alice->userRecordName()), 15);
    // The check runs inside the server, as execute tells only whether a statement worked: RAISE
    // turns a wrong count into a failure. The one zone is from the first program, and no account
    // may exist, because only the refused program asked for one.
    ASSERT_TRUE(server_.execute("DO $$ BEGIN IF (SELECT count(*) FROM " + schema + ".cloud_zones) <> 1 OR (SELECT count(*) FROM " +
                                schema + ".cloud_accounts) <> 0 THEN RAISE 'written'; END IF; END $$"));
}

// Continues a stopped server process when the test ends, whatever happened.
struct ContinueAtEnd {
    int pid;
    ~ContinueAtEnd() {
        // The check matters because kill treats 0 and negative numbers as groups of processes: 0
        // would signal the test's own group and -1 every process it may signal. SIGCONT to a
        // process that is already running does no harm, so a second one at the end is fine.
        if (pid > 0) ::kill(pid, SIGCONT);
    }
};

// Stopping the server process keeps its socket open but silent, so only the deadline of the
// request can end the wait; a closed connection would be reported at once.
TEST_F(CloudDatabaseServer, HungServerFailsTheRequestWithinItsDeadlineAndTheNextOneWorksAgain) {
    CloudDatabaseOptions options;
    options.requestDeadline = std::chrono::milliseconds(1500);
    auto alice = open(0, options);
    succeeded(alice->saveZone(zone()));
    // Statements the lost connection had prepared must be prepared again on the next one.
    succeeded(alice->modifyRecords({plainRecord("q", 0)}, {}));
    succeeded(alice->fetchZoneChanges(zone(), std::nullopt));
    // Found by database and role, which is clear only while Alice has a single connection; opening
    // a second program for her before this line could pick the wrong process.
    const int backend = PostgresTestCluster::backendProcess(server_.name(), server_.role(0));
    ASSERT_GT(backend, 0);
    // Made before the process is stopped, so every way out of the test from here on continues it
    // again, including a failed assertion.
    ContinueAtEnd continueAtEnd{backend};
    ASSERT_EQ(::kill(backend, SIGSTOP), 0);

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(failureCode(alice->modifyRecords({plainRecord("r", 1)}, {})), 4);
    EXPECT_LT(timer.elapsed(), 1500 + 1000);
    // The lower bound shows that the request really waited for the server and did not fail early
    // for another reason; 100 ms are allowed for inexact timers. The upper bound gives a busy
    // machine one second beyond the deadline of 1500 ms.
    EXPECT_GE(timer.elapsed(), 1400);

    ::kill(backend, SIGCONT);
    const auto saved = succeeded(alice->modifyRecords({plainRecord("r", 1)}, {}));
    EXPECT_TRUE(saved.saved.at(0).result.has_value());
    // The two records are q, saved before the stop, and r from the repeated request.
    EXPECT_EQ(succeeded(alice->fetchZoneChanges(zone(), std::nullopt)).changedRecords.size(), 2u);
}

TEST_F(CloudDatabaseServer, ARequestThatFindsItsConnectionClosedConnectsAnewAndSucceeds) {
    // Each kind of request, as the first after the server closed the connection: its first statement
    // (a read, a prepared read, the start of a transaction) finds the connection gone.
    using Request = std::function<bool(CloudDatabase&)>;
    // Run in this order on one CloudDatabase, each after a new loss of its connection. The names
    // appear in the trace, so a failure tells which kind of request did not recover.
    const std::vector<std::pair<const char*, Request>> requests = {
        {"account", [](CloudDatabase& database) { return awaited(database.userRecordName()).has_value(); }},
        {"read", [](CloudDatabase& database) { return awaited(database.fetchZoneChanges(zone(), std::nullopt)).has_value(); }},
        {"save",
         [](CloudDatabase& database) {
             // modifyRecords can succeed as a whole while a single record is refused, so both the
             // answer and the result of the record are looked at.
             const auto saved = awaited(database.modifyRecords({plainRecord("after", 2)}, {}));
             return saved && saved->saved.at(0).result.has_value();
         }},
        {"zone", [](CloudDatabase& database) { return awaited(database.saveZone(CloudZoneID{"Other"})).has_value(); }},
    };
    auto alice = open(0);
    succeeded(alice->saveZone(zone()));
    for (const auto& [name, request] : requests) {
        SCOPED_TRACE(name);
        // Every statement kind prepared on the connection that goes.
        succeeded(alice->modifyRecords({plainRecord("before", 1)}, {}));
        succeeded(alice->fetchZoneChanges(zone(), std::nullopt));
        const int backend = PostgresTestCluster::backendProcess(server_.name(), server_.role(0));
        ASSERT_GT(backend, 0);
        // The second argument makes the server wait up to 5000 ms for the process to end. Without
        // it the call returns once the signal is sent, and the request could still reach the old
        // connection.
        ASSERT_TRUE(PostgresTestCluster::execute("postgres", "SELECT pg_terminate_backend(" + std::to_string(backend) + ", 5000)"));
        EXPECT_TRUE(request(*alice));
        // A different process id shows that the request was served over a new connection and not
        // over one that had survived.
        EXPECT_NE(PostgresTestCluster::backendProcess(server_.name(), server_.role(0)), backend);
    }
}

// Hosts on the same machine may go without TLS, while a network host gets verify-full when nothing
// is said and is refused with anything weaker. One network host in a list is enough for that.
// Passwords are refused in either form of the string, and so are service names and text that does
// not parse.
TEST(CloudDatabaseConnectionString, SecretsAndUnverifiedNetworkServersAreRefused) {
    struct Case {
        const char* text;
        bool accepted;
        const char* sslmode;  // expected when accepted; "" for none
    };
    const Case cases[] = {
        {"host=/run/postgresql dbname=hushtally", true, ""},
        {"host=localhost dbname=hushtally", true, ""},
        {"host=127.0.0.1 sslmode=disable", true, "disable"},
        {"hostaddr=::1", true, ""},
        {"host=db.example.org dbname=hushtally", true, "verify-full"},
        {"host=db.example.org sslmode=verify-full sslrootcert=/etc/ca.pem", true, "verify-full"},
        {"host=db.example.org sslmode=require", false, ""},
        {"host=/tmp,db.example.org sslmode=prefer", false, ""},
        {"host=/tmp password=hunter2", false, ""},
        {"postgresql://alice:hunter2@/hushtally?host=/tmp", false, ""},
        {"host=/tmp sslpassword=hunter2", false, ""},
        {"service=hushtally", false, ""},
        {"host='unterminated", false, ""},
    };
    for (const auto& testCase : cases) {
        const auto parameters = postgresConnectionParameters(testCase.text, std::chrono::seconds(7));
        // Fatal, so below this point parameters holds a value exactly when the case expects one.
        ASSERT_EQ(parameters.has_value(), testCase.accepted) << testCase.text;
        if (!parameters) {
            EXPECT_EQ(parameters.error().code, CloudErrorCode::badContainer);
            // Several refused strings carry this password; the message is meant to be shown, so it
            // must not repeat it.
            EXPECT_EQ(parameters.error().description.find("hunter2"), std::string::npos);
            continue;
        }
        // Looking up a missing key in the map gives an empty string, so a case with "" passes when
        // no sslmode was set.
        std::map<std::string, std::string> values(parameters->begin(), parameters->end());
        EXPECT_EQ(values["sslmode"], testCase.sslmode) << testCase.text;
        // The seven seconds passed in above, as the text libpq expects.
        EXPECT_EQ(values["connect_timeout"], "7");
        EXPECT_EQ(values["keepalives"], "1");
    }
}

// Lines are trimmed, empty ones and those starting with # are dropped, and the rest are joined by
// single spaces. In the fourth case the first and last lines go, while "# not a comment" stays
// because it follows other text on its line.
TEST(CloudDatabaseConfiguration, TheFileGivesItsLinesWithoutCommentsAsOneConnectionString) {
    struct Case {
        std::string content;
        std::optional<std::string> connectionString;  // absent: refused
    };
    const Case cases[] = {
        {"", ""},
        {"# only a comment\n\n  \t\n", ""},
        {"host=/tmp dbname=x", "host=/tmp dbname=x"},
        {"# the server\r\n  host=/tmp\r\n\tdbname=x # not a comment\n#user=y\n", "host=/tmp dbname=x # not a comment"},
        {"host=/tmp\n\n\nuser=y\n", "host=/tmp user=y"},
        {std::string(longestCloudConfiguration, '#'), ""},
        {std::string(longestCloudConfiguration + 1, '#'), std::nullopt},
    };
    // The last two cases consist of # alone, so both would give an empty string. Only the length
    // separates them: the limit counts the raw content, comments included, and the longest allowed
    // size is still accepted.
    for (const auto& test : cases) {
        const auto read = connectionStringOfConfiguration(test.content);
        // Only the first 40 characters are printed, since the longest cases would flood the
        // output.
        ASSERT_EQ(read.has_value(), test.connectionString.has_value()) << test.content.substr(0, 40);
        if (read) {
            EXPECT_EQ(*read, *test.connectionString);
        } else {
            EXPECT_EQ(read.error().code, CloudErrorCode::badContainer);
        }
    }
}

}  // namespace
}  // namespace hushtally

// The PostgreSQL backend alone: accounts are roles, a hung server, and what the connection string
// may hold.
#include "support/CloudTestSupport.h"
#include "support/PostgresTestCluster.h"

#include "sync/CloudContainer.h"
#include "sync/PostgresConnectionString.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <csignal>

namespace hushtally {
namespace {

using testing::awaited;
using testing::failureCode;
using testing::PostgresTestCluster;
using testing::succeeded;

CloudZoneID zone() { return CloudZoneID{"DevicePreferencesV1"}; }

CloudRecord plainRecord(const std::string& name, std::int64_t value) {
    CloudRecord record{CloudRecordID{name, zone()}, "Plain", {}, std::nullopt};
    record.fields.emplace("value", value);
    return record;
}

class CloudDatabaseServer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.isReady()); }

    std::unique_ptr<CloudDatabase> open(int role, CloudDatabaseOptions options = {}) const {
        return CloudContainer::openPostgres(server_.connectionString(role), options);
    }

    testing::PostgresTestDatabase server_{2};
};

TEST_F(CloudDatabaseServer, RolesSeeOnlyTheirOwnRecordsAndHaveTheirOwnUserRecordName) {
    auto alice = open(0);
    auto bob = open(1);
    succeeded(alice->saveZone(zone()));
    ASSERT_TRUE(succeeded(alice->modifyRecords({plainRecord("secret", 1)}, {})).saved.at(0).result.has_value());

    EXPECT_NE(succeeded(alice->userRecordName()), succeeded(bob->userRecordName()));
    EXPECT_EQ(failureCode(bob->fetchZoneChanges(zone(), std::nullopt)), 2);
    EXPECT_EQ(failureCode(bob->deleteZone(zone())), 26);
    succeeded(bob->saveZone(zone()));
    EXPECT_TRUE(succeeded(bob->fetchZoneChanges(zone(), std::nullopt)).changedRecords.empty());
    // Bob's record of the same name is his own; Alice's stays as it was.
    ASSERT_TRUE(succeeded(bob->modifyRecords({plainRecord("secret", 2)}, {})).saved.at(0).result.has_value());
    const auto aliceRecords = succeeded(alice->fetchZoneChanges(zone(), std::nullopt)).changedRecords;
    ASSERT_EQ(aliceRecords.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(*aliceRecords[0].value("value")), 1);

    // Not even plain SQL shows Bob another role's rows: they are in Alice's schema, which he may not
    // enter; his own (the first on his search path) holds his record alone.
    PGconn* connection = PQconnectdb(server_.connectionString(1).c_str());
    PGresult* result = PQexec(connection, "SELECT count(*) FROM cloud_records");
    ASSERT_EQ(PQresultStatus(result), PGRES_TUPLES_OK);
    EXPECT_STREQ(PQgetvalue(result, 0, 0), "1");
    PQclear(result);
    result = PQexec(connection, ("SELECT count(*) FROM " + server_.role(0) + ".cloud_records").c_str());
    EXPECT_STREQ(PQresultErrorField(result, PG_DIAG_SQLSTATE), "42501");
    PQclear(result);
    PQfinish(connection);
}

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
    ASSERT_TRUE(server_.execute("REVOKE INSERT, UPDATE ON " + server_.role(1) + ".cloud_records FROM " + server_.role(1)));
    EXPECT_EQ(failureCode(bob->modifyRecords({plainRecord("r", 1)}, {})), 10);

    bob.reset();
    ASSERT_TRUE(PostgresTestCluster::execute("postgres", "ALTER ROLE " + server_.role(1) + " CONNECTION LIMIT 0"));
    EXPECT_EQ(failureCode(open(1)->accountStatus()), 6);

    const auto unreachable = awaited(CloudContainer::openPostgres("host=/nonexistent-folder dbname=x user=y")->accountStatus());
    ASSERT_FALSE(unreachable.has_value());
    EXPECT_EQ(unreachable.error().code, CloudErrorCode::networkFailure);
}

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
    ASSERT_TRUE(server_.execute("DO $$ BEGIN IF (SELECT count(*) FROM " + schema + ".cloud_zones) <> 1 OR (SELECT count(*) FROM " +
                                schema + ".cloud_accounts) <> 0 THEN RAISE 'written'; END IF; END $$"));
}

// Continues a stopped server process when the test ends, whatever happened.
struct ContinueAtEnd {
    int pid;
    ~ContinueAtEnd() {
        if (pid > 0) ::kill(pid, SIGCONT);
    }
};

TEST_F(CloudDatabaseServer, HungServerFailsTheRequestWithinItsDeadlineAndTheNextOneWorksAgain) {
    CloudDatabaseOptions options;
    options.requestDeadline = std::chrono::milliseconds(1500);
    auto alice = open(0, options);
    succeeded(alice->saveZone(zone()));
    // Statements the lost connection had prepared must be prepared again on the next one.
    succeeded(alice->modifyRecords({plainRecord("q", 0)}, {}));
    succeeded(alice->fetchZoneChanges(zone(), std::nullopt));
    const int backend = PostgresTestCluster::backendProcess(server_.name(), server_.role(0));
    ASSERT_GT(backend, 0);
    ContinueAtEnd continueAtEnd{backend};
    ASSERT_EQ(::kill(backend, SIGSTOP), 0);

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(failureCode(alice->modifyRecords({plainRecord("r", 1)}, {})), 4);
    EXPECT_LT(timer.elapsed(), 1500 + 1000);
    EXPECT_GE(timer.elapsed(), 1400);

    ::kill(backend, SIGCONT);
    const auto saved = succeeded(alice->modifyRecords({plainRecord("r", 1)}, {}));
    EXPECT_TRUE(saved.saved.at(0).result.has_value());
    EXPECT_EQ(succeeded(alice->fetchZoneChanges(zone(), std::nullopt)).changedRecords.size(), 2u);
}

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
        ASSERT_EQ(parameters.has_value(), testCase.accepted) << testCase.text;
        if (!parameters) {
            EXPECT_EQ(parameters.error().code, CloudErrorCode::badContainer);
            EXPECT_EQ(parameters.error().description.find("hunter2"), std::string::npos);
            continue;
        }
        std::map<std::string, std::string> values(parameters->begin(), parameters->end());
        EXPECT_EQ(values["sslmode"], testCase.sslmode) << testCase.text;
        EXPECT_EQ(values["connect_timeout"], "7");
        EXPECT_EQ(values["keepalives"], "1");
    }
}

}  // namespace
}  // namespace hushtally

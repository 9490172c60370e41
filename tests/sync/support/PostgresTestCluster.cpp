/*
 * Prepares PostgreSQL for tests by sending superuser SQL through libpq and by running the cluster
 * script in a shell. The first line of a state file gives the socket folder, connection strings
 * are built from that folder, and executeIn opens a fresh connection for each call.
 * PostgresTestDatabase creates its database and roles on this path and drops them on it again, in
 * the shared cluster or in a private one. Trouble is reported as a test failure plus false or an
 * empty folder, so callers check those results instead of catching exceptions.
 */
#include "support/PostgresTestCluster.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

namespace hushtally::testing {

namespace {

std::string quoted(const std::string& value) { return "'" + value + "'"; }

std::string script() { return std::string(HUSHTALLY_SOURCE_DIR) + "/scripts/postgres-test-cluster"; }

// Closes the connection on early returns too. libpq wants PQfinish even after a failed attempt to
// connect.
struct Connection {
    PGconn* connection;
    ~Connection() { PQfinish(connection); }
};

// The name goes into SQL without quotes, where PostgreSQL folds it to lower case, but into
// connection strings as it stands, so it is lower-cased here. A test called DropsZone in process
// 4711 gets tdropszone_4711_0. The process id separates tests running in parallel and the counter
// separates names within one process. The cap of 30 characters leaves room for these suffixes
// within PostgreSQL's 63-byte limit on identifiers.
std::string uniqueName() {
    static std::atomic<int> counter = 0;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string base = test != nullptr ? test->name() : "bench";
    std::string name = "t";
    for (char c : base) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 && name.size() < 30) name += static_cast<char>(std::tolower(c));
    }
    return name + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

}  // namespace

std::string PostgresTestCluster::socketFolder() {
    std::ifstream state(HUSHTALLY_POSTGRES_STATE_FILE);
    std::string folder;
    std::getline(state, folder);
    if (folder.empty()) {
        ADD_FAILURE() << "No test PostgreSQL cluster runs (" << HUSHTALLY_POSTGRES_STATE_FILE
                      << " is missing): run the tests through ctest";
    }
    return folder;
}

std::string PostgresTestCluster::connectionString(const std::string& database, const std::string& role) {
    return connectionStringIn(socketFolder(), database, role);
}

// libpq takes a host that starts with a slash as the folder of a Unix socket, so no port or
// network address is needed.
std::string PostgresTestCluster::connectionStringIn(const std::string& folder, const std::string& database,
                                                    const std::string& role) {
    return "host=" + folder + " dbname=" + database + " user=" + role;
}

bool PostgresTestCluster::execute(const std::string& database, const std::string& sql) {
    return executeIn(socketFolder(), database, sql);
}

bool PostgresTestCluster::executeIn(const std::string& folder, const std::string& database, const std::string& sql) {
    // An empty folder stands for a cluster that did not start, so no connection is tried and no
    // second failure is added.
    if (folder.empty()) return false;
    Connection admin{PQconnectdb(connectionStringIn(folder, database, "postgres").c_str())};
    if (PQstatus(admin.connection) != CONNECTION_OK) {
        ADD_FAILURE() << "Cannot reach the test cluster: " << PQerrorMessage(admin.connection);
        return false;
    }
    // PQexec runs several statements in one string as a single transaction. CREATE DATABASE and
    // DROP DATABASE refuse to run inside one, so each needs a call of its own.
    PGresult* result = PQexec(admin.connection, sql.c_str());
    const auto status = PQresultStatus(result);
    const bool succeeded = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!succeeded) ADD_FAILURE() << "Setting up the test database failed: " << PQresultErrorMessage(result) << sql;
    // The error message belongs to the result, so the result is cleared only after the message has
    // been written.
    PQclear(result);
    return succeeded;
}

// Only a single matching row counts: with no connection, or with two open for the same role, the
// answer is 0.
int PostgresTestCluster::backendProcess(const std::string& database, const std::string& role) {
    Connection admin{PQconnectdb(connectionString("postgres", "postgres").c_str())};
    const std::string sql = "SELECT pid FROM pg_stat_activity WHERE datname = " + quoted(database) +
                            " AND usename = " + quoted(role);
    PGresult* result = PQexec(admin.connection, sql.c_str());
    const int pid = PQntuples(result) == 1 ? std::atoi(PQgetvalue(result, 0, 0)) : 0;
    PQclear(result);
    return pid;
}

PrivatePostgresCluster::PrivatePostgresCluster() {
    if (std::system((script() + " start " + statePath()).c_str()) != 0) {
        ADD_FAILURE() << "Cannot start a PostgreSQL cluster of the test's own";
        return;
    }
    std::ifstream(statePath()) >> socketFolder_;
}

// This body runs before the temporary folder member is destroyed, so the state file is still there
// for the stop command.
PrivatePostgresCluster::~PrivatePostgresCluster() {
    if (!socketFolder_.empty()) (void)std::system((script() + " stop " + statePath()).c_str());
}

bool PrivatePostgresCluster::restartImmediately() const {
    return !socketFolder_.empty() && std::system((script() + " restart " + statePath()).c_str()) == 0;
}

std::string PrivatePostgresCluster::statePath() const { return folder_.filePath(QStringLiteral("cluster")).toStdString(); }

PostgresTestDatabase::PostgresTestDatabase(int roleCount, const std::string& socketFolder)
    : folder_(socketFolder), name_(uniqueName()) {
    // Roles belong to the whole cluster, so they carry the database's unique name: index 0 gives
    // the suffix _a, index 1 gives _b.
    for (int index = 0; index < roleCount; ++index) roles_.push_back(name_ + "_" + static_cast<char>('a' + index));
    bool ready = PostgresTestCluster::executeIn(folder_, "postgres", "CREATE DATABASE " + name_);
    for (const auto& role : roles_) {
        // After the first failure the remaining steps are skipped and isReady stays false. The
        // role names are already listed by then, which is why the destructor drops with IF EXISTS.
        ready = ready && PostgresTestCluster::executeIn(folder_, "postgres", "CREATE ROLE " + role + " LOGIN NOSUPERUSER") &&
                PostgresTestCluster::executeIn(folder_, "postgres", "GRANT CREATE ON DATABASE " + name_ + " TO " + role);
    }
    ready_ = ready;
}

PostgresTestDatabase::~PostgresTestDatabase() {
    // The database goes first, because PostgreSQL refuses to drop a role that still owns schemas
    // or holds grants in it. FORCE ends connections that a test left open.
    PostgresTestCluster::executeIn(folder_, "postgres", "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    for (const auto& role : roles_) PostgresTestCluster::executeIn(folder_, "postgres", "DROP ROLE IF EXISTS " + role);
}

}  // namespace hushtally::testing

#pragma once

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace hushtally::testing {

// The PostgreSQL cluster that CTest starts for this run (scripts/postgres-test-cluster), reached as
// its superuser only to set up and remove the databases and roles of the tests.
class PostgresTestCluster {
public:
    // The cluster's socket folder; empty (and a test failure) when no cluster runs.
    static std::string socketFolder();
    // Runs SQL as the superuser in `database`; false (and a test failure) when it fails.
    static bool execute(const std::string& database, const std::string& sql);
    static bool executeIn(const std::string& folder, const std::string& database, const std::string& sql);
    // The process id of the server process serving `role`'s connection to `database`, or 0.
    static int backendProcess(const std::string& database, const std::string& role);
    static std::string connectionString(const std::string& database, const std::string& role);
    static std::string connectionStringIn(const std::string& folder, const std::string& database,
                                          const std::string& role);
};

// A cluster of one test's own, for a test that stops the server under the others' feet. Started by
// the same script, removed when the object goes.
class PrivatePostgresCluster {
public:
    PrivatePostgresCluster();
    ~PrivatePostgresCluster();
    PrivatePostgresCluster(const PrivatePostgresCluster&) = delete;
    PrivatePostgresCluster& operator=(const PrivatePostgresCluster&) = delete;

    // Empty (and a test failure) when the cluster could not start.
    const std::string& socketFolder() const { return socketFolder_; }
    // Stops the server as a crash would (every connection cut at once) and starts it again.
    bool restartImmediately() const;

private:
    std::string statePath() const;

    QTemporaryDir folder_;
    std::string socketFolder_;
};

// A database of its own for one test, with login roles that are not superusers, each allowed to make
// its own schema. Removed, with its roles, when the object goes, after failures too.
class PostgresTestDatabase {
public:
    explicit PostgresTestDatabase(int roleCount = 2, const std::string& socketFolder = PostgresTestCluster::socketFolder());
    ~PostgresTestDatabase();
    PostgresTestDatabase(const PostgresTestDatabase&) = delete;
    PostgresTestDatabase& operator=(const PostgresTestDatabase&) = delete;

    bool isReady() const { return ready_; }
    const std::string& name() const { return name_; }
    const std::string& role(int index) const { return roles_.at(static_cast<std::size_t>(index)); }
    std::string connectionString(int roleIndex) const {
        return PostgresTestCluster::connectionStringIn(folder_, name_, role(roleIndex));
    }
    // Runs SQL as the superuser in this database; false (and a test failure) when it fails.
    bool execute(const std::string& sql) const { return PostgresTestCluster::executeIn(folder_, name_, sql); }

private:
    std::string folder_;
    std::string name_;
    std::vector<std::string> roles_;
    bool ready_ = false;
};

}  // namespace hushtally::testing

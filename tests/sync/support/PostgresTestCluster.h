#pragma once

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
    // The process id of the server process serving `role`'s connection to `database`, or 0.
    static int backendProcess(const std::string& database, const std::string& role);
    static std::string connectionString(const std::string& database, const std::string& role);
};

// A database of its own for one test, with login roles that are not superusers. Removed, with its
// roles, when the object goes, after failures too.
class PostgresTestDatabase {
public:
    explicit PostgresTestDatabase(int roleCount = 2);
    ~PostgresTestDatabase();
    PostgresTestDatabase(const PostgresTestDatabase&) = delete;
    PostgresTestDatabase& operator=(const PostgresTestDatabase&) = delete;

    bool isReady() const { return ready_; }
    const std::string& name() const { return name_; }
    const std::string& role(int index) const { return roles_.at(static_cast<std::size_t>(index)); }
    std::string connectionString(int roleIndex) const { return PostgresTestCluster::connectionString(name_, role(roleIndex)); }

private:
    std::string name_;
    std::vector<std::string> roles_;
    bool ready_ = false;
};

}  // namespace hushtally::testing

#pragma once
// A PostgreSQL cluster of a benchmark's own (scripts/postgres-test-cluster), with a login role and a
// database "bench" owned by it; stopped and removed when the object goes. Benchmarks that use it link
// libpq and define HUSHTALLY_SOURCE_DIR.
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace hushtally::bench {

class PostgresCluster {
public:
    PostgresCluster() {
        if (std::system((script() + " start " + statePath()).c_str()) != 0) {
            std::cerr << "Cannot start a PostgreSQL cluster\n";
            return;
        }
        started_ = true;
        std::ifstream(statePath()) >> socketFolder_;
        ready_ = execute("postgres", "CREATE ROLE bench LOGIN") &&
                 execute("postgres", "CREATE DATABASE bench OWNER bench");
    }
    ~PostgresCluster() {
        if (started_) std::system((script() + " stop " + statePath()).c_str());
    }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Started, with the role and database made.
    bool isReady() const { return ready_; }
    const QTemporaryDir& folder() const { return folder_; }
    std::string connectionString(const std::string& role = "bench", const std::string& database = "bench") const {
        return "host=" + socketFolder_ + " dbname=" + database + " user=" + role;
    }
    // A statement run as the cluster's superuser.
    bool execute(const std::string& database, const std::string& sql) const {
        PGconn* connection = PQconnectdb(connectionString("postgres", database).c_str());
        PGresult* result = PQexec(connection, sql.c_str());
        const bool succeeded = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!succeeded) std::cerr << PQresultErrorMessage(result) << PQerrorMessage(connection);
        PQclear(result);
        PQfinish(connection);
        return succeeded;
    }

private:
    static std::string script() { return std::string(HUSHTALLY_SOURCE_DIR) + "/scripts/postgres-test-cluster"; }
    std::string statePath() const { return folder_.filePath(QStringLiteral("cluster")).toStdString(); }

    QTemporaryDir folder_;
    std::string socketFolder_;
    bool started_ = false;
    bool ready_ = false;
};

}  // namespace hushtally::bench

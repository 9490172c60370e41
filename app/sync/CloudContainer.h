#pragma once

#include "platform/AppPaths.h"
#include "sync/CloudDatabase.h"

#include <QString>

#include <chrono>
#include <memory>
#include <string>

namespace hushtally {

struct CloudDatabaseOptions {
    // Records per page of zone changes.
    int pageSize = 500;
    // SQLite: how long a writer waits for another writer's lock before `zoneBusy`.
    std::chrono::milliseconds busyTimeout{5000};
    // PostgreSQL: how long one request may take in all (connecting included) before `networkFailure`.
    std::chrono::milliseconds requestDeadline{20000};
    std::chrono::seconds connectTimeout{10};
};

// Opens the private cloud database. Opening only sets up the watch of the configuration file: the
// backend is chosen, and connected, on the database's own thread at its first request.
namespace CloudContainer {

// "cloud-database.conf" in the configuration folder: one libpq connection string (lines that begin
// with "#" are comments). Without it, or without a string in it, the database is the SQLite file.
QString configurationFile(const AppPaths& paths);
// "CloudDatabase.sqlite" in the application-support folder.
QString databaseFile(const AppPaths& paths);

// Whether the configuration names a server (an unreadable one counts as naming one); without one the
// database is this computer's own SQLite file.
bool namesServer(const AppPaths& paths);

// The database the configuration names; a change of the configuration file is reported as an
// account change.
std::unique_ptr<CloudDatabase> open(const AppPaths& paths, const CloudDatabaseOptions& options = {});

std::unique_ptr<CloudDatabase> openSQLite(const QString& path, const CloudDatabaseOptions& options = {});
std::unique_ptr<CloudDatabase> openPostgres(std::string connectionString, const CloudDatabaseOptions& options = {});

}  // namespace CloudContainer

}  // namespace hushtally

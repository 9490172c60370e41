/*
 * Chooses between a local SQLite file and a PostgreSQL server and wraps the choice in a
 * ThreadedCloudDatabase. The openers hand over closures; connecting happens when the wrapper runs
 * them, and a failure comes back as the closure's result. namesServer and open share
 * readConfiguration, so they judge the configuration file by the same rule.
 */
#include "sync/CloudContainer.h"

#include "platform/Files.h"
#include "sync/PostgresCloudStorage.h"
#include "sync/SQLiteCloudStorage.h"
#include "sync/ThreadedCloudDatabase.h"

namespace hushtally {

namespace {

struct Configuration {
    bool present = false;
    std::string connectionString;
};

CloudResult<Configuration> readConfiguration(const QString& path) {
    const auto content = Files::readWholeFile(path, longestCloudConfiguration);
    // Only a missing file means that no server is configured. Other read failures stay errors,
    // since treating them as absent would make open use the local SQLite file although a server
    // may be named.
    if (!content && content.error().kind == FileReadError::Kind::noSuchFile) return Configuration{};
    if (!content) {
        return std::unexpected(CloudErrors::make(CloudErrorCode::badContainer,
                                                 "Cannot read the cloud database configuration",
                                                 CloudUnderlyingError{"Files", 0, content.error().message}));
    }
    auto connectionString = connectionStringOfConfiguration(*content);
    if (!connectionString) return std::unexpected(connectionString.error());
    // Braced initializers are evaluated left to right, so empty() is read before the string is
    // moved away; this relies on the order of the two fields in Configuration.
    return Configuration{!connectionString->empty(), std::move(*connectionString)};
}

PostgresCloudStorage::Timing timingOf(const CloudDatabaseOptions& options) {
    return PostgresCloudStorage::Timing{options.requestDeadline, options.connectTimeout};
}

}  // namespace

QString CloudContainer::configurationFile(const AppPaths& paths) {
    return paths.configuration + QStringLiteral("/cloud-database.conf");
}

QString CloudContainer::databaseFile(const AppPaths& paths) {
    return paths.applicationSupport + QStringLiteral("/CloudDatabase.sqlite");
}

bool CloudContainer::namesServer(const AppPaths& paths) {
    const auto read = readConfiguration(configurationFile(paths));
    return !read || read->present;
}

std::unique_ptr<CloudDatabase> CloudContainer::open(const AppPaths& paths, const CloudDatabaseOptions& options) {
    const QString configuration = configurationFile(paths);
    // Paths and options are captured by value because the closure outlives this call. It reads the
    // file when it runs, so the content at that moment picks the backend.
    auto openStorage = [configuration, database = databaseFile(paths),
                        options]() -> CloudResult<std::unique_ptr<CloudStorage>> {
        auto read = readConfiguration(configuration);
        if (!read) return std::unexpected(read.error());
        if (!read->present) return SQLiteCloudStorage::open(database, options.busyTimeout);
        return PostgresCloudStorage::open(read->connectionString, timingOf(options));
    };
    return std::make_unique<ThreadedCloudDatabase>(std::move(openStorage), options.pageSize, configuration);
}

std::unique_ptr<CloudDatabase> CloudContainer::openSQLite(const QString& path, const CloudDatabaseOptions& options) {
    return std::make_unique<ThreadedCloudDatabase>(
        [path, options] { return SQLiteCloudStorage::open(path, options.busyTimeout); }, options.pageSize);
}

std::unique_ptr<CloudDatabase> CloudContainer::openPostgres(std::string connectionString,
                                                            const CloudDatabaseOptions& options) {
    // The closure owns the string, and since it is not mutable the string stays intact when the
    // closure is called again.
    return std::make_unique<ThreadedCloudDatabase>(
        [connectionString = std::move(connectionString), options] {
            return PostgresCloudStorage::open(connectionString, timingOf(options));
        },
        options.pageSize);
}

}  // namespace hushtally

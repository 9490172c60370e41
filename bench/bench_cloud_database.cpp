// Reading a whole zone of 20,000 settings records through the cloud database, against one plain
// SELECT of the same rows, per backend. Starts its own PostgreSQL cluster (scripts/postgres-test-cluster)
// and removes it at the end.
#include "sync/CloudContainer.h"
#include "sync/CloudRecordSchema.h"

#include "support/BenchSupport.h"
#include "support/PostgresCluster.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <iostream>

namespace hushtally::bench {
namespace {

constexpr int recordCount = 20000;

// Benchmark functions receive nothing but their state, so main passes the cluster and the path
// through these globals. Both must be set before the benchmarks run, and the cluster must outlive
// them.
const PostgresCluster* cluster = nullptr;
QString sqlitePath;

// Settings records as the sync writes them: a few hundred bytes of payload each.
std::vector<CloudRecord> settingsRecords() {
    std::vector<CloudRecord> records;
    for (int index = 0; index < recordCount; ++index) {
        // Every record gets its own name and revision, and dates one millisecond apart: number
        // 19999 lies 19.999 s after the first. The 300 payload bytes all hold the index modulo
        // 256, so record 257 is filled with 1.
        DeviceSyncEntry entry{DeviceSyncEntry::Field::macOutput, "headphone-" + std::to_string(index),
                              Date{788000000.0 + index * 0.001}, "revision-" + std::to_string(index),
                              Bytes(300, static_cast<std::uint8_t>(index))};
        records.push_back(CloudRecordSchema::newRecord(entry));
    }
    return records;
}

void fill(CloudDatabase& database) {
    // The zone is requested and waited for before any record is sent into it.
    database.saveZone(CloudRecordSchema::zoneID()).waitForFinished();
    auto records = settingsRecords();
    constexpr std::size_t batch = 1000;
    for (std::size_t start = 0; start < records.size(); start += batch) {
        // With 20000 records this makes 20 full batches; the minimum keeps the end inside the
        // vector should the count stop being a multiple of 1000.
        std::vector<CloudRecord> part(records.begin() + static_cast<std::ptrdiff_t>(start),
                                      records.begin() + static_cast<std::ptrdiff_t>(std::min(records.size(), start + batch)));
        auto future = database.modifyRecords(std::move(part), {});
        future.waitForFinished();
        // A failed batch is reported and the next one still sent; the "records" counter later
        // shows how many were read.
        if (!future.result()) std::cerr << "filling failed: " << future.result().error().description << "\n";
    }
}

// Reads page by page: the first request carries no token, each later one the token of the page
// before, until a page says no more is coming.
std::size_t readThroughInterface(CloudDatabase& database) {
    std::size_t read = 0;
    std::optional<CloudChangeToken> token;
    for (bool more = true; more;) {
        auto future = database.fetchZoneChanges(CloudRecordSchema::zoneID(), token);
        future.waitForFinished();
        // Takes the page out of the future instead of copying it, as a copy would count towards
        // the measured time.
        auto page = future.takeResult();
        if (!page) {
            std::cerr << "read failed: " << page.error().description << "\n";
            // Pages already counted are dropped, so a failed read shows as 0 records and not as a
            // smaller zone.
            return 0;
        }
        read += page->changedRecords.size();
        benchmark::DoNotOptimize(page->changedRecords.data());
        token = page->changeToken;
        more = page->moreComing;
    }
    return read;
}

// Runs unchanged on both backends. The two readers below loop over six columns, so a change to
// this list has to change them too.
constexpr const char* plainSelect =
    "SELECT record_name, record_type, change_tag, change_number, deleted, fields FROM cloud_records";

// One plain SELECT of every row, each value touched once.
std::size_t selectFromPostgres(PGconn* connection) {
    // The last argument asks for binary results, so the server does not spend time turning values
    // into text.
    PGresult* result = PQexecParams(connection, plainSelect, 0, nullptr, nullptr, nullptr, nullptr, 1);
    std::size_t bytes = 0;
    const int rows = PQntuples(result);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 6; ++column) bytes += static_cast<std::size_t>(PQgetlength(result, row, column));
    }
    PQclear(result);
    benchmark::DoNotOptimize(bytes);
    return static_cast<std::size_t>(rows);
}

std::size_t selectFromSQLite(sqlite3* database) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, plainSelect, -1, &statement, nullptr);
    std::size_t rows = 0;
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        for (int column = 0; column < 6; ++column) {
            // Called for its effect: SQLite has to produce the value before its length is asked
            // for, which makes the read comparable to one that uses the data.
            sqlite3_column_blob(statement, column);
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
        }
    }
    // Has to happen on each call, since sqlite3_close refuses a connection that still has an open
    // statement.
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

// The times are sums over all iterations, the counters averages: 0.3 s against 0.1 s over 2
// iterations gives 150 ms, 50 ms and a ratio of 3. `read` is the count of the last iteration
// alone.
void report(benchmark::State& state, double interfaceSeconds, double selectSeconds, std::size_t read) {
    state.counters["interface_ms"] = interfaceSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["select_ms"] = selectSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["read_ratio_to_select"] = interfaceSeconds / selectSeconds;
    state.counters["records"] = static_cast<double>(read);
}

void readZoneFromSQLite(benchmark::State& state) {
    auto database = CloudContainer::openSQLite(sqlitePath);
    sqlite3* plain = nullptr;
    // The comparison uses a read-only connection of its own, opened outside the timed calls.
    sqlite3_open_v2(sqlitePath.toLocal8Bit().constData(), &plain, SQLITE_OPEN_READONLY, nullptr);
    double interfaceSeconds = 0;
    double selectSeconds = 0;
    std::size_t read = 0;
    for (auto _ : state) {
        // Both reads alternate within one iteration, so a slow spell of the machine tends to hit
        // both sides of the ratio.
        interfaceSeconds += secondsOf([&] { read = readThroughInterface(*database); });
        selectSeconds += secondsOf([&] { selectFromSQLite(plain); });
    }
    sqlite3_close(plain);
    report(state, interfaceSeconds, selectSeconds, read);
}

void readZoneFromPostgres(benchmark::State& state) {
    auto database = CloudContainer::openPostgres(cluster->connectionString());
    // Connected before the loop, so the ratio compares reading and not connecting.
    PGconn* plain = PQconnectdb(cluster->connectionString().c_str());
    double interfaceSeconds = 0;
    double selectSeconds = 0;
    std::size_t read = 0;
    for (auto _ : state) {
        interfaceSeconds += secondsOf([&] { read = readThroughInterface(*database); });
        selectSeconds += secondsOf([&] { selectFromPostgres(plain); });
    }
    PQfinish(plain);
    report(state, interfaceSeconds, selectSeconds, read);
}

// Registered at program start but run only from main, once both databases are filled. Each repeats
// for at least two seconds.
BENCHMARK(readZoneFromSQLite)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(readZoneFromPostgres)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace hushtally::bench

int main(int argc, char** argv) {
    using namespace hushtally;
    using namespace hushtally::bench;
    QCoreApplication application(argc, argv);
    // Declared before the benchmarks and destroyed after them, when main returns, because
    // `cluster` points to it.
    const PostgresCluster server;
    if (!server.isReady()) return 1;
    cluster = &server;
    sqlitePath = server.folder().filePath(QStringLiteral("CloudDatabase.sqlite"));
    // The database handle is a temporary of this statement; the benchmarks open their own.
    fill(*CloudContainer::openSQLite(sqlitePath));
    fill(*CloudContainer::openPostgres(server.connectionString()));
    // Comes after the filling, so that the planner has statistics for the new rows and less
    // clean-up is left to run during the measurement.
    server.execute("bench", "VACUUM ANALYZE");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

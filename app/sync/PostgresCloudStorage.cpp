#include "sync/PostgresCloudStorage.h"

#include <libpq-fe.h>
#include <poll.h>

#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <unordered_map>

namespace hushtally {

namespace {

using Clock = std::chrono::steady_clock;

// The version of the tables in a role's own schema. Version 1 was one set of tables for every role,
// kept apart by row-level security alone, in the schema "public".
constexpr int layoutVersion = 2;
constexpr int sharedLayoutVersion = 1;

// Each role keeps its tables in a schema of its own, named after it and owned by it (PostgreSQL's
// "$user" schema), which no other role can enter: no other role can read, probe, block or change its
// rows, whoever connected first and whatever they made before. The connection's search path names
// that schema only (the system catalog always comes first), so no object of another role is ever
// picked by name.
constexpr const char* useOwnSchema =
    "SELECT pg_catalog.set_config('search_path', pg_catalog.quote_ident(current_user), false)";

// Whether the schema named after the role exists and is the role's own, whether any of the tables
// the program uses in it belongs to another role (only an administrator could have put it there),
// and whether the tables are set up.
constexpr const char* ownSchemaState = R"sql(
WITH me AS (SELECT oid FROM pg_catalog.pg_roles WHERE rolname = current_user),
     own AS (SELECT n.oid, n.nspowner FROM pg_catalog.pg_namespace n WHERE n.nspname = current_user)
SELECT (SELECT count(*) FROM own)::int8,
       (SELECT count(*) FROM own WHERE nspowner <> (SELECT oid FROM me))::int8,
       (SELECT count(*) FROM pg_catalog.pg_class c JOIN own ON c.relnamespace = own.oid
         WHERE c.relname IN ('cloud_layout', 'cloud_zones', 'cloud_records', 'cloud_accounts')
           AND c.relowner <> (SELECT oid FROM me))::int8,
       (SELECT count(*) FROM pg_catalog.pg_class c JOIN own ON c.relnamespace = own.oid
         WHERE c.relname = 'cloud_layout')::int8
)sql";

constexpr const char* createOwnSchema = "CREATE SCHEMA IF NOT EXISTS AUTHORIZATION CURRENT_USER";

constexpr const char* createLayout = R"sql(
CREATE TABLE cloud_layout (version integer NOT NULL);
INSERT INTO cloud_layout VALUES (2);
CREATE TABLE cloud_zones (
    zone_key bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    name text NOT NULL UNIQUE,
    next_change bigint NOT NULL DEFAULT 0
);
CREATE TABLE cloud_records (
    zone_key bigint NOT NULL REFERENCES cloud_zones (zone_key) ON DELETE CASCADE,
    record_name text NOT NULL,
    record_type text NOT NULL,
    change_tag text NOT NULL,
    change_number bigint NOT NULL,
    deleted boolean NOT NULL,
    fields bytea NOT NULL,
    PRIMARY KEY (zone_key, record_name)
);
CREATE INDEX cloud_records_by_change ON cloud_records (zone_key, change_number);
CREATE TABLE cloud_accounts (
    only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
    user_record_name text NOT NULL
);
)sql";

// The shared tables of version 1 are read only when they can be trusted: plain tables, each owned by
// this role, by a superuser or by the database's owner. The owner of a table can write any row into
// it and decides what code runs when it is read (its policies run with the reader's rights), so
// tables that another ordinary role made, perhaps just to be read by this one, are never touched.
constexpr const char* sharedLayoutTrusted = R"sql(
SELECT count(*) = 4 AND bool_and(c.relkind = 'r' AND (o.rolname = current_user OR o.rolsuper OR o.oid = d.datdba))
       AND bool_and(pg_catalog.has_table_privilege(c.oid, 'SELECT') AND pg_catalog.has_schema_privilege(n.oid, 'USAGE'))
FROM pg_catalog.pg_class c
JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace AND n.nspname = 'public'
JOIN pg_catalog.pg_roles o ON o.oid = c.relowner
JOIN pg_catalog.pg_database d ON d.datname = pg_catalog.current_database()
WHERE c.relname IN ('cloud_layout', 'cloud_zones', 'cloud_records', 'cloud_accounts')
)sql";

constexpr const char* sharedLayoutVersionQuery = "SELECT max(version)::int8 FROM ONLY public.cloud_layout";

// The role's own rows of version 1, carried over once, when its schema is set up: zones keep their
// keys and change numbers, so that nothing a machine holds from before needs reading anew.
constexpr const char* carryOverSharedRows = R"sql(
INSERT INTO cloud_zones (zone_key, name, next_change) OVERRIDING SYSTEM VALUE
  SELECT zone_key, name, next_change FROM ONLY public.cloud_zones WHERE owner = current_user;
INSERT INTO cloud_records (zone_key, record_name, record_type, change_tag, change_number, deleted, fields)
  SELECT r.zone_key, r.record_name, r.record_type, r.change_tag, r.change_number, r.deleted, r.fields
  FROM ONLY public.cloud_records r JOIN cloud_zones z ON z.zone_key = r.zone_key WHERE r.owner = current_user;
INSERT INTO cloud_accounts (user_record_name)
  SELECT user_record_name FROM ONLY public.cloud_accounts WHERE owner = current_user;
SELECT pg_catalog.setval(pg_catalog.pg_get_serial_sequence('cloud_zones', 'zone_key'), max(zone_key))
  FROM cloud_zones HAVING count(*) > 0;
)sql";

constexpr Oid int8Type = 20;
constexpr Oid textType = 25;
constexpr Oid byteaType = 17;
constexpr Oid boolType = 16;

constexpr const char* recordColumns =
    "SELECT record_name, record_type, change_tag, change_number, deleted, fields FROM cloud_records ";

// A zone's next page of changes with the zone's key on every row, in one statement (one consistent
// state, one round trip). In the order of the change index, so the server neither sorts nor copies.
constexpr const char* zoneChangesQuery = R"sql(
SELECT record_name, record_type, change_tag, change_number, deleted, fields, zone_key FROM cloud_records
WHERE zone_key = (SELECT zone_key FROM cloud_zones WHERE name = $1)
  AND change_number > $2 ORDER BY change_number LIMIT $3
)sql";
constexpr int zoneKeyColumn = 6;

// One bound parameter, sent in binary form.
struct Parameter {
    Oid type;
    std::string bytes;

    static Parameter integer(std::int64_t value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        std::string bytes(8, '\0');
        for (int index = 0; index < 8; ++index) bytes[static_cast<std::size_t>(index)] = static_cast<char>(bits >> (56 - 8 * index));
        return Parameter{int8Type, std::move(bytes)};
    }
    static Parameter text(std::string_view value) { return Parameter{textType, std::string(value)}; }
    static Parameter blob(const Bytes& value) { return Parameter{byteaType, std::string(value.begin(), value.end())}; }
    static Parameter boolean(bool value) { return Parameter{boolType, std::string(1, value ? '\1' : '\0')}; }
};

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Reading binary result columns.
struct Row {
    const PGresult* result;
    int row;

    // Views valid while the result lives.
    std::string_view textView(int column) const {
        return {PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column))};
    }
    std::span<const std::uint8_t> bytesView(int column) const {
        return {reinterpret_cast<const std::uint8_t*>(PQgetvalue(result, row, column)),
                static_cast<std::size_t>(PQgetlength(result, row, column))};
    }
    std::string text(int column) const { return std::string(textView(column)); }
    std::int64_t integer(int column) const {
        const auto* data = reinterpret_cast<const std::uint8_t*>(PQgetvalue(result, row, column));
        std::uint64_t bits = 0;
        for (int index = 0; index < 8; ++index) bits = (bits << 8) | data[index];
        return std::bit_cast<std::int64_t>(bits);
    }
    bool boolean(int column) const { return PQgetvalue(result, row, column)[0] != 0; }
    StoredRecordView storedRecordView() const {
        return StoredRecordView{textView(0), textView(1), textView(2), integer(3), boolean(4), bytesView(5)};
    }
    StoredRecord storedRecord() const { return storedRecordView().owned(); }
};

CloudErrorCode codeForState(std::string_view state) {
    if (state == "53300" || state == "57P01" || state == "57P02" || state == "57P03") {
        return CloudErrorCode::serviceUnavailable;  // too many connections, shutting down, starting up
    }
    if (state == "42501") return CloudErrorCode::permissionFailure;
    if (state == "40001" || state == "40P01" || state == "55P03") return CloudErrorCode::zoneBusy;
    if (state.starts_with("08") || state == "57014") return CloudErrorCode::networkFailure;
    return CloudErrorCode::serverRejectedRequest;  // full disk, damaged data and whatever else the server refuses
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

CloudError serverError(const PGresult* result, std::string_view what) {
    const char* stateField = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const std::string state = stateField == nullptr ? std::string() : stateField;
    const char* messageField = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    const std::string message = messageField == nullptr ? trimmed(PQresultErrorMessage(result)) : messageField;
    const bool numeric = !state.empty() && std::ranges::all_of(state, [](char c) { return c >= '0' && c <= '9'; });
    return CloudErrors::make(codeForState(state), std::string(what) + ": " + message,
                             CloudUnderlyingError{"PostgreSQL", numeric ? std::stoll(state) : 0,
                                                  "SQLSTATE " + state + ": " + message});
}

CloudError connectionError(std::string_view description, std::string detail = {}) {
    return CloudErrors::make(CloudErrorCode::networkFailure, std::string(description),
                             CloudUnderlyingError{"PostgreSQL", 0, std::move(detail)});
}

// A connection the server refused, from libpq's message (the server sends no code that libpq hands
// out for a failed login): a full or stopping server is busy, a refused role has no account.
CloudError loginError(PGconn* connection) {
    const std::string message = trimmed(PQerrorMessage(connection));
    const auto has = [&](std::string_view part) { return message.find(part) != std::string::npos; };
    CloudUnderlyingError underlying{"PostgreSQL", 0, message};
    if (PQconnectionNeedsPassword(connection)) {
        return CloudErrors::make(CloudErrorCode::notAuthenticated, "The server asked for a password", underlying);
    }
    if (!has("FATAL:")) return CloudErrors::make(CloudErrorCode::networkFailure, "The server cannot be reached", underlying);
    if (has("too many") || has("the database system is")) {
        return CloudErrors::make(CloudErrorCode::serviceUnavailable, "The server is busy", underlying);
    }
    if (has("permission denied")) {
        return CloudErrors::make(CloudErrorCode::permissionFailure, "The role may not use this database", underlying);
    }
    if (has("database \"") && has("does not exist")) {
        return CloudErrors::make(CloudErrorCode::badContainer, "The cloud database does not exist", underlying);
    }
    return CloudErrors::make(CloudErrorCode::notAuthenticated, "The server refused the login", underlying);
}

class Storage final : public CloudStorage {
public:
    Storage(PostgresParameters parameters, PostgresCloudStorage::Timing timing)
        : parameters_(std::move(parameters)), timing_(timing) {}
    ~Storage() override { disconnect(); }

    void startRequest() override {
        deadline_ = Clock::now() + timing_.requestDeadline;
        ++request_;
        statementSent_ = false;
    }

    CloudResult<CloudAccountStatus> accountStatus() override {
        if (auto connected = ensureConnected(); !connected) {
            if (connected.error().code == CloudErrorCode::notAuthenticated) return CloudAccountStatus::noAccount;
            return std::unexpected(connected.error());
        }
        return CloudAccountStatus::available;
    }

    CloudResult<std::string> userRecordName(const std::string& candidate) override {
        // Stored once per account and read on every pass: looking first spares each later pass a
        // write transaction (and the wait for its commit to reach the disk).
        if (auto connected = ensureConnected(); !connected) return std::unexpected(connected.error());
        auto stored = storedUserRecordName();
        if (!stored) return std::unexpected(stored.error());
        if (*stored) return std::move(**stored);

        if (auto begun = beginWrite(); !begun) return std::unexpected(begun.error());
        auto name = [&]() -> CloudResult<std::string> {
            const Parameter insert[] = {Parameter::text(candidate)};
            if (auto inserted = run("INSERT INTO cloud_accounts (user_record_name) VALUES ($1) ON CONFLICT DO NOTHING",
                                    insert, "Cannot store the account");
                !inserted) {
                return std::unexpected(inserted.error());
            }
            auto read = storedUserRecordName();
            if (!read) return std::unexpected(read.error());
            return read->value_or(candidate);
        }();
        if (!name) {
            rollback();
            return name;
        }
        if (auto committed = commit(); !committed) return std::unexpected(committed.error());
        return name;
    }

    CloudResult<void> beginWrite() override { return begin("BEGIN ISOLATION LEVEL READ COMMITTED"); }
    CloudResult<void> beginRead() override { return begin("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"); }

    CloudResult<void> commit() override {
        auto done = run("COMMIT", {}, "Cannot commit");
        inTransaction_ = false;
        if (!done) return std::unexpected(done.error());
        return {};
    }

    void rollback() override {
        if (inTransaction_ && connection_ != nullptr && PQtransactionStatus(connection_) != PQTRANS_IDLE) {
            (void)run("ROLLBACK", {}, "Cannot roll back");
        }
        inTransaction_ = false;
    }

    CloudResult<std::optional<std::int64_t>> zoneKey(std::string_view zoneName) override {
        const Parameter parameters[] = {Parameter::text(zoneName)};
        auto result = run("SELECT zone_key FROM cloud_zones WHERE name = $1", parameters, "Cannot read the zone");
        if (!result) return std::unexpected(result.error());
        if (PQntuples(result->get()) == 0) return std::optional<std::int64_t>();
        return Row{result->get(), 0}.integer(0);
    }

    CloudResult<void> createZone(std::string_view zoneName) override {
        const Parameter parameters[] = {Parameter::text(zoneName)};
        auto result = run("INSERT INTO cloud_zones (name) VALUES ($1) ON CONFLICT (name) DO NOTHING",
                          parameters, "Cannot create the zone");
        if (!result) return std::unexpected(result.error());
        return {};
    }

    CloudResult<bool> deleteZone(std::string_view zoneName) override {
        const Parameter parameters[] = {Parameter::text(zoneName)};
        auto result = run("DELETE FROM cloud_zones WHERE name = $1", parameters, "Cannot delete the zone");
        if (!result) return std::unexpected(result.error());
        return std::strcmp(PQcmdTuples(result->get()), "0") != 0;
    }

    CloudResult<std::optional<ZoneChange>> takeChangeNumber(std::string_view zoneName) override {
        const Parameter parameters[] = {Parameter::text(zoneName)};
        auto result = run(
            "UPDATE cloud_zones SET next_change = next_change + 1 WHERE name = $1 "
            "RETURNING zone_key, next_change",
            parameters, "Cannot number the change");
        if (!result) return std::unexpected(result.error());
        if (PQntuples(result->get()) == 0) return std::optional<ZoneChange>();
        const Row row{result->get(), 0};
        return ZoneChange{row.integer(0), row.integer(1)};
    }

    CloudResult<std::optional<StoredRecord>> record(std::int64_t zoneKey, std::string_view recordName) override {
        const Parameter parameters[] = {Parameter::integer(zoneKey), Parameter::text(recordName)};
        const std::string sql = std::string(recordColumns) + "WHERE zone_key = $1 AND record_name = $2";
        auto result = run(sql.c_str(), parameters, "Cannot read the record");
        if (!result) return std::unexpected(result.error());
        if (PQntuples(result->get()) == 0) return std::optional<StoredRecord>();
        return Row{result->get(), 0}.storedRecord();
    }

    CloudResult<void> writeRecord(std::int64_t zoneKey, const StoredRecord& record) override {
        const Parameter parameters[] = {
            Parameter::integer(zoneKey),         Parameter::text(record.recordName),
            Parameter::text(record.recordType),  Parameter::text(record.changeTag),
            Parameter::integer(record.changeNumber), Parameter::boolean(record.deleted),
            Parameter::blob(record.fields),
        };
        auto result = run(
            "INSERT INTO cloud_records (zone_key, record_name, record_type, change_tag, change_number, deleted, "
            "fields) VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (zone_key, record_name) DO UPDATE SET "
            "record_type = excluded.record_type, change_tag = excluded.change_tag, "
            "change_number = excluded.change_number, deleted = excluded.deleted, fields = excluded.fields",
            parameters, "Cannot write the record");
        if (!result) return std::unexpected(result.error());
        return {};
    }

    CloudResult<void> changesAfter(std::int64_t zoneKey, std::int64_t changeNumber, int limit,
                                   const StoredRowVisitor& visit) override {
        const Parameter parameters[] = {Parameter::integer(zoneKey), Parameter::integer(changeNumber),
                                        Parameter::integer(limit)};
        const std::string sql =
            std::string(recordColumns) + "WHERE zone_key = $1 AND change_number > $2 ORDER BY change_number LIMIT $3";
        auto result = run(sql.c_str(), parameters, "Cannot read the changes");
        if (!result) return std::unexpected(result.error());
        visitRows(result->get(), visit);
        return {};
    }

    CloudResult<std::optional<std::int64_t>> zoneChanges(std::string_view zoneName, std::int64_t changeNumber,
                                                         int limit, const StoredRowVisitor& visit) override {
        auto result = [&]() -> CloudResult<Result> {
            if (auto ahead = pendingPage(PendingPage{std::string(zoneName), changeNumber, limit})) return std::move(*ahead);
            if (auto connected = ensureConnected(); !connected) return std::unexpected(connected.error());
            const Parameter parameters[] = {Parameter::text(zoneName), Parameter::integer(changeNumber),
                                            Parameter::integer(limit)};
            return run(zoneChangesQuery, parameters, "Cannot read the changes");
        }();
        if (!result) return std::unexpected(result.error());
        const PGresult* rows = result->get();
        const int count = PQntuples(rows);
        askForNextPage(zoneName, rows, limit);
        if (count == 0) {
            // Nothing changed, or no such zone: the zone's key tells which. Read apart from the rows,
            // a zone deleted in between reads as missing, and one made anew under a new key, whose
            // changes then all come after the token this page hands out.
            return zoneKey(zoneName);
        }
        visitRows(rows, visit);
        return Row{rows, 0}.integer(zoneKeyColumn);
    }

private:
    // A zone page asked for ahead of its request.
    struct PendingPage {
        std::string zoneName;
        std::int64_t changeNumber = 0;
        int limit = 0;

        friend bool operator==(const PendingPage&, const PendingPage&) = default;
    };

    // A full page is followed by another: ask for it now, so that the server reads it while this
    // side turns the rows into records and hands them out (a whole zone is read page after page).
    // The request logic reads one row past its page to learn that more are coming, so its next page
    // starts after the row before the last. A guess that does not match the next request only costs
    // that page: it is read and dropped.
    void askForNextPage(std::string_view zoneName, const PGresult* rows, int limit) {
        const int count = PQntuples(rows);
        if (limit < 2 || count < limit) return;
        const std::int64_t after = Row{rows, count - 2}.storedRecordView().changeNumber;
        const Parameter parameters[] = {Parameter::text(zoneName), Parameter::integer(after), Parameter::integer(limit)};
        // When this fails the connection is dropped, and the next request opens it anew.
        if (send(zoneChangesQuery, parameters, "Cannot read the changes")) {
            pending_ = PendingPage{std::string(zoneName), after, limit};
        }
    }

    // The page asked for ahead, when it is this one and arrives; otherwise it is read anew (after a
    // lost connection, on a new one).
    std::optional<Result> pendingPage(const PendingPage& asked) {
        if (pending_ != asked || connection_ == nullptr) return std::nullopt;
        pending_.reset();
        auto received = receive("Cannot read the changes");
        if (!received) return std::nullopt;
        return std::move(*received);
    }

    // Collects and drops a page asked for ahead that no request took, so the connection is free.
    // Should that fail, the connection is dropped, and opened anew by the caller.
    void dropPendingPage() {
        if (!pending_) return;
        pending_.reset();
        if (connection_ != nullptr) (void)receive("Cannot read the changes");
    }

    static void visitRows(const PGresult* rows, const StoredRowVisitor& visit) {
        const int count = PQntuples(rows);
        for (int row = 0; row < count; ++row) visit(Row{rows, row}.storedRecordView());
    }

    CloudResult<void> begin(const char* sql) {
        if (auto connected = ensureConnected(); !connected) return connected;
        auto done = run(sql, {}, "Cannot start a transaction");
        if (!done) return std::unexpected(done.error());
        inTransaction_ = true;
        return {};
    }

    CloudResult<void> ensureConnected() {
        dropPendingPage();
        if (connection_ != nullptr && PQstatus(connection_) == CONNECTION_OK) return {};
        disconnect();
        auto ready = [&]() -> CloudResult<void> {
            if (auto connected = connect(); !connected) return connected;
            if (auto own = run(useOwnSchema, {}, "Cannot use the role's schema"); !own) {
                return std::unexpected(own.error());
            }
            if (layoutChecked_) return {};
            return checkLayout();
        }();
        if (!ready) {
            disconnect();
            return ready;
        }
        layoutChecked_ = true;
        return {};
    }

    CloudResult<void> connect() {
        std::vector<const char*> keywords;
        std::vector<const char*> values;
        for (const auto& [keyword, value] : parameters_) {
            keywords.push_back(keyword.c_str());
            values.push_back(value.c_str());
        }
        keywords.push_back(nullptr);
        values.push_back(nullptr);
        connectedInRequest_ = request_;
        connection_ = PQconnectStartParams(keywords.data(), values.data(), 0);
        if (connection_ == nullptr) return std::unexpected(connectionError("Cannot start a connection"));
        if (PQstatus(connection_) == CONNECTION_BAD) return std::unexpected(loginError(connection_));
        const auto connectDeadline = std::min(deadline_, Clock::now() + timing_.connectTimeout);
        PostgresPollingStatusType status = PGRES_POLLING_WRITING;
        while (status != PGRES_POLLING_OK) {
            if (status == PGRES_POLLING_FAILED) return std::unexpected(loginError(connection_));
            const short events = status == PGRES_POLLING_READING ? POLLIN : POLLOUT;
            if (!waitForSocket(events, connectDeadline)) {
                return std::unexpected(connectionError("The server did not answer in time"));
            }
            status = PQconnectPoll(connection_);
        }
        if (PQsetnonblocking(connection_, 1) != 0) return std::unexpected(connectionError("Cannot use the connection"));
        return {};
    }

    // The role's own schema as it stands, read in the catalog.
    struct SchemaState {
        bool exists = false;
        bool ownedByAnother = false;
        bool holdsTablesOfAnother = false;
        bool hasLayout = false;
    };

    CloudResult<SchemaState> schemaState() {
        auto read = run(ownSchemaState, {}, "Cannot read the role's schema");
        if (!read) return std::unexpected(read.error());
        const Row row{read->get(), 0};
        return SchemaState{row.integer(0) > 0, row.integer(1) > 0, row.integer(2) > 0, row.integer(3) > 0};
    }

    static CloudError foreignSchema(std::string description) {
        return CloudErrors::make(CloudErrorCode::permissionFailure, std::move(description),
                                 CloudUnderlyingError{"CloudRecordStore", 0, "schema not owned by the role"});
    }

    static std::optional<CloudError> refusal(const SchemaState& state) {
        if (state.ownedByAnother) return foreignSchema("The schema named after the role belongs to another role");
        if (state.holdsTablesOfAnother) {
            return foreignSchema("The role's schema holds cloud database tables of another role");
        }
        return std::nullopt;
    }

    CloudResult<void> checkLayout() {
        auto state = schemaState();
        if (!state) return std::unexpected(state.error());
        if (auto refused = refusal(*state)) return std::unexpected(*refused);
        if (!state->hasLayout) {
            auto made = makeLayout(state->exists);
            // Another connection of the same role may have set it up at the same moment: its work
            // is then the one to check.
            if (!made && !madeConcurrently(made.error())) return made;
            if (!made) {
                state = schemaState();
                if (!state) return std::unexpected(state.error());
                if (auto refused = refusal(*state)) return std::unexpected(*refused);
                if (!state->hasLayout) return made;
            }
        }
        auto version = run("SELECT max(version)::int8 FROM cloud_layout", {}, "Cannot read the tables");
        if (!version) return std::unexpected(version.error());
        const std::int64_t stored = PQgetisnull(version->get(), 0, 0) ? 0 : Row{version->get(), 0}.integer(0);
        if (stored > layoutVersion) {
            return std::unexpected(CloudErrors::make(
                CloudErrorCode::serverRejectedRequest, "The cloud database was set up by a newer version of Hushtally",
                CloudUnderlyingError{"CloudRecordStore", stored, "layout version " + std::to_string(stored)}));
        }
        return {};
    }

    static bool madeConcurrently(const CloudError& error) {
        if (!error.underlying) return false;
        const auto state = error.underlying->description;
        return state.starts_with("SQLSTATE 42P06") || state.starts_with("SQLSTATE 42P07") ||
               state.starts_with("SQLSTATE 23505");
    }

    // Makes the role's schema and its tables in one transaction, with the role's rows of the shared
    // tables of before. A schema the administrator made is not made again: its role then needs no
    // right to make schemas.
    CloudResult<void> makeLayout(bool schemaExists) {
        const auto steps = [&]() -> CloudResult<void> {
            if (auto begun = run("BEGIN", {}, "Cannot set up the tables"); !begun) return std::unexpected(begun.error());
            if (!schemaExists) {
                if (auto made = run(createOwnSchema, {}, "Cannot set up the role's schema"); !made) {
                    return std::unexpected(made.error());
                }
            }
            // A schema of another role that appeared since the first look is refused all the same.
            auto state = schemaState();
            if (!state) return std::unexpected(state.error());
            if (auto refused = refusal(*state)) return std::unexpected(*refused);
            if (auto made = run(createLayout, {}, "Cannot set up the tables", true); !made) {
                return std::unexpected(made.error());
            }
            auto carry = sharedLayoutToCarryOver();
            if (!carry) return std::unexpected(carry.error());
            if (*carry) {
                if (auto carried = run(carryOverSharedRows, {}, "Cannot carry the shared tables' rows over", true);
                    !carried) {
                    return std::unexpected(carried.error());
                }
            }
            if (auto committed = run("COMMIT", {}, "Cannot set up the tables"); !committed) {
                return std::unexpected(committed.error());
            }
            return {};
        };
        auto done = steps();
        if (!done && connection_ != nullptr && PQtransactionStatus(connection_) != PQTRANS_IDLE) {
            (void)run("ROLLBACK", {}, "Cannot roll back");
        }
        return done;
    }

    // Whether the shared tables of version 1 are there, trusted and readable.
    CloudResult<bool> sharedLayoutToCarryOver() {
        auto trusted = run(sharedLayoutTrusted, {}, "Cannot read the shared tables");
        if (!trusted) return std::unexpected(trusted.error());
        if (PQgetisnull(trusted->get(), 0, 0) || !Row{trusted->get(), 0}.boolean(0)) return false;
        auto version = run(sharedLayoutVersionQuery, {}, "Cannot read the shared tables");
        if (!version) return std::unexpected(version.error());
        return !PQgetisnull(version->get(), 0, 0) && Row{version->get(), 0}.integer(0) == sharedLayoutVersion;
    }

    bool waitForSocket(short events, Clock::time_point until) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return false;
            pollfd descriptor{PQsocket(connection_), events, 0};
            const int ready = ::poll(&descriptor, 1, static_cast<int>(left));
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return false;
        }
    }

    // The account's user record name, absent until one is stored.
    CloudResult<std::optional<std::string>> storedUserRecordName() {
        auto read = run("SELECT user_record_name FROM cloud_accounts", {}, "Cannot read the account");
        if (!read) return std::unexpected(read.error());
        if (PQntuples(read->get()) != 1) return std::nullopt;
        return Row{read->get(), 0}.text(0);
    }

    // Drops the connection after a failure that may have left it in an unknown state; the next
    // request connects anew (a transaction in progress is then lost, and the server rolls it back).
    CloudError lost(CloudError error) {
        disconnect();
        return error;
    }

    // The same, for a connection found closed or broken (rather than one that did not answer in time).
    CloudError dropped(CloudError error) {
        connectionDropped_ = true;
        return lost(std::move(error));
    }

    // Runs one statement with bound parameters, or (as `script`) several statements without any.
    // A statement with parameters is prepared once per connection: those are the ones that run again
    // and again, and the server then neither parses nor plans them anew.
    CloudResult<Result> run(const char* sql, std::span<const Parameter> parameters, std::string_view what,
                            bool script = false) {
        // A connection kept from an earlier request may have been closed by the server since (a
        // restart, an administrator): when the request's first statement finds it gone, nothing of
        // the request has happened yet, so it connects anew (preparing its statements again) and
        // sends the statement once more. Later in a request the transaction went with the connection.
        const bool mayReconnect = !statementSent_ && connection_ != nullptr && connectedInRequest_ != request_;
        statementSent_ = true;
        connectionDropped_ = false;
        auto result = runOnce(sql, parameters, what, script);
        if (result || !mayReconnect || !connectionDropped_) return result;
        if (auto connected = ensureConnected(); !connected) return std::unexpected(connected.error());
        return runOnce(sql, parameters, what, script);
    }

    CloudResult<Result> runOnce(const char* sql, std::span<const Parameter> parameters, std::string_view what,
                                bool script) {
        if (auto sent = send(sql, parameters, what, script); !sent) return std::unexpected(sent.error());
        return receive(what);
    }

    // Sends one statement without waiting for its result.
    CloudResult<void> send(const char* sql, std::span<const Parameter> parameters, std::string_view what,
                           bool script = false) {
        if (connection_ == nullptr) return std::unexpected(connectionError("The connection to the server was lost"));
        std::vector<Oid> types;
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        for (const auto& parameter : parameters) {
            types.push_back(parameter.type);
            values.push_back(parameter.bytes.data());
            lengths.push_back(static_cast<int>(parameter.bytes.size()));
            formats.push_back(1);
        }
        const int count = static_cast<int>(parameters.size());
        if (script) return sendRequest([&] { return PQsendQuery(connection_, sql); });
        if (count == 0) {
            return sendRequest([&] { return PQsendQueryParams(connection_, sql, 0, nullptr, nullptr, nullptr, nullptr, 1); });
        }
        auto name = preparedName(sql, types, what);
        if (!name) return std::unexpected(name.error());
        return sendRequest([&] {
            return PQsendQueryPrepared(connection_, name->c_str(), count, values.data(), lengths.data(),
                                       formats.data(), 1);
        });
    }

    CloudResult<std::string> preparedName(const char* sql, const std::vector<Oid>& types, std::string_view what) {
        if (const auto found = prepared_.find(sql); found != prepared_.end()) return found->second;
        std::string name = "hushtally_" + std::to_string(prepared_.size() + 1);
        auto done = exchange([&] {
            return PQsendPrepare(connection_, name.c_str(), sql, static_cast<int>(types.size()), types.data());
        }, what);
        if (!done) return std::unexpected(done.error());
        prepared_.emplace(sql, name);
        return name;
    }

    // Sends one request and collects its result within the request's deadline.
    template <class Send>
    CloudResult<Result> exchange(Send send, std::string_view what) {
        if (auto sent = sendRequest(send); !sent) return std::unexpected(sent.error());
        return receive(what);
    }

    template <class Send>
    CloudResult<void> sendRequest(Send send) {
        if (send() == 0) {
            return std::unexpected(dropped(connectionError("The connection to the server was lost",
                                                           trimmed(PQerrorMessage(connection_)))));
        }
        for (int flushed = PQflush(connection_); flushed != 0; flushed = PQflush(connection_)) {
            if (flushed < 0) return std::unexpected(dropped(connectionError("The connection to the server was lost")));
            if (!waitForSocket(POLLOUT | POLLIN, deadline_)) {
                return std::unexpected(lost(connectionError("The server did not answer in time")));
            }
            if (PQconsumeInput(connection_) == 0) {
                return std::unexpected(dropped(connectionError("The connection to the server was lost")));
            }
        }
        return {};
    }

    // Collects the result of the statement sent last within the request's deadline.
    CloudResult<Result> receive(std::string_view what) {
        Result outcome;
        for (;;) {
            while (PQisBusy(connection_) != 0) {
                if (!waitForSocket(POLLIN, deadline_)) {
                    return std::unexpected(lost(connectionError("The server did not answer in time")));
                }
                if (PQconsumeInput(connection_) == 0) {
                    return std::unexpected(dropped(connectionError("The connection to the server was lost",
                                                                   trimmed(PQerrorMessage(connection_)))));
                }
            }
            Result next(PQgetResult(connection_));
            if (!next) break;
            // Keep the first failure, else the last result.
            if (!outcome || PQresultStatus(outcome.get()) != PGRES_FATAL_ERROR) outcome = std::move(next);
        }
        if (!outcome) return std::unexpected(dropped(connectionError("The server sent no result")));
        const auto status = PQresultStatus(outcome.get());
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return outcome;
        CloudError error = serverError(outcome.get(), what);
        if (PQstatus(connection_) != CONNECTION_OK) return std::unexpected(dropped(std::move(error)));
        if (error.code == CloudErrorCode::networkFailure) return std::unexpected(lost(std::move(error)));
        return std::unexpected(std::move(error));
    }

    void disconnect() {
        if (connection_ != nullptr) PQfinish(connection_);
        connection_ = nullptr;
        inTransaction_ = false;
        prepared_.clear();
        pending_.reset();
    }

    PostgresParameters parameters_;
    PostgresCloudStorage::Timing timing_;
    PGconn* connection_ = nullptr;
    Clock::time_point deadline_ = Clock::now();
    bool inTransaction_ = false;
    bool layoutChecked_ = false;
    std::uint64_t request_ = 0;             // counts the requests
    std::uint64_t connectedInRequest_ = 0;  // the request that opened the connection
    bool statementSent_ = false;            // by this request
    bool connectionDropped_ = false;        // by the statement sent last
    std::unordered_map<std::string, std::string> prepared_;  // statement text → its name on this connection
    std::optional<PendingPage> pending_;
};

}  // namespace

CloudResult<std::unique_ptr<CloudStorage>> PostgresCloudStorage::open(std::string_view connectionString,
                                                                      Timing timing) {
    auto parameters = postgresConnectionParameters(connectionString, timing.connectTimeout);
    if (!parameters) return std::unexpected(parameters.error());
    return std::unique_ptr<CloudStorage>(std::make_unique<Storage>(std::move(*parameters), timing));
}

}  // namespace hushtally

// The cloud database's configuration file and the libpq connection string in it, whatever the file
// holds: every content ends in a string or a refusal, in bounded time; a string that is accepted
// holds no secret, reaches a server on the network only with its certificate verified, and carries
// the settings every connection needs; a refusal never quotes the string.
#include "sync/PostgresConnectionString.h"
#include "support/FuzzTarget.h"

#include <QHostAddress>
#include <QString>

#include <cstdlib>
#include <map>

namespace hushtally::fuzz {
namespace {

bool isLocal(const std::string& host) {
    if (host.empty() || host.front() == '/' || host.front() == '@' || host == "localhost") return true;
    return QHostAddress(QString::fromStdString(host)).isLoopback();
}

// Every host of a comma-separated list is local.
bool allLocal(const std::string& hosts) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = hosts.find(',', start);
        if (!isLocal(hosts.substr(start, comma == std::string::npos ? std::string::npos : comma - start))) return false;
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

}  // namespace

void run(std::string_view input) {
    // What the string leaves out, libpq takes from the environment: none of it here.
    for (const char* name : {"PGHOST", "PGHOSTADDR", "PGSSLMODE", "PGSERVICE", "PGPASSWORD"}) ::unsetenv(name);

    const auto connectionString = connectionStringOfConfiguration(input);
    if (!connectionString) {
        require(input.size() > longestCloudConfiguration, "a configuration within the limit was refused");
        return;
    }
    require(connectionString->find('\n') == std::string::npos, "a line break in the connection string");
    require(connectionString->size() <= input.size(), "a connection string longer than its file");
    if (connectionString->empty()) return;

    const auto parameters = postgresConnectionParameters(*connectionString, std::chrono::seconds(10));
    if (!parameters) {
        require(parameters.error().code == CloudErrorCode::badContainer, "a refusal of another kind");
        const bool quotable = connectionString->size() >= 8 && connectionString->find('=') != std::string::npos;
        require(!quotable || parameters.error().description.find(*connectionString) == std::string::npos,
                "a refusal quotes the connection string");
        return;
    }
    std::map<std::string, std::string> values;
    for (const auto& [keyword, value] : *parameters) {
        require(!values.contains(keyword), "a setting given twice");
        values[keyword] = value;
    }
    require(!values.contains("password") && !values.contains("sslpassword") && !values.contains("service"),
            "a secret or a service accepted");
    const bool local = allLocal(values["host"]) && allLocal(values["hostaddr"]);
    require(local || values["sslmode"] == "verify-full", "a server on the network without verify-full");
    for (const char* keyword : {"connect_timeout", "keepalives", "application_name"}) {
        require(values.contains(keyword), "a setting every connection needs is missing");
    }
}

std::vector<std::string> seeds() {
    return {
        "# the server\nhost=db.example.org dbname=hushtally user=alice sslrootcert=/etc/ssl/certs/ca.crt\n",
        "host=/run/postgresql\r\ndbname=hushtally\n",
        "postgresql://alice@[::1]:5433/hushtally?sslmode=disable&connect_timeout=3",
        "host=/tmp,db.example.org hostaddr=,192.0.2.1 sslmode=verify-full application_name='it''s'",
        "host='unterminated",
        "host=/tmp password=hunter2",
        std::string(longestCloudConfiguration + 1, '#'),
    };
}

}  // namespace hushtally::fuzz

#include "sync/PostgresConnectionString.h"

#include <QHostAddress>
#include <QString>

#include <libpq-fe.h>

#include <cstdlib>
#include <memory>

namespace hushtally {

namespace {

CloudError refused(std::string description) {
    return CloudErrors::make(CloudErrorCode::badContainer, std::move(description));
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

// A Unix socket folder (or abstract socket), or an address of this machine.
bool isLocalHost(const std::string& host) {
    if (host.empty() || host.front() == '/' || host.front() == '@' || host == "localhost") return true;
    return QHostAddress(QString::fromStdString(host)).isLoopback();
}

bool isBlank(char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

CloudResult<std::string> connectionStringOfConfiguration(std::string_view content) {
    if (content.size() > longestCloudConfiguration) {
        return std::unexpected(refused("The cloud database configuration is too long"));
    }
    std::string connectionString;
    for (;;) {
        const std::size_t end = content.find('\n');
        const std::string_view line = trimmed(content.substr(0, end));
        if (!line.empty() && line.front() != '#') {
            if (!connectionString.empty()) connectionString += ' ';
            connectionString += line;
        }
        if (end == std::string_view::npos) return connectionString;
        content.remove_prefix(end + 1);
    }
}

CloudResult<PostgresParameters> postgresConnectionParameters(std::string_view connectionString,
                                                             std::chrono::seconds connectTimeout) {
    const std::string text(connectionString);
    char* parseError = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(text.c_str(), &parseError),
                                                                        PQconninfoFree);
    // libpq's message may quote parts of the string, which could hold a secret: it is not passed on.
    PQfreemem(parseError);
    if (!options) return std::unexpected(refused("The cloud database's connection string cannot be read"));

    PostgresParameters parameters;
    for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
        if (option->val == nullptr || option->val[0] == '\0') continue;
        const std::string keyword = option->keyword;
        if (keyword == "password" || keyword == "sslpassword") {
            return std::unexpected(refused("The cloud database's connection string holds a password; use a "
                                           "password file, peer or certificate login instead"));
        }
        if (keyword == "service") {
            return std::unexpected(refused("The cloud database's connection string names a service; give the "
                                           "server's settings in the string itself"));
        }
        parameters.emplace_back(keyword, option->val);
    }

    const auto find = [&](std::string_view keyword) -> std::string {
        for (const auto& [key, value] : parameters) {
            if (key == keyword) return value;
        }
        return {};
    };
    const auto addIfMissing = [&](const char* keyword, std::string value) {
        if (find(keyword).empty()) parameters.emplace_back(keyword, std::move(value));
    };

    // libpq falls back to the environment for what the string leaves out; judge what it will use.
    std::string hosts = find("host");
    if (hosts.empty()) hosts = environmentValue("PGHOST");
    std::string addresses = find("hostaddr");
    if (addresses.empty()) addresses = environmentValue("PGHOSTADDR");
    bool local = true;
    for (const auto& host : splitList(hosts)) local = local && isLocalHost(host);
    if (!addresses.empty()) {
        for (const auto& address : splitList(addresses)) {
            local = local && (address.empty() || QHostAddress(QString::fromStdString(address)).isLoopback());
        }
    }
    if (!local) {
        std::string mode = find("sslmode");
        if (mode.empty()) mode = environmentValue("PGSSLMODE");
        if (mode.empty()) {
            parameters.emplace_back("sslmode", "verify-full");
        } else if (mode != "verify-full") {
            return std::unexpected(refused("A cloud database server on the network needs sslmode=verify-full"));
        } else if (find("sslmode").empty()) {
            parameters.emplace_back("sslmode", "verify-full");
        }
    }

    addIfMissing("connect_timeout", std::to_string(connectTimeout.count()));
    addIfMissing("keepalives", "1");
    addIfMissing("keepalives_idle", "30");
    addIfMissing("keepalives_interval", "10");
    addIfMissing("keepalives_count", "3");
    addIfMissing("application_name", "Hushtally");
    return parameters;
}

}  // namespace hushtally

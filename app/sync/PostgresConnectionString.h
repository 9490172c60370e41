#pragma once

#include "sync/CloudDatabase.h"

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hushtally {

using PostgresParameters = std::vector<std::pair<std::string, std::string>>;

// The longest configuration file read: a connection string is a line or a few.
inline constexpr std::size_t longestCloudConfiguration = 64 * 1024;

// The connection string in the content of the configuration file: its lines, trimmed, without empty
// lines and lines beginning with "#", joined by spaces; empty when it names no server. Refused with
// `badContainer` when the content is longer than `longestCloudConfiguration`.
CloudResult<std::string> connectionStringOfConfiguration(std::string_view content);

// Checks a libpq connection string from the configuration and completes it with the settings every
// connection needs (connect timeout, keepalives, the application's name). Refused with
// `badContainer`: a string libpq cannot read, a password or key passphrase in it (secrets belong in
// libpq's password file, or use peer or certificate login), a service name (it could bring either),
// and a server reached over the network without `sslmode=verify-full` (added when no mode is given).
// Error descriptions never quote the string.
CloudResult<PostgresParameters> postgresConnectionParameters(std::string_view connectionString,
                                                             std::chrono::seconds connectTimeout);

}  // namespace hushtally

#pragma once

#include "sync/CloudDatabase.h"

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hushtally {

using PostgresParameters = std::vector<std::pair<std::string, std::string>>;

// Checks a libpq connection string from the configuration and completes it with the settings every
// connection needs (connect timeout, keepalives, the application's name). Refused with
// `badContainer`: a string libpq cannot read, a password or key passphrase in it (secrets belong in
// libpq's password file, or use peer or certificate login), a service name (it could bring either),
// and a server reached over the network without `sslmode=verify-full` (added when no mode is given).
// Error descriptions never quote the string.
CloudResult<PostgresParameters> postgresConnectionParameters(std::string_view connectionString,
                                                             std::chrono::seconds connectTimeout);

}  // namespace hushtally

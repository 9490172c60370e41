#pragma once

#include "sync/CloudStorage.h"
#include "sync/PostgresConnectionString.h"

#include <chrono>
#include <memory>

namespace hushtally {

// The cloud database on a PostgreSQL server that several machines share. The account is the role
// the connection logs in as: every row carries its owner role, and row-level security (enabled and
// forced, so the tables' owner is held to it too) shows each role only its own rows. A refused login
// is no account. Each request has a deadline: a server that does not answer in time fails the request
// with `networkFailure`, and the next request connects anew. The connection is made at the first
// request; the tables are set up by the first role that may create them.
namespace PostgresCloudStorage {

struct Timing {
    std::chrono::milliseconds requestDeadline;
    std::chrono::seconds connectTimeout;
};

// Checks the connection string (see postgresConnectionParameters); connects later.
CloudResult<std::unique_ptr<CloudStorage>> open(std::string_view connectionString, Timing timing);

}  // namespace PostgresCloudStorage

}  // namespace hushtally

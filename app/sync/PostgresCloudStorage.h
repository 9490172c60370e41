#pragma once

#include "sync/CloudStorage.h"
#include "sync/PostgresConnectionString.h"

#include <chrono>
#include <memory>

namespace hushtally {

// The cloud database on a PostgreSQL server that several machines share. The account is the role
// the connection logs in as, and its tables live in a schema of its own, named after the role and
// owned by it, which no other role may enter; a schema of that name that another role owns, or that
// holds tables of another role, is refused. The schema is made at the role's first connection (unless
// the administrator made it), with the role's rows of the shared tables of earlier versions when an
// administrator owns those. A refused login is no account. Each request has a deadline: a server that
// does not answer in time fails the request with `networkFailure`, and the next request connects anew;
// a request that finds its connection closed by the server connects anew at once and goes on.
namespace PostgresCloudStorage {

struct Timing {
    std::chrono::milliseconds requestDeadline;
    std::chrono::seconds connectTimeout;
};

// Checks the connection string (see postgresConnectionParameters); connects later.
CloudResult<std::unique_ptr<CloudStorage>> open(std::string_view connectionString, Timing timing);

}  // namespace PostgresCloudStorage

}  // namespace hushtally

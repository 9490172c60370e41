#pragma once

#include "sync/CloudDatabase.h"

#include <QFuture>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace hushtally {

inline void PrintTo(const CloudError& error, std::ostream* stream) {
    *stream << "CloudError " << error.codeValue() << " (" << error.description << ")";
}

}  // namespace hushtally

namespace hushtally::testing {

// Requests always finish (SQLite waits at most its busy timeout, a server at most the deadline).
template <class T>
T awaited(QFuture<T> future) {
    future.waitForFinished();
    return future.result();
}

// The value of a request that must succeed.
template <class T>
T succeeded(QFuture<CloudResult<T>> future) {
    auto result = awaited(std::move(future));
    if (!result) {
        ADD_FAILURE() << "request failed: " << result.error().codeValue() << " " << result.error().description;
        throw std::runtime_error("request failed");
    }
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

// The error code of a request that must fail (0 when it succeeded).
template <class T>
int failureCode(QFuture<CloudResult<T>> future) {
    auto result = awaited(std::move(future));
    return result ? 0 : result.error().codeValue();
}

}  // namespace hushtally::testing

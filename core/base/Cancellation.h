#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <stop_token>

namespace hushtally {

// Answers whether the caller has given up. Long passes ask it at fixed strides, on the thread that
// runs them, so it must be cheap enough for that and safe to call from any thread.
using CancellationPredicate = std::function<bool()>;

namespace Cancellation {

// For callers that cannot be cancelled.
inline CancellationPredicate never() {
    return [] { return false; };
}

// Cancelled once a stop has been requested through the token's source.
inline CancellationPredicate whenStopRequested(std::stop_token token) {
    return [token = std::move(token)] { return token.stop_requested(); };
}

}  // namespace Cancellation

// Thrown by an analysis that saw its cancellation predicate answer yes; nothing partial is returned.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was cancelled."; }
};

inline void throwIfCancelled(const CancellationPredicate& cancellation) {
    if (cancellation()) {
        throw CancellationError();
    }
}

// Asks only at every `stride`-th position of a pass, the first included.
inline void throwIfCancelledAt(std::size_t position, std::size_t stride, const CancellationPredicate& cancellation) {
    if (position % stride == 0) {
        throwIfCancelled(cancellation);
    }
}

}  // namespace hushtally

#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>

namespace hushtally {

// The computer's name as the user set it (hostnamed's pretty name), else its host name; none when
// the system gives neither. Asked over the system bus without blocking the caller.
QCoro::Task<std::optional<std::string>> systemComputerName();

using ComputerNameSource = std::function<QCoro::Task<std::optional<std::string>>()>;

}  // namespace hushtally

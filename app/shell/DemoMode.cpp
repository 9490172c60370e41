#include "shell/DemoMode.h"

#include <QCoreApplication>

namespace hushtally {

bool containsDemoArgument(const QStringList& arguments) {
    // The program's own name is not an argument.
    return arguments.indexOf(QStringLiteral("--demo"), 1) >= 1;
}

bool MacDemoMode::isActive() {
    static const bool active = containsDemoArgument(QCoreApplication::arguments());
    return active;
}

}  // namespace hushtally

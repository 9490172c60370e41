#pragma once

#include <QStringList>

namespace hushtally {

// Whether the program shows its built-in sample data: started with the argument "--demo" (a whole
// argument, in any position). A demo run starts no service and writes nothing for the widgets.
bool containsDemoArgument(const QStringList& arguments);

namespace MacDemoMode {
// Decided once, on first read, from the process's arguments; never changes afterwards.
bool isActive();
}  // namespace MacDemoMode

}  // namespace hushtally

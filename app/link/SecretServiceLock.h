#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace hushtally {

// Whether the Secret Service holds the item that QtKeychain keeps for this service and key in a
// locked collection, which nothing reads until the user unlocks it; false when no Secret Service
// answers. Asked over the session bus without blocking the caller and without a prompt: its search
// shows what a locked collection holds, which QtKeychain's read does not tell apart from a missing item.
QCoro::Task<bool> secretServiceKeepsLocked(QString service, QString key);

}  // namespace hushtally

#pragma once

#include <QString>

namespace hushtally::Files {

// Makes renames and new entries in the folder durable (fsync of the folder); failures are ignored.
void syncFolder(const QString& folder);

}  // namespace hushtally::Files

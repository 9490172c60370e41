#pragma once

#include "base/Date.h"

#include <QString>

namespace hushtally {

// An abbreviated date with a short time in the system's locale and time zone (not the program's
// chosen language): how the settings cards show when the last sync happened.
QString systemAbbreviatedDateTime(Date date);

}  // namespace hushtally

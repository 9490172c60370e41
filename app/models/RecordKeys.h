#pragma once

#include "records/ListeningRecord.h"

#include <string_view>

namespace hushtally {

// The record under another device key: itself when its key already is `deviceKey`, else a copy whose
// device is the key and whose device description is dropped (the description would name the old key).
ListeningRecord withDeviceKey(const ListeningRecord& record, std::string_view deviceKey);

}  // namespace hushtally

/*
 * Moves a listening record to another device key on a copy; the record passed in stays unchanged.
 */
#include "models/RecordKeys.h"

namespace hushtally {

ListeningRecord withDeviceKey(const ListeningRecord& record, std::string_view deviceKey) {
    if (record.deviceKey() == deviceKey) return record;
    ListeningRecord copy = record;
    copy.device = std::string(deviceKey);
    copy.deviceInfo = std::nullopt;
    return copy;
}

}  // namespace hushtally

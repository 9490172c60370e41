// Compiled with the project's namespace renamed (see CMakeLists.txt): `hushtally` here is the
// reference's own copy of the records and their coders, over the previous engine.
#include "json-reference/ReferenceReader.h"

#include "records/ListeningRecord.h"
#include "sync/DeviceSyncState.h"
#include "wear/WearEdit.h"

#include <vector>

namespace json_reference {
namespace {

template <class T>
Outcome decodeAs(std::string_view text) {
    const auto value = hushtally::Json::decode<T>(text);
    if (!value) {
        return {false, value.error().message, static_cast<int>(value.error().kind), value.error().codingPath};
    }
    auto written = hushtally::Json::encode(*value);
    if (!written) return {false, "decoded but not encodable: " + written.error().message, -1, written.error().codingPath};
    return {true, std::move(*written), 0, {}};
}

}  // namespace

Outcome decode(Format format, std::string_view text) {
    switch (format) {
        case Format::history: return decodeAs<std::vector<hushtally::ListeningRecord>>(text);
        case Format::wearEdits: return decodeAs<std::vector<hushtally::WearEdit>>(text);
        case Format::syncJournal: return decodeAs<hushtally::DeviceSyncState>(text);
    }
    return {};
}

}  // namespace json_reference

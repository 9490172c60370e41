// Compiled with the project's namespace renamed (see CMakeLists.txt): `hushtally` here is the
// reference's own copy of the records and their coders, over the previous engine.
#include "json-reference/ReferenceReader.h"

#include "records/ListeningRecord.h"

#include <vector>

namespace json_reference {

Outcome decodeHistory(std::string_view text) {
    const auto records = hushtally::Json::decode<std::vector<hushtally::ListeningRecord>>(text);
    if (!records) {
        return {false, records.error().message, static_cast<int>(records.error().kind), records.error().codingPath};
    }
    auto written = hushtally::Json::encode(*records);
    if (!written) return {false, "decoded but not encodable: " + written.error().message, -1, written.error().codingPath};
    return {true, std::move(*written), 0, {}};
}

}  // namespace json_reference

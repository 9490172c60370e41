// A history file: the records every figure is computed from. It arrives from the phone and from
// other machines' journals.
#include "records/DeviceCatalog.h"
#include "records/ListeningRecord.h"
#include "support/Decoded.h"
#include "support/Samples.h"

namespace hushtally::fuzz {

void run(std::string_view input) {
    const auto records = decoded<std::vector<ListeningRecord>, RoundTrip::exact>(input);
    if (!records) return;
    for (const auto& key : DeviceCatalog::keys(*records)) {
        require(DeviceCatalog::latestRecord(key, *records).has_value(), "a device key without a record");
        (void)DeviceCatalog::identity(key);
    }
}

std::vector<std::string> seeds() {
    const auto history = Samples::history();
    return {Samples::encoded(history), Samples::encoded(std::vector(history.begin(), history.begin() + 1)), "[]"};
}

}  // namespace hushtally::fuzz

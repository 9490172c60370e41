#pragma once

#include "records/ListeningRecord.h"

#include <ostream>
#include <string>
#include <vector>

namespace hushtally::fixtures {

// The seconds text of a whole-second date, as derived ids embed it ("736214400.0").
inline std::string secondsOf(Date date) {
    return std::to_string(static_cast<long long>(date.timeIntervalSinceReferenceDate)) + ".0";
}

// What a test of derived records usually checks: the id and the stretch of each record.
struct Span {
    std::string id;
    Date start;
    Date end;

    friend bool operator==(const Span&, const Span&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Span& span) {
        return out << span.id << " [" << span.start.timeIntervalSinceReferenceDate << ", "
                   << span.end.timeIntervalSinceReferenceDate << "]";
    }
};

inline std::vector<Span> spans(const std::vector<ListeningRecord>& records) {
    std::vector<Span> result;
    result.reserve(records.size());
    for (const auto& record : records) {
        result.push_back(Span{record.id, record.start, record.end});
    }
    return result;
}

}  // namespace hushtally::fixtures

#pragma once

#include "base/Calendar.h"
#include "records/ListeningRecord.h"
#include "wear/WearEdit.h"

#include <string>
#include <vector>

// Well-formed values for the seeds: small, but with every kind of member the formats and analyses
// know, so that mutations start close to every branch.
namespace hushtally::fuzz::Samples {

// The calendar every analysis target runs in: Berlin, for its daylight-saving changes.
Calendar calendar();
// A moment after every sample record: the analyses' "now".
Date now();

// Two known headphones and the unknown one, from a phone and a watch whose records overlap, across
// the spring change in Berlin; levels, sources and final wear time on some records only.
std::vector<ListeningRecord> history();
// Listening and not-listening edits, overlapping each other and the history.
std::vector<WearEdit> edits();

// The value's JSON text; a sample that cannot be encoded is a fault of the sample.
template <class T>
std::string encoded(const T& value) {
    auto text = Json::encode(value);
    if (!text) throw std::logic_error("sample not encodable: " + text.error().description());
    return std::move(*text);
}

}  // namespace hushtally::fuzz::Samples

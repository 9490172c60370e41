// A record's fields as the cloud database stores them. The bytes come from a database that other
// machines (and on a server, whoever may write there) fill: any bytes end in fields or a described
// damage, in bounded time and memory, and what decodes is written back as the same fields, in the
// one form every machine writes for them.
#include "sync/CloudFieldCoding.h"
#include "support/FuzzTarget.h"

#include <cmath>
#include <limits>

namespace hushtally::fuzz {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// NaN compares unequal to itself: such fields are compared by their encoded bits alone.
bool comparable(const CloudFields& fields) {
    for (const auto& [key, value] : fields) {
        if (const auto* number = std::get_if<double>(&value); number != nullptr && std::isnan(*number)) return false;
        if (const auto* date = std::get_if<Date>(&value); date != nullptr && std::isnan(date->timeIntervalSinceReferenceDate)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void run(std::string_view input) {
    const auto fields = CloudFieldCoding::decoded(bytesOf(input));
    if (!fields) {
        require(!fields.error().empty(), "a damage without a description");
        return;
    }
    const Bytes written = CloudFieldCoding::encoded(*fields);
    const auto again = CloudFieldCoding::decoded(written);
    require(again.has_value(), "written fields do not decode");
    require(!comparable(*fields) || *again == *fields, "written fields decode to other fields");
    require(CloudFieldCoding::encoded(*again) == written, "the same fields are written in two forms");
    require(written.size() <= input.size(), "fields written longer than they were read");
}

std::vector<std::string> seeds() {
    CloudFields every;
    every.insert_or_assign("count", std::int64_t{-42});
    every.insert_or_assign("level", 0.1);
    every.insert_or_assign("name", std::string("Desk \xe8\x80\xb3\xe6\x9c\xba\0 end", 15));
    every.insert_or_assign("modified", Date{800000000.25});
    every.insert_or_assign("payload", CloudAsset{Bytes{0x7b, 0x7d, 0x00, 0xff}});
    CloudFields extremes;
    extremes.insert_or_assign("a", std::numeric_limits<std::int64_t>::min());
    extremes.insert_or_assign("b", std::numeric_limits<double>::quiet_NaN());
    extremes.insert_or_assign("c", Date{-std::numeric_limits<double>::infinity()});
    extremes.insert_or_assign("d", std::string());
    extremes.insert_or_assign("e", CloudAsset{});
    return {textOf(CloudFieldCoding::encoded(every)), textOf(CloudFieldCoding::encoded(extremes)),
            textOf(CloudFieldCoding::encoded(CloudFields{})), std::string("\x01\xff\xff\xff\xff", 5)};
}

}  // namespace hushtally::fuzz

/*
 * Turns a record's fields into one byte string and back. The encoder writes a format byte, the
 * field count and then each key and value, where a Writer visits the value and puts a kind byte
 * before its content. The decoder walks the same layout with a Reader, which holds the position
 * and checks every read against the bytes left. Both directions must agree on the kinds, the
 * widths and the byte order, and the first read that fails ends the decoding.
 */
#include "sync/CloudFieldCoding.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace hushtally::CloudFieldCoding {

namespace {

constexpr std::uint8_t formatVersion = 1;

// These numbers are stored in the bytes, so a kind keeps its number; Writer and readValue must
// name the same one for each value type.
enum class Kind : std::uint8_t { integer = 1, real = 2, text = 3, date = 4, asset = 5 };

void appendNumber(Bytes& out, std::uint64_t value, int width) {
    // Lowest byte first, whatever the machine's own byte order: 258 in four bytes becomes 2, 1, 0,
    // 0.
    for (int shift = 0; shift < width * 8; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void appendBytes(Bytes& out, const void* data, std::size_t size) {
    appendNumber(out, size, 4);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), begin, begin + size);
}

struct Writer {
    Bytes& out;
    void operator()(std::int64_t value) const {
        out.push_back(static_cast<std::uint8_t>(Kind::integer));
        appendNumber(out, static_cast<std::uint64_t>(value), 8);
    }
    void operator()(double value) const {
        out.push_back(static_cast<std::uint8_t>(Kind::real));
        appendNumber(out, std::bit_cast<std::uint64_t>(value), 8);
    }
    void operator()(const std::string& value) const {
        out.push_back(static_cast<std::uint8_t>(Kind::text));
        appendBytes(out, value.data(), value.size());
    }
    void operator()(Date value) const {
        out.push_back(static_cast<std::uint8_t>(Kind::date));
        appendNumber(out, std::bit_cast<std::uint64_t>(value.timeIntervalSinceReferenceDate), 8);
    }
    void operator()(const CloudAsset& value) const {
        out.push_back(static_cast<std::uint8_t>(Kind::asset));
        appendBytes(out, value.bytes.data(), value.bytes.size());
    }
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool atEnd() const { return position_ == bytes_.size(); }
    std::size_t remaining() const { return bytes_.size() - position_; }

    std::optional<std::uint64_t> number(int width) {
        if (remaining() < static_cast<std::size_t>(width)) return std::nullopt;
        std::uint64_t value = 0;
        for (int index = 0; index < width; ++index) {
            value |= std::uint64_t{bytes_[position_ + static_cast<std::size_t>(index)]} << (8 * index);
        }
        position_ += static_cast<std::size_t>(width);
        return value;
    }

    template <class Sequence = std::string>
    std::optional<Sequence> text() {
        const auto size = number(4);
        // The size comes from the input, so it is compared with the bytes left before any pointer
        // is formed from it. Comparing with what remains, instead of adding to the position,
        // cannot overflow.
        if (!size || *size > remaining()) return std::nullopt;
        const auto* begin = bytes_.data() + position_;
        position_ += *size;
        return Sequence(begin, begin + *size);
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

std::optional<CloudValue> readValue(Reader& reader) {
    const auto kind = reader.number(1);
    if (!kind) return std::nullopt;
    switch (static_cast<Kind>(*kind)) {
    case Kind::integer:
        if (const auto value = reader.number(8)) return CloudValue(static_cast<std::int64_t>(*value));
        return std::nullopt;
    case Kind::real:
        if (const auto value = reader.number(8)) return CloudValue(std::bit_cast<double>(*value));
        return std::nullopt;
    case Kind::date:
        if (const auto value = reader.number(8)) return CloudValue(Date{std::bit_cast<double>(*value)});
        return std::nullopt;
    case Kind::text:
        if (auto value = reader.text()) return CloudValue(std::move(*value));
        return std::nullopt;
    case Kind::asset:
        if (auto value = reader.text<Bytes>()) return CloudValue(CloudAsset{std::move(*value)});
        return std::nullopt;
    }
    // Reached for a kind byte outside the enum, such as 0 or 6; decoded() reports it as a damaged
    // value.
    return std::nullopt;
}

}  // namespace

Bytes encoded(const Fields& fields) {
    Bytes out;
    out.push_back(formatVersion);
    appendNumber(out, fields.size(), 4);
    for (const auto& [key, value] : fields) {
        appendBytes(out, key.data(), key.size());
        std::visit(Writer{out}, value);
    }
    return out;
}

std::expected<Fields, std::string> decoded(std::span<const std::uint8_t> bytes) {
    Reader reader(bytes);
    // An empty input gives no number, which compares unequal to the version and so is refused here
    // too.
    if (reader.number(1) != formatVersion) return std::unexpected("unknown field format");
    const auto count = reader.number(4);
    if (!count) return std::unexpected("truncated field count");
    Fields fields;
    // The count comes from the stored bytes: reserve no more than those bytes can hold.
    constexpr std::size_t smallestField = 4 + 1 + 4;  // key length, kind, an empty text
    // With 100 bytes left and a claimed count of four billion this reserves 11 fields; the loop
    // then stops at the first field it cannot read.
    fields.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*count, reader.remaining() / smallestField)));
    for (std::uint64_t index = 0; index < *count; ++index) {
        auto key = reader.text();
        if (!key) return std::unexpected("truncated field key");
        auto value = readValue(reader);
        if (!value) return std::unexpected("damaged value of field " + *key);
        // A key that appears twice keeps its last value.
        fields.insert_or_assign(std::move(*key), std::move(*value));
    }
    if (!reader.atEnd()) return std::unexpected("bytes after the last field");
    return fields;
}

}  // namespace hushtally::CloudFieldCoding

/*
 * Converts a tree of values to and from the bytes of a binary property list. Encoding first
 * flattens the tree into a numbered object table, then writes the header, the objects, their
 * offsets and a trailer. Decoding runs the other way: it checks the trailer, then follows
 * references from the top object and rebuilds the tree recursively. Lengths, offsets and
 * references read from the input are checked against the data before use, and failures come back
 * as an Error. Each call uses its own Writer or Reader, so no state outlives it.
 */
#include "monitoring/BinaryPropertyList.h"

#include "base/Text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>

namespace hushtally::BinaryPropertyList {
namespace {

constexpr std::string_view header = "bplist00";
constexpr std::size_t trailerSize = 32;

// The high four bits name the kind and the low four carry a length or size exponent, so these
// values are combined with `|`. The two booleans and the date are complete bytes.
enum Marker : std::uint8_t {
    falseMarker = 0x08,
    trueMarker = 0x09,
    integerMarker = 0x10,
    realMarker = 0x20,
    dateMarker = 0x33,
    dataMarker = 0x40,
    asciiMarker = 0x50,
    utf16Marker = 0x60,
    arrayMarker = 0xA0,
    dictionaryMarker = 0xD0,
};

std::unexpected<Error> failure(Error::Kind kind, std::string message) {
    return std::unexpected(Error{kind, std::move(message)});
}

// ---- UTF-8 and UTF-16 ----

std::optional<std::u32string> codePoints(std::string_view text) {
    // Validation comes first because the loop below trusts the lead byte for the sequence length
    // and reads the following bytes without a bounds check.
    if (!Text::isValidUtf8(text)) return std::nullopt;
    std::u32string points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask strips the length bits from the lead byte, and each continuation byte then adds
        // six bits. For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives U+00E9.
        char32_t point = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (std::size_t k = 1; k < length; ++k) point = (point << 6) | (static_cast<std::uint8_t>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

void appendUtf8(std::string& out, char32_t point) {
    // The inverse of codePoints for one point. U+20AC takes the three-byte branch and becomes E2
    // 82 AC.
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// ---- Writer ----

std::size_t bytesFor(std::uint64_t value) {
    // The result is 1, 2, 4 or 8, never 3 or 5, because markers store a size as a power-of-two
    // exponent. A value of 300 needs 2.
    if (value <= 0xFF) return 1;
    if (value <= 0xFFFF) return 2;
    if (value <= 0xFFFFFFFF) return 4;
    return 8;
}

void appendBigEndian(Bytes& out, std::uint64_t value, std::size_t size) {
    // Writes the highest of the `size` bytes first; 258 in two bytes becomes 01 02. Bits above
    // `size` bytes are dropped, so callers pick a size that holds the value.
    for (std::size_t i = size; i-- > 0;) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void appendDouble(Bytes& out, double value) { appendBigEndian(out, std::bit_cast<std::uint64_t>(value), 8); }

// Works in two passes: references need a fixed width, and that width depends on the object count,
// which is known only once the whole tree is flattened. The objects_ table keeps its entries
// between the passes, so an instance serves one write.
class Writer {
public:
    std::expected<Bytes, Error> write(const Value& root) {
        flatten(root);
        // Flattening carries on after a bad text, so this check has to come before any output is
        // built.
        if (failed_) return std::unexpected(*failed_);
        // The largest reference is one less than the count, so a width that holds the count holds
        // every reference.
        refSize_ = bytesFor(objects_.size());
        Bytes out(header.begin(), header.end());
        std::vector<std::uint64_t> offsets;
        offsets.reserve(objects_.size());
        for (const Object& object : objects_) {
            // Recorded before the object is written, so the offset is that of its marker byte,
            // counted from the start of the header.
            offsets.push_back(out.size());
            writeObject(out, object);
        }
        const std::uint64_t tableOffset = out.size();
        // The table follows all objects, so its own offset exceeds each one stored in it and sets
        // a sufficient width.
        const std::size_t offsetSize = bytesFor(tableOffset);
        for (const std::uint64_t offset : offsets) appendBigEndian(out, offset, offsetSize);
        // From here on comes the 32-byte trailer: six zero bytes, two one-byte sizes, then three
        // eight-byte numbers. The reader finds these fields by their distance from the end, so
        // order and widths must match read().
        out.insert(out.end(), 6, 0);
        out.push_back(static_cast<std::uint8_t>(offsetSize));
        out.push_back(static_cast<std::uint8_t>(refSize_));
        appendBigEndian(out, objects_.size(), 8);
        // The top object is number 0, because flatten adds the root before anything else.
        appendBigEndian(out, 0, 8);
        appendBigEndian(out, tableOffset, 8);
        return out;
    }

private:
    // An object in the flat table: the value, and for containers the references of its children.
    struct Object {
        // Points into the caller's tree, which must stay alive and unchanged until write returns.
        // Null for dictionary keys, which exist only as text.
        const Value* value;
        std::u32string text;  // a text's code points (also dictionary keys)
        bool isKey = false;
        std::vector<std::size_t> references;
    };

    std::size_t addText(const std::string& text) {
        auto points = codePoints(text);
        if (!points) {
            failed_ = Error{Error::Kind::invalidText, "A text is not well-formed UTF-8."};
            // An empty text stands in so that numbering can continue; write returns the error
            // before it could be output.
            points.emplace();
        }
        objects_.push_back(Object{nullptr, std::move(*points), true, {}});
        return objects_.size() - 1;
    }

    std::size_t flatten(const Value& value) {
        // The object takes its number before its children do. For {"a": 1, "b": 2} the dictionary
        // is 0, "a" is 1, its value 2, "b" is 3 and its value 4.
        const std::size_t index = objects_.size();
        objects_.push_back(Object{&value, {}, false, {}});
        if (const auto* text = value.as<std::string>()) {
            auto points = codePoints(*text);
            if (!points) failed_ = Error{Error::Kind::invalidText, "A text is not well-formed UTF-8."};
            objects_[index].text = points.value_or(std::u32string());
        } else if (const auto* array = value.as<Array>()) {
            // Collected locally and stored by index afterwards, since the recursive calls grow
            // objects_ and may move its elements; a reference held across them would dangle.
            std::vector<std::size_t> references;
            for (const Value& element : *array) references.push_back(flatten(element));
            objects_[index].references = std::move(references);
        } else if (const auto* dictionary = value.as<Dictionary>()) {
            std::vector<std::size_t> keys;
            std::vector<std::size_t> values;
            for (const auto& [key, member] : *dictionary) {
                keys.push_back(addText(key));
                values.push_back(flatten(member));
            }
            // The format lists all key references before all value references, so the example
            // above stores 1, 3, 2, 4.
            keys.insert(keys.end(), values.begin(), values.end());
            objects_[index].references = std::move(keys);
        }
        return index;
    }

    static void appendMarker(Bytes& out, std::uint8_t marker, std::uint64_t count) {
        // A low half of 15 means that the length follows as an integer object, so only lengths up
        // to 14 fit in the marker. An ASCII text of 20 characters starts with 5F 10 14.
        if (count < 15) {
            out.push_back(static_cast<std::uint8_t>(marker | count));
            return;
        }
        out.push_back(static_cast<std::uint8_t>(marker | 0x0F));
        const std::size_t size = bytesFor(count);
        out.push_back(static_cast<std::uint8_t>(integerMarker | std::countr_zero(size)));
        appendBigEndian(out, count, size);
    }

    static void appendInteger(Bytes& out, std::int64_t value) {
        // One-, two- and four-byte integers are unsigned; negative values take eight bytes.
        const std::size_t size = value < 0 ? 8 : bytesFor(static_cast<std::uint64_t>(value));
        // The low bits hold the exponent of the size: 1, 2, 4 and 8 bytes give 0 to 3. Thus 200
        // becomes 10 C8.
        out.push_back(static_cast<std::uint8_t>(integerMarker | std::countr_zero(size)));
        appendBigEndian(out, static_cast<std::uint64_t>(value), size);
    }

    static void appendText(Bytes& out, const std::u32string& points) {
        // One point above 127 switches the whole text to two-byte units. An empty text counts as
        // ASCII.
        const bool ascii = std::all_of(points.begin(), points.end(), [](char32_t p) { return p < 0x80; });
        if (ascii) {
            appendMarker(out, asciiMarker, points.size());
            for (const char32_t p : points) out.push_back(static_cast<std::uint8_t>(p));
            return;
        }
        std::vector<std::uint16_t> units;
        for (const char32_t p : points) {
            if (p < 0x10000) {
                units.push_back(static_cast<std::uint16_t>(p));
            } else {
                // Points beyond 16 bits become a surrogate pair, ten bits in each half. For
                // U+1F600 the remainder 0xF600 splits into 0x3D and 0x200, giving D83D DE00.
                units.push_back(static_cast<std::uint16_t>(0xD800 + ((p - 0x10000) >> 10)));
                units.push_back(static_cast<std::uint16_t>(0xDC00 + ((p - 0x10000) & 0x3FF)));
            }
        }
        // The length counts 16-bit units rather than characters, so a surrogate pair adds two.
        appendMarker(out, utf16Marker, units.size());
        for (const std::uint16_t unit : units) appendBigEndian(out, unit, 2);
    }

    void writeObject(Bytes& out, const Object& object) const {
        // Keys must be handled before the next line, as their value pointer is null.
        if (object.isKey) return appendText(out, object.text);
        const auto& storage = object.value->storage;
        if (const auto* flag = std::get_if<bool>(&storage)) {
            out.push_back(*flag ? trueMarker : falseMarker);
        } else if (const auto* integer = std::get_if<std::int64_t>(&storage)) {
            appendInteger(out, *integer);
        } else if (const auto* real = std::get_if<double>(&storage)) {
            // The low bits are the size exponent: 3 stands for eight bytes.
            out.push_back(realMarker | 3);
            appendDouble(out, *real);
        } else if (const auto* date = std::get_if<Date>(&storage)) {
            out.push_back(dateMarker);
            appendDouble(out, date->timeIntervalSinceReferenceDate);
        } else if (std::holds_alternative<std::string>(storage)) {
            appendText(out, object.text);
        } else if (const auto* data = std::get_if<Bytes>(&storage)) {
            appendMarker(out, dataMarker, data->size());
            out.insert(out.end(), data->begin(), data->end());
        } else {
            const bool isArray = std::holds_alternative<Array>(storage);
            // A dictionary's list holds a key and a value reference per entry, while its marker
            // counts entries.
            const std::size_t count = isArray ? object.references.size() : object.references.size() / 2;
            appendMarker(out, isArray ? arrayMarker : dictionaryMarker, count);
            for (const std::size_t reference : object.references) appendBigEndian(out, reference, refSize_);
        }
    }

    std::vector<Object> objects_;
    std::size_t refSize_ = 1;
    std::optional<Error> failed_;
};

// ---- Reader ----

std::uint64_t readBigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
    // Does no bounds check; callers establish that `at + size` lies within the data and that
    // `size` is at most 8, the width of the result.
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = (value << 8) | bytes[at + i];
    return value;
}

// Holds a view of the input, which must outlive the reader. The members are filled from the
// trailer by read(), and the other methods rely on its checks having passed.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::expected<Value, Error> read() {
        // The length test comes first: it keeps memcmp inside the data and the subtraction below
        // from wrapping. The shortest input that passes has 40 bytes.
        if (bytes_.size() < header.size() + trailerSize ||
            std::memcmp(bytes_.data(), header.data(), header.size()) != 0) {
            return failure(Error::Kind::notBinaryPropertyList, "The data is not a binary property list.");
        }
        const std::size_t trailer = bytes_.size() - trailerSize;
        offsetSize_ = bytes_[trailer + 6];
        refSize_ = bytes_[trailer + 7];
        objectCount_ = readBigEndian(bytes_, trailer + 8, 8);
        const std::uint64_t top = readBigEndian(bytes_, trailer + 16, 8);
        tableOffset_ = readBigEndian(bytes_, trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) {
            return failure(Error::Kind::invalidTrailer, "Offset and reference sizes must lie from 1 to 8 bytes.");
        }
        // The order matters: the table offset is known to be at most `trailer` before it is
        // subtracted, and offsetSize_ is already known to be nonzero. Dividing the space instead
        // of multiplying the count keeps a huge count from overflowing.
        if (tableOffset_ < header.size() || tableOffset_ > trailer || objectCount_ == 0 ||
            objectCount_ > (trailer - tableOffset_) / offsetSize_) {
            return failure(Error::Kind::invalidTrailer, "The offset table does not fit the data.");
        }
        if (top >= objectCount_) {
            return failure(Error::Kind::referenceOutOfRange, "The top object is beyond the object count.");
        }
        // Shared objects may be reached through many references; this budget on decoded objects and
        // their payload bytes bounds the work and memory that a web of references can cause.
        budget_ = 16 * bytes_.size() + 4096;
        return object(top, 0);
    }

private:
    std::expected<std::size_t, Error> offsetOf(std::uint64_t reference) const {
        if (reference >= objectCount_) {
            return failure(Error::Kind::referenceOutOfRange, "An object reference is beyond the object count.");
        }
        // Cannot leave the table, because read() made sure that objectCount_ entries fit before
        // the trailer.
        const std::uint64_t offset = readBigEndian(bytes_, tableOffset_ + reference * offsetSize_, offsetSize_);
        // Objects lie between the header and the offset table, so an accepted offset always has at
        // least its marker byte to read.
        if (offset < header.size() || offset >= tableOffset_) {
            return failure(Error::Kind::offsetOutOfRange, "An object offset lies outside the object area.");
        }
        return static_cast<std::size_t>(offset);
    }

    // Bytes from `at` up to the offset table.
    std::size_t bytesLeft(std::size_t at) const { return at >= tableOffset_ ? 0 : tableOffset_ - at; }

    // The length in the marker's low bits, or the integer object that follows it. `at` moves past both.
    std::expected<std::uint64_t, Error> count(std::uint8_t marker, std::size_t& at) const {
        ++at;
        if ((marker & 0x0F) != 0x0F) return marker & 0x0F;
        // The exponent is limited to 3, so the length takes at most the eight bytes that
        // readBigEndian can return.
        if (bytesLeft(at) < 1 || (bytes_[at] & 0xF0) != integerMarker || (bytes_[at] & 0x0F) > 3) {
            return failure(Error::Kind::countTooLarge, "A length marker is not followed by a length.");
        }
        const std::size_t size = std::size_t{1} << (bytes_[at] & 0x0F);
        ++at;
        if (bytesLeft(at) < size) return failure(Error::Kind::countTooLarge, "A length runs past the data.");
        const std::uint64_t value = readBigEndian(bytes_, at, size);
        at += size;
        // Not yet compared with the remaining data; checkedCount and references do that before
        // using it.
        return value;
    }

    bool spend(std::uint64_t units) {
        // Compared before subtracting, as the unsigned budget would otherwise wrap to a huge
        // number.
        if (units > budget_) return false;
        budget_ -= units;
        return true;
    }
    static std::unexpected<Error> tooMany() {
        return failure(Error::Kind::tooManyObjects, "The data references too many objects.");
    }

    // A payload length checked against the bytes after it, and charged to the budget.
    std::expected<std::uint64_t, Error> checkedCount(std::uint8_t marker, std::size_t& at, std::uint64_t unitSize) {
        auto length = count(marker, at);
        if (!length) return length;
        // The division avoids an overflow: a length of 2^63 with two-byte units would multiply to
        // 0 and pass.
        if (*length > bytesLeft(at) / unitSize) {
            return failure(Error::Kind::countTooLarge, "A length is larger than the bytes after it.");
        }
        if (!spend(*length * unitSize)) return tooMany();
        return length;
    }

    std::expected<Value, Error> object(std::uint64_t reference, std::size_t depth) {
        // Also ends cycles. An array that contains itself goes one level deeper on each visit
        // until the limit stops it.
        if (depth > depthLimit) return failure(Error::Kind::tooDeep, "Objects are nested too deeply.");
        // Charged per visit, so an object reached through two references is decoded and paid for
        // twice.
        if (!spend(1)) return tooMany();
        const auto offset = offsetOf(reference);
        if (!offset) return std::unexpected(offset.error());
        std::size_t at = *offset;
        const std::uint8_t marker = bytes_[at];
        switch (marker & 0xF0) {
            case 0x00:
                if (marker == falseMarker || marker == trueMarker) return Value(marker == trueMarker);
                break;
            // Fixed-size kinds get the position after the marker. Kinds with a length get the
            // marker's own position, since count() steps over it.
            case integerMarker: return integer(marker, at + 1);
            case realMarker: return real(marker, at + 1);
            case 0x30:
                if (marker == dateMarker) {
                    if (bytesLeft(at + 1) < 8) return failure(Error::Kind::countTooLarge, "A date runs past the data.");
                    return Value(Date{std::bit_cast<double>(readBigEndian(bytes_, at + 1, 8))});
                }
                break;
            case dataMarker: {
                const auto length = checkedCount(marker, at, 1);
                if (!length) return std::unexpected(length.error());
                return Value(Bytes(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                                   bytes_.begin() + static_cast<std::ptrdiff_t>(at + *length)));
            }
            case asciiMarker:
            case utf16Marker: return text(marker, at);
            case arrayMarker: return array(marker, at, depth);
            case dictionaryMarker: return dictionary(marker, at, depth);
            default: break;
        }
        return failure(Error::Kind::unsupportedObject, "An object kind is not supported.");
    }

    std::expected<Value, Error> integer(std::uint8_t marker, std::size_t at) const {
        const std::size_t exponent = marker & 0x0F;
        if (exponent > 3) return failure(Error::Kind::unsupportedObject, "Integers wider than 8 bytes are not supported.");
        const std::size_t size = std::size_t{1} << exponent;
        if (bytesLeft(at) < size) return failure(Error::Kind::countTooLarge, "An integer runs past the data.");
        // Shorter integers fill only the low bytes and stay non-negative, while eight bytes
        // restore the sign: eight FF bytes give -1.
        return Value(static_cast<std::int64_t>(readBigEndian(bytes_, at, size)));
    }

    std::expected<Value, Error> real(std::uint8_t marker, std::size_t at) const {
        const std::size_t exponent = marker & 0x0F;
        if (exponent != 2 && exponent != 3) return failure(Error::Kind::unsupportedObject, "A real has an unknown size.");
        const std::size_t size = std::size_t{1} << exponent;
        if (bytesLeft(at) < size) return failure(Error::Kind::countTooLarge, "A real runs past the data.");
        const std::uint64_t bits = readBigEndian(bytes_, at, size);
        // Four-byte reals are accepted and widened, though the writer produces only eight-byte
        // ones.
        if (size == 4) return Value(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits))));
        return Value(std::bit_cast<double>(bits));
    }

    std::expected<std::string, Error> textAt(std::uint8_t marker, std::size_t at) {
        const bool ascii = (marker & 0xF0) == asciiMarker;
        // `at` is a copy here, and the call moves it to the first payload byte. The length it
        // returns counts bytes for ASCII and 16-bit units otherwise.
        const auto length = checkedCount(marker, at, ascii ? 1 : 2);
        if (!length) return std::unexpected(length.error());
        std::string out;
        if (ascii) {
            for (std::uint64_t i = 0; i < *length; ++i) {
                const std::uint8_t byte = bytes_[at + i];
                if (byte >= 0x80) return failure(Error::Kind::invalidText, "An ASCII text holds a byte above 127.");
                out += static_cast<char>(byte);
            }
            return out;
        }
        for (std::uint64_t i = 0; i < *length; ++i) {
            const auto unit = static_cast<char32_t>(readBigEndian(bytes_, at + 2 * i, 2));
            // A low half is valid only right after a high one, and the step at the loop's end
            // skips those, so meeting one here means that it is unpaired.
            if (unit >= 0xDC00 && unit <= 0xDFFF) return failure(Error::Kind::invalidText, "A lone low surrogate.");
            if (unit < 0xD800 || unit > 0xDBFF) {
                appendUtf8(out, unit);
                continue;
            }
            if (i + 1 >= *length) return failure(Error::Kind::invalidText, "A lone high surrogate.");
            const auto low = static_cast<char32_t>(readBigEndian(bytes_, at + 2 * (i + 1), 2));
            if (low < 0xDC00 || low > 0xDFFF) return failure(Error::Kind::invalidText, "A lone high surrogate.");
            // Joins the ten bits of each half: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is
            // U+1F600.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            // The low half has been consumed with the high one.
            ++i;
        }
        return out;
    }

    std::expected<Value, Error> text(std::uint8_t marker, std::size_t at) {
        auto read = textAt(marker, at);
        if (!read) return std::unexpected(read.error());
        return Value(std::move(*read));
    }

    std::expected<std::vector<std::uint64_t>, Error> references(std::uint8_t marker, std::size_t& at,
                                                                std::uint64_t perEntry) {
        auto length = count(marker, at);
        if (!length) return std::unexpected(length.error());
        // `perEntry` is 1 for arrays and 2 for dictionaries. The check precedes reserve, so a
        // false length cannot request memory beyond what the input could fill.
        if (*length > bytesLeft(at) / (refSize_ * perEntry)) {
            return failure(Error::Kind::countTooLarge, "A container holds more references than the bytes after it.");
        }
        // Pays for the list itself; each object is charged again when it is decoded.
        if (!spend(*length * perEntry)) return tooMany();
        std::vector<std::uint64_t> result;
        result.reserve(*length * perEntry);
        for (std::uint64_t i = 0; i < *length * perEntry; ++i) result.push_back(readBigEndian(bytes_, at + i * refSize_, refSize_));
        return result;
    }

    std::expected<Value, Error> array(std::uint8_t marker, std::size_t at, std::size_t depth) {
        const auto refs = references(marker, at, 1);
        if (!refs) return std::unexpected(refs.error());
        Array elements;
        elements.reserve(refs->size());
        for (const std::uint64_t reference : *refs) {
            auto element = object(reference, depth + 1);
            // One bad element fails the whole array, and its error is passed up unchanged.
            if (!element) return element;
            elements.push_back(std::move(*element));
        }
        return Value(std::move(elements));
    }

    std::expected<Value, Error> dictionary(std::uint8_t marker, std::size_t at, std::size_t depth) {
        const auto refs = references(marker, at, 2);
        if (!refs) return std::unexpected(refs.error());
        const std::size_t count = refs->size() / 2;
        Dictionary members;
        members.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            auto key = keyText((*refs)[i]);
            if (!key) return std::unexpected(key.error());
            // Keys fill the first half of the list and values the second, so with two entries key
            // 0 pairs with reference 2.
            auto member = object((*refs)[count + i], depth + 1);
            if (!member) return member;
            // Repeated keys are all kept, in stored order; member() then finds the first.
            members.emplace_back(std::move(*key), std::move(*member));
        }
        return Value(std::move(members));
    }

    std::expected<std::string, Error> keyText(std::uint64_t reference) {
        // Keys bypass object(), so they pay their own unit here. They need no depth, as a text has
        // no children.
        if (!spend(1)) return tooMany();
        const auto offset = offsetOf(reference);
        if (!offset) return std::unexpected(offset.error());
        const std::uint8_t marker = bytes_[*offset];
        if ((marker & 0xF0) != asciiMarker && (marker & 0xF0) != utf16Marker) {
            return failure(Error::Kind::invalidText, "A dictionary key is not a text.");
        }
        return textAt(marker, *offset);
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t offsetSize_ = 1;
    std::size_t refSize_ = 1;
    std::uint64_t objectCount_ = 0;
    std::uint64_t tableOffset_ = 0;
    std::uint64_t budget_ = 0;
};

}  // namespace

const Value* Value::member(std::string_view key) const {
    // Returns null both for a value that is not a dictionary and for an absent key. The pointer
    // refers into this value and lasts only as long as its dictionary is left unchanged.
    const auto* dictionary = as<Dictionary>();
    if (dictionary == nullptr) return nullptr;
    for (const auto& [name, value] : *dictionary) {
        if (name == key) return &value;
    }
    return nullptr;
}

std::expected<Bytes, Error> encode(const Value& root) { return Writer().write(root); }

std::expected<Value, Error> decode(std::span<const std::uint8_t> bytes) { return Reader(bytes).read(); }

}  // namespace hushtally::BinaryPropertyList

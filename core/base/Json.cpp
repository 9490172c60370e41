/*
 * Parses JSON text with simdjson, walks the result as Elements over the parser's tape, decodes
 * them into C++ values, and appends values to a string as JSON text. Whole texts go through
 * Document, while ArrayBatches cuts a top-level array into pieces and parses one piece per step;
 * both use parseInto, which tries a second time after widening integers the parser refuses.
 * Parsing hands back a JsonError, whereas coding faults are thrown as CodingFailure with the path
 * of the value. Elements borrow the tape and string buffer of the document they came from, so that
 * document has to outlive them and must not be parsed into again meanwhile.
 */
#include "base/Json.h"

#include <nlohmann/detail/conversions/to_chars.hpp>
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace hushtally::Json {
namespace {

std::string_view kindName(JsonError::Kind kind) {
    switch (kind) {
        case JsonError::Kind::invalidJson: return "invalidJson";
        case JsonError::Kind::keyNotFound: return "keyNotFound";
        case JsonError::Kind::valueNotFound: return "valueNotFound";
        case JsonError::Kind::typeMismatch: return "typeMismatch";
        case JsonError::Kind::dataCorrupted: return "dataCorrupted";
        case JsonError::Kind::invalidValue: return "invalidValue";
    }
    // Reached for a kind without a case above; leaving out a default lets compilers that check
    // switches warn when an enumerator is added.
    return "unknown";
}

JsonError invalidJson(std::string_view reason) {
    // The path stays empty because the text failed before there was a value to point at.
    return JsonError{JsonError::Kind::invalidJson, "", "The given data was not valid JSON. " + std::string(reason)};
}

JsonError invalidJson(simdjson::error_code code) { return invalidJson(simdjson::error_message(code)); }

JsonError notAnArray() {
    return JsonError{JsonError::Kind::typeMismatch, "", "Expected an array but found another value instead."};
}

// A JSON number that must be a whole number of type Integer: integers in range, and numbers written
// with a fraction only when they are exactly whole (3.0), never truncated (3.7 fails).
template <class Integer>
Integer wholeNumber(const Reader& reader, std::string_view typeName) {
    const Element& value = reader.value();
    // The code after each call relies on fail not returning: the casts below would otherwise run
    // on a number that does not fit.
    const auto mismatch = [&] {
        reader.fail(JsonError::Kind::typeMismatch,
                    "Expected to decode " + std::string(typeName) + " but the number does not fit it.");
    };
    if (value.isUInt64()) {
        const auto number = value.uint64Value();
        // max() is never negative, so turning it into an unsigned 64-bit number is exact; for int
        // the limit is 2147483647.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<Integer>::max())) {
            mismatch();
        }
        return static_cast<Integer>(number);
    }
    if (value.isInt64()) {
        const auto number = value.int64Value();
        // For an unsigned target the sign is the whole test, which is enough for the 64-bit one
        // used here: an int64 that is not negative always fits it.
        if constexpr (std::is_unsigned_v<Integer>) {
            if (number < 0) {
                mismatch();
            }
        } else {
            if (number < static_cast<std::int64_t>(std::numeric_limits<Integer>::min()) ||
                number > static_cast<std::int64_t>(std::numeric_limits<Integer>::max())) {
                mismatch();
            }
        }
        return static_cast<Integer>(number);
    }
    if (value.isDouble()) {
        const double number = value.doubleValue();
        // The bounds are powers of two, exact as doubles; the upper one is excluded.
        const double lower = static_cast<double>(std::numeric_limits<Integer>::min());
        // digits leaves out the sign bit, so int gives 2^31 = 2147483648 and int64 gives 2^63. The
        // largest 64-bit integers have no exact double and round up to this power, which is why
        // the test is "below the power" and not "at most max()".
        const double upperExclusive = std::ldexp(1.0, std::numeric_limits<Integer>::digits);
        if (!std::isfinite(number) || std::trunc(number) != number || number < lower || number >= upperExclusive) {
            mismatch();
        }
        // The range had to be checked first: converting a double outside the target's range is
        // undefined behaviour.
        return static_cast<Integer>(number);
    }
    reader.typeMismatch("a number");
}

// The four characters JSON allows between tokens; std::isspace would also take form feeds and
// vertical tabs.
bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Gives text.size() when nothing but white space is left, so callers compare with the size before
// they index.
std::size_t skipWhiteSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && isWhiteSpace(text[at])) {
        ++at;
    }
    return at;
}

// The position after the string whose opening quote is just before `at`, or npos when the text
// ends inside it. A quote is escaped when an odd run of backslashes precedes it.
std::size_t skipString(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        const void* found = std::memchr(text.data() + at, '"', text.size() - at);
        if (found == nullptr) {
            return std::string_view::npos;
        }
        const auto quote = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        std::size_t backslashes = 0;
        // Counting stops at `at`, the start of the part not yet searched. In a\"b" the first quote
        // has one backslash before it and is skipped, the second has none and ends the string; in
        // a\\" the two backslashes escape each other, so the quote ends it.
        while (backslashes < quote - at && text[quote - 1 - backslashes] == '\\') {
            ++backslashes;
        }
        if (backslashes % 2 == 0) {
            return quote + 1;
        }
        at = quote + 1;
    }
    return std::string_view::npos;
}

bool isNumberCharacter(char c) {
    // Wider than the number grammar on purpose of taking a run such as 1-2 as one token; the
    // parser judges it afterwards.
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Integers beyond 64 bits are read as doubles (the nearest one), as numbers with a fraction are;
// the parser refuses them, so such integers get a ".0" before a second attempt. Returns whether
// anything changed.
bool widenLargeIntegers(std::string& text) {
    std::string widened;
    std::size_t copied = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        // Digits inside strings must stay as they are, so strings are stepped over whole. In one
        // that never closes the scan stops, and the parser reports the fault.
        if (c == '"') {
            at = skipString(text, at + 1);
            if (at == std::string::npos) {
                break;
            }
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && isNumberCharacter(text[end])) {
            ++end;
        }
        const std::string_view token(text.data() + at, end - at);
        const bool negative = token.front() == '-';
        const std::string_view digits = token.substr(negative ? 1 : 0);
        const bool integer = !digits.empty() && std::ranges::all_of(digits, [](char d) { return d >= '0' && d <= '9'; });
        // Up to 18 digits any integer fits. With 19, a positive one still fits uint64, but a
        // negative one may not: -9223372036854775808 fits, which is what the + 1 below allows, and
        // -9223372036854775809 does not. Tokens with a fraction or exponent are doubles already.
        if (integer && digits.size() >= 19) {
            std::uint64_t magnitude = 0;
            const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
            const bool fits = parsed.ec == std::errc{} &&
                              (!negative || magnitude <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1);
            if (!fits) {
                // `copied` marks how much of the original has been carried over, so untouched text
                // moves in one piece with the number: [1,18446744073709551616] becomes
                // [1,18446744073709551616.0].
                widened.append(text, copied, end - copied);
                widened += ".0";
                copied = end;
            }
        }
        at = end;
    }
    // Zero can stand for "no change" because a widened number ends at position 19 or later.
    if (copied == 0) {
        return false;
    }
    widened.append(text, copied, std::string::npos);
    text = std::move(widened);
    return true;
}

// simdjson reads in blocks that may run past the end of the text, so each buffer it parses needs
// this many spare bytes.
constexpr std::size_t padding = simdjson::SIMDJSON_PADDING;

// Parses `text` (which has `padding` readable bytes after its end) into `document`.
simdjson::error_code parseInto(simdjson::dom::parser& parser, simdjson::dom::document& document, std::string& text,
                               std::size_t length) {
    // The last argument tells the parser not to make a padded copy of its own, which is why the
    // caller must supply the padding.
    auto parsed = parser.parse_into_document(document, text.data(), length, false);
    if (parsed.error() != simdjson::NUMBER_ERROR) {
        return parsed.error();
    }
    // The padding goes first, or its spaces would be copied into the widened text as content.
    text.resize(length);
    if (!widenLargeIntegers(text)) {
        // The number was refused for another reason, for instance 1e999, so the first error
        // stands.
        return parsed.error();
    }
    const std::size_t widenedLength = text.size();
    text.resize(widenedLength + padding, ' ');
    return parser.parse_into_document(document, text.data(), widenedLength, false).error();
}

// Borrows the document's buffers: the Element is good until the document is parsed into again or
// destroyed.
Element rootOf(const simdjson::dom::document& document) {
    // The tape opens with a root word; the value follows it.
    return Element(document.tape.get(), document.string_buf.get(), 1);
}

// The capacity given is just a start, as the parser allocates more when a longer text arrives.
simdjson::dom::parser makeParser() {
    simdjson::dom::parser parser;
    // A failed allocation shows again as the parse's own error.
    [[maybe_unused]] const auto allocated = parser.allocate(simdjson::SIMDJSON_PADDING, maxDepth);
    return parser;
}

}  // namespace

// Reads like "typeMismatch at [3].start: Expected a number but found null instead."; the " at"
// part is left out for an empty path.
std::string JsonError::description() const {
    std::string text(kindName(kind));
    if (!codingPath.empty()) {
        text += " at " + codingPath;
    }
    text += ": " + message;
    return text;
}

// Each step knows its parent alone, so the steps are gathered from the innermost outwards and
// written in reverse. Index 3 and then key start give "[3].start": a dot goes before a key unless
// the key comes first. Keys are written as they are, dots included.
std::string CodingPath::text() const {
    std::vector<const CodingPath*> steps;
    for (const CodingPath* step = this; step != nullptr && step->kind_ != Kind::root; step = step->parent_) {
        steps.push_back(step);
    }
    std::string result;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        const CodingPath& step = **it;
        if (step.kind_ == Kind::index) {
            result += "[" + std::to_string(step.index_) + "]";
        } else {
            if (!result.empty()) {
                result += ".";
            }
            result += step.key_;
        }
    }
    return result;
}

void CodingPath::failWithoutOutput() {
    // Points to a mistake in the calling code and not in the data, so it is a logic_error without
    // a JsonError.
    throw std::logic_error("JSON: writing through a coding path that belongs to no encoding run");
}

void fail(JsonError::Kind kind, const CodingPath& path, std::string message) {
    // The path becomes text before the throw, since the steps it links to may be gone once the
    // stack unwinds.
    throw CodingFailure(JsonError{kind, path.text(), std::move(message)});
}

std::string_view Element::typeName() const {
    // The letters are simdjson's tape tags. Signed integers, unsigned integers and doubles share
    // one name because JSON itself knows one kind of number; the default covers marks that are no
    // value, such as a closing bracket.
    switch (type()) {
        case 'n': return "null";
        case 't':
        case 'f': return "a boolean";
        case '"': return "a string";
        case '[': return "an array";
        case '{': return "an object";
        case 'l':
        case 'u':
        case 'd': return "a number";
        default: return "an unsupported value";
    }
}

// Flattens this value and all it holds into bytes: a tag for each tape word, then the content of
// strings and numbers. What a container's word holds besides its tag is left out, since it depends
// on where the value sits in its document, so equal content gives equal bytes wherever it stands.
// Member order and number type do count: 1 and 1.0 differ.
void Element::appendContent(std::string& out) const {
    const std::size_t end = afterValue();
    for (std::size_t at = index_; at < end;) {
        const Element word = this->at(at);
        const char type = word.type();
        out += type;
        if (type == '"') {
            const std::string_view text = word.stringValue();
            // The length keeps neighbours apart; without it "ab","c" and "a","bc" would differ
            // only by where a tag byte falls.
            const auto length = static_cast<std::uint32_t>(text.size());
            out.append(reinterpret_cast<const char*>(&length), sizeof length);
            out.append(text);
            ++at;
        } else if (type == 'l' || type == 'u' || type == 'd') {
            // A number takes two tape words, the tag and then its 64 bits, which are copied in the
            // machine's byte order; the position moves on by two so that the bits are not read as
            // a tag.
            out.append(reinterpret_cast<const char*>(&tape_[at + 1]), sizeof(std::uint64_t));
            at += 2;
        } else {
            ++at;
        }
    }
}

// Document

struct Document::Parsed {
    // Held through a pointer, so moving a Document leaves the parsed data where it is and its
    // Elements stay valid.
    simdjson::dom::document document;
};

Document::Document(std::unique_ptr<Parsed> parsed) : parsed_(std::move(parsed)) {}
// Defaulted here and not in the class, because the unique_ptr needs the complete Parsed type to
// destroy it.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

std::expected<Document, JsonError> Document::parse(std::string_view text) {
    std::string padded;
    // Room for the padding is reserved up front, so that parseOwned can append it without a second
    // allocation.
    padded.reserve(text.size() + padding);
    padded.append(text);
    return parseOwned(std::move(padded));
}

std::expected<Document, JsonError> Document::parseOwned(std::string text) {
    std::string padded = std::move(text);
    const std::size_t length = padded.size();
    // The padding is added behind the text, and the parser is told the length without it.
    padded.resize(length + padding, ' ');
    auto parser = makeParser();
    auto parsed = std::make_unique<Parsed>();
    if (const auto error = parseInto(parser, parsed->document, padded, length)) {
        return std::unexpected(invalidJson(error));
    }
    // The text buffer ends with this call; the document keeps its own tape and string buffer,
    // which are what Elements read.
    return Document(std::move(parsed));
}

// Needs a document that has not been moved from, since parsed_ is null after a move.
Element Document::root() const { return rootOf(parsed_->document); }

std::expected<Document, JsonError> parse(std::string_view text) { return Document::parse(text); }

// DecodeContext

std::size_t DecodeContext::textSlot(std::string_view text) {
    // front() and back() need at least one character, so the empty text has a fixed slot.
    if (text.empty()) {
        return 0;
    }
    const auto first = static_cast<unsigned char>(text.front());
    const auto last = static_cast<unsigned char>(text.back());
    // Multiplied so that texts differing only in length or in their last character (versions,
    // numbered names) land apart.
    const std::size_t mixed = (text.size() * 0x9E3779B97F4A7C15ull) ^ (first * 0xC2B2AE3D27D4EB4Full) ^
                              (last * 0x165667B19E3779F9ull);
    // The low bits of a product depend on just the low bits of its factors, so the slot comes from
    // the upper half. Texts with the same length, first and last character share a slot, which
    // costs a lookup but never gives a wrong text.
    return (mixed >> 32) % textSlots;
}

// Equal texts within one context come back as one shared text. A small table with one entry per
// slot answers repeats first and the full set comes second; a new text goes into both. Characters
// are copied when a text is made, so the result does not depend on the parsed document.
SharedText DecodeContext::sharedText(std::string_view text) {
    SharedText& recent = recentTexts_[textSlot(text)];
    // The slot may be empty or hold another text that maps to it, so the content is compared as
    // well.
    if (recent && *recent == text) {
        return recent;
    }
    if (const auto found = texts_.find(text); found != texts_.end()) {
        recent = *found;
        return recent;
    }
    SharedText made{std::string(text)};
    texts_.insert(made);
    recent = made;
    return made;
}

// Reader

void Reader::typeMismatch(std::string_view expected) const {
    fail(JsonError::Kind::typeMismatch,
         "Expected " + std::string(expected) + " but found " + std::string(value_.typeName()) + " instead.");
}

// Returns normally only for an object, so code after it may step through keys and values in pairs.
void Reader::expectObject() const {
    if (!value_.isObject()) {
        typeMismatch("an object");
    }
}

void Reader::expectArray() const {
    if (!value_.isArray()) {
        typeMismatch("an array");
    }
}

// Fills three parallel arrays in text order. On the tape a key is followed by its value, and
// next() on the value steps over all that is nested in it. Key pointers refer to the document's
// string buffer and are not copies.
void Reader::Members::index(const Element& object) {
    for (Element key = object.firstChild(); !key.isEndOf(object);) {
        if (count_ == capacity_) {
            grow();
        }
        const std::string_view text = key.stringValue();
        keys_[count_] = text.data();
        keyLengths_[count_] = static_cast<std::uint32_t>(text.size());
        const Element value = key.next();
        values_[count_] = value;
        // Asked before count_ grows, so the new key is measured against earlier ones alone. One
        // yes settles it for the object and ends the asking; a needless yes would only cost speed,
        // because searching from the end finds a unique key too.
        if (distinct_ && mayRepeatEarlierKey(count_)) {
            distinct_ = false;
        }
        ++count_;
        key = value.next();
    }
}

// Doubles the room, which requires a starting capacity above zero. The old entries are copied
// before the heap owners are replaced, because after a first growth keys_, keyLengths_ and values_
// point into those very owners.
void Reader::Members::grow() {
    const std::size_t capacity = capacity_ * 2;
    auto keys = std::make_unique<const char*[]>(capacity);
    auto lengths = std::make_unique<std::uint32_t[]>(capacity);
    auto values = std::make_unique<Element[]>(capacity);
    std::copy_n(keys_, count_, keys.get());
    std::copy_n(keyLengths_, count_, lengths.get());
    std::copy_n(values_, count_, values.get());
    heapKeys_ = std::move(keys);
    heapKeyLengths_ = std::move(lengths);
    heapValues_ = std::move(values);
    keys_ = heapKeys_.get();
    keyLengths_ = heapKeyLengths_.get();
    values_ = heapValues_.get();
    capacity_ = capacity;
}

// Looks at each entry before i, so asking for every member of an object with n keys takes about
// n²/2 comparisons.
bool Reader::Members::repeatsEarlierKey(std::size_t i) const {
    const std::string_view text = key(i);
    for (std::size_t earlier = 0; earlier < i; ++earlier) {
        if (keyIs(earlier, text)) {
            return true;
        }
    }
    return false;
}

const Element* Reader::Members::find(std::string_view key) const {
    if (distinct_) {
        // expected_ is the position after the last hit. A caller that asks for keys in the order
        // the text has them gets each with one comparison: after a hit at 2, entry 3 is tried
        // first.
        if (expected_ < count_ && keyIs(expected_, key)) {
            return &values_[expected_++];
        }
        // Out of order, the search starts over from the front. A miss leaves expected_ alone, so
        // asking for an absent key does not lose the place.
        for (std::size_t i = 0; i < count_; ++i) {
            if (keyIs(i, key)) {
                expected_ = i + 1;
                return &values_[i];
            }
        }
        return nullptr;
    }
    // From the end: a repeated key counts with its last value.
    for (std::size_t i = count_; i-- > 0;) {
        if (keyIs(i, key)) {
            return &values_[i];
        }
    }
    return nullptr;
}

// Pairs the first and the last position of each key, in order of first appearance.
// {"a":1,"b":2,"a":3} gives (0,2) and (1,1): "a" keeps its early place, and the second number
// leads to its last value, in line with find.
std::vector<std::pair<std::size_t, std::size_t>> Reader::Members::distinctKeys() const {
    std::vector<std::pair<std::size_t, std::size_t>> keys;
    keys.reserve(count_);
    std::unordered_map<std::string_view, std::size_t> slotOfKey;
    slotOfKey.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) {
        const auto [slot, added] = slotOfKey.try_emplace(key(i), keys.size());
        if (added) {
            keys.emplace_back(i, i);
        } else {
            keys[slot->second].second = i;
        }
    }
    return keys;
}

const Reader::Members& Reader::indexedMembers() const {
    expectObject();
    // Built at the first lookup and kept, so later lookups in the same Reader do not walk the
    // object again. This changes state behind a const method, so a Reader must not be shared
    // between threads.
    if (!members_) {
        members_.emplace().index(value_);
    }
    return *members_;
}

// Null when the key is absent; a value that is no object fails as a type mismatch.
const Element* Reader::find(std::string_view key) const { return indexedMembers().find(key); }

// Steps from sibling to sibling, so a nested array or object counts as one element; an empty array
// gives 0.
std::size_t Reader::elementCount() const {
    expectArray();
    std::size_t count = 0;
    for (Element element = value_.firstChild(); !element.isEndOf(value_); element = element.next()) {
        ++count;
    }
    return count;
}

// For objects that name one of several cases by their key. Exactly one listed name must be
// present: none or two fail, while keys outside the list are not looked at. The name returned is
// the caller's own view, not text from the document.
std::pair<std::string_view, const Element*> Reader::singleMember(std::initializer_list<std::string_view> caseNames) const {
    std::pair<std::string_view, const Element*> found{{}, nullptr};
    std::size_t caseCount = 0;
    for (const auto name : caseNames) {
        if (const Element* member = find(name)) {
            found = {name, member};
            ++caseCount;
        }
    }
    if (caseCount != 1) {
        fail(JsonError::Kind::typeMismatch, "Invalid number of keys found, expected one.");
    }
    return found;
}

// Primitive coders

bool Coder<bool>::decode(const Reader& reader) {
    // Numbers are not taken as truth values: 0 and 1 fail here.
    if (!reader.value().isBool()) {
        reader.typeMismatch("a boolean");
    }
    return reader.value().boolValue();
}

Value Coder<double>::encode(double value, const CodingPath& path) {
    // JSON has no notation for NaN or the infinities. The message says "inf" for both signs of
    // infinity.
    if (!std::isfinite(value)) {
        fail(JsonError::Kind::invalidValue, path, "Unable to encode a non-finite number (" +
                                                      std::string(std::isnan(value) ? "nan" : "inf") +
                                                      ") directly in JSON.");
    }
    return value;
}

double Coder<double>::decode(const Reader& reader) {
    if (!reader.value().isNumber()) {
        reader.typeMismatch("a number");
    }
    return reader.value().numberValue();
}

std::int64_t Coder<std::int64_t>::decode(const Reader& reader) { return wholeNumber<std::int64_t>(reader, "Int64"); }

std::uint64_t Coder<std::uint64_t>::decode(const Reader& reader) {
    return wholeNumber<std::uint64_t>(reader, "UInt64");
}

int Coder<int>::decode(const Reader& reader) { return wholeNumber<int>(reader, "Int"); }

std::string Coder<std::string>::decode(const Reader& reader) {
    if (!reader.value().isString()) {
        reader.typeMismatch("a string");
    }
    return std::string(reader.value().stringValue());
}

UUID Coder<UUID>::decode(const Reader& reader) {
    if (!reader.value().isString()) {
        reader.typeMismatch("a string");
    }
    const auto uuid = UUID::parse(reader.value().stringValue());
    // A string that is no UUID counts as corrupted data, apart from the type mismatch for a value
    // that is no string; Bytes below makes the same distinction.
    if (!uuid) {
        reader.fail(JsonError::Kind::dataCorrupted, "Attempted to decode UUID from invalid UUID string.");
    }
    return *uuid;
}

Bytes Coder<Bytes>::decode(const Reader& reader) {
    if (!reader.value().isString()) {
        reader.typeMismatch("a string");
    }
    auto bytes = Base64::decoded(reader.value().stringValue());
    if (!bytes) {
        reader.fail(JsonError::Kind::dataCorrupted, "Encountered Data is not valid Base64.");
    }
    return std::move(*bytes);
}

Value Coder<DateInterval>::encode(const DateInterval& value, const CodingPath& path) {
    return ObjectWriter(path).field("start", value.start).field("duration", value.duration).take();
}

DateInterval Coder<DateInterval>::decode(const Reader& reader) {
    // Braces evaluate from left to right, so a fault in start is reported before duration is read.
    return DateInterval{reader.required<Date>("start"), reader.required<double>("duration")};
}

// Writing text

namespace Text {
namespace {

// Whether a byte can be copied into a JSON string as it stands (printable ASCII but '"' and '\').
constexpr std::array<bool, 256> plainBytes = [] {
    std::array<bool, 256> plain{};
    // DEL (0x7F) is plain too, since JSON asks for escapes just below 0x20 and for the quote and
    // backslash. Bytes from 0x80 stay false, which sends text beyond ASCII through the UTF-8
    // check.
    for (int byte = 0x20; byte < 0x80; ++byte) {
        plain[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
    }
    return plain;
}();

void appendEscapedAscii(std::string& out, char c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\b': out += "\\b"; return;
        case '\t': out += "\\t"; return;
        case '\n': out += "\\n"; return;
        case '\f': out += "\\f"; return;
        case '\r': out += "\\r"; return;
        default: break;
    }
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\u00";
    out += hex[(static_cast<unsigned char>(c) >> 4) & 0x0F];
    out += hex[static_cast<unsigned char>(c) & 0x0F];
}

// Byte classes and states of a UTF-8 decoder (Björn Höhrmann's table): state 0 accepts, 1 rejects.
constexpr std::array<std::uint8_t, 400> utf8Table = {{
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 00..1F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 20..3F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 40..5F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 60..7F
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, // 80..9F
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, // A0..BF
    8, 8, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // C0..DF
    0xA, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x4, 0x3, 0x3, // E0..EF
    0xB, 0x6, 0x6, 0x6, 0x5, 0x8, 0x8, 0x8, 0x8, 0x8, 0x8, 0x8, 0x8, 0x8, 0x8, 0x8, // F0..FF
    0x0, 0x1, 0x2, 0x3, 0x5, 0x8, 0x7, 0x1, 0x1, 0x1, 0x4, 0x6, 0x1, 0x1, 0x1, 0x1, // s0..s0
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, // s1..s2
    1, 2, 1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, // s3..s4
    1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 3, 1, 1, 1, 1, 1, 1, // s5..s6
    1, 3, 1, 1, 1, 1, 1, 3, 1, 3, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 // s7..s8
}};

constexpr std::uint8_t utf8Accept = 0;
constexpr std::uint8_t utf8Reject = 1;
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// Text that is not valid UTF-8: each invalid sequence becomes one replacement character, and a byte
// that broke a sequence is read again as the start of the next, as the files written so far have it.
void appendRepairing(std::string& out, std::string_view text) {
    std::uint8_t state = utf8Accept;
    // Bytes of an unfinished character are appended at once, before it is known whether they hold.
    // acceptedLength is the length of the output up to the last finished character, the point to
    // cut back to.
    std::size_t acceptedLength = out.size();
    std::size_t pendingBytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        // The first 256 entries give the class of a byte; behind them each state has a row of 16
        // entries, one per class, holding the next state.
        state = utf8Table[256u + state * 16u + utf8Table[byte]];
        if (state == utf8Accept) {
            if (plainBytes[byte] || byte >= 0x80) {
                out += static_cast<char>(byte);
            } else {
                appendEscapedAscii(out, static_cast<char>(byte));
            }
            acceptedLength = out.size();
            pendingBytes = 0;
        } else if (state == utf8Reject) {
            // The byte that broke an open sequence is read again, as it may begin a character of
            // its own: E2 82 41 gives one replacement character and then "A". With nothing pending
            // the byte itself is bad and is used up; reading it again would never end.
            if (pendingBytes > 0) {
                --i;
            }
            out.resize(acceptedLength);
            out += replacementCharacter;
            acceptedLength = out.size();
            pendingBytes = 0;
            state = utf8Accept;
        } else {
            out += static_cast<char>(byte);
            ++pendingBytes;
        }
    }
    // The text stopped in the middle of a character, so the bytes already appended for it give way
    // to one replacement character.
    if (state != utf8Accept) {
        out.resize(acceptedLength);
        out += replacementCharacter;
    }
}

}  // namespace

// The length of the longest prefix of `text` made of plain bytes; eight bytes at a time while no
// byte in them needs a look.
std::size_t plainPrefix(std::string_view text) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    // Not zero exactly when some byte of the word is zero. A borrow can also mark a byte above the
    // zero one, so the result tells whether there is one but not where.
    const auto hasZeroByte = [](std::uint64_t word) { return (word - ones) & ~word & highs; };
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        // Copied with memcpy because the text need not start at an aligned address.
        std::memcpy(&word, text.data() + at, sizeof word);
        // The same idea for bytes below 0x20: subtracting 0x20 sets the top bit where it was
        // clear. The quote and the backslash are found by XOR, which turns a matching byte into
        // zero.
        const std::uint64_t control = (word - 0x20 * ones) & ~word & highs;
        if ((word & highs) != 0 || control != 0 || hasZeroByte(word ^ ('"' * ones)) != 0 ||
            hasZeroByte(word ^ ('\\' * ones)) != 0) {
            break;
        }
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // Finds the exact byte in the word that stopped the loop above, and covers a tail of fewer
    // than eight bytes. For abcdefgh" the first step takes eight bytes and this loop stops at the
    // quote, so the result is 8.
    while (at < text.size() && plainBytes[bytes[at]]) {
        ++at;
    }
    return at;
}

// Short texts are put together on the stack and appended in one step.
constexpr std::size_t composedLimit = 128;

void appendString(std::string& out, std::string_view text) {
    const std::size_t plain = plainPrefix(text);
    // The two extra characters are the quotes, so texts of up to 126 bytes are composed on the
    // stack.
    if (plain == text.size() && text.size() + 2 <= composedLimit) {
        std::array<char, composedLimit> composed;
        composed[0] = '"';
        std::memcpy(composed.data() + 1, text.data(), text.size());
        composed[text.size() + 1] = '"';
        out.append(composed.data(), text.size() + 2);
        return;
    }
    out += '"';
    if (plain == text.size()) {
        out.append(text);
        out += '"';
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // The whole text is checked once; after that, bytes from 0x80 can be copied one by one without
    // being decoded.
    if (simdjson::validate_utf8(text.data(), text.size())) {
        out.append(text.data(), plain);
        for (std::size_t i = plain; i < text.size(); ++i) {
            if (plainBytes[bytes[i]] || bytes[i] >= 0x80) {
                out += text[i];
            } else {
                appendEscapedAscii(out, text[i]);
            }
        }
    } else {
        // Starts again from the first byte of the text, so the plain prefix must not have been
        // appended before it.
        appendRepairing(out, text);
    }
    out += '"';
}

void appendNumber(std::string& out, double value, const CodingPath& path) {
    if (!std::isfinite(value)) {
        // Called for its exception alone, so the message is the same as for encoding; to_chars
        // needs a finite number.
        Coder<double>::encode(value, path);
    }
    std::array<char, 64> buffer;
    // Writes a short form that reads back as the same double and keeps whole values recognisable
    // as doubles: 1 becomes 1.0.
    char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

void appendInteger(std::string& out, std::int64_t value) {
    // The longest value, -9223372036854775808, has 20 characters, so the conversion cannot run out
    // of room; the largest uint64 also has 20.
    std::array<char, 24> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
}

void appendUnsigned(std::string& out, std::uint64_t value) {
    std::array<char, 24> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
}

void appendUUID(std::string& out, const UUID& value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    // 32 hex digits, 4 hyphens and 2 quotes make 38. Hyphens before bytes 4, 6, 8 and 10 give
    // groups of 8, 4, 4, 4 and 12 digits.
    std::array<char, 38> text;
    std::size_t at = 0;
    text[at++] = '"';
    const auto& bytes = value.bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text[at++] = '-';
        }
        text[at++] = hex[bytes[i] >> 4];
        text[at++] = hex[bytes[i] & 0x0F];
    }
    text[at++] = '"';
    out.append(text.data(), at);
}

void appendValue(std::string& out, const Value& value, const CodingPath& path) {
    switch (value.kind()) {
        // No kind here stands for an object or array, and a written value adds nothing to the
        // output. The path matters just for numbers that are not finite.
        case Value::Kind::written: return;
        case Value::Kind::null: out += "null"; return;
        case Value::Kind::boolean: out += value.boolean() ? "true" : "false"; return;
        case Value::Kind::integer: appendInteger(out, value.integer()); return;
        case Value::Kind::unsignedInteger: appendUnsigned(out, value.unsignedInteger()); return;
        case Value::Kind::number: appendNumber(out, value.number(), path); return;
        case Value::Kind::text: appendString(out, value.text()); return;
    }
}

void appendKey(std::string& out, std::string_view key, bool first) {
    const std::size_t comma = first ? 0 : 1;
    if (key.size() + comma + 3 <= composedLimit && plainPrefix(key) == key.size()) {
        std::array<char, composedLimit> composed;
        // For a first key the next line overwrites this comma, as `comma` is then 0. The key id
        // gives "id": with 5 characters when first and ,"id": with 6 otherwise.
        composed[0] = ',';
        composed[comma] = '"';
        std::memcpy(composed.data() + comma + 1, key.data(), key.size());
        composed[comma + key.size() + 1] = '"';
        composed[comma + key.size() + 2] = ':';
        out.append(composed.data(), comma + key.size() + 3);
        return;
    }
    if (!first) {
        out += ',';
    }
    // Long keys and those that need escapes or UTF-8 repair take the general way.
    appendString(out, key);
    out += ':';
}

}  // namespace Text

// Top-level arrays

namespace detail {

// Estimates the final size from the elements written so far: 100 of 1000 elements in 5000 bytes
// are 50 each, so about 52500 bytes are asked for. `written` must not be zero, because the
// division would give no usable size. Capacity is never reduced.
void reserveForRest(std::string& out, std::size_t written, std::size_t total) {
    // A little more than the sample suggests, so that at most one growth step follows.
    const double perElement = static_cast<double>(out.size()) / static_cast<double>(written);
    const auto expected = static_cast<std::size_t>(perElement * static_cast<double>(total) * 1.05) + 2;
    if (expected > out.capacity()) {
        out.reserve(expected);
    }
}

namespace {

// Whether a top-level value that is not an array starts with a complete token: such a value is a
// type mismatch (the reader saw a value, not an array); a broken first token is invalid JSON.
bool startsWithCompleteToken(std::string_view text) {
    // The caller passes text that starts at a character other than white space, so there is a
    // first one.
    const char first = text.front();
    if (first == '{') {
        return true;
    }
    for (const std::string_view literal : {"true", "false", "null"}) {
        if (text.starts_with(literal)) {
            return true;
        }
    }
    std::size_t end = 0;
    if (first == '"') {
        end = skipString(text, 1);
        if (end == std::string_view::npos) {
            return false;
        }
    } else if (first == '-' || (first >= '0' && first <= '9')) {
        // The longest prefix that is a number.
        std::size_t at = first == '-' ? 1 : 0;
        const auto digitsFrom = [&](std::size_t from) {
            std::size_t to = from;
            while (to < text.size() && text[to] >= '0' && text[to] <= '9') {
                ++to;
            }
            return to;
        };
        if (at >= text.size() || text[at] < '0' || text[at] > '9') {
            return false;
        }
        // JSON allows no leading zeros, so in 012 the token is just 0. In -0.5e3 the position
        // moves from 1 to 2 after the zero, to 4 after the fraction and to 6 after the exponent,
        // which is the token's end.
        at = text[at] == '0' ? at + 1 : digitsFrom(at);
        if (at < text.size() && text[at] == '.') {
            const std::size_t fraction = digitsFrom(at + 1);
            // A point without digits after it, as in "1.", leaves the number unfinished; an
            // exponent without digits is treated alike below.
            if (fraction == at + 1) {
                return false;
            }
            at = fraction;
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            std::size_t exponent = at + 1;
            if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
                ++exponent;
            }
            const std::size_t digitsEnd = digitsFrom(exponent);
            if (digitsEnd == exponent) {
                return false;
            }
            at = digitsEnd;
        }
        end = at;
    } else {
        return false;
    }
    // The token alone must read as JSON: a string's escapes and UTF-8, a number's range.
    std::string token(text.substr(0, end));
    token.resize(end + padding, ' ');
    auto parser = makeParser();
    simdjson::dom::document document;
    // An error code of zero means success. A well-formed number such as 1e999 still counts as
    // broken here, because the parser refuses its range.
    return !parseInto(parser, document, token, end);
}

}  // namespace

// What next() carries from call to call. The text is only viewed and must outlive the
// ArrayBatches. `position` is where the next unread element starts, and `finished` is set by the
// closing bracket or by an error handed out.
struct ArrayBatches::State {
    std::string_view text;
    std::size_t batchBytes = 0;
    std::size_t position = 0;
    bool started = false;
    bool finished = false;
    std::optional<JsonError> pendingError;  // reported once the elements before it are decoded
    // Whether batches may end at a guessed separator (see guessedCut); off after a guess that did
    // not parse, so a damaged text or an unusual one is read element by element as before.
    bool guessing = true;

    // Spans of the elements in the current batch; after a batch fails to parse, its elements are
    // parsed one at a time from `retryFrom` so that those before the damaged one still decode.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    // An index into spans, not a position in the text; absent while no retry is running.
    std::optional<std::size_t> retryFrom;

    // Parser, document and buffer are used again for each batch to save allocations, so a new
    // batch overwrites the Elements of the one before.
    simdjson::dom::parser parser = makeParser();
    simdjson::dom::document document;
    std::string buffer;

    std::optional<JsonError> start();
    std::optional<std::size_t> guessedCut() const;
    std::size_t elementEnd(std::size_t from) const;
    void gatherBatch();
    simdjson::error_code parseRange(std::size_t from, std::size_t to);
    simdjson::error_code parseSpans(std::size_t first, std::size_t last);
};

// Moves to the first element, or reports why there is no array to read. A complete first token of
// another kind, as in {"a":1}, is a type mismatch, while a broken one such as tru is invalid JSON.
std::optional<JsonError> ArrayBatches::State::start() {
    started = true;
    position = skipWhiteSpace(text, 0);
    if (position == text.size()) {
        return invalidJson("The text holds no value.");
    }
    if (text[position] != '[') {
        return startsWithCompleteToken(text.substr(position)) ? notAnArray() : invalidJson("Unexpected character.");
    }
    position = skipWhiteSpace(text, position + 1);
    // The empty array is settled here, because gatherBatch takes a "]" where an element should
    // start as a fault, as in [1,].
    if (position < text.size() && text[position] == ']') {
        position = skipWhiteSpace(text, position + 1);
        finished = true;
        if (position != text.size()) {
            return invalidJson("Unexpected text after the array.");
        }
    }
    return std::nullopt;
}

// Where the batch starting at `position` may end without finding every element's end first: the
// first comma after `batchBytes` of text that has the first element's closing character before it
// and its opening character after it ("},{" in an array of objects), or none near the end of the
// text. It is only a guess (the comma may sit in a string or deeper inside an element), but the
// batch's parse checks it: the batch starts where an element starts, so if the guess is wrong the
// batch ends inside a string or an open container and does not parse.
std::optional<std::size_t> ArrayBatches::State::guessedCut() const {
    if (position >= text.size()) {  // an array cut short after "[" or a comma
        return std::nullopt;
    }
    const char opening = text[position];
    const char closing = opening == '{' ? '}' : opening == '[' ? ']' : '\0';
    // Strings, numbers and literals have no closing bracket to look for, and a rest no longer than
    // a batch needs no cut.
    if (closing == '\0' || text.size() - position <= batchBytes) {
        return std::nullopt;
    }
    // In [{"a":1},{"a":2},{"a":3}] with batchBytes 8 and position 1, the search starts at 9 and
    // finds the comma at 16, between "}" and "{". The batch is then text[1, 16), the first two
    // objects.
    for (std::size_t at = position + batchBytes; at < text.size();) {
        const void* found = std::memchr(text.data() + at, ',', text.size() - at);
        if (found == nullptr) {
            return std::nullopt;
        }
        const auto comma = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        std::size_t before = comma;
        while (before > position && isWhiteSpace(text[before - 1])) {
            --before;
        }
        const std::size_t after = skipWhiteSpace(text, comma + 1);
        if (text[before - 1] == closing && after < text.size() && text[after] == opening) {
            return comma;
        }
        at = comma + 1;
    }
    return std::nullopt;
}

// The end of the element starting at `from`, or npos when the text ends inside it.
std::size_t ArrayBatches::State::elementEnd(std::size_t from) const {
    const char first = text[from];
    if (first == '"') {
        return skipString(text, from + 1);
    }
    // A number or literal runs up to the next separator. Its spelling is left to the parser.
    if (first != '{' && first != '[') {
        std::size_t at = from;
        while (at < text.size() && !isWhiteSpace(text[at]) && text[at] != ',' && text[at] != ']' && text[at] != '}') {
            ++at;
        }
        return at;
    }
    // Both kinds of brackets share one depth, so a mismatched pair such as [} passes here and is
    // refused by the parser. Strings are stepped over, so the inner brace in {"a":"}"} does not
    // count.
    std::size_t depth = 0;
    std::size_t at = from;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            at = skipString(text, at + 1);
            if (at == std::string_view::npos) {
                return at;
            }
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return at + 1;
        }
        ++at;
    }
    return std::string_view::npos;
}

// Collects whole elements until they add up to batchBytes or the array ends. A fault is stored and
// not returned, so that the good elements before it are handed out first. As batchBytes is at
// least 1, a batch takes at least one element if there is one.
void ArrayBatches::State::gatherBatch() {
    spans.clear();
    retryFrom.reset();
    std::size_t gathered = 0;
    while (!finished && !pendingError && gathered < batchBytes) {
        // Catches a text cut off after a comma, a doubled comma as in [1,,2], and a comma before
        // the closing bracket. It also guarantees elementEnd a character that can begin an
        // element.
        if (position == text.size() || text[position] == ',' || text[position] == ']' || text[position] == '}') {
            pendingError = invalidJson("Expected a value.");
            break;
        }
        const std::size_t end = elementEnd(position);
        if (end == std::string_view::npos) {
            pendingError = invalidJson("The text ends inside a value.");
            break;
        }
        spans.emplace_back(position, end);
        gathered += end - position;
        position = skipWhiteSpace(text, end);
        if (position < text.size() && text[position] == ',') {
            position = skipWhiteSpace(text, position + 1);
        } else if (position < text.size() && text[position] == ']') {
            position = skipWhiteSpace(text, position + 1);
            finished = true;
            if (position != text.size()) {
                pendingError = invalidJson("Unexpected text after the array.");
            }
        } else {
            pendingError = invalidJson("Expected ',' or ']' after an element.");
        }
    }
}

// Parses the elements in text[from, to) as one array.
simdjson::error_code ArrayBatches::State::parseRange(std::size_t from, std::size_t to) {
    // The two extra bytes are the brackets put around the range, which make the root an array even
    // when it holds a single element.
    const std::size_t length = to - from + 2;
    buffer.clear();
    buffer.reserve(length + padding);
    buffer += '[';
    buffer.append(text, from, to - from);
    buffer += ']';
    buffer.resize(length + padding, ' ');
    return parseInto(parser, document, buffer, length);
}

simdjson::error_code ArrayBatches::State::parseSpans(std::size_t first, std::size_t last) {
    if (const auto error = parseRange(spans[first].first, spans[last].second)) {
        return error;
    }
    std::size_t count = 0;
    const Element array = rootOf(document);
    for (Element element = array.firstChild(); !element.isEndOf(array); element = element.next()) {
        ++count;
    }
    // Parser and scan must agree on the number of elements; if they do not, the batch counts as
    // failed and is read again one by one.
    return count == last - first + 1 ? simdjson::SUCCESS : simdjson::TAPE_ERROR;
}

ArrayBatches::ArrayBatches(std::string_view text, std::size_t batchBytes) : state_(std::make_unique<State>()) {
    state_->text = text;
    // A size of zero would let gatherBatch stop before its first element, and next() would report
    // the end at once.
    state_->batchBytes = std::max<std::size_t>(batchBytes, 1);
}

ArrayBatches::~ArrayBatches() = default;

// Counts text taken into batches, so during a retry it is already past elements not yet handed
// out.
std::size_t ArrayBatches::consumed() const { return state_->position; }

// Gives an array Element with the next elements, an empty optional at the end, or the error. A
// running retry goes first, then a guessed cut, then a full scan for element ends. The Element
// points into state.document, so it must be decoded before the next call.
std::expected<std::optional<Element>, JsonError> ArrayBatches::next() {
    State& state = *state_;
    if (!state.started) {
        if (auto error = state.start()) {
            state.finished = true;
            return std::unexpected(std::move(*error));
        }
    }
    // Each call hands out one element of the failed batch, wrapped in an array of its own, until
    // the damaged one is reached. Clearing the state there makes later calls report the end.
    if (state.retryFrom && *state.retryFrom < state.spans.size()) {
        const std::size_t element = (*state.retryFrom)++;
        if (const auto error = state.parseSpans(element, element)) {
            state.finished = true;
            state.pendingError.reset();
            state.spans.clear();
            state.retryFrom.reset();
            return std::unexpected(invalidJson(error));
        }
        return rootOf(state.document);
    }
    if (state.guessing && !state.finished && !state.pendingError) {
        if (const auto cut = state.guessedCut()) {
            if (state.parseRange(state.position, *cut) == simdjson::SUCCESS) {
                state.position = skipWhiteSpace(state.text, *cut + 1);
                return rootOf(state.document);
            }
            // The position has not moved, so the scan below covers the same text again, this time
            // element by element.
            state.guessing = false;
        }
    }
    state.gatherBatch();
    if (state.spans.empty()) {
        if (state.pendingError) {
            auto error = std::move(*state.pendingError);
            state.pendingError.reset();
            state.finished = true;
            return std::unexpected(std::move(error));
        }
        return std::optional<Element>{};
    }
    if (state.parseSpans(0, state.spans.size() - 1) == simdjson::SUCCESS) {
        return rootOf(state.document);
    }
    // The call below goes just one level deep: spans is not empty, so the retry branch above
    // returns.
    state.retryFrom = 0;
    return next();
}

}  // namespace detail
}  // namespace hushtally::Json

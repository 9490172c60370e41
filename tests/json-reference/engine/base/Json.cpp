/*
 * Does the checking, error reporting and text conversion behind the coder templates declared in
 * the header. A coder looks at the JSON type of the value its Reader holds before it converts it,
 * and a mismatch goes through fail, which throws a CodingFailure with the path already turned into
 * text. The header's entry points catch that exception and return it as a JsonError, while parse
 * catches the library's own exceptions. Look-ups by key hand out pointers into the parsed tree, so
 * the tree must outlive every Reader over it.
 */
#include "base/Json.h"

#include <algorithm>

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
    return "unknown";
}

std::string_view jsonTypeName(const Value& value) {
    switch (value.type()) {
        case Value::value_t::null: return "null";
        case Value::value_t::boolean: return "a boolean";
        case Value::value_t::string: return "a string";
        case Value::value_t::array: return "an array";
        case Value::value_t::object: return "an object";
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
        case Value::value_t::number_float: return "a number";
        // Binary and discarded values land here; JSON text itself yields neither.
        default: return "an unsupported value";
    }
}

// A JSON number that must be a whole number of type Integer: integers in range, and numbers written
// with a fraction only when they are exactly whole (3.0), never truncated (3.7 fails).
template <class Integer>
Integer wholeNumber(const Reader& reader, std::string_view typeName) {
    const Value& value = reader.value();
    // The failure throws, so no cast below runs on a number that failed its check.
    const auto mismatch = [&] {
        reader.fail(JsonError::Kind::typeMismatch,
                    "Expected to decode " + std::string(typeName) + " but the number does not fit it.");
    };
    // This test must come before is_number_integer, which is also true for unsigned numbers. Read
    // as int64_t, a value above the signed maximum would turn negative.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<Integer>::max())) {
            mismatch();
        }
        return static_cast<Integer>(number);
    }
    // The parser stores negative integers as signed, so -1 arrives here and is refused for an
    // unsigned type. A tree built in memory from a signed int can also bring a non-negative number
    // here.
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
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
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // The bounds are powers of two, exact as doubles; the upper one is excluded.
        const double lower = static_cast<double>(std::numeric_limits<Integer>::min());
        // For a 32-bit int, digits is 31 and the bound is 2147483648: 2147483647.0 passes and
        // 2147483648.0 fails. For 64-bit types the maximum itself has no exact double and would
        // round up to the bound, so comparing with <= max would let through a number whose cast is
        // undefined.
        const double upperExclusive = std::ldexp(1.0, std::numeric_limits<Integer>::digits);
        if (!std::isfinite(number) || std::trunc(number) != number || number < lower || number >= upperExclusive) {
            mismatch();
        }
        return static_cast<Integer>(number);
    }
    reader.typeMismatch("a number");
}

}  // namespace

// Gives, for example, "typeMismatch at records[3]: ..."; an error at the document's top has an
// empty path and leaves out the " at " part.
std::string JsonError::description() const {
    std::string text(kindName(kind));
    if (!codingPath.empty()) {
        text += " at " + codingPath;
    }
    text += ": " + message;
    return text;
}

std::string CodingPath::text() const {
    std::vector<const CodingPath*> steps;
    // Steps link only from child to parent, so they are collected innermost first and written in
    // reverse. Key "records", index 3 and key "name" give "records", then "records[3]", then
    // "records[3].name"; a path that begins with an index gets no leading dot.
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

// The path is rendered before the throw because its steps are stack objects that unwinding
// destroys.
void fail(JsonError::Kind kind, const CodingPath& path, std::string message) {
    throw CodingFailure(JsonError{kind, path.text(), std::move(message)});
}

// The set is searched by view, so a text seen before costs no new string. Entries are never
// dropped while the context lives, unlike the bounded list of recent values.
SharedText DecodeContext::sharedText(std::string_view text) {
    if (const auto found = texts_.find(text); found != texts_.end()) {
        return *found;
    }
    SharedText made{std::string(text)};
    texts_.insert(made);
    return made;
}

void Reader::typeMismatch(std::string_view expected) const {
    fail(JsonError::Kind::typeMismatch, "Expected " + std::string(expected) + " but found " +
                                            std::string(jsonTypeName(value_)) + " instead.");
}

void Reader::expectObject() const {
    if (!value_.is_object()) {
        typeMismatch("an object");
    }
}

// Needed before iterating, since the library also lets a range-for run over an object's values,
// and an object would then be read as an array.
void Reader::expectArray() const {
    if (!value_.is_array()) {
        typeMismatch("an array");
    }
}

// Scans the members in order and returns the first match. A member holding null still gives a
// non-null pointer, which is how required tells valueNotFound from keyNotFound.
const Value* Reader::find(std::string_view key) const {
    expectObject();
    for (const auto& [memberKey, member] : value_.get_ref<const Value::object_t&>()) {
        if (memberKey == key) {
            return &member;
        }
    }
    return nullptr;
}

// The returned name is a view of the key inside the tree, not of the caller's list, and is valid
// only as long as the tree. The member may itself be null; that is left to the caller.
std::pair<std::string_view, const Value*> Reader::singleMember(std::initializer_list<std::string_view> caseNames) const {
    expectObject();
    std::pair<std::string_view, const Value*> found{{}, nullptr};
    std::size_t caseCount = 0;
    for (const auto& [key, member] : value_.get_ref<const Value::object_t&>()) {
        if (std::ranges::find(caseNames, std::string_view(key)) != caseNames.end()) {
            found = {key, &member};
            ++caseCount;
        }
    }
    if (caseCount != 1) {
        fail(JsonError::Kind::typeMismatch, "Invalid number of keys found, expected one.");
    }
    return found;
}

bool Coder<bool>::decode(const Reader& reader) {
    if (!reader.value().is_boolean()) {
        reader.typeMismatch("a boolean");
    }
    return reader.value().get<bool>();
}

Value Coder<double>::encode(double value, const CodingPath& path) {
    if (!std::isfinite(value)) {
        fail(JsonError::Kind::invalidValue, path, "Unable to encode a non-finite number (" +
                                                      std::string(std::isnan(value) ? "nan" : "inf") +
                                                      ") directly in JSON.");
    }
    return value;
}

// Integers are accepted too, so 3 reads as 3.0; beyond 2^53 an integer may be rounded to the
// nearest double.
double Coder<double>::decode(const Reader& reader) {
    if (!reader.value().is_number()) {
        reader.typeMismatch("a number");
    }
    return reader.value().get<double>();
}

std::int64_t Coder<std::int64_t>::decode(const Reader& reader) { return wholeNumber<std::int64_t>(reader, "Int64"); }

std::uint64_t Coder<std::uint64_t>::decode(const Reader& reader) {
    return wholeNumber<std::uint64_t>(reader, "UInt64");
}

int Coder<int>::decode(const Reader& reader) { return wholeNumber<int>(reader, "Int"); }

std::string Coder<std::string>::decode(const Reader& reader) {
    if (!reader.value().is_string()) {
        reader.typeMismatch("a string");
    }
    return reader.value().get<std::string>();
}

// Fails in two distinct ways: a value that is not a string is a typeMismatch from the string
// coder, and a string that does not parse is dataCorrupted.
UUID Coder<UUID>::decode(const Reader& reader) {
    const auto text = Coder<std::string>::decode(reader);
    const auto uuid = UUID::parse(text);
    if (!uuid) {
        reader.fail(JsonError::Kind::dataCorrupted, "Attempted to decode UUID from invalid UUID string.");
    }
    return *uuid;
}

Bytes Coder<Bytes>::decode(const Reader& reader) {
    const auto text = Coder<std::string>::decode(reader);
    auto bytes = Base64::decoded(text);
    if (!bytes) {
        reader.fail(JsonError::Kind::dataCorrupted, "Encountered Data is not valid Base64.");
    }
    return std::move(*bytes);
}

Value Coder<DateInterval>::encode(const DateInterval& value, const CodingPath& path) {
    return ObjectWriter(path).field("start", value.start).field("duration", value.duration).take();
}

// Braced initialisers are evaluated left to right, so when both members are missing the error
// names "start".
DateInterval Coder<DateInterval>::decode(const Reader& reader) {
    return DateInterval{reader.required<Date>("start"), reader.required<double>("duration")};
}

// Empty text and extra text after the value are parse errors as well. The path stays empty because
// no value has been reached yet.
std::expected<Value, JsonError> parse(std::string_view text) {
    try {
        return Value::parse(text.begin(), text.end());
    } catch (const Value::exception& error) {
        return std::unexpected(JsonError{JsonError::Kind::invalidJson, "",
                                         std::string("The given data was not valid JSON. ") + error.what()});
    }
}

// Writes straight onto the end of out, sparing encodeArray a temporary string for each element.
// The arguments mean no pretty printing, no ASCII escaping and no indent; they must stay in step
// with serialized so both give the same compact bytes. The serializer lives in the library's
// detail namespace, so a library update may change it.
void appendSerialized(std::string& out, const Value& value) {
    nlohmann::detail::serializer<Value> writer(nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                                               Value::error_handler_t::replace);
    writer.dump(value, false, false, 0);
}

std::string serialized(const Value& value) {
    // Texts from outside (device names) may hold invalid UTF-8; they are written with replacement
    // characters rather than failing the whole file.
    return value.dump(-1, ' ', false, Value::error_handler_t::replace);
}

}  // namespace hushtally::Json

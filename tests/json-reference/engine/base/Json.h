#pragma once

#include "base/Base64.h"
#include "base/Date.h"
#include "base/Shared.h"
#include "base/Uuid.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <expected>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Strict JSON coding of stored values. nlohmann's defaults are looser than our stored formats allow
// (it reads `true` as a number, truncates 3.7 to an integer and writes NaN as null, which would make
// a whole history unreadable), so every stored type goes through these coders instead:
// - keys are written in field order, absent optionals are omitted;
// - on reading, a missing key or null is absent for optionals and an error for required keys, wrong
//   JSON types fail, unknown keys are ignored;
// - encoding a NaN or infinite number fails instead of writing null;
// - errors are typed and carry the coding path ("records[3].deviceInfo.name").
//
// A stored type T gets a specialisation of Json::Coder<T> with
//   static Value encode(const T&, const CodingPath&);
//   static T decode(const Reader&);
namespace hushtally::Json {

using Value = nlohmann::ordered_json;

struct JsonError {
    enum class Kind {
        invalidJson,    // the text is not JSON
        keyNotFound,    // a required key is missing
        valueNotFound,  // a required key holds null
        typeMismatch,   // a value has the wrong JSON type or does not fit the number type
        dataCorrupted,  // a value of the right type has content the type rejects (bad UUID, Base64, …)
        invalidValue,   // encoding: a value cannot be written (NaN, infinity)
    };

    Kind kind = Kind::invalidJson;
    std::string codingPath;
    std::string message;

    std::string description() const;
    friend bool operator==(const JsonError&, const JsonError&) = default;
};

// One step of the path from the document's top to the value being coded. Steps live on the stack
// of the coder that walks the document, so a path must not outlive the call that made it; its text
// is built only when an error needs it.
class CodingPath {
public:
    CodingPath() = default;
    CodingPath(const CodingPath& parent, std::string_view key) : parent_(&parent), key_(key), kind_(Kind::key) {}
    CodingPath(const CodingPath& parent, std::size_t index) : parent_(&parent), index_(index), kind_(Kind::index) {}
    CodingPath(const CodingPath&) = delete;
    CodingPath& operator=(const CodingPath&) = delete;

    std::string text() const;

private:
    enum class Kind { root, key, index };
    const CodingPath* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    Kind kind_ = Kind::root;
};

// Thrown inside the coders and turned into a JsonError at the public entry points.
class CodingFailure : public std::exception {
public:
    explicit CodingFailure(JsonError error) : error_(std::move(error)) {}
    const JsonError& error() const { return error_; }
    const char* what() const noexcept override { return error_.message.c_str(); }

private:
    JsonError error_;
};

[[noreturn]] void fail(JsonError::Kind kind, const CodingPath& path, std::string message);

// State shared by one decoding run: equal texts and recent equal values share their storage, so a
// history of a million records holds each device description and source text once.
class DecodeContext {
public:
    SharedText sharedText(std::string_view text);

    template <class T>
    Shared<T> shared(T value) {
        auto& recent = recentValues<T>();
        for (const auto& candidate : recent) {
            if (*candidate == value) {
                return candidate;
            }
        }
        Shared<T> made(std::move(value));
        if (recent.size() >= recentLimit) {
            recent.erase(recent.begin());
        }
        recent.push_back(made);
        return made;
    }

private:
    static constexpr std::size_t recentLimit = 16;

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
        std::size_t operator()(const SharedText& text) const { return std::hash<std::string_view>{}(*text); }
    };
    struct TextEqual {
        using is_transparent = void;
        static std::string_view view(std::string_view text) { return text; }
        static std::string_view view(const SharedText& text) { return *text; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return view(a) == view(b);
        }
    };

    struct RecentBase {
        virtual ~RecentBase() = default;
    };
    template <class T>
    struct Recent : RecentBase {
        std::vector<Shared<T>> values;
    };

    template <class T>
    std::vector<Shared<T>>& recentValues() {
        auto& slot = recent_[std::type_index(typeid(T))];
        if (!slot) {
            slot = std::make_unique<Recent<T>>();
        }
        return static_cast<Recent<T>&>(*slot).values;
    }

    std::unordered_set<SharedText, TextHash, TextEqual> texts_;
    std::unordered_map<std::type_index, std::unique_ptr<RecentBase>> recent_;
};

template <class T>
struct Coder;

class Reader {
public:
    Reader(const Value& value, const CodingPath& path, DecodeContext& context)
        : value_(value), path_(path), context_(context) {}

    const Value& value() const { return value_; }
    const CodingPath& path() const { return path_; }
    DecodeContext& context() const { return context_; }

    [[noreturn]] void fail(JsonError::Kind kind, std::string message) const { Json::fail(kind, path_, std::move(message)); }
    [[noreturn]] void typeMismatch(std::string_view expected) const;

    bool isNull() const { return value_.is_null(); }
    void expectObject() const;
    void expectArray() const;

    // The member under `key` of this object, or null when absent.
    const Value* find(std::string_view key) const;

    template <class T>
    T decode() const {
        return Coder<T>::decode(*this);
    }

    template <class T>
    T required(std::string_view key) const {
        const Value* member = find(key);
        if (member == nullptr) {
            fail(JsonError::Kind::keyNotFound, "No value associated with key \"" + std::string(key) + "\".");
        }
        const CodingPath childPath(path_, key);
        if (member->is_null()) {
            Json::fail(JsonError::Kind::valueNotFound, childPath, "Expected a value but found null instead.");
        }
        return Coder<T>::decode(Reader(*member, childPath, context_));
    }

    template <class T>
    std::optional<T> optional(std::string_view key) const {
        const Value* member = find(key);
        if (member == nullptr || member->is_null()) {
            return std::nullopt;
        }
        const CodingPath childPath(path_, key);
        return Coder<T>::decode(Reader(*member, childPath, context_));
    }

    // An optional member kept as a shared value (texts and descriptions that repeat across records).
    template <class T>
    Shared<T> shared(std::string_view key) const {
        const Value* member = find(key);
        if (member == nullptr || member->is_null()) {
            return std::nullopt;
        }
        const CodingPath childPath(path_, key);
        return Coder<Shared<T>>::decode(Reader(*member, childPath, context_));
    }

    // Calls body(const Reader& element, std::size_t index) for each element of this array.
    template <class Body>
    void forEachElement(Body&& body) const {
        expectArray();
        std::size_t index = 0;
        for (const auto& element : value_) {
            const CodingPath childPath(path_, index);
            body(Reader(element, childPath, context_), index);
            ++index;
        }
    }

    // Calls body(std::string_view key, const Reader& member) for each member of this object, in
    // document order.
    template <class Body>
    void forEachMember(Body&& body) const {
        expectObject();
        for (const auto& [key, member] : value_.get_ref<const Value::object_t&>()) {
            const CodingPath childPath(path_, key);
            body(std::string_view(key), Reader(member, childPath, context_));
        }
    }

    // The member of an object that encodes an enumeration case with values. Only members named
    // after a case count (others are ignored); zero or several case members fail as a type mismatch
    // at this object, with the platform coder's text.
    std::pair<std::string_view, const Value*> singleMember(std::initializer_list<std::string_view> caseNames) const;

private:
    const Value& value_;
    const CodingPath& path_;
    DecodeContext& context_;
};

class ObjectWriter {
public:
    explicit ObjectWriter(const CodingPath& path) : path_(path), object_(Value::object()) {}

    template <class T>
    ObjectWriter& field(std::string_view key, const T& value) {
        const CodingPath childPath(path_, key);
        append(key, Coder<T>::encode(value, childPath));
        return *this;
    }

    template <class T>
    ObjectWriter& optional(std::string_view key, const std::optional<T>& value) {
        if (value) {
            field(key, *value);
        }
        return *this;
    }

    template <class T>
    ObjectWriter& optional(std::string_view key, const Shared<T>& value) {
        if (value) {
            field(key, *value);
        }
        return *this;
    }

    // A member that is already encoded.
    ObjectWriter& raw(std::string_view key, Value value) {
        append(key, std::move(value));
        return *this;
    }

    const CodingPath& path() const { return path_; }
    Value take() { return std::move(object_); }

private:
    void append(std::string_view key, Value value) {
        object_.get_ref<Value::object_t&>().emplace_back(std::string(key), std::move(value));
    }

    const CodingPath& path_;
    Value object_;
};

// Primitive coders.

template <>
struct Coder<bool> {
    static Value encode(bool value, const CodingPath&) { return value; }
    static bool decode(const Reader& reader);
};

template <>
struct Coder<double> {
    static Value encode(double value, const CodingPath& path);
    static double decode(const Reader& reader);
};

template <>
struct Coder<std::int64_t> {
    static Value encode(std::int64_t value, const CodingPath&) { return value; }
    static std::int64_t decode(const Reader& reader);
};

template <>
struct Coder<std::uint64_t> {
    static Value encode(std::uint64_t value, const CodingPath&) { return value; }
    static std::uint64_t decode(const Reader& reader);
};

template <>
struct Coder<int> {
    static Value encode(int value, const CodingPath&) { return value; }
    static int decode(const Reader& reader);
};

template <>
struct Coder<std::string> {
    static Value encode(const std::string& value, const CodingPath&) { return value; }
    static std::string decode(const Reader& reader);
};

template <>
struct Coder<Date> {
    static Value encode(Date value, const CodingPath& path) {
        return Coder<double>::encode(value.timeIntervalSinceReferenceDate, path);
    }
    static Date decode(const Reader& reader) { return Date{Coder<double>::decode(reader)}; }
};

template <>
struct Coder<UUID> {
    static Value encode(const UUID& value, const CodingPath&) { return value.uuidString(); }
    static UUID decode(const Reader& reader);
};

template <>
struct Coder<Bytes> {
    static Value encode(const Bytes& value, const CodingPath&) { return Base64::encoded(value); }
    static Bytes decode(const Reader& reader);
};

template <>
struct Coder<DateInterval> {
    static Value encode(const DateInterval& value, const CodingPath& path);
    static DateInterval decode(const Reader& reader);
};

template <class T>
struct Coder<Shared<T>> {
    static Value encode(const Shared<T>& value, const CodingPath& path) { return Coder<T>::encode(*value, path); }
    static Shared<T> decode(const Reader& reader) {
        if constexpr (std::is_same_v<T, std::string>) {
            if (!reader.value().is_string()) {
                reader.typeMismatch("a string");
            }
            return reader.context().sharedText(reader.value().template get_ref<const std::string&>());
        } else {
            return reader.context().shared(Coder<T>::decode(reader));
        }
    }
};

template <class T>
struct Coder<std::vector<T>> {
    static Value encode(const std::vector<T>& values, const CodingPath& path) {
        Value array = Value::array();
        auto& elements = array.get_ref<Value::array_t&>();
        elements.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const CodingPath childPath(path, i);
            elements.push_back(Coder<T>::encode(values[i], childPath));
        }
        return array;
    }
    static std::vector<T> decode(const Reader& reader) {
        std::vector<T> values;
        reader.expectArray();
        values.reserve(reader.value().size());
        reader.forEachElement([&](const Reader& element, std::size_t) { values.push_back(Coder<T>::decode(element)); });
        return values;
    }
};

// A map keyed by text is a JSON object; keys are written in ascending order so that the same map
// always gives the same bytes. The ordering may be transparent (std::less<>) for look-ups by view.
template <class T, class Compare>
struct Coder<std::map<std::string, T, Compare>> {
    static Value encode(const std::map<std::string, T, Compare>& values, const CodingPath& path) {
        ObjectWriter writer(path);
        for (const auto& [key, value] : values) {
            writer.field(key, value);
        }
        return writer.take();
    }
    static std::map<std::string, T, Compare> decode(const Reader& reader) {
        std::map<std::string, T, Compare> values;
        reader.forEachMember([&](std::string_view key, const Reader& member) {
            values.insert_or_assign(std::string(key), Coder<T>::decode(member));
        });
        return values;
    }
};

// Entry points.

std::expected<Value, JsonError> parse(std::string_view text);
std::string serialized(const Value& value);
// Appends the value's text to `out`.
void appendSerialized(std::string& out, const Value& value);

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// Reads a top-level array element by element: each element is built as a small tree, decoded and
// freed before the next, so a history of a million records never exists as one document tree.
template <class T>
class ArrayElementReader {
public:
    using number_integer_t = Value::number_integer_t;
    using number_unsigned_t = Value::number_unsigned_t;
    using number_float_t = Value::number_float_t;
    using string_t = Value::string_t;
    using binary_t = Value::binary_t;

    std::vector<T> elements;
    std::optional<JsonError> error;
    bool sawArray = false;

    bool null() { return scalar([](auto& dom) { return dom.null(); }); }
    bool boolean(bool value) { return scalar([&](auto& dom) { return dom.boolean(value); }); }
    bool number_integer(number_integer_t value) {
        return scalar([&](auto& dom) { return dom.number_integer(value); });
    }
    bool number_unsigned(number_unsigned_t value) {
        return scalar([&](auto& dom) { return dom.number_unsigned(value); });
    }
    bool number_float(number_float_t value, const string_t& text) {
        return scalar([&](auto& dom) { return dom.number_float(value, text); });
    }
    bool string(string_t& value) { return scalar([&](auto& dom) { return dom.string(value); }); }
    bool binary(binary_t& value) { return scalar([&](auto& dom) { return dom.binary(value); }); }

    bool start_object(std::size_t size) { return open([&](auto& dom) { return dom.start_object(size); }); }
    bool start_array(std::size_t size) {
        if (depth_ == 0) {
            depth_ = 1;
            sawArray = true;
            return true;
        }
        return open([&](auto& dom) { return dom.start_array(size); });
    }
    bool key(string_t& value) { return dom_->key(value); }
    bool end_object() { return close([](auto& dom) { return dom.end_object(); }); }
    bool end_array() {
        if (depth_ == 1) {
            depth_ = 0;
            return true;
        }
        return close([](auto& dom) { return dom.end_array(); });
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& failure) {
        error = JsonError{JsonError::Kind::invalidJson, "",
                          std::string("The given data was not valid JSON. ") + failure.what()};
        return false;
    }

private:
    using DomBuilder = nlohmann::detail::json_sax_dom_parser<Value>;

    template <class Event>
    bool scalar(Event&& event) {
        if (depth_ == 0) {
            return notAnArray();
        }
        if (depth_ == 1) {
            begin();
            event(*dom_);
            return finish();
        }
        return event(*dom_);
    }
    template <class Event>
    bool open(Event&& event) {
        if (depth_ == 0) {
            return notAnArray();
        }
        if (depth_ == 1) {
            begin();
        }
        ++depth_;
        return event(*dom_);
    }
    template <class Event>
    bool close(Event&& event) {
        event(*dom_);
        --depth_;
        return depth_ == 1 ? finish() : true;
    }

    void begin() {
        element_ = Value();
        dom_.emplace(element_, true);
    }

    bool finish() {
        dom_.reset();
        try {
            const CodingPath root;
            const CodingPath elementPath(root, elements.size());
            elements.push_back(Coder<T>::decode(Reader(element_, elementPath, context_)));
        } catch (const CodingFailure& failure) {
            error = failure.error();
            return false;
        }
        return true;
    }

    bool notAnArray() {
        error = JsonError{JsonError::Kind::typeMismatch, "", "Expected an array but found another value instead."};
        return false;
    }

    std::size_t depth_ = 0;
    Value element_;
    std::optional<DomBuilder> dom_;
    DecodeContext context_;
};

template <class T>
std::expected<std::vector<T>, JsonError> decodeArray(std::string_view text) {
    ArrayElementReader<T> reader;
    try {
        Value::sax_parse(text.begin(), text.end(), &reader);
    } catch (const Value::exception& failure) {
        return std::unexpected(JsonError{JsonError::Kind::invalidJson, "",
                                         std::string("The given data was not valid JSON. ") + failure.what()});
    }
    if (reader.error) {
        return std::unexpected(*reader.error);
    }
    if (!reader.sawArray) {
        return std::unexpected(
            JsonError{JsonError::Kind::typeMismatch, "", "Expected an array but found another value instead."});
    }
    return std::move(reader.elements);
}

// Writes a top-level array element by element, for the same reason.
template <class T>
std::expected<std::string, JsonError> encodeArray(const std::vector<T>& values) {
    std::string out = "[";
    try {
        const CodingPath root;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const CodingPath elementPath(root, i);
            if (i > 0) {
                out += ',';
            }
            appendSerialized(out, Coder<T>::encode(values[i], elementPath));
        }
    } catch (const CodingFailure& failure) {
        return std::unexpected(failure.error());
    }
    out += ']';
    return out;
}

}  // namespace detail

template <class T>
std::expected<T, JsonError> decodeValue(const Value& value, DecodeContext& context) {
    try {
        const CodingPath root;
        return Coder<T>::decode(Reader(value, root, context));
    } catch (const CodingFailure& failure) {
        return std::unexpected(failure.error());
    }
}

template <class T>
std::expected<T, JsonError> decodeValue(const Value& value) {
    DecodeContext context;
    return decodeValue<T>(value, context);
}

template <class T>
std::expected<T, JsonError> decode(std::string_view text) {
    if constexpr (detail::IsVector<T>::value) {
        return detail::decodeArray<typename T::value_type>(text);
    } else {
        auto value = parse(text);
        if (!value) {
            return std::unexpected(value.error());
        }
        return decodeValue<T>(*value);
    }
}

template <class T>
std::expected<Value, JsonError> encodeValue(const T& value) {
    try {
        const CodingPath root;
        return Coder<T>::encode(value, root);
    } catch (const CodingFailure& failure) {
        return std::unexpected(failure.error());
    }
}

template <class T>
std::expected<std::string, JsonError> encode(const T& value) {
    if constexpr (detail::IsVector<T>::value) {
        return detail::encodeArray(value);
    } else {
        auto encoded = encodeValue(value);
        if (!encoded) {
            return std::unexpected(encoded.error());
        }
        return serialized(*encoded);
    }
}

}  // namespace hushtally::Json

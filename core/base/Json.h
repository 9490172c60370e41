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
    auto value = parse(text);
    if (!value) {
        return std::unexpected(value.error());
    }
    return decodeValue<T>(*value);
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
    auto encoded = encodeValue(value);
    if (!encoded) {
        return std::unexpected(encoded.error());
    }
    return serialized(*encoded);
}

}  // namespace hushtally::Json

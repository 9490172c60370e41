#pragma once

#include "base/Base64.h"
#include "base/Date.h"
#include "base/Shared.h"
#include "base/Uuid.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <expected>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// Strict JSON coding of stored values. Loose readers accept what our stored formats must not
// (`true` as a number, 3.7 truncated to an integer, NaN written as null, which would make a whole
// history unreadable), so every stored type goes through these coders instead:
// - keys are written in field order, absent optionals are omitted;
// - on reading, a missing key or null is absent for optionals and an error for required keys, wrong
//   JSON types fail, unknown keys are ignored, a repeated key counts with its last value;
// - encoding a NaN or infinite number fails instead of writing null;
// - errors are typed and carry the coding path ("records[3].deviceInfo.name").
//
// A stored type T gets a specialisation of Json::Coder<T> with
//   static Value encode(const T&, const CodingPath& path);
//   static T decode(const Reader&);
// Encoding writes text as it goes, never a tree: an object is written by
// `return ObjectWriter(path).field(...).optional(...).take();`, which appends to the output the
// path belongs to, and a coder of a scalar returns it (`return std::string(...);`) for the caller
// to write. Decoding reads members and elements of a parsed document through Reader.
namespace hushtally::Json {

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

// Documents nested deeper than this are refused as invalid JSON.
inline constexpr std::size_t maxDepth = 1024;

// One step of the path from the document's top to the value being coded. Steps live on the stack
// of the coder that walks the document, so a path must not outlive the call that made it; its text
// is built only when an error needs it. While encoding, every step knows the text being written.
class CodingPath {
public:
    CodingPath() = default;
    explicit CodingPath(std::string& output) : output_(&output) {}
    CodingPath(const CodingPath& parent, std::string_view key)
        : parent_(&parent), output_(parent.output_), key_(key), kind_(Kind::key) {}
    CodingPath(const CodingPath& parent, std::size_t index)
        : parent_(&parent), output_(parent.output_), index_(index), kind_(Kind::index) {}
    CodingPath(const CodingPath&) = delete;
    CodingPath& operator=(const CodingPath&) = delete;

    std::string text() const;
    // The text being written; only paths of an encoding run have one.
    std::string& output() const {
        if (output_ == nullptr) {
            failWithoutOutput();
        }
        return *output_;
    }

private:
    [[noreturn]] static void failWithoutOutput();
    enum class Kind { root, key, index };
    const CodingPath* parent_ = nullptr;
    std::string* output_ = nullptr;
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

// A value in a parsed document: a position on the parser's tape (one 64-bit word per value: the
// type in the top byte, the payload below; numbers take a second word; a container's payload holds
// the position after its end). Valid while the document lives; copying it copies three words.
class Element {
public:
    Element() = default;
    Element(const std::uint64_t* tape, const std::uint8_t* strings, std::size_t index)
        : tape_(tape), strings_(strings), index_(index) {}

    bool isNull() const { return type() == 'n'; }
    bool isBool() const { return type() == 't' || type() == 'f'; }
    bool isString() const { return type() == '"'; }
    bool isObject() const { return type() == '{'; }
    bool isArray() const { return type() == '['; }
    bool isNumber() const { return isInt64() || isUInt64() || isDouble(); }
    // A number is exactly one of these: an integer that fits Int64, a larger one that fits UInt64,
    // or a number written with a fraction or exponent (or too large for 64 bits).
    bool isInt64() const { return type() == 'l'; }
    bool isUInt64() const { return type() == 'u'; }
    bool isDouble() const { return type() == 'd'; }

    bool boolValue() const { return type() == 't'; }
    std::int64_t int64Value() const { return std::bit_cast<std::int64_t>(tape_[index_ + 1]); }
    std::uint64_t uint64Value() const { return tape_[index_ + 1]; }
    double doubleValue() const { return std::bit_cast<double>(tape_[index_ + 1]); }
    // Any number as a double (large integers round to the nearest double).
    double numberValue() const {
        if (isDouble()) {
            return doubleValue();
        }
        return isUInt64() ? static_cast<double>(uint64Value()) : static_cast<double>(int64Value());
    }
    std::string_view stringValue() const {
        const std::uint8_t* at = strings_ + payload();
        std::uint32_t length = 0;
        std::memcpy(&length, at, sizeof length);
        return {reinterpret_cast<const char*>(at + sizeof length), length};
    }

    // Children of an array (elements) or an object (key, value, key, value, …).
    Element firstChild() const { return at(index_ + 1); }
    bool isEndOf(const Element& container) const { return index_ + 1 == container.afterEnd(); }
    Element next() const { return at(afterValue()); }

    std::string_view typeName() const;

    // The number of tape words this value spans (two for a number, the whole subtree for a
    // container).
    std::size_t tapeWords() const { return afterValue() - index_; }
    // Appends bytes that determine this value completely (types, key and string bytes, number
    // bits, in document order): two values with equal content bytes decode alike.
    void appendContent(std::string& out) const;

private:
    char type() const { return static_cast<char>(tape_[index_] >> 56); }
    std::uint64_t payload() const { return tape_[index_] & 0x00FF'FFFF'FFFF'FFFFull; }
    std::size_t afterEnd() const { return static_cast<std::size_t>(tape_[index_] & 0xFFFF'FFFFull); }
    std::size_t afterValue() const {
        switch (type()) {
            case '{':
            case '[': return afterEnd();
            case 'l':
            case 'u':
            case 'd': return index_ + 2;
            default: return index_ + 1;
        }
    }
    Element at(std::size_t index) const { return Element(tape_, strings_, index); }

    const std::uint64_t* tape_ = nullptr;
    const std::uint8_t* strings_ = nullptr;
    std::size_t index_ = 0;
};

// A whole parsed document.
class Document {
public:
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    // Refuses, as invalidJson, every text that is not exactly one JSON value (with white space
    // around it): a byte-order mark, a NUL byte, invalid UTF-8, nesting deeper than maxDepth.
    [[nodiscard]] static std::expected<Document, JsonError> parse(std::string_view text);
    // The same for a text handed over: it is padded in place rather than copied, and freed on return
    // (the document keeps its own copy of the strings), so a large text is not held twice at once.
    [[nodiscard]] static std::expected<Document, JsonError> parseOwned(std::string text);

    Element root() const;

private:
    struct Parsed;
    explicit Document(std::unique_ptr<Parsed> parsed);
    std::unique_ptr<Parsed> parsed_;
};

// State shared by one decoding run: equal texts and recent equal values share their storage, so a
// history of a million records holds each device description and source text once.
class DecodeContext {
public:
    SharedText sharedText(std::string_view text);

    template <class T>
    Shared<T> shared(T value) {
        auto& recent = recentValues<T>().values;
        for (const auto& candidate : recent) {
            if (*candidate == value) {
                return candidate;
            }
        }
        Shared<T> made(std::move(value));
        remember(recent, made);
        return made;
    }

    // The shared value that `element` decodes to: a small element whose content bytes equal those
    // of a recent one reuses that one's value without decoding again (a history names the same few
    // headphones a million times); otherwise decode() makes it.
    template <class T, class Decode>
    Shared<T> sharedByContent(const Element& element, Decode&& decode) {
        if (element.tapeWords() > contentKeyWords) {
            return shared(decode());
        }
        contentKey_.clear();
        element.appendContent(contentKey_);
        auto& recent = recentValues<T>().byContent;
        for (const auto& [key, value] : recent) {
            if (key == contentKey_) {
                return value;
            }
        }
        std::string key = contentKey_;
        Shared<T> made = shared(decode());
        remember(recent, std::pair{std::move(key), made});
        return made;
    }

private:
    static constexpr std::size_t recentLimit = 16;
    // Larger values are decoded every time: comparing their bytes would cost about as much.
    static constexpr std::size_t contentKeyWords = 64;
    static constexpr std::size_t textSlots = 256;

    template <class Item>
    static void remember(std::vector<Item>& recent, Item item) {
        if (recent.size() >= recentLimit) {
            recent.erase(recent.begin());
        }
        recent.push_back(std::move(item));
    }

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
        std::vector<std::pair<std::string, Shared<T>>> byContent;
    };

    template <class T>
    Recent<T>& recentValues() {
        // A history asks for one type a million times in a row.
        if (lastType_ == &typeid(T)) {
            return static_cast<Recent<T>&>(*lastRecent_);
        }
        auto& slot = recent_[std::type_index(typeid(T))];
        if (!slot) {
            slot = std::make_unique<Recent<T>>();
        }
        lastType_ = &typeid(T);
        lastRecent_ = slot.get();
        return static_cast<Recent<T>&>(*slot);
    }

    static std::size_t textSlot(std::string_view text);

    std::unordered_set<SharedText, TextHash, TextEqual> texts_;
    // The last text seen in each slot: the few texts a history repeats are found here without
    // hashing them.
    std::array<SharedText, textSlots> recentTexts_;
    std::string contentKey_;
    std::unordered_map<std::type_index, std::unique_ptr<RecentBase>> recent_;
    const std::type_info* lastType_ = nullptr;
    RecentBase* lastRecent_ = nullptr;
};

template <class T>
struct Coder;

class Reader {
public:
    Reader(const Element& value, const CodingPath& path, DecodeContext& context)
        : value_(value), path_(path), context_(context) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    const Element& value() const { return value_; }
    const CodingPath& path() const { return path_; }
    DecodeContext& context() const { return context_; }

    [[noreturn]] void fail(JsonError::Kind kind, std::string message) const { Json::fail(kind, path_, std::move(message)); }
    [[noreturn]] void typeMismatch(std::string_view expected) const;

    bool isNull() const { return value_.isNull(); }
    void expectObject() const;
    void expectArray() const;

    // The member under `key` of this object (its last one if the key repeats), or null when absent.
    // Valid while this reader lives.
    const Element* find(std::string_view key) const;

    template <class T>
    T decode() const {
        return Coder<T>::decode(*this);
    }

    template <class T>
    T required(std::string_view key) const {
        const Element* member = find(key);
        if (member == nullptr) {
            fail(JsonError::Kind::keyNotFound, "No value associated with key \"" + std::string(key) + "\".");
        }
        const CodingPath childPath(path_, key);
        if (member->isNull()) {
            Json::fail(JsonError::Kind::valueNotFound, childPath, "Expected a value but found null instead.");
        }
        return Coder<T>::decode(Reader(*member, childPath, context_));
    }

    template <class T>
    std::optional<T> optional(std::string_view key) const {
        const Element* member = find(key);
        if (member == nullptr || member->isNull()) {
            return std::nullopt;
        }
        const CodingPath childPath(path_, key);
        return Coder<T>::decode(Reader(*member, childPath, context_));
    }

    // An optional member kept as a shared value (texts and descriptions that repeat across records).
    template <class T>
    Shared<T> shared(std::string_view key) const {
        const Element* member = find(key);
        if (member == nullptr || member->isNull()) {
            return std::nullopt;
        }
        const CodingPath childPath(path_, key);
        return Coder<Shared<T>>::decode(Reader(*member, childPath, context_));
    }

    // The number of elements of this array.
    std::size_t elementCount() const;

    // Calls body(const Reader& element, std::size_t index) for each element of this array.
    template <class Body>
    void forEachElement(Body&& body) const {
        forEachElementFrom(0, std::forward<Body>(body));
    }

    // The same, numbering the elements from `firstIndex` in their coding paths and in the calls.
    template <class Body>
    void forEachElementFrom(std::size_t firstIndex, Body&& body) const {
        expectArray();
        std::size_t index = firstIndex;
        for (Element element = value_.firstChild(); !element.isEndOf(value_); element = element.next()) {
            const CodingPath childPath(path_, index);
            body(Reader(element, childPath, context_), index);
            ++index;
        }
    }

    // Calls body(std::string_view key, const Reader& member) for each member of this object, in
    // document order; a repeated key is visited once, where it first appears, with its last value.
    template <class Body>
    void forEachMember(Body&& body) const {
        const Members& members = indexedMembers();
        for (const auto& [first, last] : members.distinctKeys()) {
            const std::string_view key = members.key(first);
            const CodingPath childPath(path_, key);
            body(key, Reader(members.value(last), childPath, context_));
        }
    }

    // The member of an object that encodes an enumeration case with values. Only members named
    // after a case count (others are ignored); zero or several case members fail as a type mismatch
    // at this object, with the platform coder's text.
    std::pair<std::string_view, const Element*> singleMember(std::initializer_list<std::string_view> caseNames) const;

private:
    // The members of an object, listed once on first use: records are read by key, a few dozen
    // look-ups per object.
    class Members {
    public:
        // Not defaulted: clang cannot tell whether a defaulted constructor of a nested class with member
        // initialisers exists before the enclosing class is complete, and std::optional asks it there.
        Members() {}
        Members(const Members&) = delete;
        Members& operator=(const Members&) = delete;
        void index(const Element& object);
        std::size_t size() const { return count_; }
        std::string_view key(std::size_t i) const { return {keys_[i], keyLengths_[i]}; }
        const Element& value(std::size_t i) const { return values_[i]; }
        const Element* find(std::string_view key) const;
        // For each key in order of first appearance: where it first and last appears.
        std::vector<std::pair<std::size_t, std::size_t>> distinctKeys() const;

    private:
        static constexpr std::size_t inlineCount = 24;
        void grow();
        bool keyIs(std::size_t i, std::string_view key) const {
            return keyLengths_[i] == key.size() && std::memcmp(keys_[i], key.data(), key.size()) == 0;
        }
        // Whether the key just listed at `i` may have appeared before: only a key whose mark (length,
        // first and last byte) was seen is compared with the earlier ones. An object with many keys is
        // simply taken as possibly repeating them.
        bool mayRepeatEarlierKey(std::size_t i) {
            constexpr std::size_t checkedKeys = 32;
            if (i >= checkedKeys) {
                return true;
            }
            const std::size_t length = keyLengths_[i];
            const std::size_t mark =
                length == 0 ? 0
                            : (length + 3 * static_cast<unsigned char>(keys_[i][0]) +
                               5 * static_cast<unsigned char>(keys_[i][length - 1])) % 64;
            const std::uint64_t bit = std::uint64_t{1} << mark;
            if ((keyMarks_ & bit) == 0) {
                keyMarks_ |= bit;
                return false;
            }
            return repeatsEarlierKey(i);
        }
        bool repeatsEarlierKey(std::size_t i) const;

        // While no key repeats, a look-up may take the first match, and starts where the previous
        // one ended: coders read keys in the order they write them.
        bool distinct_ = true;
        std::uint64_t keyMarks_ = 0;
        mutable std::size_t expected_ = 0;
        std::size_t count_ = 0;
        std::size_t capacity_ = inlineCount;
        const char** keys_ = inlineKeys_;
        std::uint32_t* keyLengths_ = inlineKeyLengths_;
        Element* values_ = inlineValues_;
        std::unique_ptr<const char*[]> heapKeys_;
        std::unique_ptr<std::uint32_t[]> heapKeyLengths_;
        std::unique_ptr<Element[]> heapValues_;
        const char* inlineKeys_[inlineCount];
        std::uint32_t inlineKeyLengths_[inlineCount];
        Element inlineValues_[inlineCount];
    };

    const Members& indexedMembers() const;

    Element value_;
    const CodingPath& path_;
    DecodeContext& context_;
    mutable std::optional<Members> members_;
};

// What a coder's encode returns: either nothing more to write (an object or array whose text is
// already in the output) or a scalar for the caller to write. Never a tree.
class Value {
public:
    enum class Kind { written, null, boolean, integer, unsignedInteger, number, text };

    Value() : kind_(Kind::null) {}
    Value(std::nullptr_t) : kind_(Kind::null) {}
    template <class Number>
        requires std::is_arithmetic_v<Number>
    Value(Number value) {
        if constexpr (std::is_same_v<Number, bool>) {
            kind_ = Kind::boolean;
            boolean_ = value;
        } else if constexpr (std::is_floating_point_v<Number>) {
            kind_ = Kind::number;
            number_ = static_cast<double>(value);
        } else if constexpr (std::is_signed_v<Number>) {
            kind_ = Kind::integer;
            integer_ = value;
        } else {
            kind_ = Kind::unsignedInteger;
            unsigned_ = value;
        }
    }
    Value(std::string text) : kind_(Kind::text), text_(std::move(text)) {}
    Value(std::string_view text) : kind_(Kind::text), text_(text) {}
    Value(const char* text) : kind_(Kind::text), text_(text) {}

    static Value written() {
        Value value;
        value.kind_ = Kind::written;
        return value;
    }

    Kind kind() const { return kind_; }
    bool boolean() const { return boolean_; }
    std::int64_t integer() const { return integer_; }
    std::uint64_t unsignedInteger() const { return unsigned_; }
    double number() const { return number_; }
    const std::string& text() const { return text_; }

private:
    Kind kind_ = Kind::null;
    union {
        bool boolean_;
        std::int64_t integer_;
        std::uint64_t unsigned_;
        double number_ = 0;
    };
    std::string text_;
};

// Writing text. Texts are escaped as JSON requires; invalid UTF-8 (device names from outside)
// is written with replacement characters rather than failing the whole file. Numbers are written
// as the shortest text that reads back to the same double ("3.0" for whole numbers); a non-finite
// number fails with invalidValue at `path`.
namespace Text {
void appendString(std::string& out, std::string_view text);
void appendNumber(std::string& out, double value, const CodingPath& path);
void appendInteger(std::string& out, std::int64_t value);
void appendUnsigned(std::string& out, std::uint64_t value);
void appendUUID(std::string& out, const UUID& value);
void appendValue(std::string& out, const Value& value, const CodingPath& path);
void appendKey(std::string& out, std::string_view key, bool first);
}  // namespace Text

namespace detail {

// A long array that is the whole text reserves room for the rest after its first few elements:
// growing a text of hundreds of megabytes step by step copies it again and again.
inline constexpr std::size_t sampledElements = 64;
void reserveForRest(std::string& out, std::size_t written, std::size_t total);

template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<Shared<T>> : std::true_type {};

// Writes one value at `path`: the common scalars straight to the text, anything else through its
// coder.
template <class T>
void encodeInto(const T& value, const CodingPath& path) {
    std::string& out = path.output();
    if constexpr (std::is_same_v<T, std::string>) {
        Text::appendString(out, value);
    } else if constexpr (std::is_same_v<T, double>) {
        Text::appendNumber(out, value, path);
    } else if constexpr (std::is_same_v<T, Date>) {
        Text::appendNumber(out, value.timeIntervalSinceReferenceDate, path);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::int64_t>) {
        Text::appendInteger(out, value);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        Text::appendUnsigned(out, value);
    } else if constexpr (std::is_same_v<T, UUID>) {
        Text::appendUUID(out, value);
    } else if constexpr (IsShared<T>::value) {
        encodeInto(*value, path);
    } else {
        Text::appendValue(out, Coder<T>::encode(value, path), path);
    }
}

}  // namespace detail

class ObjectWriter {
public:
    explicit ObjectWriter(const CodingPath& path) : path_(path), out_(path.output()) { out_ += '{'; }

    template <class T>
    ObjectWriter& field(std::string_view key, const T& value) {
        Text::appendKey(out_, key, first_);
        first_ = false;
        const CodingPath childPath(path_, key);
        detail::encodeInto(value, childPath);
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

    // A member whose value is a scalar already at hand.
    ObjectWriter& raw(std::string_view key, const Value& value) {
        Text::appendKey(out_, key, first_);
        first_ = false;
        const CodingPath childPath(path_, key);
        Text::appendValue(out_, value, childPath);
        return *this;
    }

    const CodingPath& path() const { return path_; }
    // Closes the object.
    Value take() {
        out_ += '}';
        return Value::written();
    }

private:
    const CodingPath& path_;
    std::string& out_;
    bool first_ = true;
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
            if (!reader.value().isString()) {
                reader.typeMismatch("a string");
            }
            return reader.context().sharedText(reader.value().stringValue());
        } else {
            return reader.context().template sharedByContent<T>(reader.value(), [&] { return Coder<T>::decode(reader); });
        }
    }
};

template <class T>
struct Coder<std::vector<T>> {
    static Value encode(const std::vector<T>& values, const CodingPath& path) {
        std::string& out = path.output();
        const bool wholeText = out.empty();
        out += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            const CodingPath childPath(path, i);
            detail::encodeInto(values[i], childPath);
            if (wholeText && i + 1 == detail::sampledElements) {
                detail::reserveForRest(out, i + 1, values.size());
            }
        }
        out += ']';
        return Value::written();
    }
    static std::vector<T> decode(const Reader& reader) {
        std::vector<T> values;
        values.reserve(reader.elementCount());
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

[[nodiscard]] std::expected<Document, JsonError> parse(std::string_view text);

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// Reads a top-level array in batches of elements: each batch is parsed, decoded and freed before
// the next, so a history of a million records never exists as one document tree beside the
// records. Elements before a damaged one are decoded first, so an element's own error wins over a
// syntax error after it.
class ArrayBatches {
public:
    // Elements are gathered until a batch holds about `batchBytes` of text.
    static constexpr std::size_t defaultBatchBytes = 512 * 1024;
    explicit ArrayBatches(std::string_view text, std::size_t batchBytes = defaultBatchBytes);
    ArrayBatches(const ArrayBatches&) = delete;
    ArrayBatches& operator=(const ArrayBatches&) = delete;
    ~ArrayBatches();

    // The next few elements as one parsed array; nothing at the end of the text.
    std::expected<std::optional<Element>, JsonError> next();
    // How much of the text the batches so far have taken.
    std::size_t consumed() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Makes room for the elements of the rest of the text at the rate of those read so far, so that a
// long history is not copied at every doubling of its vector. The estimate allows a little more
// than the sample suggests; it is bounded by the text's size.
template <class T>
void reserveForRest(std::vector<T>& elements, std::size_t consumed, std::size_t total) {
    if (elements.empty() || consumed == 0 || consumed >= total) {
        return;
    }
    const double perByte = static_cast<double>(elements.size()) / static_cast<double>(consumed);
    const auto expected = static_cast<std::size_t>(perByte * static_cast<double>(total) * 1.05) + 1;
    if (expected > elements.capacity()) {
        elements.reserve(expected);
    }
}

template <class T>
[[nodiscard]] std::expected<std::vector<T>, JsonError> decodeArray(std::string_view text,
                                                                   std::size_t batchBytes = ArrayBatches::defaultBatchBytes) {
    ArrayBatches batches(text, batchBytes);
    std::vector<T> elements;
    DecodeContext context;
    try {
        while (true) {
            const auto batch = batches.next();
            if (!batch) {
                return std::unexpected(batch.error());
            }
            if (!*batch) {
                return elements;
            }
            const bool first = elements.empty();
            const CodingPath root;
            Reader(**batch, root, context).forEachElementFrom(elements.size(), [&](const Reader& element, std::size_t) {
                elements.push_back(Coder<T>::decode(element));
            });
            if (first) {
                reserveForRest(elements, batches.consumed(), text.size());
            }
        }
    } catch (const CodingFailure& failure) {
        return std::unexpected(failure.error());
    }
}

}  // namespace detail

template <class T>
[[nodiscard]] std::expected<T, JsonError> decodeValue(const Element& value, DecodeContext& context) {
    try {
        const CodingPath root;
        return Coder<T>::decode(Reader(value, root, context));
    } catch (const CodingFailure& failure) {
        return std::unexpected(failure.error());
    }
}

template <class T>
[[nodiscard]] std::expected<T, JsonError> decodeValue(const Document& document) {
    DecodeContext context;
    return decodeValue<T>(document.root(), context);
}

template <class T>
[[nodiscard]] std::expected<T, JsonError> decode(std::string_view text) {
    if constexpr (detail::IsVector<T>::value) {
        return detail::decodeArray<typename T::value_type>(text);
    } else {
        auto document = parse(text);
        if (!document) {
            return std::unexpected(document.error());
        }
        return decodeValue<T>(*document);
    }
}

// Writes one value (a top-level array too, element by element) straight to text.
template <class T>
[[nodiscard]] std::expected<std::string, JsonError> encode(const T& value) {
    std::string out;
    try {
        const CodingPath root(out);
        detail::encodeInto(value, root);
    } catch (const CodingFailure& failure) {
        return std::unexpected(failure.error());
    }
    return out;
}

}  // namespace hushtally::Json

/*
 * Splits the text of a JSON object into decoded keys and raw value spans in one forward pass.
 * objectMembers() drives a Scanner through the punctuation, decodes the key texts at once and
 * leaves the values as views into the caller's text, so that text must outlive the members. The
 * caller then picks a value with findMember(), decodes it or passes it to validateIgnored(), and
 * puts a failure under its key with atMember(). Text that does not start with an opening brace
 * goes to notAnObject(), which settles the error to report.
 */
#include "link/JsonObjectMembers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace hushtally::Json {
namespace {

struct IgnoredValue {};

// Looking at the first byte of a text that is not an object, without decoding it as a whole.
struct NotAnObject {};

}  // namespace

template <>
struct Coder<IgnoredValue> {
    // Takes nothing from the reader, so every kind of value is accepted here; a failure can only
    // come from decode() itself.
    static IgnoredValue decode(const Reader&) { return {}; }
};

template <>
struct Coder<NotAnObject> {
    static NotAnObject decode(const Reader& reader) {
        reader.expectObject();
        return {};
    }
};

namespace {

JsonError invalid(std::string_view detail) {
    return JsonError{JsonError::Kind::invalidJson, "", "The given data was not valid JSON. " + std::string(detail)};
}

bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The position only moves forward and never passes the end of the text. A method that fails may
// leave it in the middle of a token, so scanning ends at the first failure.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    void skipWhitespace() {
        while (position_ < text_.size() && isWhitespace(text_[position_])) ++position_;
    }
    bool atEnd() const { return position_ >= text_.size(); }
    // Reads without a bounds check: the caller must have ruled out atEnd() first.
    char peek() const { return text_[position_]; }
    bool consume(char c) {
        if (atEnd() || text_[position_] != c) return false;
        ++position_;
        return true;
    }

    // The span of the string, value or scalar that starts here; the scanner moves past it.
    std::optional<std::string_view> string() {
        const std::size_t start = position_;
        if (!consume('"')) return std::nullopt;
        if (!skipStringRest()) return std::nullopt;
        return text_.substr(start, position_ - start);
    }

    // A span is cut, not judged: a number or name runs up to white space, a comma or a closing
    // bracket, so `12x` comes back as a value and fails only when it is decoded.
    std::optional<std::string_view> value() {
        if (atEnd()) return std::nullopt;
        const std::size_t start = position_;
        const char first = peek();
        if (first == '"') return string();
        if (first == '{' || first == '[') {
            if (!skipNested()) return std::nullopt;
        } else {
            while (!atEnd() && !isWhitespace(peek()) && peek() != ',' && peek() != '}' && peek() != ']') ++position_;
            // Nothing was taken, as in `{"a":,}`, where the comma stands in the value's place.
            if (position_ == start) return std::nullopt;
        }
        return text_.substr(start, position_ - start);
    }

private:
    // After the opening quote: up to and past the closing one, which is the first quote after an
    // even run of backslashes (an escape takes the next byte with it).
    bool skipStringRest() {
        const std::size_t contentStart = position_;
        for (;;) {
            const void* found = std::memchr(text_.data() + position_, '"', text_.size() - position_);
            if (found == nullptr) return false;
            const auto quote = static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
            // The count stops at the content's start, so it never runs back over the opening
            // quote. In `"a\"b"` the second quote has one backslash before it and is passed over;
            // the third has none and ends the string.
            std::size_t backslashes = 0;
            while (quote - backslashes > contentStart && text_[quote - 1 - backslashes] == '\\') ++backslashes;
            position_ = quote + 1;
            if (backslashes % 2 == 0) return true;
        }
    }

    // Brackets are only counted here; whether they pair up is the decoder's check of the span.
    // Most of a long array is numbers, names and separators: one table look-up per byte passes them.
    bool skipNested() {
        static constexpr auto structural = [] {
            std::array<bool, 256> table{};
            for (const unsigned char c : {'"', '{', '[', '}', ']'}) table[c] = true;
            return table;
        }();
        const char* const data = text_.data();
        const std::size_t size = text_.size();
        // The scanner still stands on the opening bracket, so the first round raises the depth to
        // 1 and the decrement below cannot start from 0. `[[1],2]` goes 1, 2, 1, 0 and ends at the
        // last bracket.
        std::size_t depth = 0;
        std::size_t at = position_;
        while (at < size) {
            const char c = data[at++];
            if (!structural[static_cast<unsigned char>(c)]) continue;
            if (c == '"') {
                // Strings are skipped as a whole, because a bracket inside one must not count.
                // `position_` is brought up to date for skipStringRest() and read back after it.
                position_ = at;
                if (!skipStringRest()) return false;
                at = position_;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (--depth == 0) {
                position_ = at;
                return true;
            }
        }
        position_ = at;
        return false;
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

// A broken text should report its own syntax error rather than a wrong type, so the text is
// decoded before the mismatch is reported. The last fallback covers a probe that unexpectedly
// succeeds.
JsonError notAnObject(std::string_view text, char first) {
    if (first == '[') {
        const auto elements = decode<std::vector<IgnoredValue>>(text);
        return elements ? JsonError{JsonError::Kind::typeMismatch, "", "Expected an object but found an array instead."}
                        : elements.error();
    }
    const auto probe = decode<NotAnObject>(text);
    return probe ? invalid("") : probe.error();
}

}  // namespace

std::expected<std::vector<ObjectMember>, JsonError> objectMembers(std::string_view text) {
    Scanner scanner(text);
    scanner.skipWhitespace();
    if (scanner.atEnd()) return std::unexpected(invalid("The document is empty."));
    if (scanner.peek() != '{') return std::unexpected(notAnObject(text, scanner.peek()));
    scanner.consume('{');
    std::vector<ObjectMember> members;
    scanner.skipWhitespace();
    if (!scanner.consume('}')) {
        for (;;) {
            scanner.skipWhitespace();
            const auto keyText = scanner.string();
            if (!keyText) return std::unexpected(invalid("Expected a member name."));
            // Keys are kept in decoded form, so a name written with escapes matches the plain key
            // that findMember() is given.
            auto key = decode<std::string>(*keyText);
            if (!key) return std::unexpected(invalid("A member name is not a valid string."));
            scanner.skipWhitespace();
            if (!scanner.consume(':')) return std::unexpected(invalid("Expected ':' after a member name."));
            scanner.skipWhitespace();
            const auto value = scanner.value();
            if (!value) return std::unexpected(invalid("Expected a value."));
            members.push_back(ObjectMember{std::move(*key), *value});
            scanner.skipWhitespace();
            // After a comma another name must follow: `{"a":1,}` ends in "Expected a member name."
            if (scanner.consume(',')) continue;
            if (scanner.consume('}')) break;
            return std::unexpected(invalid("Expected ',' or '}' after a member."));
        }
    }
    scanner.skipWhitespace();
    if (!scanner.atEnd()) return std::unexpected(invalid("Unexpected text after the object."));
    return members;
}

// Searching from the back makes the last duplicate win: for `{"a":1,"a":2}` the key `a` gives the
// span `2`. The pointer leads into the caller's vector and ends with it or with a change that
// moves its elements.
const ObjectMember* findMember(const std::vector<ObjectMember>& members, std::string_view key) {
    const auto found = std::find_if(members.rbegin(), members.rend(),
                                    [&](const ObjectMember& member) { return member.key == key; });
    return found == members.rend() ? nullptr : &*found;
}

std::expected<void, JsonError> validateIgnored(std::string_view value) {
    if (!value.empty() && value.front() == '[') {
        if (auto elements = decode<std::vector<IgnoredValue>>(value); !elements) return std::unexpected(elements.error());
        return {};
    }
    if (auto decoded = decode<IgnoredValue>(value); !decoded) return std::unexpected(decoded.error());
    return {};
}

// An index joins the key directly and a name joins with a dot: under `items`, `[3].id` becomes
// `items[3].id` and `id` becomes `items.id`. An error without a path gets the key alone.
JsonError atMember(JsonError error, std::string_view key) {
    std::string path(key);
    if (!error.codingPath.empty()) {
        if (error.codingPath.front() != '[') path += '.';
        path += error.codingPath;
    }
    error.codingPath = std::move(path);
    return error;
}

}  // namespace hushtally::Json

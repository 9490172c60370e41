/*
 * Checks the JSON layer through a small aggregate and the coder that maps it to and from an
 * object. Encoding goes from the struct through an ObjectWriter to text; decoding parses the text
 * and then pulls typed fields out of a Reader. Failures surface as a JsonError whose kind and
 * coding path are compared exactly, so a path such as dates[1] is part of the tested behaviour.
 * The Coder specialization has to stand before the tests, because they instantiate it.
 */
#include "base/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hushtally {
namespace {

struct Sample {
    std::string name;
    std::optional<double> level;
    std::int64_t count = 0;
    std::optional<bool> flag;
    std::vector<Date> dates;
    std::optional<std::map<std::string, double>> totals;
};

}  // namespace

namespace Json {
template <>
struct Coder<Sample> {
    // The order of these calls is the key order in the output, which the tests compare byte for
    // byte.
    static Value encode(const Sample& sample, const CodingPath& path) {
        return ObjectWriter(path)
            .field("name", sample.name)
            .optional("level", sample.level)
            .field("count", sample.count)
            .optional("flag", sample.flag)
            .field("dates", sample.dates)
            .optional("totals", sample.totals)
            .take();
    }
    // The struct is filled by position, so the reads must follow its member order. Braced
    // initialization evaluates left to right, so the first bad key in that order decides the
    // error.
    static Sample decode(const Reader& reader) {
        return Sample{reader.required<std::string>("name"), reader.optional<double>("level"),
                      reader.required<std::int64_t>("count"), reader.optional<bool>("flag"),
                      reader.required<std::vector<Date>>("dates"),
                      reader.optional<std::map<std::string, double>>("totals")};
    }
};
}  // namespace Json

namespace {

using Json::JsonError;

TEST(Json, WritesFieldsInOrderAndOmitsAbsentOptionals) {
    // The absent level leaves no key, while a false flag is still written. The map sorts its keys,
    // so z and a come out as a, z, and whole doubles keep a fraction (2.0) where the integer count
    // does not.
    const Sample sample{"b", std::nullopt, 2, false, {Date{1.5}}, std::map<std::string, double>{{"z", 1}, {"a", 2}}};
    EXPECT_EQ(Json::encode(sample).value(),
              R"({"name":"b","count":2,"flag":false,"dates":[1.5],"totals":{"a":2.0,"z":1.0}})");
}

TEST(Json, DecodingIsStrictAboutTypesAndRequiredKeys) {
    struct Case {
        std::string json;
        JsonError::Kind kind;
        std::string path;
    };
    // A missing key is reported at the path of the object that lacks it, here the empty root path;
    // a null or mistyped value is reported at its own key. The count 18446744073709551615 is 2^64
    // - 1, beyond a signed 64-bit integer, and must mismatch instead of wrapping.
    const std::vector<Case> cases{
        {R"({"count":1,"dates":[]})", JsonError::Kind::keyNotFound, ""},
        {R"({"name":null,"count":1,"dates":[]})", JsonError::Kind::valueNotFound, "name"},
        {R"({"name":"a","count":true,"dates":[]})", JsonError::Kind::typeMismatch, "count"},
        {R"({"name":"a","count":3.7,"dates":[]})", JsonError::Kind::typeMismatch, "count"},
        {R"({"name":"a","count":1,"level":"70","dates":[]})", JsonError::Kind::typeMismatch, "level"},
        {R"({"name":"a","count":1,"dates":[1, true]})", JsonError::Kind::typeMismatch, "dates[1]"},
        {R"({"name":"a","count":1,"dates":[],"flag":1})", JsonError::Kind::typeMismatch, "flag"},
        {R"({"name":"a","count":1,"dates":[],"totals":{"x":"1"}})", JsonError::Kind::typeMismatch, "totals.x"},
        {R"({"name":"a","count":18446744073709551615,"dates":[]})", JsonError::Kind::typeMismatch, "count"},
        {R"([1])", JsonError::Kind::typeMismatch, ""},
        {R"({"name":"a",)", JsonError::Kind::invalidJson, ""},
    };
    for (const auto& c : cases) {
        const auto decoded = Json::decode<Sample>(c.json);
        ASSERT_FALSE(decoded.has_value()) << c.json;
        EXPECT_EQ(decoded.error().kind, c.kind) << c.json << ": " << decoded.error().description();
        EXPECT_EQ(decoded.error().codingPath, c.path) << c.json;
    }
}

TEST(Json, AbsentNullAndUnknownKeysDecode) {
    // An integer accepts 3.0 because it is whole, unlike the 3.7 refused above.
    const auto decoded =
        Json::decode<Sample>(R"({"extra":{"deep":[1]},"name":"a","level":null,"count":3.0,"dates":[2],"flag":null})");
    ASSERT_TRUE(decoded.has_value()) << decoded.error().description();
    EXPECT_EQ(decoded->count, 3);
    EXPECT_FALSE(decoded->level.has_value());
    EXPECT_FALSE(decoded->flag.has_value());
    EXPECT_EQ(decoded->dates, std::vector<Date>{Date{2}});
}

TEST(Json, NonFiniteNumbersRefuseToEncode) {
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        const Sample sample{"a", bad, 1, std::nullopt, {}, std::nullopt};
        const auto encoded = Json::encode(sample);
        ASSERT_FALSE(encoded.has_value());
        EXPECT_EQ(encoded.error().kind, JsonError::Kind::invalidValue);
        EXPECT_EQ(encoded.error().codingPath, "level");
    }
    // Inside a list the path carries the zero-based index of the element that failed, here the
    // second date.
    const Sample inList{"a", std::nullopt, 1, std::nullopt, {Date{1}, Date{std::nan("")}}, std::nullopt};
    EXPECT_EQ(Json::encode(inList).error().codingPath, "dates[1]");
}

TEST(Json, UnsignedNumbersNeverPassThroughADouble) {
    // Doubles just below 2^64 are 2048 apart, so this number, 59 below 2^64, would round up to
    // 2^64 and no longer fit. Exact digits show that no double was involved.
    const auto big = Json::decodeValue<std::uint64_t>(Json::parse("18446744073709551557").value());
    EXPECT_EQ(big.value(), 18446744073709551557ull);
    EXPECT_FALSE(Json::decodeValue<std::uint64_t>(Json::parse("-1").value()).has_value());
    EXPECT_EQ(Json::encode(std::uint64_t{18446744073709551557ull}).value(), "18446744073709551557");
}

TEST(Json, SingleCaseMemberAmongTheCaseNames) {
    // Turns the thrown CodingFailure into a returned error so that both outcomes can be compared.
    // The name is copied into a std::string while the document is still alive.
    const auto caseOf = [](std::string_view text) -> std::expected<std::string, JsonError> {
        try {
            const auto document = Json::parse(text).value();
            const Json::CodingPath root;
            Json::DecodeContext context;
            return std::string(Json::Reader(document.root(), root, context).singleMember({"a", "b"}).first);
        } catch (const Json::CodingFailure& failure) {
            return std::unexpected(failure.error());
        }
    };
    // The keys x and y are not among the case names and do not count, so b is the single match.
    EXPECT_EQ(caseOf(R"({"x":1,"b":{},"y":2})").value(), "b");
    // No match and two matches give the same error.
    for (const auto* text : {R"({})", R"({"x":1})", R"({"a":{},"b":{}})"}) {
        const auto error = caseOf(text).error();
        EXPECT_EQ(error.kind, JsonError::Kind::typeMismatch) << text;
        EXPECT_EQ(error.message, "Invalid number of keys found, expected one.") << text;
    }
}

TEST(Json, SameValueSameBytes) {
    const Sample sample{"x", 71.25, 4, true, {Date{756000000.5}}, std::map<std::string, double>{{"k", 0.1}}};
    EXPECT_EQ(Json::encode(sample).value(), Json::encode(Json::decode<Sample>(Json::encode(sample).value()).value()).value());
}

}  // namespace
}  // namespace hushtally

namespace hushtally {
namespace {

TEST(Json, TopLevelArraysReadAndWriteElementByElement) {
    using Kind = Json::JsonError::Kind;
    // The first date is the array [1] instead of a number. The path starts at the element index
    // because the root is an array.
    const auto samples = Json::decode<std::vector<Sample>>(
        R"([{"name":"a","count":1,"dates":[[1]],"extra":[[],{}]} , {"name":"b","count":2,"dates":[]}])");
    ASSERT_FALSE(samples.has_value()) << "a nested array where a date belongs";
    EXPECT_EQ(samples.error().codingPath, "[0].dates[0]");

    // Unknown keys are skipped whole, nested containers included, and are lost on writing: extra
    // is gone from the encoded text below.
    const auto good = Json::decode<std::vector<Sample>>(
        R"([{"name":"a","count":1,"dates":[1],"extra":[[],{"x":[null]}]} , {"name":"b","count":2,"dates":[]}])");
    ASSERT_TRUE(good.has_value()) << good.error().description();
    ASSERT_EQ(good->size(), 2u);
    EXPECT_EQ((*good)[1].name, "b");
    EXPECT_EQ(Json::encode(*good).value(),
              R"([{"name":"a","count":1,"dates":[1.0]},{"name":"b","count":2,"dates":[]}])");

    struct Case {
        std::string json;
        Kind kind;
        std::string path;
    };
    // A root that is not an array mismatches at the empty path, and a bad element is reported by
    // its index. Cut-off text, a second document after the first and empty text are all invalid
    // JSON.
    const std::vector<Case> failures{
        {R"({"name":"a"})", Kind::typeMismatch, ""},
        {R"(7)", Kind::typeMismatch, ""},
        {R"([{"name":"a","count":1,"dates":[]}, 5])", Kind::typeMismatch, "[1]"},
        {R"([{"name":"a","count":1,"dates":[]}, {"count":1,"dates":[]}])", Kind::keyNotFound, "[1]"},
        {R"([{"name":"a","count":1,"dates":[]})", Kind::invalidJson, ""},
        {R"([] [])", Kind::invalidJson, ""},
        {R"()", Kind::invalidJson, ""},
    };
    for (const auto& c : failures) {
        const auto decoded = Json::decode<std::vector<Sample>>(c.json);
        ASSERT_FALSE(decoded.has_value()) << c.json;
        EXPECT_EQ(decoded.error().kind, c.kind) << c.json << ": " << decoded.error().description();
        EXPECT_EQ(decoded.error().codingPath, c.path) << c.json;
    }
    EXPECT_EQ(Json::decode<std::vector<Sample>>("[]").value().size(), 0u);
    EXPECT_EQ(Json::encode(std::vector<Sample>{}).value(), "[]");

    const std::vector<Sample> withNaN{{"a", std::nan(""), 1, std::nullopt, {}, std::nullopt}};
    EXPECT_EQ(Json::encode(withNaN).error().codingPath, "[0].level");
}

}  // namespace
}  // namespace hushtally

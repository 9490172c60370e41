/*
 * Checks the protocol between phone and computer from the pairing code up to the reply. A code
 * gives a 32-byte key, and the key gives the identity both sides use. Data travels in frames, a
 * four-byte length followed by the body, and the snapshot's receiver answers with 0x01 alone or
 * with 0x02 and a frame of JSON. The coroutines run against a ScriptedConnection, which plays back
 * given pieces and records what was asked for, read and written, so the tests can also tell what
 * was left untouched.
 */
#include "link/FrameReader.h"
#include "link/LinkExchange.h"
#include "link/LocalHistoryLink.h"
#include "support/ScriptedConnection.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <set>

namespace hushtally {
namespace {

using namespace LocalHistoryLink;
using testing::ScriptedConnection;

constexpr const char* zeroKeyCode = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
// Its key is the bytes 0 to 31 in order, so a byte lost or moved in decoding shows at its
// position.
constexpr const char* countingKeyCode = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";

// Lets a table name a LinkError, a ConnectionError or another kind of LinkFailure directly and
// compare it with a returned std::expected.
std::unexpected<LinkFailure> failed(LinkFailure failure) { return std::unexpected(std::move(failure)); }

// Builds the bytes a well-behaved peer sends. It applies no limit of its own, so the reader under
// test is what has to refuse a length.
std::string framed(std::string_view body) { return frameHeader(static_cast<std::uint32_t>(body.size())) + std::string(body); }

TEST(LocalHistoryLink, PairingCodesGiveTheirKeyOnlyWhenStrictAndExactly32Bytes) {
    const auto bare = pairingKey(countingKeyCode);
    ASSERT_TRUE(bare);
    for (std::size_t i = 0; i < bare->size(); ++i) EXPECT_EQ((*bare)[i], i);

    const std::string code = countingKeyCode;
    struct Case {
        std::string code;
        bool hasKey;
    };
    // 31, 32 and 33 bytes all take 44 characters in Base64 and differ only in padding, so the
    // number of characters cannot tell a good code. White space is accepted around the code, as
    // pasting may add it, but not inside.
    const Case cases[] = {
        {"  " + code + "  ", true},
        {code + "\n", true},
        {"\t" + code + "\r\n", true},
        {code.substr(0, 20) + " " + code.substr(20), false},   // inner space
        {code.substr(0, 43) + "*", false},                      // outside the alphabet
        {"-" + code.substr(1), false},                          // URL-safe letter
        {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHg==", false},  // 31 bytes
        {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8g", false},  // 33 bytes
        {code.substr(0, 43), false},                            // padding missing
        {"", false},
        {"   \n", false},
    };
    for (const auto& c : cases) {
        const auto key = pairingKey(c.code);
        EXPECT_EQ(key.has_value(), c.hasKey) << '"' << c.code << '"';
        if (key && c.hasKey) {
            EXPECT_EQ(*key, *bare) << c.code;
        }
    }
}

TEST(LocalHistoryLink, IdentitiesAreTheDigestPrefixOfTheKey) {
    // The names are written out rather than computed, so a change in how they are derived fails
    // here even if the program still agrees with itself.
    const struct {
        const char* code;
        const char* identity;
    } cases[] = {
        {zeroKeyCode, "Hushtally-66687aadf862bd77"},
        {countingKeyCode, "Hushtally-630dcd2966c43366"},
    };
    for (const auto& c : cases) {
        const auto key = pairingKey(c.code);
        ASSERT_TRUE(key) << c.code;
        EXPECT_EQ(identity(*key), c.identity);
    }
}

TEST(LocalHistoryLink, NewCodesAre44CharactersAndGiveDistinctWellFormedIdentities) {
    std::set<std::string> identities;
    for (int i = 0; i < 20; ++i) {
        const std::string code = makePairingCode();
        EXPECT_EQ(code.size(), 44u);
        EXPECT_EQ(code.back(), '=');
        const auto key = pairingKey(code);
        ASSERT_TRUE(key) << code;
        const std::string name = identity(*key);
        // 26 is the 10 characters of "Hushtally-" and 16 hexadecimal digits.
        EXPECT_EQ(name.size(), 26u);
        EXPECT_TRUE(name.starts_with("Hushtally-"));
        EXPECT_TRUE(std::ranges::all_of(name.substr(10), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
            << name;
        EXPECT_EQ(identity(*pairingKey(code)), name);  // the phone derives the same name
        identities.insert(name);
    }
    // A set drops duplicates, so 20 entries mean that no two codes gave the same name.
    EXPECT_EQ(identities.size(), 20u);
}

TEST(LocalHistoryLink, CleanedNamesAreTrimmedCutAndFallBack) {
    std::string longName;
    for (int i = 0; i < 200; ++i) longName += static_cast<char>('a' + i % 26);
    // 130 flags are 260 code points. Keeping the first 128 flags whole shows that the limit counts
    // neither bytes nor code points, either of which would cut much earlier.
    std::string flags;  // each flag is one user-perceived character of two code points
    for (int i = 0; i < 130; ++i) flags += "\U0001F1E8\U0001F1F3";
    std::string firstFlags;
    for (int i = 0; i < 128; ++i) firstFlags += "\U0001F1E8\U0001F1F3";

    // In the mixed names the emoji and the flag count as one each: 126 letters, emoji, flag and x
    // make 129, so just the x goes. With the two in front of 127 letters, the last letter goes.
    const struct {
        std::optional<std::string> name;
        std::string expected;
    } cases[] = {
        {std::nullopt, "Mac"},
        {"  Studio Mac \n", "Studio Mac"},
        {"   ", "Mac"},
        {"", "Mac"},
        {longName, longName.substr(0, 128)},
        {flags, firstFlags},
        {"小明的 iPhone", "小明的 iPhone"},
        // A flag after an emoji is one character, not a cut point.
        {std::string(126, 'a') + "\U0001F3A7\U0001F1E8\U0001F1F3x", std::string(126, 'a') + "\U0001F3A7\U0001F1E8\U0001F1F3"},
        {"\U0001F3A7\U0001F1E8\U0001F1F3" + std::string(127, 'a'), "\U0001F3A7\U0001F1E8\U0001F1F3" + std::string(126, 'a')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cleanedName(c.name, "Mac"), c.expected) << c.name.value_or("<none>");
    }
}

TEST(LocalHistoryLink, FramesAreReadWithinTheirLengthAndLimit) {
    const std::string body200k(200000, 'x');
    using Pieces = std::vector<ScriptedConnection::Piece>;
    const ConnectionError reset{1, "The remote host closed the connection"};
    // bytesRead includes the four header bytes, which shows where reading stopped: a refused
    // length leaves it at 4 with the body untouched, and five bytes of a body of ten give 9.
    // Single zero bytes are built with std::string(1, '\0') because the literal "\0" would convert
    // to an empty string.
    const struct Case {
        const char* name;
        Pieces pieces;
        std::uint32_t limit;
        std::expected<std::string, LinkFailure> expected;
        std::size_t bytesRead;
    } cases[] = {
        {"length 0", {frameHeader(0) + "x"}, maximumSnapshotSize, failed(LinkError::invalidFrame), 4},
        {"above the limit reads no body", {frameHeader(0x4000001) + std::string(100, 'x')}, maximumSnapshotSize,
         failed(LinkError::invalidFrame), 4},
        {"above the reply limit", {frameHeader(4097) + "x"}, maximumReplyFrameSize, failed(LinkError::invalidFrame), 4},
        {"header a byte at a time", {std::string(1, '\0'), std::string(1, '\0'), std::string(1, '\0'), std::string(1, '\3'), "abc"},
         maximumSnapshotSize, "abc", 7},
        {"bytes after the frame stay", {framed("hello") + "next frame"}, maximumSnapshotSize, "hello", 9},
        {"closed after two header bytes", {std::string(2, '\0'), ScriptedConnection::Close{}}, maximumSnapshotSize,
         failed(LinkError::incompleteFrame), 2},
        {"closed inside the body", {frameHeader(10) + "12345", ScriptedConnection::Close{}}, maximumSnapshotSize,
         failed(LinkError::incompleteFrame), 9},
        {"a connection error passes through", {frameHeader(10) + "12", reset}, maximumSnapshotSize, failed(reset), 6},
        {"exactly the limit", {framed(std::string(4096, 'y'))}, maximumReplyFrameSize, std::string(4096, 'y'), 4100},
    };
    for (const auto& c : cases) {
        ScriptedConnection connection(c.pieces);
        const auto body = QCoro::waitFor(receiveFrame(connection, c.limit));
        EXPECT_EQ(body, c.expected) << c.name;
        EXPECT_EQ(connection.bytesRead, c.bytesRead) << c.name;
    }

    ScriptedConnection large({framed(body200k)});
    EXPECT_EQ(QCoro::waitFor(receiveFrame(large, maximumSnapshotSize)), body200k);
    // However long a body the header announces, no single request exceeds a chunk, and none asks
    // for zero bytes.
    EXPECT_TRUE(std::ranges::all_of(large.requested, [](std::size_t asked) { return asked >= 1 && asked <= readChunkSize; }));
    EXPECT_EQ(large.requested.size(), 5u);  // the header, then 65536 × 3 and 3392
}

TEST(LocalHistoryLink, ReceiveExactlyAsksForNoMoreThanIsMissing) {
    // 70000 bytes take one full chunk of 65536 and then the 4464 still missing. Asking for a
    // second full chunk would also swallow "rest", which belongs to whatever is read next.
    ScriptedConnection connection({std::string(70000, 'a') + "rest"});
    EXPECT_EQ(QCoro::waitFor(receiveExactly(connection, 70000)), std::string(70000, 'a'));
    EXPECT_EQ(connection.requested, (std::vector<std::size_t>{65536, 70000 - 65536}));
    // Zero bytes are complete at once: the number of requests stays at 2, so the connection is not
    // asked and cannot make the caller wait.
    EXPECT_EQ(QCoro::waitFor(receiveExactly(connection, 0)), std::string());
    EXPECT_EQ(connection.requested.size(), 2u);
}

TEST(LocalHistoryLink, SendFrameRefusesEmptyAndOversizedBodiesBeforeWriting) {
    // The sizes just outside the allowed range at both ends. Nothing may be written for them,
    // since a header already sent could not be taken back.
    for (const std::size_t size : {std::size_t{0}, std::size_t{maximumSnapshotSize} + 1}) {
        ScriptedConnection connection;
        EXPECT_EQ(QCoro::waitFor(sendFrame(connection, std::string(size, 'z'))), failed(LinkError::invalidFrame)) << size;
        EXPECT_TRUE(connection.writes.empty()) << size;
    }
    ScriptedConnection connection;
    ASSERT_TRUE(QCoro::waitFor(sendFrame(connection, std::string(maximumSnapshotSize, 'z'))));
    ASSERT_EQ(connection.writes.size(), 2u);  // header and body in two writes
    EXPECT_EQ(connection.writes[0], frameHeader(maximumSnapshotSize));
    EXPECT_EQ(connection.writes[1].size(), maximumSnapshotSize);

    // A failed write comes back as the connection's own error, not as an invalid frame.
    ScriptedConnection broken;
    broken.writeError = ConnectionError{7, "broken pipe"};
    EXPECT_EQ(QCoro::waitFor(sendFrame(broken, "x")), failed(*broken.writeError));
}

TEST(LocalHistoryLink, RepliesCarryThePeerOnlyWhenAsked) {
    // The half second in the date must survive the trip through JSON in both directions.
    const LocalHistoryPeer computer{"Studio", Date{800000000.5}};
    ScriptedConnection plain;
    ASSERT_TRUE(QCoro::waitFor(sendReply(plain, computer, false)));
    EXPECT_EQ(plain.written(), "\x01");

    ScriptedConnection withPeer;
    ASSERT_TRUE(QCoro::waitFor(sendReply(withPeer, computer, true)));
    const std::string json = R"({"name":"Studio","syncedAt":800000000.5})";
    EXPECT_EQ(withPeer.written(), "\x02" + framed(json));

    ScriptedConnection unencodable;
    // JSON has no form for NaN, so encoding fails. If the leading 0x02 were written first, the
    // phone would be left waiting for a frame that does not come.
    EXPECT_FALSE(QCoro::waitFor(sendReply(unencodable, LocalHistoryPeer{"x", Date{std::nan("")}}, true)));
    EXPECT_TRUE(unencodable.writes.empty());  // encoded before anything is written

    // The phone's side reads both forms back.
    ScriptedConnection acknowledged({std::string("\x01") + "unread"});
    // The outer value says that the reply was read, the empty optional inside that it named no
    // peer. Reading stops after the one byte.
    EXPECT_EQ(QCoro::waitFor(receiveReply(acknowledged)).value(), std::nullopt);
    EXPECT_EQ(acknowledged.bytesRead, 1u);
    // Feeds back exactly what sendReply wrote, so the writing and the reading side are checked
    // against each other.
    ScriptedConnection answered({withPeer.written()});
    EXPECT_EQ(QCoro::waitFor(receiveReply(answered)).value(), computer);
}

TEST(LocalHistoryLink, UnknownOrOversizedRepliesAreInvalidFrames) {
    using Pieces = std::vector<ScriptedConnection::Piece>;
    // An unknown first byte is refused by itself, without waiting for a frame. A connection closed
    // before that byte counts as incomplete rather than invalid.
    const struct {
        const char* name;
        Pieces pieces;
        LinkFailure expected;
    } cases[] = {
        {"0x00", {std::string(1, '\0')}, LinkError::invalidFrame},
        {"0x03", {std::string("\x03")}, LinkError::invalidFrame},
        {"frame above 4096", {std::string("\x02") + frameHeader(4097) + "{}"}, LinkError::invalidFrame},
        {"nothing", {ScriptedConnection::Close{}}, LinkError::incompleteFrame},
    };
    for (const auto& c : cases) {
        ScriptedConnection connection(c.pieces);
        EXPECT_EQ(QCoro::waitFor(receiveReply(connection)), failed(c.expected)) << c.name;
    }
    // The frame is sound and its body is valid JSON, but the peer's fields are missing. The
    // decoder's error has to reach the caller as it is, not turned into an invalid frame.
    ScriptedConnection notAPeer({std::string("\x02") + framed("{}")});
    const auto decoded = QCoro::waitFor(receiveReply(notAPeer));
    ASSERT_FALSE(decoded);
    const auto* json = std::get_if<Json::JsonError>(&decoded.error());
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(json->kind, Json::JsonError::Kind::keyNotFound);
}

TEST(LocalHistoryLink, FrameReaderTakesNoMoreThanItWants) {
    FrameReader reader(10);
    const std::string bytes = framed("0123456789") + "after";
    // Given the header, the body and five bytes more at once, the reader takes just the header's
    // four and returns that count. The caller offers the rest again.
    EXPECT_EQ(reader.append(bytes), 4u);
    EXPECT_EQ(reader.wanted(), 10u);
    // 15 bytes are offered and 10 taken, so "after" stays with the caller. The body is as long as
    // the limit given to the reader, which is still allowed.
    EXPECT_EQ(reader.append(std::string_view(bytes).substr(4)), 10u);
    EXPECT_TRUE(reader.isComplete());
    EXPECT_EQ(reader.wanted(), 0u);
    EXPECT_EQ(reader.takeBody(), "0123456789");
}

}  // namespace
}  // namespace hushtally

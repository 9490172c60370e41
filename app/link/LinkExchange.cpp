/*
 * Moves frames and replies over a connection as coroutines that return failures as values. Sending
 * goes through send(), with sendFrame() putting the length before the body; receiving loops over
 * partial reads, for a frame through a FrameReader and for a fixed count through receiveExactly().
 * sendReply() and receiveReply() are the two ends of the same reply: one marker byte, then a frame
 * if the marker announces it. The first failure ends an operation, and bytes already sent or read
 * are not taken back.
 */
#include "link/LinkExchange.h"

#include "link/FrameReader.h"

namespace hushtally::LocalHistoryLink {
namespace {

// Feeds the reader from the connection until it is complete or refuses the frame.
LinkResult<void> fill(LinkConnection& connection, FrameReader& reader) {
    while (!reader.isComplete()) {
        // The reader names how much it wants, so the read does not reach past the frame it is
        // filling.
        auto bytes = co_await connection.read(reader.wanted());
        if (!bytes) {
            co_return std::unexpected(LinkFailure(bytes.error()));
        }
        if (bytes->empty()) {
            co_return std::unexpected(LinkFailure(LinkError::incompleteFrame));
        }
        if (auto taken = reader.append(*bytes); !taken) {
            co_return std::unexpected(LinkFailure(taken.error()));
        }
    }
    co_return {};
}

}  // namespace

std::string description(const LinkFailure& failure) {
    if (const auto* link = std::get_if<LinkError>(&failure)) {
        return std::string(description(*link));
    }
    if (const auto* connection = std::get_if<ConnectionError>(&failure)) {
        return "connection error " + std::to_string(connection->code) + ": " + connection->message;
    }
    return std::get<Json::JsonError>(failure).description();
}

LinkResult<void> send(LinkConnection& connection, std::string bytes) {
    auto written = co_await connection.write(std::move(bytes));
    if (!written) {
        co_return std::unexpected(LinkFailure(written.error()));
    }
    co_return {};
}

LinkResult<void> sendFrame(LinkConnection& connection, std::string body) {
    // Checked before the cast below, so the length fits the 32-bit header without being cut.
    if (body.empty() || body.size() > maximumSnapshotSize) {
        co_return std::unexpected(LinkFailure(LinkError::invalidFrame));
    }
    if (auto header = co_await send(connection, frameHeader(static_cast<std::uint32_t>(body.size()))); !header) {
        co_return header;
    }
    co_return co_await send(connection, std::move(body));
}

LinkResult<std::string> receiveExactly(LinkConnection& connection, std::size_t count) {
    std::string buffer;
    while (buffer.size() < count) {
        // Never asks for more than is missing, so what follows stays in the connection for the
        // next operation. For 70000 bytes the first read asks for 65536 and, if all arrive, the
        // second for 4464. A count of 0 returns at once without reading.
        auto bytes = co_await connection.read(std::min(count - buffer.size(), readChunkSize));
        if (!bytes) {
            co_return std::unexpected(LinkFailure(bytes.error()));
        }
        if (bytes->empty()) {
            co_return std::unexpected(LinkFailure(LinkError::incompleteFrame));
        }
        buffer += *bytes;
    }
    co_return buffer;
}

LinkResult<std::string> receiveFrame(LinkConnection& connection, std::uint32_t limit) {
    FrameReader reader(limit);
    if (auto filled = co_await fill(connection, reader); !filled) {
        co_return std::unexpected(filled.error());
    }
    co_return reader.takeBody();
}

LinkResult<void> sendReply(LinkConnection& connection, const LocalHistoryPeer& peer, bool sendsPeer) {
    if (!sendsPeer) {
        co_return co_await send(connection, std::string(1, static_cast<char>(acknowledgement)));
    }
    // `peer` is used only here, before the first suspension, so the reference need not outlive the
    // wait. Encoding first also keeps a JSON failure from leaving a marker without its frame.
    auto json = Json::encode(peer);
    if (!json) {
        co_return std::unexpected(LinkFailure(json.error()));
    }
    if (auto marker = co_await send(connection, std::string(1, static_cast<char>(peerFollows))); !marker) {
        co_return marker;
    }
    co_return co_await sendFrame(connection, std::move(*json));
}

LinkResult<std::optional<LocalHistoryPeer>> receiveReply(LinkConnection& connection) {
    auto first = co_await receiveExactly(connection, 1);
    if (!first) {
        co_return std::unexpected(first.error());
    }
    // receiveExactly() succeeded with a count of 1, so index 0 exists.
    const auto marker = static_cast<std::uint8_t>((*first)[0]);
    if (marker == acknowledgement) {
        co_return std::nullopt;
    }
    if (marker != peerFollows) {
        co_return std::unexpected(LinkFailure(LinkError::invalidFrame));
    }
    // The marker has been taken, so the next byte is the first of the frame's length.
    auto body = co_await receiveFrame(connection, maximumReplyFrameSize);
    if (!body) {
        co_return std::unexpected(body.error());
    }
    auto peer = Json::decode<LocalHistoryPeer>(*body);
    if (!peer) {
        co_return std::unexpected(LinkFailure(peer.error()));
    }
    co_return *peer;
}

}  // namespace hushtally::LocalHistoryLink

#pragma once

#include "base/Json.h"
#include "link/LinkConnection.h"
#include "link/LocalHistoryLink.h"
#include "link/LocalHistoryPeer.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>

// The frame and reply operations of one exchange over a connection the caller owns and keeps alive
// until the operation completes. A failure leaves the connection open; closing it is the caller's
// decision.
namespace hushtally::LocalHistoryLink {

// A link error, the connection's own error, or a JSON error, each passed on unchanged.
using LinkFailure = std::variant<LinkError, ConnectionError, Json::JsonError>;
std::string description(const LinkFailure& failure);

template <class T>
using LinkResult = QCoro::Task<std::expected<T, LinkFailure>>;

// Hands the bytes to the connection as one write and waits until it took them.
LinkResult<void> send(LinkConnection& connection, std::string bytes);
// The 4-byte length, then the body: two writes. An empty body or one above maximumSnapshotSize is
// invalidFrame before anything is written.
LinkResult<void> sendFrame(LinkConnection& connection, std::string body);
// Exactly `count` bytes, read in pieces of at most the missing bytes and the read chunk.
LinkResult<std::string> receiveExactly(LinkConnection& connection, std::size_t count);
// One frame's body whose length is 1 to `limit`; a length out of range is invalidFrame before any
// body byte is read.
LinkResult<std::string> receiveFrame(LinkConnection& connection, std::uint32_t limit);
// The computer's reply: `peerFollows` and a frame with the peer record (encoded before anything is
// written) when `sendsPeer`, else `acknowledgement` alone.
LinkResult<void> sendReply(LinkConnection& connection, const LocalHistoryPeer& peer, bool sendsPeer);
// The sending side's reading of the reply: the computer's peer record, or none after
// `acknowledgement`.
LinkResult<std::optional<LocalHistoryPeer>> receiveReply(LinkConnection& connection);

}  // namespace hushtally::LocalHistoryLink

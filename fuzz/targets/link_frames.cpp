// The link's frame reader, fed by a peer that splits its bytes at random: the first part of the
// input gives the sizes of the pieces a connection hands over, the second the bytes themselves.
#include "link/FrameReader.h"
#include "support/FuzzTarget.h"

#include <algorithm>

namespace hushtally::fuzz {
namespace {

void readFrame(std::string_view chunking, std::string_view stream, std::uint32_t limit) {
    LocalHistoryLink::FrameReader reader(limit);
    std::size_t position = 0;
    std::size_t piece = 0;
    while (!reader.isComplete() && position < stream.size()) {
        const std::size_t wanted = reader.wanted();
        if (wanted == 0) return;  // refused
        require(wanted <= LocalHistoryLink::readChunkSize, "a read asks for more than one chunk");
        // A connection hands over at least 1 byte and at most what was asked for.
        const std::size_t size = chunking.empty() ? wanted
                                                  : 1 + static_cast<unsigned char>(chunking[piece++ % chunking.size()]) % wanted;
        const std::size_t given = std::min(size, stream.size() - position);
        const auto taken = reader.append(stream.substr(position, given));
        if (!taken) {
            require(position + given >= LocalHistoryLink::FrameReader::headerSize, "refused before the header was complete");
            const auto* header = reinterpret_cast<const unsigned char*>(stream.data());
            const std::uint32_t length = (std::uint32_t{header[0]} << 24) | (std::uint32_t{header[1]} << 16) |
                                         (std::uint32_t{header[2]} << 8) | header[3];
            require(length == 0 || length > limit, "a length within the limit was refused");
            require(reader.wanted() == 0, "a refused frame asks for more");
            return;
        }
        require(*taken == given, "offered bytes within the request were not all taken");
        position += *taken;
    }
    if (reader.isComplete()) {
        const std::string body = reader.takeBody();
        require(!body.empty() && body.size() <= limit, "a body outside the limit");
        require(position == LocalHistoryLink::FrameReader::headerSize + body.size(), "read past the frame");
        require(body == stream.substr(LocalHistoryLink::FrameReader::headerSize, body.size()), "the body changed");
    }
}

}  // namespace

void run(std::string_view input) {
    const auto split = parts(input, 2);
    readFrame(split[0], split[1], LocalHistoryLink::maximumReplyFrameSize);
    readFrame(split[0], split[1], 1 << 20);
}

std::vector<std::string> seeds() {
    const std::string body = R"({"name":"Studio","syncedAt":800000000.5})";
    const std::string frame = LocalHistoryLink::frameHeader(static_cast<std::uint32_t>(body.size())) + body;
    return {joined({"\x01\x02\x03", frame}), joined({"", frame + "trailing"}), joined({"\x00", std::string(4, '\0')}),
            joined({"\x07", LocalHistoryLink::frameHeader(0x4000001)})};
}

}  // namespace hushtally::fuzz

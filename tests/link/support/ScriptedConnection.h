#pragma once

#include "link/LinkConnection.h"

#include <deque>
#include <variant>
#include <vector>

namespace hushtally::testing {

// A connection that hands out prepared pieces: each read takes at most the asked count from the
// front piece; a close or an error answers a read once the pieces before it are used up. It records
// what was asked and read, and collects what was written.
class ScriptedConnection : public LinkConnection {
public:
    struct Close {};
    using Piece = std::variant<std::string, Close, ConnectionError>;

    explicit ScriptedConnection(std::vector<Piece> pieces = {}) : pieces_(pieces.begin(), pieces.end()) {}

    QCoro::Task<std::expected<std::string, ConnectionError>> read(std::size_t maximum) override {
        requested.push_back(maximum);
        if (pieces_.empty()) co_return std::string();  // closed after the script
        auto& front = pieces_.front();
        if (std::holds_alternative<Close>(front)) co_return std::string();
        if (const auto* error = std::get_if<ConnectionError>(&front)) co_return std::unexpected(*error);
        auto& text = std::get<std::string>(front);
        std::string taken = text.substr(0, maximum);
        text.erase(0, taken.size());
        if (text.empty()) pieces_.pop_front();
        bytesRead += taken.size();
        co_return taken;
    }

    QCoro::Task<std::expected<void, ConnectionError>> write(std::string bytes) override {
        if (writeError) co_return std::unexpected(*writeError);
        writes.push_back(std::move(bytes));
        co_return {};
    }

    std::string written() const {
        std::string all;
        for (const auto& piece : writes) all += piece;
        return all;
    }

    std::vector<std::size_t> requested;
    std::size_t bytesRead = 0;
    std::vector<std::string> writes;
    std::optional<ConnectionError> writeError;

private:
    std::deque<Piece> pieces_;
};

}  // namespace hushtally::testing

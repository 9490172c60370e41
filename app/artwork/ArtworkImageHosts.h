#pragma once

#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally {

// Why a table of picture servers was refused: the line (from 1) and what is wrong with it.
struct ArtworkImageHostsError {
    std::size_t line = 0;
    std::string message;

    std::string description() const;
    friend bool operator==(const ArtworkImageHostsError&, const ArtworkImageHostsError&) = default;
};

// The picture servers that catalog image addresses may name, each confined to a few path prefixes
// (its product-image folders), and at most one host on which a marker text in the first path
// component admits an address whatever its folder. Immutable once made.
class ArtworkImageHosts {
public:
    static constexpr std::size_t maxPrefixesPerHost = 3;
    static constexpr std::size_t markerLength = 11;

    struct Marker {
        std::string host;
        std::string text;
        friend bool operator==(const Marker&, const Marker&) = default;
    };

    // No host at all: only the catalog's own host admits pictures.
    ArtworkImageHosts() = default;

    // Reads the table's text: comment lines ("#…"), blank lines, host lines "host /prefix/ …" and one
    // line "marker host TEXT". Anything outside that shape refuses the whole table.
    [[nodiscard]] static std::expected<ArtworkImageHosts, ArtworkImageHostsError> parse(std::string_view text);

    // The table shipped with the application, read once on first use from any thread. A shipped
    // table that does not read admits no host: a broken table must not widen what is fetched.
    static const ArtworkImageHosts& shipped();
    // The shipped table's text, for the tests that check its shape.
    static std::string shippedText();

    // The prefixes of a host (lower-case ASCII form), or none when the host is not in the table.
    const std::vector<std::string>* prefixes(std::string_view host) const;
    const std::optional<Marker>& marker() const { return marker_; }
    const std::map<std::string, std::vector<std::string>, std::less<>>& hosts() const { return hosts_; }

private:
    std::map<std::string, std::vector<std::string>, std::less<>> hosts_;
    std::optional<Marker> marker_;
};

}  // namespace hushtally

/*
 * Reads the table of picture hosts from text and answers lookups in it. Parsing splits the text
 * into lines and words, tests the words with the small predicates, and returns either the complete
 * table or the first error with its line number. The shipped table goes through the same parser
 * once, from a Qt resource, and then stays for the life of the process.
 */
#include "artwork/ArtworkImageHosts.h"

#include <QFile>

#include <algorithm>
#include <ranges>

namespace hushtally {
namespace {

constexpr std::string_view markerKeyword = "marker";
constexpr std::size_t maxLabelLength = 63;
constexpr std::size_t maxHostLength = 253;

// The returned views point into the line, so they are valid only while its text lives; parse
// copies what it keeps into strings.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> found;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        // For the last word the search finds no blank and gives npos, which min turns into the end
        // of the line.
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        found.push_back(line.substr(start, end - start));
        at = end;
    }
    return found;
}

bool isLowerLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Hyphens inside a label pass, so the ASCII form of an international name, such as "xn--p1ai", is
// accepted.
bool isLabel(std::string_view label) {
    if (label.empty() || label.size() > maxLabelLength || label.front() == '-' || label.back() == '-') return false;
    return std::ranges::all_of(label, [](char c) { return isLowerLetterOrDigit(c) || c == '-'; });
}

// A lower-case domain name in its ASCII form, the form in which QUrl gives hosts. Address literals
// are refused (their last label has no letter): a fixed address may only be the catalog's own host.
bool isDomainName(std::string_view host) {
    if (host.empty() || host.size() > maxHostLength) return false;
    std::string_view last;
    for (const auto part : host | std::views::split('.')) {
        last = std::string_view(part.begin(), part.end());
        // A leading, doubled or trailing dot yields an empty part and is refused here, so
        // "example.com." does not pass.
        if (!isLabel(last)) return false;
    }
    return std::ranges::any_of(last, [](char c) { return c >= 'a' && c <= 'z'; });
}

// A prefix is compared with the decoded, resolved path of an address, so it must itself be such a
// path: folders only, no empty, "." or ".." component, nothing that an address would encode.
bool isPrefix(std::string_view prefix) {
    // The shortest prefix accepted is "/a/". A bare "/" is refused, so a host line cannot open the
    // whole host.
    if (prefix.size() < 3 || prefix.front() != '/' || prefix.back() != '/') return false;
    const std::string_view inner = prefix.substr(1, prefix.size() - 2);
    for (const auto part : inner | std::views::split('/')) {
        const std::string_view component(part.begin(), part.end());
        if (component.empty() || component == "." || component == "..") return false;
    }
    return std::ranges::none_of(prefix, [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; the cast lets UTF-8 folder names through.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F || c == '%' || c == '\\' || c == ';' || c == '?' || c == '#';
    });
}

bool isMarkerText(std::string_view text) {
    return text.size() == ArtworkImageHosts::markerLength && std::ranges::all_of(text, [](char c) {
               return c > 0x20 && c < 0x7F && c != '/' && c != '%' && c != '\\';
           });
}

}  // namespace

std::string ArtworkImageHostsError::description() const {
    return "line " + std::to_string(line) + ": " + message;
}

std::expected<ArtworkImageHosts, ArtworkImageHostsError> ArtworkImageHosts::parse(std::string_view text) {
    ArtworkImageHosts table;
    std::optional<std::size_t> markerLine;
    std::size_t lineNumber = 0;
    // A final newline yields one more, empty line, which is skipped like any blank one.
    for (const auto part : text | std::views::split('\n')) {
        ++lineNumber;
        std::string_view line(part.begin(), part.end());
        if (line.ends_with('\r')) line.remove_suffix(1);
        const auto fields = words(line);
        if (fields.empty() || fields.front().starts_with('#')) continue;
        // Captures by reference, so the error carries the number of the line being read.
        const auto refuse = [&](std::string message) {
            return std::unexpected(ArtworkImageHostsError{lineNumber, std::move(message)});
        };
        // The keyword is tested before host names, so a host called just "marker" cannot be
        // listed.
        if (fields.front() == markerKeyword) {
            if (markerLine) return refuse("a second marker line");
            if (fields.size() != 3) return refuse("a marker line is \"marker HOST TEXT\"");
            if (!isMarkerText(fields[2])) return refuse("the marker text is not 11 printable ASCII characters");
            // The host is stored unchecked here; the test after the loop requires it to be a
            // listed host, which has passed the name check.
            table.marker_ = Marker{std::string(fields[1]), std::string(fields[2])};
            markerLine = lineNumber;
            continue;
        }
        const std::string_view host = fields.front();
        if (!isDomainName(host)) return refuse("\"" + std::string(host) + "\" is not a lower-case domain name");
        if (table.hosts_.contains(host)) return refuse("\"" + std::string(host) + "\" is listed twice");
        // The host itself is the first word, so two to four words are accepted.
        if (fields.size() < 2 || fields.size() > 1 + maxPrefixesPerHost) return refuse("a host needs one to three prefixes");
        std::vector<std::string> prefixes;
        for (const auto prefix : fields | std::views::drop(1)) {
            if (!isPrefix(prefix)) return refuse("\"" + std::string(prefix) + "\" is not a folder path such as /images/");
            if (std::ranges::find(prefixes, prefix) != prefixes.end()) return refuse("\"" + std::string(prefix) + "\" is listed twice");
            prefixes.emplace_back(prefix);
        }
        table.hosts_.emplace(std::string(host), std::move(prefixes));
    }
    // Done after the loop so that the marker line may stand before its host's line. The error
    // still names the marker line.
    if (table.marker_ && !table.hosts_.contains(table.marker_->host)) {
        return std::unexpected(ArtworkImageHostsError{*markerLine, "the marker's host is not listed"});
    }
    return table;
}

std::string ArtworkImageHosts::shippedText() {
    QFile file(QStringLiteral(":/artwork/ArtworkImageHosts.txt"));
    // A resource that cannot be opened gives empty text, which parses to a table without hosts.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

const ArtworkImageHosts& ArtworkImageHosts::shipped() {
    // A function-local static is initialised once even when threads race for it, and the reference
    // stays valid afterwards; ArtworkRedirects keeps a pointer to this table by default.
    static const ArtworkImageHosts table = parse(shippedText()).value_or(ArtworkImageHosts{});
    return table;
}

// The pointer leads into the table's own map, so it must not outlive the table.
const std::vector<std::string>* ArtworkImageHosts::prefixes(std::string_view host) const {
    const auto found = hosts_.find(host);
    return found == hosts_.end() ? nullptr : &found->second;
}

}  // namespace hushtally

// The update feed as the updater downloads it. Every input ends in an item or a typed error; an item
// names a version that reads back the same, an address on https, a length the download allows and a
// signature of exactly one Ed25519 signature's size.
#include "platform/update/UpdateFeed.h"
#include "support/FuzzTarget.h"

namespace hushtally::fuzz {

void run(std::string_view input) {
    const auto item = parseUpdateFeed(input);
    if (!item) return;
    require(!item->version.parts.empty() && item->version.parts.size() <= 4, "a version with no or too many parts");
    require(UpdateVersion::parsed(item->version.text()) == item->version, "a version changes through its text");
    require(item->url.starts_with("https://"), "an archive address off https");
    require(item->length <= maximumArchiveLength, "an archive longer than the download allows");
    require(item->signature.size() == ed25519SignatureLength, "a signature of another size");
}

std::vector<std::string> seeds() {
    const std::string signature = Base64::encoded(Bytes(ed25519SignatureLength, 7));
    const auto feed = [&](const std::string& version, const std::string& url, const std::string& length) {
        return R"({"version":")" + version + R"(","url":")" + url + R"(","length":)" + length + R"(,"signature":")" +
               signature + R"("})";
    };
    return {
        feed("1.4.0", "https://updates.example.org/hushtally/Hushtally-1.4.0.tar", "18350080"),
        feed("2.0.13.1", "https://[::1]/a.tar?x=1", "0"),
        feed("1", "http://updates.example.org/a.tar", "536870912"),
        feed("01.2", "HTTPS://updates.example.org/a.tar", "1e3"),
        R"({"version":"1.4","url":"https://a/b","length":-1,"signature":"","extra":[1,{"a":null}]})",
    };
}

}  // namespace hushtally::fuzz

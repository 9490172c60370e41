#include "ArtworkTestHosts.h"

#include "artwork/ArtworkAddressPath.h"
#include "artwork/ArtworkRedirects.h"
#include "artwork/HeadphoneArtworkStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using std::nullopt;

TEST(AddressRules, SafeAddresses) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"https://img.test/img/a.png", true},
        {"https://img.test/img/a.png?size=2&x=%2F", true},  // queries are free
        {"https://img.test", true},
        {"https://[::1]/a", true},
        {"http://img.test/img/a.png", false},
        {"HTTPS://img.test/img/a.png", false},  // QUrl would lower-case it
        {"Https://img.test/img/a.png", false},
        {"ftp://img.test/a", false},
        {"https://img.test:443/img/a.png", false},
        {"https://img.test:8443/img/a.png", false},
        {"https://img.test:/img/a.png", false},  // an empty port is still a port
        {"https://[::1]:443/a", false},
        {"https://user@img.test/a", false},
        {"https://user:secret@img.test/a", false},
        {"https://:secret@img.test/a", false},
        {"https://@img.test/a", false},  // no user for QUrl, but written
        {"https://img.test/a#top", false},
        {"https://img.test/a#", false},
        {"https://img.test/a?x#", false},
        {"https:img.test/a", false},
        {"https:///a", false},
        {"https://img.test/a b.png", false},  // not an address in strict parsing
        {" https://img.test/a", false},
        {"https://img.test/a\\b", false},
        {"https://img.test/a%", false},
        {std::string("https://img.test/a\xff"), false},
        {"", false},
        {"//img/x", false},
    };
    for (const auto& [address, safe] : cases) EXPECT_EQ(HeadphoneArtworkStore::isSafeURL(address), safe) << address;
}

// The path rule on its own, for paths that QUrl's strict parsing never hands it but another caller
// might: a "%" without two hex digits is read differently by each decoder (Qt's reads "%2/" as "/").
TEST(AddressRules, ConfinedPathsRefuseMalformedEncodings) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"/img/a%41.png", "/img/aA.png"},
        {"/img/x%2/..%2/secret.png", nullopt},
        {"/img/a%zz.png", nullopt},
        {"/img/a.png%", nullopt},
        {"/img/a.png%4", nullopt},
    };
    for (const auto& [path, confined] : cases) EXPECT_EQ(ArtworkAddressPath::confinedPath(path), confined) << path;
}

TEST(AddressRules, ImageAddresses) {
    struct Case {
        std::string address;
        std::optional<std::string> catalogHost;
        bool allowed;
    };
    const std::string catalog(ArtworkTestHosts::catalogHost);
    const std::vector<Case> cases{
        {"https://img.test/img/sony/xm5.png", nullopt, true},
        {"https://img.test/media/products/a.webp?w=400", nullopt, true},
        {"https://IMG.test/img/a.png", nullopt, true},  // hosts compare in QUrl's lower-case form
        {"https://img.test/img/x/../f.png", nullopt, true},
        {"https://img.test/img/x/%2E%2E/f.png", nullopt, true},  // QUrl decodes %2E: the same as ".."
        {"https://img.test/img/%E4%B8%AD.png", nullopt, true},
        {"https://img.test/img/a.png/", nullopt, true},
        // Prefixes compare case-sensitively and whole: P itself and P run on are outside P.
        {"https://img.test/IMG/a.png", nullopt, false},
        {"https://img.test/img", nullopt, false},
        {"https://img.test/img/", nullopt, false},
        {"https://img.test/imgs/a.png", nullopt, false},
        {"https://img.test/other/a.png", nullopt, false},
        {"https://img.test/img/../a.png", nullopt, false},
        {"https://img.test/img/%2e%2e/x", nullopt, false},
        // Readings that some server resolves outside the folder.
        {"https://img.test/img%2F..%2Fx", nullopt, false},
        {"https://img.test/img/%2fsecret.png", nullopt, false},
        {"https://img.test/img/..%5C..%5Cx", nullopt, false},
        {"https://img.test/img/%252e%252e/x", nullopt, false},
        {"https://img.test/img/a%252fb.png", nullopt, false},
        {"https://img.test/img/..;/x", nullopt, false},
        {"https://img.test/img/..;/../x.png", nullopt, false},
        {"https://img.test/img/..%3b/../x.png", nullopt, false},
        {"https://img.test/img/.;x/a.png", nullopt, false},
        // Parameters: a server that strips them serves a folder that no prefix or marker names.
        {"https://img.test/img/a;v=2.png", nullopt, false},
        {"https://img.test/img/a.png;", nullopt, false},
        {"https://img.test/img/a%3B.png", nullopt, false},
        {"https://img.test/img/a%253Bb.png", nullopt, false},
        {"https://marks.test/evil;pics-v2-cdn/x.png", nullopt, false},
        {"https://marks.test/evil;x=pics-v2-cdn/secret.png", nullopt, false},
        {"https://marks.test/evil%3Bpics-v2-cdn/x.png", nullopt, false},
        {"https://marks.test/only;x/a.png", nullopt, false},
        {"https://img.test/img//../x.png", nullopt, false},
        {"https://img.test//img/x", nullopt, false},
        {"https://img.test/img/a//b.png", nullopt, false},
        {"https://img.test/img/a%00.png", nullopt, false},
        {"https://img.test/img/a%0A.png", nullopt, false},
        {"https://img.test/img/a%7F.png", nullopt, false},
        {"https://img.test/img/a%FF.png", nullopt, false},
        // The safe rule comes first.
        {"HTTPS://img.test/img/a.png", nullopt, false},
        {"https://@img.test/img/a.png", nullopt, false},
        {"https://img.test/img/a.png#", nullopt, false},
        {"https://img.test:443/img/a.png", nullopt, false},
        {"http://img.test/img/a.png", nullopt, false},
        // The marker: first non-empty component only, on its own host only.
        {"https://marks.test/pics-v2-cdn/any/a.png", nullopt, true},
        {"https://marks.test/x-pics-v2-cdn-y/a.png", nullopt, true},
        {"https://marks.test/only/a.png", nullopt, true},
        {"https://marks.test/other/pics-v2-cdn/a.png", nullopt, false},
        {"https://marks.test//pics-v2-cdn/a.png", nullopt, false},
        {"https://marks.test/pics-v2-cdn/../secret.png", nullopt, false},
        {"https://marks.test/pics-v2-cdn%2F..%2Fsecret.png", nullopt, false},
        {"https://img.test/pics-v2-cdn/a.png", nullopt, false},
        // The catalog's own host admits any path; without it the host is nobody's.
        {"https://catalog.test/anything/a.png", catalog, true},
        {"https://CATALOG.test/anything/a.png", catalog, true},
        {"https://catalog.test/anything/a.png", nullopt, false},
        {"https://catalog.test:443/a.png", catalog, false},
        {"https://catalog.test/a.png#", catalog, false},
        {"https://img.test/other/a.png", catalog, false},
        // An address literal only as the catalog host.
        {"https://127.0.0.1/img/a.png", std::string("127.0.0.1"), true},
        {"https://127.0.0.1/img/a.png", nullopt, false},
        {"https://[::1]/img/a.png", std::string("::1"), true},
        // The same name spelled differently is another host.
        {"https://catalog.test./a.png", catalog, false},
    };
    for (const auto& c : cases) {
        const std::optional<std::string_view> host = c.catalogHost ? std::optional<std::string_view>(*c.catalogHost) : nullopt;
        EXPECT_EQ(HeadphoneArtworkStore::isAllowedImageURL(c.address, host, ArtworkTestHosts::table()), c.allowed)
            << c.address << " with catalog host " << c.catalogHost.value_or("(none)");
    }
}

TEST(AddressRules, Redirects) {
    using enum ArtworkRedirects::Decision;
    const QUrl catalogURL(QStringLiteral("https://catalog.test/v1/catalog.json"));
    const ArtworkRedirects picture(nullopt, std::string("catalog.test"), ArtworkTestHosts::table());
    const ArtworkRedirects pictureWithoutCatalog(nullopt, nullopt, ArtworkTestHosts::table());
    const ArtworkRedirects catalogDownload(catalogURL, nullopt, ArtworkTestHosts::table());
    struct Case {
        const ArtworkRedirects* redirects;
        QString proposed;
        ArtworkRedirects::Decision decision;
    };
    const std::vector<Case> cases{
        {&picture, QStringLiteral("https://img.test/img/moved.png"), follow},
        {&picture, QStringLiteral("https://catalog.test/cache/moved.png"), follow},
        {&pictureWithoutCatalog, QStringLiteral("https://catalog.test/cache/moved.png"), refuse},
        {&picture, QStringLiteral("https://elsewhere.test/img/moved.png"), refuse},
        {&picture, QStringLiteral("https://img.test/private/moved.png"), refuse},
        {&picture, QStringLiteral("http://img.test/img/moved.png"), refuse},
        {&picture, QStringLiteral("https://img.test/img/..;/x.png"), refuse},
        {&picture, QStringLiteral("https://img.test:443/img/moved.png"), refuse},
        {&catalogDownload, QStringLiteral("https://catalog.test/v2/catalog.json"), follow},
        {&catalogDownload, QStringLiteral("https://CATALOG.test/v2/catalog.json"), follow},
        {&catalogDownload, QStringLiteral("https://img.test/img/catalog.json"), refuse},
        {&catalogDownload, QStringLiteral("https://catalog.test:443/v2/catalog.json"), refuse},
        {&catalogDownload, QStringLiteral("https://catalog.test:8443/v2/catalog.json"), refuse},
        {&catalogDownload, QStringLiteral("http://catalog.test/v2/catalog.json"), refuse},
        {&catalogDownload, QStringLiteral("https://user@catalog.test/v2/catalog.json"), refuse},
        {&catalogDownload, QStringLiteral("https://catalog.test/v2/catalog.json#x"), refuse},
        {&catalogDownload, QString(), refuse},
        {&picture, QString(), refuse},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.redirects->decide(QUrl(c.proposed)), c.decision) << c.proposed.toStdString();
    }
    EXPECT_EQ(picture.decide(QUrl(QStringLiteral("https://img.test/a b"), QUrl::StrictMode)), refuse);
}

TEST(AddressRules, HostTables) {
    const std::vector<std::pair<std::string, std::optional<std::size_t>>> cases{
        // text, the line of the refusal (none: read)
        {"", nullopt},
        {"# only comments\n\n", nullopt},
        {"a.test /x/\r\nb.test /x/ /y/z/ /w/\n", nullopt},
        {"a.test /x/\nmarker a.test abcdefghijk\n", nullopt},
        {"A.test /x/\n", 1},
        {"a.test /x/\na.test /y/\n", 2},
        {"a.test\n", 1},
        {"a.test /a/ /b/ /c/ /d/\n", 1},
        {"a.test /a/ /a/\n", 1},
        {"a.test x/\n", 1},
        {"a.test /x\n", 1},
        {"a.test /\n", 1},
        {"a.test /x//y/\n", 1},
        {"a.test /x/../\n", 1},
        {"a.test /x%2F/\n", 1},
        {"a.test /x;y/\n", 1},
        {"127.0.0.1 /x/\n", 1},
        {"[::1] /x/\n", 1},
        {"-a.test /x/\n", 1},
        {"a..test /x/\n", 1},
        {"bücher.test /x/\n", 1},
        {"a.test /x/\nmarker a.test short\n", 2},
        {"a.test /x/\nmarker a.test abc/efghijk\n", 2},
        {"a.test /x/\nmarker b.test abcdefghijk\n", 2},
        {"a.test /x/\nmarker a.test abcdefghijk\nmarker a.test abcdefghijk\n", 3},
    };
    for (const auto& [text, refusedLine] : cases) {
        const auto table = ArtworkImageHosts::parse(text);
        EXPECT_EQ(table.has_value(), !refusedLine) << text;
        if (!table && refusedLine) {
            EXPECT_EQ(table.error().line, *refusedLine) << table.error().description();
        }
    }
    const auto read = ArtworkImageHosts::parse("b.test /x/ /y/z/\n").value();
    ASSERT_NE(read.prefixes("b.test"), nullptr);
    EXPECT_EQ(*read.prefixes("b.test"), (std::vector<std::string>{"/x/", "/y/z/"}));
    EXPECT_EQ(read.prefixes("B.test"), nullptr);
}

// The shipped table is a resource of the library: it must be there and keep the table's shape.
TEST(AddressRules, ShippedTableHasItsShape) {
    const std::string text = ArtworkImageHosts::shippedText();
    ASSERT_FALSE(text.empty());
    const auto table = ArtworkImageHosts::parse(text);
    ASSERT_TRUE(table.has_value()) << table.error().description();
    EXPECT_EQ(table->hosts(), ArtworkImageHosts::shipped().hosts());
    EXPECT_EQ(table->marker(), ArtworkImageHosts::shipped().marker());
}

}  // namespace
}  // namespace hushtally

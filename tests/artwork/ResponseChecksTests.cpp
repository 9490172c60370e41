/*
 * Builds responses by hand, without a network, and checks which ones count as a picture and which
 * as a catalog. The rejected picture rows each differ from the first accepted row in a single
 * respect, so a wrong verdict points at the rule concerned.
 */
#include "ArtworkTestHosts.h"

#include "artwork/ArtworkResponseChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hushtally {
namespace {

// The body is the same throughout, so a verdict can only come from the status, the final address
// and the type.
ArtworkResponse response(int status, const char* finalURL, QByteArray contentType) {
    return ArtworkResponse{status, QUrl(QString::fromLatin1(finalURL)), std::move(contentType), QByteArray("bytes")};
}

TEST(ArtworkResponseChecks, Pictures) {
    struct Case {
        ArtworkResponse response;
        bool accepted;
    };
    // The type has to begin with "image/" in lower case: parameters after it do no harm, but
    // "image/png" further along in a text/plain header does not count. The catalog host may serve
    // a picture from /any/, while img.test is refused for /private/.
    const std::vector<Case> cases{
        {response(200, "https://img.test/img/a.png", "image/png"), true},
        {response(200, "https://img.test/img/a.png", "image/webp; q=1"), true},
        {response(200, "https://catalog.test/any/a.png", "image/jpeg"), true},
        {response(404, "https://img.test/img/a.png", "image/png"), false},
        {response(302, "https://img.test/img/a.png", "image/png"), false},
        {response(200, "https://img.test/img/a.png", "text/html"), false},
        {response(200, "https://img.test/img/a.png", "Image/png"), false},
        {response(200, "https://img.test/img/a.png", ""), false},
        {response(200, "https://img.test/img/a.png", "text/plain; x=image/png"), false},
        {response(200, "https://img.test/private/a.png", "image/png"), false},
        {response(200, "", "image/png"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArtworkResponseChecks::isPicture(c.response, ArtworkTestHosts::catalogHost, ArtworkTestHosts::table()),
                  c.accepted)
            << c.response.status << " " << c.response.finalURL.toString().toStdString() << " "
            << c.response.contentType.toStdString();
    }
}

TEST(ArtworkResponseChecks, Catalogs) {
    const QUrl catalogURL(QStringLiteral("https://catalog.test/v1/catalog.json"));
    struct Case {
        ArtworkResponse response;
        bool accepted;
    };
    // The type plays no part: an empty one passes. The path may move, but scheme and host may not,
    // and a written-out :443 is refused although it is the default port of https.
    const std::vector<Case> cases{
        {response(200, "https://catalog.test/v1/catalog.json", "application/json"), true},
        {response(200, "https://catalog.test/v2/moved.json", ""), true},
        {response(304, "https://catalog.test/v1/catalog.json", ""), false},
        {response(200, "https://img.test/v1/catalog.json", ""), false},
        {response(200, "https://catalog.test:443/v1/catalog.json", ""), false},
        {response(200, "http://catalog.test/v1/catalog.json", ""), false},
        {response(200, "", ""), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArtworkResponseChecks::isCatalog(c.response, catalogURL), c.accepted)
            << c.response.status << " " << c.response.finalURL.toString().toStdString();
    }
}

}  // namespace
}  // namespace hushtally

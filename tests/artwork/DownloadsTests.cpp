/*
 * Runs ArtworkDownloads against a TestImageServer that the session reaches as its proxy, and
 * checks bodies, statuses, error kinds, time limits, the limit per host and cookies. A test
 * registers routes by host and path, builds the session with downloads(), then calls fetch or
 * fetchAll, which run a local event loop until the callbacks have answered. The server's request
 * log and counters are the second witness, showing what was really asked for. Special settings
 * must go to downloads() before the first fetch, because fetching uses the session that is already
 * there.
 */
#include "ArtworkTestHosts.h"
#include "support/TestImageServer.h"

#include "artwork/ArtworkDownloads.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using namespace std::chrono_literals;
using Kind = ArtworkDownloadError::Kind;
using testing::TestImageServer;
using testing::TestRoute;

// Made once, on first use. The server is built from this set and the session is given its
// authority, so both have to see the same one.
const testing::TestCertificates& certificates() {
    static const testing::TestCertificates made = testing::TestCertificates::make();
    return made;
}

// Only the eight signature bytes are real PNG; the rest is filler. That is enough here, since
// these tests compare lengths and never decode. A size under 8 would cut the signature.
QByteArray pngBytes(qsizetype size) {
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes.resize(size, 'x');
    return bytes;
}

TestRoute image(QByteArray body) { return TestRoute{200, {{"Content-Type", "image/png"}}, std::move(body)}; }

TestRoute redirectTo(const QByteArray& location) { return TestRoute{302, {{"Location", location}}, {}}; }

class DownloadsTest : public ::testing::Test {
protected:
    // Replaces any earlier session, so a reference from a previous call is no longer valid. The
    // proxy and the authority are set whatever the caller passed; the other settings are kept.
    ArtworkDownloads& downloads(ArtworkDownloadSettings settings = {}) {
        settings.proxy = server_.proxy();
        settings.extraCACertificates = {certificates().authority};
        downloads_ = std::make_unique<ArtworkDownloads>(std::move(settings));
        return *downloads_;
    }

    ArtworkRedirects pictureRedirects() const {
        return ArtworkRedirects(std::nullopt, std::string(ArtworkTestHosts::catalogHost), ArtworkTestHosts::table());
    }

    // Waits on the event loop for every download handed in.
    std::vector<ArtworkDownloadResult> fetchAll(const std::vector<QString>& addresses,
                                                std::size_t cap = maxImageBodyBytes) {
        // A test that has not built a session gets one with default settings.
        auto& session = downloads_ ? *downloads_ : downloads();
        // Stored by request index, because answers may come in any order. An empty slot means no
        // answer yet.
        std::vector<std::optional<ArtworkDownloadResult>> results(addresses.size());
        std::size_t left = addresses.size();
        QEventLoop loop;
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            // The index is captured by value, since the loop variable has moved on by the time the
            // answer arrives.
            session.get(QUrl(addresses[i]), pictureRedirects(), cap, [&, i](ArtworkDownloadResult result) {
                results[i] = std::move(result);
                if (--left == 0) loop.quit();
            });
        }
        // Ends the wait if a callback is lost, so the test fails with the exception below instead
        // of hanging.
        QTimer::singleShot(30s, &loop, &QEventLoop::quit);
        // If the answers all came inside get(), quit() had no running loop to stop, and exec()
        // would sit out the full 30 s.
        if (left > 0) loop.exec();
        std::vector<ArtworkDownloadResult> done;
        for (auto& result : results) {
            if (!result) throw std::runtime_error("a download never ended");
            done.push_back(std::move(*result));
        }
        return done;
    }

    ArtworkDownloadResult fetch(const QString& address, std::size_t cap = maxImageBodyBytes) {
        return fetchAll({address}, cap).front();
    }

    // Declared before the session, so it is destroyed after it and outlives the connections made
    // to it.
    TestImageServer server_{certificates()};
    std::unique_ptr<ArtworkDownloads> downloads_;
};

TEST_F(DownloadsTest, GuardedResponses) {
    const QByteArray small = pngBytes(4'000);
    // Exactly at the cap, and expected to pass: the limit itself is still allowed.
    const QByteArray exact = pngBytes(static_cast<qsizetype>(maxImageBodyBytes));
    const QByteArray over = pngBytes(9'000'000);
    server_.route("img.test/img/a.png", image(small));
    server_.route("img.test/img/exact.png", image(exact));
    server_.route("img.test/img/announced.png", image(over));
    TestRoute chunked = image(over);
    // A chunked body carries no Content-Length, so the excess can only be noticed by counting
    // bytes as they arrive. The announced case can be judged from its header.
    chunked.chunked = true;
    server_.route("img.test/img/chunked.png", chunked);
    TestRoute early = image(small);
    early.closeEarly = true;
    server_.route("img.test/img/early.png", early);
    server_.route("img.test/img/moved.png", redirectTo("https://img.test/img/a.png"));
    server_.route("img.test/img/catalog-copy.png", redirectTo("https://catalog.test/pictures/a.png"));
    server_.route("catalog.test/pictures/a.png", image(small));
    server_.route("img.test/img/away.png", redirectTo("https://elsewhere.test/img/a.png"));
    server_.route("img.test/img/plain.png", redirectTo("http://img.test/img/a.png"));
    server_.route("img.test/img/outside.png", redirectTo("/private/a.png"));
    server_.route("img.test/img/html", TestRoute{200, {{"Content-Type", "text/html"}}, "<html></html>"});
    TestRoute untrusted = image(small);
    untrusted.untrusted = true;
    server_.route("marks.test/only/a.png", untrusted);

    // With a failure set, only the error kind is compared. The other fields describe a success,
    // and an empty finalAddress means the address did not change.
    struct Case {
        QString address;
        std::optional<Kind> failure;
        int status = 200;
        qsizetype bodySize = 0;
        QString finalAddress = {};
    };
    // A 404 or an HTML page is still a finished download here: the session reports status and body
    // and leaves the judging to its caller. "<html></html>" gives the 13 bytes.
    const std::vector<Case> cases{
        {"https://img.test/img/a.png", std::nullopt, 200, small.size()},
        {"https://img.test/img/missing.png", std::nullopt, 404, 9},
        {"https://img.test/img/html", std::nullopt, 200, 13},
        {"https://img.test/img/exact.png", std::nullopt, 200, exact.size()},
        {"https://img.test/img/announced.png", Kind::tooLarge},
        {"https://img.test/img/chunked.png", Kind::tooLarge},
        {"https://img.test/img/early.png", Kind::transport},
        {"https://img.test/img/moved.png", std::nullopt, 200, small.size(), "https://img.test/img/a.png"},
        {"https://img.test/img/catalog-copy.png", std::nullopt, 200, small.size(), "https://catalog.test/pictures/a.png"},
        {"https://img.test/img/away.png", Kind::redirectRefused},
        {"https://img.test/img/plain.png", Kind::redirectRefused},
        {"https://img.test/img/outside.png", Kind::redirectRefused},
        {"https://marks.test/only/a.png", Kind::transport},  // an authority the session does not know
    };
    downloads();
    for (const auto& c : cases) {
        const auto result = fetch(c.address);
        SCOPED_TRACE(c.address.toStdString());
        if (c.failure) {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error().kind, *c.failure) << result.error().detail;
            continue;
        }
        ASSERT_TRUE(result.has_value()) << result.error().detail;
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->body.size(), c.bodySize);
        EXPECT_EQ(result->finalURL.toString(), c.finalAddress.isEmpty() ? c.address : c.finalAddress);
    }
    // A refused redirect is never followed.
    for (const auto& request : server_.requests()) {
        // The error kind alone would not prove this, since a session could fetch the target first
        // and refuse it afterwards.
        EXPECT_NE(request.host, "elsewhere.test");
        EXPECT_NE(request.path, "/private/a.png");
    }
}

// Each route trips a different limit. The stalled one goes silent and meets the 400 ms idle limit.
// The trickle sends a byte every 100 ms, so it is never idle for long enough, but its 1000 bytes
// would need about 100 s and the 1.5 s total ends it.
TEST_F(DownloadsTest, TimeLimits) {
    TestRoute stalled = image(pngBytes(1'000));
    stalled.stall = true;
    server_.route("img.test/img/stalled.png", stalled);
    TestRoute trickle = image(pngBytes(1'000));
    trickle.bytePace = 100ms;
    server_.route("img.test/img/trickle.png", trickle);
    downloads({.idleTimeout = 400ms, .totalTimeout = 1'500ms});
    for (const QString& address : {QStringLiteral("https://img.test/img/stalled.png"),
                                  QStringLiteral("https://img.test/img/trickle.png")}) {
        const auto result = fetch(address);
        ASSERT_FALSE(result.has_value()) << address.toStdString();
        EXPECT_EQ(result.error().kind, Kind::timedOut) << address.toStdString();
    }
}

TEST_F(DownloadsTest, AtMostTwoAtOnceOnAHost) {
    TestRoute slow = image(pngBytes(100));
    // Keeps the requests open long enough to overlap; with instant answers a third request might
    // never meet two running ones.
    slow.delay = 200ms;
    std::vector<QString> addresses;
    for (int i = 0; i < 5; ++i) {
        server_.route("img.test/img/" + QByteArray::number(i) + ".png", slow);
        addresses.push_back(QStringLiteral("https://img.test/img/%1.png").arg(i));
    }
    server_.route("catalog.test/other.png", slow);
    addresses.push_back(QStringLiteral("https://catalog.test/other.png"));
    downloads();
    for (const auto& result : fetchAll(addresses)) {
        ASSERT_TRUE(result.has_value()) << result.error().detail;
        EXPECT_EQ(result->status, 200);
    }
    // Exactly two, so a session that ran them one by one would fail here as well.
    EXPECT_EQ(server_.mostAtOnce("img.test"), 2);
    EXPECT_EQ(downloads_->mostRunningAtOnce(), 2u);
    // A place that was not given back would leave less room for later downloads from this host.
    EXPECT_EQ(downloads_->runningFor(QStringLiteral("img.test")), 0u);
}

TEST_F(DownloadsTest, NoCookieGoesBack) {
    TestRoute withCookie = image(pngBytes(100));
    withCookie.headers.append(std::pair<QByteArray, QByteArray>("Set-Cookie", "tracker=1; Path=/"));
    server_.route("img.test/img/a.png", withCookie);
    server_.route("img.test/img/b.png", image(pngBytes(100)));
    downloads();
    ASSERT_TRUE(fetch(QStringLiteral("https://img.test/img/a.png")).has_value());
    // Asked for only after the first answer is complete, and Path=/ covers this address too, so a
    // session that kept cookies would send it now.
    ASSERT_TRUE(fetch(QStringLiteral("https://img.test/img/b.png")).has_value());
    ASSERT_EQ(server_.requests().size(), 2u);
    EXPECT_FALSE(server_.requests()[1].headers.contains("cookie"));
}

}  // namespace
}  // namespace hushtally

/*
 * Runs a catalog store against a local test server, a temporary cache folder and a hand-moved
 * clock, and checks which catalog is in force, when a refresh reaches the network and what stays
 * on disk. Catalogs are built as JSON bytes, then either written to the cache file before a store
 * is created or served from a route for a refresh to fetch. The count of requests the server has
 * seen tells a refusal without network traffic apart from a download that was turned down.
 */
#include "ArtworkTestHosts.h"
#include "support/TestImageServer.h"

#include "artwork/ArtworkChoices.h"
#include "artwork/ArtworkDownloads.h"
#include "artwork/HeadphoneArtworkStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace hushtally {
namespace {

using namespace std::chrono_literals;
using std::nullopt;

// Made on the first call and then shared, because the server's certificates and the authority the
// downloads accept must come from the same set for the TLS handshake to succeed.
const testing::TestCertificates& certificates() {
    static const testing::TestCertificates made = testing::TestCertificates::make();
    return made;
}

QByteArray catalogBytes(int version, const std::string& productID) {
    HeadphoneArtworkCatalog catalog{version,
                                    {{productID, "Sony", "Model " + productID, {}, "https://img.test/img/" + productID + ".png"}}};
    return QByteArray::fromStdString(Json::encode(catalog).value());
}

testing::TestRoute catalogRoute(QByteArray body) {
    return testing::TestRoute{200, {{"Content-Type", "application/json"}}, std::move(body)};
}

// Routes are keyed by the same host and path without the scheme, so a change here has to be
// repeated in each route call.
constexpr const char* catalogAddress = "https://catalog.test/v1/catalog.json";

// Stores made here keep using the downloads and read the fixture's clock through a captured
// pointer, so they must not outlive the test. The server is declared before the downloads and is
// therefore destroyed after them.
class StoreRefreshTest : public ::testing::Test {
protected:
    StoreRefreshTest() {
        ArtworkDownloadSettings settings;
        settings.proxy = server_.proxy();
        settings.extraCACertificates = {certificates().authority};
        downloads_ = std::make_unique<ArtworkDownloads>(std::move(settings));
    }

    // By default nothing is shipped, so a cached or fetched catalog has no rival. The clock lambda
    // reads now_ at each call, which lets a test move time for a store that already exists.
    std::unique_ptr<HeadphoneArtworkStore> store(std::optional<std::string> catalogURL = std::string(catalogAddress),
                                                 HeadphoneArtworkCatalog shipped = HeadphoneArtworkCatalog::empty()) {
        return std::make_unique<HeadphoneArtworkStore>(
            HeadphoneArtworkStore::Configuration{std::move(shipped), folder_.path(), std::move(catalogURL),
                                                 [this] { return now_; }, &ArtworkTestHosts::table()},
            *downloads_);
    }

    // Turns the callback into a plain result by spinning an event loop. A timeout throws instead
    // of returning false, so silence can't pass for a refused refresh.
    bool refresh(HeadphoneArtworkStore& store) {
        std::optional<bool> answer;
        QEventLoop loop;
        store.refreshCatalog([&](bool installed) {
            answer = installed;
            loop.quit();
        });
        // The callback may run inside refreshCatalog, before the loop starts. Its quit() would
        // then have no effect, and exec() would sit out the full 30 seconds.
        if (!answer) {
            QTimer::singleShot(30s, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!answer) throw std::runtime_error("the refresh never answered");
        return *answer;
    }

    QString cachedFile() const { return folder_.path() + "/catalog.json"; }
    // Opening for writing truncates the old content, and the file is closed on return, so a store
    // created next reads exactly these bytes.
    void writeCachedFile(const QByteArray& bytes) {
        QFile file(cachedFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A missing or unreadable file gives an empty array, the same as an empty file.
    QByteArray cachedBytes() const {
        QFile file(cachedFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testing::TestImageServer server_{certificates()};
    std::unique_ptr<ArtworkDownloads> downloads_;
    QTemporaryDir folder_;
    Date now_ = Date::fromUnixSeconds(1'800'000'000);
};

TEST_F(StoreRefreshTest, CatalogInForceAtCreation) {
    const HeadphoneArtworkCatalog shipped = HeadphoneArtworkCatalog::decode(catalogBytes(2, "shipped").toStdString(),
                                                                           nullopt, ArtworkTestHosts::table())
                                                .value();
    // Nothing shipped: a valid cached copy is taken.
    writeCachedFile(catalogBytes(1, "cached"));
    EXPECT_EQ(store()->catalog()->catalog().products.front().id, "cached");
    // The same version as the shipped one: the shipped one stays; a newer one wins.
    writeCachedFile(catalogBytes(2, "cached"));
    // With version 2 on both sides the cached copy loses, so it has to be strictly newer; version
    // 3 below is.
    EXPECT_EQ(store(catalogAddress, shipped)->catalog()->catalog().products.front().id, "shipped");
    writeCachedFile(catalogBytes(3, "cached"));
    EXPECT_EQ(store(catalogAddress, shipped)->catalog()->catalog().products.front().id, "cached");
    // A copy that no longer passes is passed over and left in place.
    writeCachedFile("{\"version\": 9");
    EXPECT_EQ(store(catalogAddress, shipped)->catalog()->catalog().products.front().id, "shipped");
    EXPECT_EQ(cachedBytes(), "{\"version\": 9");
    // A picture on the catalog host passes only while that host is the catalog's.
    QByteArray onCatalogHost = catalogBytes(4, "own");
    // Moves the picture from img.test to the catalog's own host. The copy is then accepted with
    // the default address, but with no address it is rejected as a whole, leaving the empty
    // catalog with version 0.
    onCatalogHost.replace("https://img.test/img/own.png", "https://catalog.test/pictures/own.png");
    writeCachedFile(onCatalogHost);
    EXPECT_EQ(store()->catalog()->catalog().version, 4);
    EXPECT_EQ(store(nullopt)->catalog()->catalog().version, 0);
}

// The program reads the cached copy on a worker: the shipped catalog is in force at once, the cached
// one once read, when it passes and is newer; a store gone before that receives nothing.
TEST_F(StoreRefreshTest, CachedCatalogReadInBackground) {
    const HeadphoneArtworkCatalog shipped = HeadphoneArtworkCatalog::decode(catalogBytes(2, "shipped").toStdString(),
                                                                           nullopt, ArtworkTestHosts::table())
                                                .value();
    const auto backgroundStore = [&] {
        HeadphoneArtworkStore::Configuration configuration{shipped, folder_.path(), std::string(catalogAddress),
                                                           [this] { return now_; }, &ArtworkTestHosts::table()};
        configuration.readsCachedCatalogInBackground = true;
        return std::make_unique<HeadphoneArtworkStore>(std::move(configuration), *downloads_);
    };
    // The order matters: the worker has to finish before its result can be waiting for this
    // thread's event loop. Several turns also handle events that were posted while earlier ones
    // ran.
    const auto settled = [] {
        QThreadPool::globalInstance()->waitForDone();
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    };
    struct Case {
        QByteArray cached;
        const char* inForce;
    };
    // Against shipped version 2 the cached copies are older, equal, newer and cut off mid-JSON;
    // only version 3 may take over.
    for (const Case& c : {Case{catalogBytes(1, "cached"), "shipped"}, Case{catalogBytes(2, "cached"), "shipped"},
                          Case{catalogBytes(3, "cached"), "cached"}, Case{"{\"version\": 9", "shipped"}}) {
        writeCachedFile(c.cached);
        auto store = backgroundStore();
        // Checked before settled() runs, so even the version 3 case must still show the shipped
        // catalog.
        EXPECT_EQ(store->catalog()->catalog().products.front().id, "shipped");
        settled();
        EXPECT_EQ(store->catalog()->catalog().products.front().id, c.inForce) << c.cached.toStdString();
    }
    EXPECT_EQ(cachedBytes(), "{\"version\": 9");
    writeCachedFile(catalogBytes(3, "cached"));
    // The store is destroyed right after creation, while its read may still be under way. Nothing
    // is compared afterwards; the test passes if delivering the result does no harm.
    backgroundStore().reset();
    settled();
}

TEST_F(StoreRefreshTest, UnsafeCatalogAddressesAreDropped) {
    // In turn: plain http, an explicit port even though it is the default one, a user name, a user
    // name with password, a fragment, and text that is no address.
    for (const std::string address : {"http://catalog.test/c.json", "https://catalog.test:443/c.json",
                                      "https://me@catalog.test/c.json", "https://me:pw@catalog.test/c.json",
                                      "https://catalog.test/c.json#x", "not an address"}) {
        auto dropped = store(address);
        EXPECT_FALSE(dropped->catalogURL()) << address;
        // Without an address the refresh still has to answer, with false; the request count after
        // the loop shows that none of them reached the server.
        EXPECT_FALSE(refresh(*dropped)) << address;
    }
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(StoreRefreshTest, RefreshInstallsANewerCatalogAndWaitsADay) {
    const QByteArray fetched = catalogBytes(5, "fetched");
    server_.route("catalog.test/v1/catalog.json", catalogRoute(fetched));
    auto refreshing = store();
    ASSERT_TRUE(refresh(*refreshing));
    EXPECT_EQ(refreshing->catalog()->catalog().version, 5);
    EXPECT_EQ(cachedBytes(), fetched);  // as received
    const auto choices = ArtworkChoices::choices(*refreshing->catalog());
    EXPECT_EQ(choices.back().id, "fetched");

    // 86,000 seconds is short of a day's 86,400, so the refresh is refused and the count stays at
    // 1. The next step makes it 86,500, and a second request goes out.
    now_ = now_ + 86'000;
    EXPECT_FALSE(refresh(*refreshing));
    EXPECT_EQ(server_.requests().size(), 1u);
    now_ = now_ + 500;
    EXPECT_FALSE(refresh(*refreshing));  // the same version again
    EXPECT_EQ(server_.requests().size(), 2u);
}

TEST_F(StoreRefreshTest, FailedRefreshesWaitFiveMinutesAndKeepTheFile) {
    struct Case {
        const char* label;
        testing::TestRoute route;
    };
    // Each answer must be turned down after a single request, so a redirect is not followed. The
    // catalog without products fails although its version 7 is newer than the cached 3.
    const std::vector<Case> cases{
        {"not found", testing::TestRoute{404, {}, "missing"}},
        {"redirected to another host", testing::TestRoute{302, {{"Location", "https://img.test/img/catalog.json"}}, {}}},
        {"redirected to a port", testing::TestRoute{302, {{"Location", "https://catalog.test:8443/catalog.json"}}, {}}},
        {"not a catalog", catalogRoute("{\"version\": 7, \"products\": []}")},
        {"too large", catalogRoute(QByteArray(600'000, ' '))},
    };
    writeCachedFile(catalogBytes(3, "cached"));
    // A new store per case starts without a wait, as its immediate first request shows. The
    // server's count runs on across cases, hence the baseline taken in each.
    for (const auto& c : cases) {
        server_.route("catalog.test/v1/catalog.json", c.route);
        auto refreshing = store();
        const std::size_t before = server_.requests().size();
        EXPECT_FALSE(refresh(*refreshing)) << c.label;
        EXPECT_EQ(server_.requests().size(), before + 1) << c.label;
        now_ = now_ + 299;
        EXPECT_FALSE(refresh(*refreshing)) << c.label;
        EXPECT_EQ(server_.requests().size(), before + 1) << c.label;
        EXPECT_EQ(refreshing->catalog()->catalog().version, 3) << c.label;
        EXPECT_EQ(cachedBytes(), catalogBytes(3, "cached")) << c.label;
        // The boundary is inclusive: refused at 299 seconds after the failure, allowed at exactly
        // 300.
        now_ = now_ + 1;
        server_.route("catalog.test/v1/catalog.json", catalogRoute(catalogBytes(3, "same")));
        EXPECT_FALSE(refresh(*refreshing)) << c.label;  // allowed again, but not newer
        EXPECT_EQ(server_.requests().size(), before + 2) << c.label;
        EXPECT_EQ(cachedBytes(), catalogBytes(3, "cached")) << c.label;
    }
}

}  // namespace
}  // namespace hushtally

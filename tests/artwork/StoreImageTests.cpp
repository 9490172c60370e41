/*
 * Drives HeadphoneArtworkStore from request to answer: a picture may come from memory, from a file
 * in the cache folder or from the test server, and is converted before it is shown and stored. The
 * fixture holds the server, the download session, a temporary folder, a clock moved by hand and a
 * download counter. Its store() ties a new store to them, so two stores over one folder act as two
 * runs of the application. Answers are compared with the server's request log and with the files
 * on disk. File names and the memory cache are also tested on their own at the end.
 */
#include "ArtworkTestHosts.h"
#include "artwork/support/HeadphonePhoto.h"
#include "support/TestImageServer.h"

#include "artwork/ArtworkCacheFiles.h"
#include "artwork/ArtworkDownloads.h"
#include "artwork/ArtworkImageCache.h"
#include "artwork/GrabCutSegmenter.h"
#include "artwork/HeadphoneCutout.h"
#include "artwork/HeadphoneArtworkStore.h"
#include "platform/Files.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace hushtally {
namespace {

using namespace std::chrono_literals;
using testing::TestRoute;

// Kept after the first call, so the server and the session of each fixture agree on one authority.
const testing::TestCertificates& certificates() {
    static const testing::TestCertificates made = testing::TestCertificates::make();
    return made;
}

// Four bytes per pixel: a row of 16 pixels takes 64 bytes, which the cost check of the memory
// cache counts on.
QImage picture(int width, int height, QRgb colour = qRgb(200, 40, 40)) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A real PNG padded after its end to exactly `size` bytes.
QByteArray pngOfSize(qsizetype size) {
    // A PNG reader is done at the end chunk, so the padding does not hurt the picture. That lets a
    // body be exactly at the cap and still decode.
    QByteArray bytes = png(picture(64, 48));
    bytes.resize(size, '\0');
    return bytes;
}

TestRoute served(QByteArray body, QByteArray type = "image/png") {
    TestRoute route{200, {}, std::move(body)};
    // An empty type leaves the header out altogether, which the untyped case needs.
    if (!type.isEmpty()) route.headers.append({"Content-Type", type});
    return route;
}

// All but the address is fixed, so the address is what tells two requests apart.
HeadphoneArtworkCatalog::Product product(std::string imageURL) {
    return {"p", "Sony", "Model", {}, std::move(imageURL)};
}

// A missing or unreadable file gives no bytes, which load as a null image of size 0 × 0, so a size
// check fails cleanly.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

constexpr const char* catalogAddress = "https://catalog.test/v1/catalog.json";

class StoreImageTest : public ::testing::Test {
protected:
    StoreImageTest() {
        // Long enough for the largest body on a loaded machine, short enough for a trickle to time out.
        ArtworkDownloadSettings settings{.idleTimeout = 400ms, .totalTimeout = 5'000ms};
        settings.proxy = server_.proxy();
        settings.extraCACertificates = {certificates().authority};
        downloads_ = std::make_unique<ArtworkDownloads>(std::move(settings));
    }

    // No directory means memory only, and no catalogURL means that pictures on the catalog host
    // are not allowed. Each call starts with an empty memory but shares the session, the clock and
    // the counter. The store's callbacks point into the fixture, so it must not outlive it; the
    // tests hold it in a local.
    std::unique_ptr<HeadphoneArtworkStore> store(std::optional<QString> directory,
                                                 std::optional<std::string> catalogURL = std::string(catalogAddress),
                                                 ArtworkCacheFiles::ToArtwork toArtwork = {}) {
        // The clock reads now_ at each call and not a copy, so a test moves the store's time by
        // changing the member.
        HeadphoneArtworkStore::Configuration configuration{HeadphoneArtworkCatalog::empty(), std::move(directory),
                                                           std::move(catalogURL), [this] { return now_; },
                                                           &ArtworkTestHosts::table()};
        configuration.toArtwork = std::move(toArtwork);
        configuration.onDownload = [this] { ++downloadsDone_; };
        return std::make_unique<HeadphoneArtworkStore>(std::move(configuration), *downloads_);
    }
    std::unique_ptr<HeadphoneArtworkStore> storeOnDisk() { return store(folder_.path()); }

    // Asks for every address at once and waits for all answers.
    std::vector<std::optional<QImage>> images(HeadphoneArtworkStore& store, const std::vector<std::string>& addresses) {
        // Two levels are needed: the outer one says whether the callback ran, the inner one is the
        // store's answer, where none means no picture.
        std::vector<std::optional<std::optional<QImage>>> answers(addresses.size());
        std::size_t left = addresses.size();
        QEventLoop loop;
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            store.image(product(addresses[i]), [&, i](std::optional<QImage> answer) {
                answers[i] = std::move(answer);
                if (--left == 0) loop.quit();
            });
        }
        // An answer given inside image(), before the loop runs, can bring the count to zero
        // already. Entering the loop then would leave only the 30 s timer to end it.
        if (left > 0) {
            QTimer::singleShot(30s, &loop, &QEventLoop::quit);
            loop.exec();
        }
        std::vector<std::optional<QImage>> done;
        for (auto& answer : answers) {
            if (!answer) throw std::runtime_error("an image request never answered");
            done.push_back(std::move(*answer));
        }
        return done;
    }
    std::optional<QImage> image(HeadphoneArtworkStore& store, const std::string& address) {
        return images(store, {address}).front();
    }

    std::size_t requests() const { return server_.requests().size(); }

    // Declared before the session, because the constructor reads its proxy and the session has to
    // be gone before the server is.
    testing::TestImageServer server_{certificates()};
    std::unique_ptr<ArtworkDownloads> downloads_;
    QTemporaryDir folder_;
    // A fixed start that moves only when a test adds to it, so back-off needs no real waiting. The
    // download time limits still run on real time.
    Date now_ = Date::fromUnixSeconds(1'800'000'000);
    int downloadsDone_ = 0;
};

// Asks for each address at once and again 59.9 s later, and asks a third time at 60 s if it
// failed. Successes must come from memory, failures must stay quiet for the minute and then be
// tried again.
TEST_F(StoreImageTest, DownloadOutcomesAndBackOff) {
    TestRoute chunked = served(pngOfSize(9'000'000));
    chunked.chunked = true;
    TestRoute early = served(png(picture(64, 48)));
    early.closeEarly = true;
    TestRoute stalled = served(png(picture(64, 48)));
    stalled.stall = true;
    TestRoute trickle = served(png(picture(64, 48)));
    // The gaps of 100 ms stay under the idle limit of 400 ms. Even the smallest PNG has 57 bytes
    // of signature and chunk framing, which is 5.7 s at this pace, so the total limit of 5 s ends
    // it.
    trickle.bytePace = 100ms;
    TestRoute untrusted = served(png(picture(64, 48)));
    untrusted.untrusted = true;
    QByteArray random(5'000, '\0');
    // A formula makes the bytes the same on each run: 13, then 7932 % 251 = 151. They are served
    // as image/png, so only decoding can turn them down.
    for (qsizetype i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 251);

    // The name is the last part of the address as well as the label of a failure.
    struct Case {
        const char* name;
        TestRoute route;
        bool pictured;
    };
    // A row should fail for one reason only. The missing picture, for example, has a good type and
    // a good body, so nothing but its status of 404 can turn it down.
    std::vector<Case> cases{
        {"png", served(png(picture(64, 48))), true},
        {"missing", TestRoute{404, {{"Content-Type", "image/png"}}, png(picture(8, 8))}, false},
        {"html", served("<html></html>", "text/html"), false},
        {"capitalised", served(png(picture(64, 48)), "Image/png"), false},
        {"untyped", served(png(picture(64, 48)), {}), false},
        {"with-parameters", served(png(picture(64, 48)), "image/png; charset=binary"), true},
        {"announced-too-large", served(pngOfSize(9'000'000)), false},
        {"chunked-too-large", chunked, false},
        {"exactly-the-cap", served(pngOfSize(static_cast<qsizetype>(maxImageBodyBytes))), true},
        {"closed-early", early, false},
        {"svg", served("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>", "image/svg+xml"), false},
        {"random-bytes", served(random), false},
        {"moved-within-the-rules", TestRoute{302, {{"Location", "https://img.test/img/png"}}, {}}, true},
        {"moved-away", TestRoute{302, {{"Location", "https://elsewhere.test/img/png"}}, {}}, false},
        {"stalled", stalled, false},
        {"a-byte-per-100-ms", trickle, false},
    };
    // Runs before the unknown-authority case is added, which therefore gets no route on img.test.
    for (const auto& c : cases) server_.route(QByteArray("img.test/img/") + c.name, c.route);
    // The target exists and would give a picture, so the moved-away case can fail only because the
    // redirect is refused.
    server_.route("elsewhere.test/img/png", served(png(picture(64, 48))));
    // The server picks its certificate by host: the unknown authority gets a host of its own.
    cases.push_back({"unknown-authority", untrusted, false});
    server_.route("marks.test/only/unknown-authority", untrusted);

    // Without a folder, a second answer that needs no request can only come from memory.
    auto artwork = store(std::nullopt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string address = std::string(c.route.untrusted ? "https://marks.test/only/" : "https://img.test/img/") + c.name;
        const QString path = QUrl(QString::fromStdString(address)).path(QUrl::FullyEncoded);
        // Counts by path alone, so a redirect counts once, for its first step; the target is
        // logged under its own path. The png case has to run before moved-within-the-rules, which
        // asks for /img/png a second time.
        const auto countFor = [&] {
            std::size_t count = 0;
            for (const auto& request : server_.requests()) count += request.path == path.toUtf8() ? 1 : 0;
            return count;
        };
        // A handshake the session refuses never reaches the server's request log.
        const std::size_t perAttempt = c.route.untrusted ? 0 : 1;
        const auto first = image(*artwork, address);
        EXPECT_EQ(first.has_value(), c.pictured);
        EXPECT_EQ(countFor(), perAttempt);
        now_ = now_ + 59.9;
        const auto again = image(*artwork, address);
        EXPECT_EQ(again.has_value(), c.pictured);
        // From memory after a success; refused without a request within a minute of a failure.
        EXPECT_EQ(countFor(), perAttempt);
        if (c.pictured) {
            // Equal cache keys mean the same image data, so the picture was not decoded again.
            EXPECT_EQ(again->cacheKey(), first->cacheKey());
            continue;
        }
        // Brings the wait since the failure to 60 s, where a new attempt is allowed. It fails as
        // well, so the count doubles.
        now_ = now_ + 0.1;
        EXPECT_FALSE(image(*artwork, address).has_value());
        EXPECT_EQ(countFor(), 2 * perAttempt);
    }
    for (const auto& request : server_.requests()) EXPECT_NE(request.host, "elsewhere.test");
}

TEST_F(StoreImageTest, RequestsAtOnceShareOneDownload) {
    TestRoute slow = served(png(picture(64, 48)));
    // Holds the first download open while the second request comes in.
    slow.delay = 100ms;
    server_.route("img.test/img/shared.png", slow);
    auto artwork = storeOnDisk();
    const auto answers = images(*artwork, {"https://img.test/img/shared.png", "https://img.test/img/shared.png"});
    ASSERT_TRUE(answers[0] && answers[1]);
    // Both callers get the very same picture, not two decoded copies.
    EXPECT_EQ(answers[0]->cacheKey(), answers[1]->cacheKey());
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(downloadsDone_, 1);
    EXPECT_EQ(artwork->cachedImage(product("https://img.test/img/shared.png"))->cacheKey(), answers[0]->cacheKey());
}

TEST_F(StoreImageTest, AddressesOutsideTheRulesAreNeverFetchedNorBlocked) {
    auto artwork = store(std::nullopt);
    // One address breaks the host rule, one the scheme and one the path. Both counters stay at
    // zero, so the refusal comes before a download starts.
    for (const std::string address : {"https://elsewhere.test/img/a.png", "http://img.test/img/a.png",
                                      "https://img.test/private/a.png"}) {
        EXPECT_FALSE(image(*artwork, address)) << address;
        EXPECT_FALSE(image(*artwork, address)) << address;
    }
    EXPECT_EQ(requests(), 0u);
    EXPECT_EQ(downloadsDone_, 0);
}

TEST_F(StoreImageTest, FinishedArtworkIsKeptOnDisk) {
    const std::string address = "https://img.test/img/kept.png";
    server_.route("img.test/img/kept.png", served(png(picture(64, 48))));
    // The conversion's picture is what is shown and stored.
    const auto halve = [](QImage image) { return image.copy(0, 0, image.width() / 2, image.height()); };
    // The store is a temporary and gone after this statement, so nothing later can come from its
    // memory. Halving 64 to 32 shows whether the converted picture or the raw one was kept.
    const QImage downloaded = image(*store(folder_.path(), std::string(catalogAddress), halve), address).value();
    EXPECT_EQ(downloaded.size(), QSize(32, 48));
    // Spelled out here instead of asked of the store, so a changed naming scheme, which would
    // leave existing files unused, fails the test.
    const QString cutoutFile = folder_.path() + "/Images/" + ArtworkCacheFiles::fileStem(address) + "-cutout-v1.png";
    EXPECT_EQ(QImage::fromData(fileBytes(cutoutFile)).size(), QSize(32, 48));

    // A new run uses the file without the network, even when the address is no longer allowed (the
    // catalog host's pictures are not allowed without a catalog).
    const std::string onCatalogHost = "https://catalog.test/pictures/kept.png";
    // Put in place by hand under the finished name; the store here only supplies the path. The
    // address has no route, so the file is the only source for it.
    Files::writeAtomically(*storeOnDisk()->cacheFileURL(onCatalogHost, 1), png(picture(10, 20)), FileProtection::ordinary)
        .value();
    auto nextRun = store(folder_.path(), std::nullopt);
    EXPECT_EQ(image(*nextRun, address)->size(), QSize(32, 48));
    EXPECT_EQ(image(*nextRun, onCatalogHost)->size(), QSize(10, 20));
    // Only the first run's download: neither file led to a request.
    EXPECT_EQ(requests(), 1u);
}

TEST_F(StoreImageTest, PlainAndBrokenFiles) {
    // Shrinking to 5 × 5 makes a converted picture easy to tell from the one that went in.
    auto artwork = store(folder_.path(), std::string(catalogAddress), [](QImage image) { return image.scaled(5, 5); });
    const std::string plainOnly = "https://img.test/img/plain.png";
    const std::string broken = "https://img.test/img/broken.png";
    // A plain file is converted and stored as the finished artwork.
    Files::writeAtomically(*artwork->cacheFileURL(plainOnly, std::nullopt), png(picture(40, 30)), FileProtection::ordinary)
        .value();
    // This address has no route, so the picture must have come from the plain file.
    EXPECT_EQ(image(*artwork, plainOnly)->size(), QSize(5, 5));
    EXPECT_EQ(QImage::fromData(fileBytes(*artwork->cacheFileURL(plainOnly, 1))).size(), QSize(5, 5));
    // A broken finished file is passed over, left in place until a download replaces it.
    const QString brokenFile = *artwork->cacheFileURL(broken, 1);
    Files::writeAtomically(brokenFile, "not a picture", FileProtection::ordinary).value();
    server_.route("img.test/img/broken.png", served(png(picture(64, 48))));
    EXPECT_EQ(image(*artwork, broken)->size(), QSize(5, 5));
    // The single request is for the broken file; the plain one needed none.
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(QImage::fromData(fileBytes(brokenFile)).size(), QSize(5, 5));
}

TEST_F(StoreImageTest, WithoutAFolderPicturesLiveInMemoryOnly) {
    auto artwork = store(std::nullopt);
    EXPECT_FALSE(artwork->cacheFileURL("https://img.test/img/a.png", 1));
    server_.route("img.test/img/a.png", served(png(picture(64, 48))));
    ASSERT_TRUE(image(*artwork, "https://img.test/img/a.png"));
    // The fixture's folder was not handed to this store and must stay untouched.
    EXPECT_TRUE(QDir(folder_.path()).isEmpty());
    // Dropped from memory (a new store), it is downloaded again.
    ASSERT_TRUE(image(*store(std::nullopt), "https://img.test/img/a.png"));
    EXPECT_EQ(requests(), 2u);
}

// The application's conversion: transparency trimmed, photos cut out, a photo without a foreground
// kept uncut; what is shown is what is stored.
TEST_F(StoreImageTest, DownloadedPicturesBecomeArtwork) {
    QImage transparent(80, 60, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    // The opaque part covers x 10 to 29 and y 20 to 49, so trimming must leave 20 × 30 of the 80 ×
    // 60.
    for (int y = 20; y < 50; ++y) {
        for (int x = 10; x < 30; ++x) transparent.setPixel(x, y, qRgba(200, 30, 30, 255));
    }
    const QByteArray photoJPEG = testing::encoded(testing::headphonePhoto(600, 400).image, "jpeg");
    const QByteArray backdropJPEG = testing::encoded(testing::plainBackdrop(600, 400), "jpeg");
    struct Case {
        const char* name;
        QByteArray body;
        QByteArray type;
        std::optional<QSize> size;  // none: smaller than the decoded picture, cropped to the headphone
        int cornerAlpha;
    };
    // The corner tells the outcomes apart: opaque for the trimmed picture and the uncut backdrop,
    // transparent for the cut-out photo. Both photos are 600 × 400 and are fitted to 512 first,
    // which gives 400 × 512 / 600 = 341 rows.
    const std::vector<Case> cases{
        {"trimmed.png", png(transparent), "image/png", QSize(20, 30), 255},
        {"photo.jpg", photoJPEG, "image/jpeg", std::nullopt, 0},
        {"backdrop.jpg", backdropJPEG, "image/jpeg", QSize(512, 341), 255},
    };
    const auto segmenter = std::make_shared<const GrabCutSegmenter>();
    // The conversion holds its own shared pointer, so the segmenter lives as long as the store may
    // call it.
    auto artwork = store(folder_.path(), std::string(catalogAddress),
                         [segmenter](QImage picture) { return HeadphoneCutout::artwork(picture, *segmenter); });
    for (const auto& c : cases) {
        server_.route(QByteArray("img.test/img/") + c.name, served(c.body, c.type));
        const std::string address = std::string("https://img.test/img/") + c.name;
        const auto shown = image(*artwork, address);
        ASSERT_TRUE(shown) << c.name;
        // Looked up under the cutout's current version; a file written under another one would be
        // missed and give an empty image.
        const QImage stored = QImage::fromData(fileBytes(*artwork->cacheFileURL(address, HeadphoneCutout::version)));
        EXPECT_EQ(stored.size(), shown->size()) << c.name;
        EXPECT_EQ(qAlpha(stored.pixel(0, 0)), c.cornerAlpha) << c.name;
        if (c.size) {
            EXPECT_EQ(shown->size(), *c.size) << c.name;
        } else {
            // Smaller in both directions than the fitted 512 × 341, so the picture was really
            // cropped to the headphone.
            EXPECT_LT(shown->width(), 512) << c.name;
            EXPECT_LT(shown->height(), 341) << c.name;
        }
    }
}

// A result that arrives after the store is gone reaches nobody.
TEST_F(StoreImageTest, NothingArrivesAfterTheStoreIsGone) {
    server_.route("img.test/img/late.png", served(png(picture(64, 48))));
    // Atomic because the conversion sets and reads these flags away from the test's thread.
    std::atomic<bool> converting = false;
    std::atomic<bool> release = false;
    auto artwork = store(folder_.path(), std::string(catalogAddress), [&](QImage picture) {
        // Reports that the conversion has begun, then holds it there until the test lets go, so
        // the store can be destroyed in the middle of the work.
        converting = true;
        while (!release) std::this_thread::sleep_for(1ms);
        return picture;
    });
    int answers = 0;
    artwork->image(product("https://img.test/img/late.png"), [&](std::optional<QImage>) { ++answers; });
    QEventLoop loop;
    QTimer poll;
    // Setting the flag on another thread does not wake this loop, so a timer looks at it every 5
    // ms.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (converting) loop.quit();
    });
    poll.start(5ms);
    QTimer::singleShot(20s, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(converting);
    // Must come before the release, or the answer could arrive while the store is still alive. It
    // also must not wait for the conversion, which cannot end until the next line.
    artwork.reset();
    release = true;
    // The conversion uses locals of this test by reference, so it has to be finished before they
    // go.
    QThreadPool::globalInstance()->waitForDone();
    // Gives a result that was queued in spite of everything its chance to be delivered before the
    // count is read.
    for (int round = 0; round < 10; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(answers, 0);
}

// The stem is the SHA-256 of the address in hex, and "abc" gives its well-known digest. The
// version is part of the name, so finished artwork of a new version does not pick up files of an
// old one.
TEST(ArtworkCacheFiles, NamesFromTheAddressAsWritten) {
    struct Case {
        std::string address;
        std::optional<int> version;
        QString name;
    };
    std::vector<Case> cases{
        {"abc", 1, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad-cutout-v1.png"},
        {"abc", std::nullopt, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad.png"},
        {"", 12, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855-cutout-v12.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(ArtworkCacheFiles::filePath("/c", c.address, c.version), "/c/Images/" + c.name);
    // Text that QUrl would write differently names another file.
    EXPECT_NE(ArtworkCacheFiles::fileStem("https://img.test/img/a%2Db.png"), ArtworkCacheFiles::fileStem("https://img.test/img/a-b.png"));
}

TEST(ArtworkImageCache, LimitsAndNoReplacement) {
    // Room for three pictures and a cost of 4 × 1024 = 4096.
    ArtworkImageCache cache(3, 4 * ArtworkImageCache::costOf(picture(16, 16)));
    const QImage first = picture(16, 16);
    // The call returns the picture that is kept, so a caller who comes second shows the one
    // already there.
    EXPECT_EQ(cache.insertIfAbsent("a", first).cacheKey(), first.cacheKey());
    EXPECT_EQ(cache.insertIfAbsent("a", picture(16, 16)).cacheKey(), first.cacheKey());  // never replaced
    EXPECT_EQ(ArtworkImageCache::costOf(first), 16u * 64u);
    for (const char* address : {"b", "c", "d"}) cache.insertIfAbsent(address, picture(16, 16));
    EXPECT_EQ(cache.count(), 3u);  // the count limit dropped the oldest
    EXPECT_FALSE(cache.find("a"));
    // b, c and d cost 3072 and this one 2048, together 5120 over four entries. Without b it is
    // three entries and exactly 4096, which is within both limits.
    cache.insertIfAbsent("wide", picture(32, 16));  // costs two: the cost limit drops more
    EXPECT_LE(cache.totalCost(), 4 * ArtworkImageCache::costOf(picture(16, 16)));
    EXPECT_TRUE(cache.find("wide"));
    EXPECT_FALSE(cache.find("b"));
    // Dearer than the whole limit: returned, not kept.
    EXPECT_EQ(cache.insertIfAbsent("huge", picture(64, 64)).size(), QSize(64, 64));
    EXPECT_FALSE(cache.find("huge"));
}

}  // namespace
}  // namespace hushtally

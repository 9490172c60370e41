// The catalog picker over the artwork store, whose refresh fetches from the artwork tests' local
// catalog host (HTTPS on 127.0.0.1 through the test proxy).
#include "artwork/ArtworkTestHosts.h"
#include "artwork/support/TestImageServer.h"

#include "artwork/ArtworkDownloads.h"
#include "artwork/HeadphoneArtworkStore.h"
#include "pages/ArtworkCatalogAccess.h"
#include "pages/HeadphoneArtworkCatalogPicker.h"
#include "pages/support/EditorFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace hushtally {
namespace {

using std::nullopt;

// Encodes a real catalog value instead of handwritten JSON, so the bytes follow the format the
// decoder reads. The id also names the picture: "fresh-one" gives fresh-one.png.
QByteArray catalogWith(int version, const std::string& id, const std::string& name) {
    HeadphoneArtworkCatalog catalog{version, {{id, "Acme", name, {}, "https://img.test/img/" + id + ".png"}}};
    return QByteArray::fromStdString(Json::encode(catalog).value());
}

// Each test serves a catalog, shows a picker and lets the event loop run until the store has its
// answer. The shipped catalog has version 1, so a served version 2 or 3 is newer and another
// version 1 is not.
class CatalogPickerStore : public ::testing::Test {
protected:
    CatalogPickerStore() {
        ArtworkDownloadSettings settings;
        settings.proxy = server_.proxy();
        settings.extraCACertificates = {server_.certificates().authority};
        downloads_ = std::make_unique<ArtworkDownloads>(std::move(settings));
        const auto shipped =
            HeadphoneArtworkCatalog::decode(catalogWith(1, "shipped-one", "Shipped Phones").toStdString(), nullopt,
                                            ArtworkTestHosts::table())
                .value();
        // The clock returns one fixed moment, so no result depends on when the test runs.
        store_ = std::make_unique<HeadphoneArtworkStore>(
            HeadphoneArtworkStore::Configuration{shipped, folder_.path(), std::string("https://catalog.test/v1/catalog.json"),
                                                 [] { return Date::fromUnixSeconds(1'800'000'000); },
                                                 &ArtworkTestHosts::table()},
            *downloads_);
        access_ = std::make_unique<StoreCatalogAccess>(*store_);
    }

    // Has to be called before the picker is shown, because showing it starts the fetch.
    void serve(QByteArray catalog) {
        server_.route("catalog.test/v1/catalog.json", testing::TestRoute{200, {{"Content-Type", "application/json"}}, std::move(catalog)});
    }

    // Looks through all choices rather than the filtered rows, so the query does not affect the
    // answer.
    static bool lists(const HeadphoneArtworkCatalogPicker& picker, const std::string& id) {
        return std::ranges::any_of(picker.choices(), [&](const ArtworkChoice& choice) { return choice.id == id; });
    }

    // The order matters: members are destroyed from the last to the first, so the access goes
    // before the store it refers to, the store before its folder and downloads, and the server
    // last.
    testing::TestImageServer server_{testing::TestCertificates::make()};
    std::unique_ptr<ArtworkDownloads> downloads_;
    QTemporaryDir folder_;
    std::unique_ptr<HeadphoneArtworkStore> store_;
    std::unique_ptr<StoreCatalogAccess> access_;
    HeadphoneArtworkCatalogPicker::Actions actions_{[](std::optional<std::string>) {}, [] {}};
};

TEST_F(CatalogPickerStore, ANewerCatalogReplacesTheListKeepingTheQuery) {
    serve(catalogWith(2, "fresh-one", "Fresh Phones"));
    HeadphoneArtworkCatalogPicker picker(nullopt, actions_, *access_);
    ASSERT_TRUE(lists(picker, "shipped-one"));
    // The query matches both "Shipped Phones" and "Fresh Phones", so it finds a row before and
    // after the exchange.
    picker.setQuery(QStringLiteral("phones"));
    picker.shown();
    ASSERT_TRUE(testing::spinUntil([&] { return lists(picker, "fresh-one"); }));
    EXPECT_FALSE(lists(picker, "shipped-one"));
    EXPECT_EQ(picker.query(), QStringLiteral("phones"));
    ASSERT_EQ(picker.filteredRows().size(), 1u);
    EXPECT_EQ(picker.filteredRows().front().id, "fresh-one");
}

TEST_F(CatalogPickerStore, NoNewerCatalogLeavesTheList) {
    serve(catalogWith(1, "same-version", "Same Phones"));
    HeadphoneArtworkCatalogPicker picker(nullopt, actions_, *access_);
    picker.shown();
    ASSERT_TRUE(testing::spinUntil([&] { return !server_.requests().empty(); }));
    // The request's arrival only shows that the fetch has begun, and there is no change to wait
    // for. These rounds, at most 20 ms each, give the answer time to be handled before the list is
    // checked.
    for (int round = 0; round < 20; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(lists(picker, "shipped-one"));
    EXPECT_FALSE(lists(picker, "same-version"));
}

TEST_F(CatalogPickerStore, APickerClosedBeforeTheAnswerIsNotUpdated) {
    serve(catalogWith(3, "late-one", "Late Phones"));
    auto picker = std::make_unique<HeadphoneArtworkCatalogPicker>(nullopt, actions_, *access_);
    picker->shown();
    // The picker goes while its refresh is still open, so the answer arrives with nobody left to
    // tell.
    picker.reset();
    ASSERT_TRUE(testing::spinUntil([&] { return store_->catalog()->catalog().version == 3; }))
        << "the store still takes the catalog";
}

}  // namespace
}  // namespace hushtally

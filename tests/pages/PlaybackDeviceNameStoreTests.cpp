/*
 * Drives a playback-device rename from the devices page down to the bytes of a real defaults file.
 * Each test builds a StoredPage on a file in a temporary folder, edits the name for product type
 * iPhone15,2 through the view, then checks the shown rows, the store's answer or both. Claims that
 * nothing was written rest on comparing whole-file snapshots, so pending store work has to finish
 * before a snapshot is taken.
 */
#include "pages/DevicesView.h"
#include "pages/support/TodayFixtures.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/support/LanguageFixture.h"
#include "store/MacHeadphoneStore.h"
#include "store/support/StoreSupport.h"
#include "pages/support/DevicesFixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::ImmediateTimer;
using testing::settle;

using testing::FixtureDay;
using testing::FixtureSources;
using testing::fixturePreview;
using testing::listened;

// "pro" played from an iPhone twice today.
ListeningPreview phonePreview(bool demo = false) {
    // Both sessions carry one product type, so the 60 and 30 minute plays fall into a single
    // ranking row.
    const FixtureDay day("UTC", 2025, 6, 10);
    auto first = listened("1", "pro", day.at(8, 0), day.at(9, 0));
    auto second = listened("2", "pro", day.at(10, 0), day.at(10, 30));
    first.sourceProductType = std::string("iPhone15,2");
    second.sourceProductType = std::string("iPhone15,2");
    auto preview = fixturePreview(day, day.at(12, 0), FixtureSources{.mac = {first, second}});
    preview.setIsDemo(demo);
    return preview;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A defaults file, the store over it and the page over the store, as the program has them.
struct StoredPage {
    // Members are destroyed from the bottom up, so what is built on the store goes before it, and
    // the store goes before the events and defaults it was given. Keep this order when adding
    // members.
    QString path;
    std::unique_ptr<UserDefaults> defaults;
    EventHub events;
    std::unique_ptr<MacHeadphoneStore> store;
    std::unique_ptr<HeadphoneStorePlaybackNames> names;
    std::unique_ptr<DevicesView> view;

    StoredPage(const QString& file, bool demo = false) : path(file) {
        defaults = UserDefaults::open(path).value();
        store = std::make_unique<MacHeadphoneStore>(*defaults, events, fixedClock(), "UTC");
        names = std::make_unique<HeadphoneStorePlaybackNames>(*store);
        view = std::make_unique<DevicesView>(
            DevicesView::Services{.names = names.get(), .timer = std::make_unique<ImmediateTimer>()});
        view->setPreview(phonePreview(demo));
        // Lets the preview's work finish, so a test can read rows straight after construction.
        settle();
    }
    ~StoredPage() {
        // The view goes first so that it can't start another write while the store is being waited
        // on.
        view.reset();
        if (store) store->waitUntilStored();
    }
    // With no rows, value(0) yields an invalid QVariant and the result is an empty string, so a
    // missing row fails the comparison instead of crashing.
    QString firstRowName() const { return view->rankingRows().value(0).toMap().value("name").toString(); }
    QString firstSessionNames() const { return view->sessionRows().value(0).toMap().value("names").toString(); }
};

TEST(PlaybackDeviceNameStore, ARenameShowsInRowsAndSessionsAndSurvivesARestart) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.sqlite"));
    {
        StoredPage page(path);
        ASSERT_TRUE(page.view->historyReady());
        ASSERT_EQ(page.view->rankingRows().size(), 1);
        page.view->editPlaybackDevice(QStringLiteral("iPhone15,2"));
        ASSERT_TRUE(page.view->isEditingName());
        // The spaces around the name are deliberate: the row is expected to show it trimmed.
        EXPECT_TRUE(page.view->commitPlaybackName(QStringLiteral(" 工作手机 ")));
        EXPECT_FALSE(page.view->isEditingName());
        EXPECT_EQ(page.firstRowName(), "工作手机");
        EXPECT_EQ(page.firstSessionNames(), "工作手机");
        page.store->waitUntilStored();
    }
    // Every object here is new, so the name can only have come from the file.
    StoredPage reopened(path);
    EXPECT_EQ(reopened.store->playbackDeviceName("iPhone15,2"), "工作手机");
    EXPECT_EQ(reopened.firstRowName(), "工作手机");

    // The same name again writes nothing.
    reopened.store->waitUntilStored();
    // Taken after the wait, so writes caused by reopening don't count against the commit.
    const QByteArray before = fileBytes(path);
    reopened.view->editPlaybackDevice(QStringLiteral("iPhone15,2"));
    EXPECT_TRUE(reopened.view->editHadCustomName());
    EXPECT_TRUE(reopened.view->commitPlaybackName(QStringLiteral("工作手机")));
    reopened.store->waitUntilStored();
    EXPECT_EQ(fileBytes(path), before);
}

TEST(PlaybackDeviceNameStore, AnUnreadableJournalKeepsTheSheetAndTheFile) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.sqlite"));
    {
        auto defaults = UserDefaults::open(path).value();
        // The block closes these defaults before the snapshot and before the page opens the same
        // path.
        ASSERT_TRUE(defaults->set(MacHeadphoneStore::journalKey, bytes("{not a journal")));
    }
    const QByteArray before = fileBytes(path);
    {
        StoredPage page(path);
        ASSERT_TRUE(page.store->loadError());
        page.view->editPlaybackDevice(QStringLiteral("iPhone15,2"));
        EXPECT_FALSE(page.view->commitPlaybackName(QStringLiteral("Desk")));
        EXPECT_TRUE(page.view->isEditingName()) << "the sheet stays, with its text, for the alert";
        // With the rename refused, the row still shows the model name for iPhone15,2.
        EXPECT_EQ(page.firstRowName(), "iPhone 14 Pro");
    }
    // Compared after the page is gone, so writes made during teardown would show up too.
    EXPECT_EQ(fileBytes(path), before);
}

TEST(PlaybackDeviceNameStore, DemoModeLeavesTheStoreAlone) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.sqlite"));
    StoredPage page(path, true);
    page.store->waitUntilStored();
    const QByteArray before = fileBytes(path);
    page.view->editPlaybackDevice(QStringLiteral("iPhone15,2"));
    EXPECT_TRUE(page.view->commitPlaybackName(QStringLiteral("Desk")));
    EXPECT_EQ(page.firstRowName(), "Desk");
    // The new name lives in the page alone: the row shows Desk while the store has no entry.
    EXPECT_FALSE(page.store->playbackDeviceName("iPhone15,2"));
    page.store->waitUntilStored();
    EXPECT_EQ(fileBytes(path), before);
}

}  // namespace
}  // namespace hushtally

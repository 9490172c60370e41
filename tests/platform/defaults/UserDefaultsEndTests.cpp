// The store at the program's end: a write that is not stored is a line in the program's log, since
// the window that writeFailed would tell is going, and another program's lock held for good costs the
// end its busy time once, not once a write.
#include "platform/defaults/UserDefaults.h"
#include "UserDefaultsTestSupport.h"
#include "platform/support/PlatformTestSupport.h"
#include "support/LoggedLines.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hushtally {
namespace {

using testing::HeldWrite;
using testing::OutsideReader;

TEST(UserDefaultsEnd, EveryWriteNotStoredAtTheEndIsALineInTheLog) {
    enum class Refusal { diskFull, writeLockHeldForGood };
    struct Fixture {
        const char* name;
        Refusal refusal;
        // The longest the end may take: the busy time once.
        qint64 mostMs;
    };
    const std::vector<std::string> keys{"mac.recordOutput", "mac.showMenuBarIcon", "appLanguage"};
    for (const Fixture& fixture : {Fixture{"the disk refuses them", Refusal::diskFull, 3000},
                                   Fixture{"another program keeps the write lock", Refusal::writeLockHeldForGood, 8000}}) {
        SCOPED_TRACE(fixture.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("defaults.sqlite"));
        auto store = testing::openedStore(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->set("before", true));
        store->waitUntilWritten();
        testing::LoggedLines log;
        OutsideReader writer;
        std::optional<HeldWrite> journal;
        if (fixture.refusal == Refusal::writeLockHeldForGood) {
            ASSERT_TRUE(writer.begin(path, true));
        } else {
            // Queued behind a journal's write, they fail when their turn comes.
            journal.emplace(*store, "mac.headphoneSyncJournal", "journal");
            ASSERT_TRUE(journal->waitUntilHeld());
        }
        for (const std::string& key : keys) ASSERT_TRUE(store->set(key, false));
        if (journal) {
            store->setFailsWrites(true);
            store->beginEnd();
            EXPECT_TRUE(journal->finish());
        }
        QElapsedTimer ending;
        ending.start();
        store.reset();
        EXPECT_LT(ending.elapsed(), fixture.mostMs);
        for (const std::string& key : keys) {
            EXPECT_EQ(log.containing(QStringLiteral("A setting was not stored as the program ended: %1 (")
                                         .arg(QString::fromStdString(key)))
                          .size(),
                      1)
                << key;
        }
    }
}

}  // namespace
}  // namespace hushtally

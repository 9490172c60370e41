/*
 * Exercises a typed key-value store kept in a file: what is written must come back with the same
 * value and the same kind, and a failed or interrupted write must leave the old value. The tests
 * share a fixture that opens stores on one path in a temporary folder, so a second store, a helper
 * process or a reopened store all meet in the same file. Whoever reads through another store or
 * process first calls waitUntilWritten or destroys the writing store, because a set may still be
 * queued when it returns. The concurrency tests at the end coordinate threads through flags,
 * atomics and joins.
 */
#include "platform/defaults/UserDefaults.h"
#include "UserDefaultsTestSupport.h"
#include "platform/support/PlatformTestSupport.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace hushtally {
namespace {

using testing::runHelper;

// GoogleTest builds a new fixture for each test, so no test sees the file of another. Stores are
// locals of the test body and are therefore gone before folder_ removes the directory.
class UserDefaultsTest : public ::testing::Test {
protected:
    QString storePath() const { return folder_.filePath(QStringLiteral("Preferences/defaults.sqlite")); }

    // Each call opens another store on the same file. Two calls in one test give two independent
    // stores, which is how reopening and sharing are tested.
    std::unique_ptr<UserDefaults> openStore() const { return testing::openedStore(storePath()); }

    QTemporaryDir folder_;
};

// Puts values side by side that a careless encoding would merge: the integer 3, the double 3.0 and
// the text "3", an empty array and an empty dictionary, and a date before the reference point. The
// static object lives until the program ends, so callers may keep the reference.
const DefaultsDictionary& nestedDictionary() {
    static const DefaultsDictionary dictionary{
        {"flag", true},
        {"when", Date{789.25}},
        {"bytes", Bytes{0, 1, 255}},
        {"list", DefaultsArray{false, Date{-1.5}, std::int64_t{3}, 3.0, "3"}},
        {"inner", DefaultsDictionary{{"x", DefaultsArray{}}, {"y", DefaultsDictionary{}}}},
    };
    return dictionary;
}

TEST_F(UserDefaultsTest, KeepsEveryKindAcrossReopen) {
    // The pairs sit on the borders between kinds: true, 1 and 1.0 are three different values, as
    // are the text "true" and the boolean. The data value has zero bytes at its start and end,
    // which would be lost if it were handled as a terminated string.
    const std::vector<std::pair<std::string, DefaultsValue>> values{
        {"bool.true", true},
        {"bool.false", false},
        {"integer", std::numeric_limits<std::int64_t>::min()},
        {"integer.one", 1},
        {"double", 0.1},
        {"double.whole", 1.0},
        {"double.infinite", -HUGE_VAL},
        {"string", "true"},
        {"string.empty", ""},
        {"string.chinese", "跟随系统，「耳机」…·"},
        {"data", Bytes{0, 0, 7, 0}},
        {"data.empty", Bytes{}},
        {"date", Date{789.0}},
        {"date.negative", Date{-1e9}},
        {"array", DefaultsArray{true, Date{1.0}, "x", DefaultsArray{std::int64_t{1}}}},
        {"dictionary", nestedDictionary()},
    };
    {
        // The inner scope destroys this store before the next one opens, so the values checked
        // below must have come from the file.
        auto store = openStore();
        for (const auto& [key, value] : values) ASSERT_TRUE(store->set(key, value)) << key;
    }
    auto reopened = openStore();
    for (const auto& [key, value] : values) {
        const auto stored = reopened->value(key);
        ASSERT_TRUE(stored.has_value()) << key;
        // The index names the kind held by the variant. Checking it separately shows a changed
        // kind as such, apart from a changed value.
        EXPECT_EQ(stored->storage.index(), value.storage.index()) << key;
        EXPECT_EQ(*stored, value) << key;
    }
    // A kind is never read as another one.
    EXPECT_EQ(reopened->boolValue("bool.true"), true);
    EXPECT_EQ(reopened->stringValue("bool.true"), std::nullopt);
    EXPECT_EQ(reopened->integerValue("bool.true"), std::nullopt);
    EXPECT_EQ(reopened->boolValue("string"), std::nullopt);
    EXPECT_EQ(reopened->dateValue("date"), Date{789.0});
    EXPECT_EQ(reopened->doubleValue("date"), std::nullopt);
    EXPECT_EQ(reopened->dateValue("double.whole"), std::nullopt);
    EXPECT_EQ(reopened->integerValue("double.whole"), std::nullopt);
    EXPECT_EQ(reopened->dictionaryValue("dictionary"), nestedDictionary());
}

TEST_F(UserDefaultsTest, KeepsNotANumber) {
    // Not-a-number is unequal even to itself, so it cannot join the table above, whose EXPECT_EQ
    // would fail on a correct result. The temporary store dies at the end of this statement, so
    // the value has to outlive it without a call to waitUntilWritten.
    ASSERT_TRUE(openStore()->set("nan", std::nan("")));
    const auto stored = openStore()->doubleValue("nan");
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(std::isnan(*stored));
}

TEST_F(UserDefaultsTest, KeysAreAnyText) {
    auto store = openStore();
    // The keys hold characters with a meaning in SQL: the quote that ends a literal, and % and _,
    // which are wildcards in LIKE. The empty text is a key like the others.
    const std::vector<std::string> keys{
        "mac.headphoneBatteryStyle.hushtally-headphone:6F1C",
        "mac.headphoneBatteryStyle.hkdevice:5:apple|8:AirPods",
        "a'; DROP TABLE defaults; --",
        "%",
        "_",
        "key with \"quotes\" and \\ backslash",
        "耳机.左耳",
        "",
    };
    // All keys are written before the first is read. If "%" (index 3) were taken as a pattern or
    // two keys fell together, a later write would replace an earlier number and the second loop
    // would show it.
    for (std::size_t index = 0; index < keys.size(); ++index) {
        ASSERT_TRUE(store->set(keys[index], static_cast<std::int64_t>(index))) << keys[index];
    }
    for (std::size_t index = 0; index < keys.size(); ++index) {
        EXPECT_EQ(store->integerValue(keys[index]), static_cast<std::int64_t>(index)) << keys[index];
    }
    // Differs from the first key only in the case of "6f1c", so a look-up that ignores case would
    // return 0 here.
    EXPECT_EQ(store->integerValue("mac.headphoneBatteryStyle.hushtally-headphone:6f1c"), std::nullopt);
    EXPECT_EQ(store->keys().size(), keys.size());
}

TEST_F(UserDefaultsTest, SignalsOnlyRealChangesOfAKey) {
    auto store = openStore();
    QSignalSpy spy(store.get(), &UserDefaults::valueChanged);
    ASSERT_TRUE(store->set("mac.recordOutput", true));
    ASSERT_TRUE(store->set("mac.recordOutput", true));
    ASSERT_TRUE(store->set("mac.recordOutput", false));
    ASSERT_TRUE(store->set("mac.recordOutput", std::int64_t{0}));  // same number, other kind: a change
    ASSERT_TRUE(store->remove("mac.recordOutput"));
    ASSERT_TRUE(store->remove("mac.recordOutput"));
    // Traced: true signals, true again does not, false signals, integer 0 signals, the first
    // remove signals and the second finds nothing, which makes 4. Removing an absent key still
    // reports success.
    ASSERT_EQ(spy.count(), 4);
    for (const auto& arguments : spy) EXPECT_EQ(arguments.at(0).toString(), QStringLiteral("mac.recordOutput"));
    EXPECT_EQ(store->value("mac.recordOutput"), std::nullopt);
}

// The store decides on the stored bytes whether a write changes anything: equal bytes, texts and
// nested values are no change, the same bytes under another kind are.
TEST_F(UserDefaultsTest, SignalsOnlyRealChangesOfLargeAndNestedValues) {
    auto store = openStore();
    QSignalSpy spy(store.get(), &UserDefaults::valueChanged);
    // The two 3 MiB values differ in their last byte only, so a comparison that stopped early
    // would miss the change.
    const Bytes large(3 << 20, 0x7b);
    Bytes otherLarge = large;
    otherLarge.back() = 0x7c;
    // The flag says whether a write should signal, judged against the row before it, so the order
    // of the rows matters. The fourth row is the third without its last byte, which catches a
    // comparison of the common prefix alone.
    const std::vector<std::pair<DefaultsValue, bool>> writes{
        {DefaultsValue(large), true},
        {DefaultsValue(large), false},
        {DefaultsValue(otherLarge), true},
        {DefaultsValue(Bytes(otherLarge.begin(), otherLarge.end() - 1)), true},
        {DefaultsValue(Bytes{}), true},
        {DefaultsValue(Bytes{}), false},
        {DefaultsValue("ab"), true},
        {DefaultsValue(Bytes{'a', 'b'}), true},
        {DefaultsValue(Bytes{'a', 'b'}), false},
        {DefaultsValue(nestedDictionary()), true},
        {DefaultsValue(nestedDictionary()), false},
    };
    for (std::size_t index = 0; index < writes.size(); ++index) {
        const qsizetype before = spy.count();
        ASSERT_TRUE(store->set("mac.headphoneSync", writes[index].first)) << index;
        EXPECT_EQ(spy.count() - before, writes[index].second ? 1 : 0) << index;
        EXPECT_EQ(store->value("mac.headphoneSync"), writes[index].first) << index;
    }
}

// Data stored from the caller's buffer is the same stored value as the same bytes set as a value:
// read back whole (across the slices it is written in) and compared with what either way stored.
TEST_F(UserDefaultsTest, DataFromABufferIsStoredAsTheSameBytesSetAsAValue) {
    // 9437187 bytes is an odd number, so no even slice size divides it and the last slice is a
    // partial one.
    std::string large((9 << 20) + 3, '\0');
    // The pattern repeats every 251 bytes. As 251 is prime, a slice of a power-of-two size that
    // was dropped, doubled or swapped would shift the pattern and be noticed.
    for (std::size_t index = 0; index < large.size(); ++index) large[index] = static_cast<char>(index * 7 % 251);
    const auto asBytes = [](std::string_view text) { return Bytes(text.begin(), text.end()); };
    struct Write {
        std::optional<std::string> data;  // none: set as a value
        Bytes bytes;
        bool changes;
    };
    // As above, each flag is relative to the previous row. Large and empty data are written both
    // ways in turn, so either route is compared with what the other one stored.
    const std::vector<Write> writes{
        {large, asBytes(large), true},
        {std::nullopt, asBytes(large), false},
        {large, asBytes(large), false},
        {large.substr(1), asBytes(large.substr(1)), true},
        {std::string(), Bytes{}, true},
        {std::nullopt, Bytes{}, false},
        {std::string(), Bytes{}, false},
        {std::string("ab"), Bytes{'a', 'b'}, true},
    };
    auto store = openStore();
    QSignalSpy spy(store.get(), &UserDefaults::valueChanged);
    for (std::size_t index = 0; index < writes.size(); ++index) {
        const Write& write = writes[index];
        const qsizetype before = spy.count();
        // Tests whether the optional is set, not whether its text is empty, so the rows with an
        // empty string still go through setData.
        ASSERT_TRUE(write.data ? store->setData("mac.headphoneSyncJournal", *write.data)
                               : store->set("mac.headphoneSyncJournal", write.bytes))
            << index;
        EXPECT_EQ(spy.count() - before, write.changes ? 1 : 0) << index;
        EXPECT_EQ(store->dataValue("mac.headphoneSyncJournal"), write.bytes) << index;
    }
    // The last row left "ab", so this puts the large value back as the one the failing write must
    // not disturb.
    ASSERT_TRUE(store->setData("mac.headphoneSyncJournal", large));
    // Switched off once the value is stored: a write still queued would fail as on a full disk.
    store->waitUntilWritten();
    store->setFailsWrites(true);
    EXPECT_FALSE(store->setData("mac.headphoneSyncJournal", "new"));
    // Closing the store first makes the final check read the file instead of anything this object
    // holds.
    store.reset();
    EXPECT_EQ(openStore()->dataValue("mac.headphoneSyncJournal"), asBytes(large));
}

TEST_F(UserDefaultsTest, RefusesTextThatIsNotUtf8InsideNestedValues) {
    auto store = openStore();
    ASSERT_TRUE(store->set("list", DefaultsArray{"kept"}));
    // The byte 0xFF occurs nowhere in valid UTF-8. The refused write uses the key of the kept
    // value, so the last check shows that nothing was replaced.
    const auto result = store->set("list", DefaultsArray{std::string("\xFF\xFE")});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, DefaultsError::Kind::unencodable);
    EXPECT_EQ(store->arrayValue("list"), (DefaultsArray{"kept"}));
}

TEST_F(UserDefaultsTest, LeavesAFileThatIsNoStoreUntouched) {
    // Nothing has been opened yet, so the folder does not exist and QFile would not create it.
    QDir().mkpath(folder_.filePath(QStringLiteral("Preferences")));
    const QByteArray junk(4096, 'x');
    {
        // The file object closes at the end of this scope, which flushes the junk to disk before
        // the store looks at it.
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(junk);
    }
    const auto store = UserDefaults::open(storePath());
    ASSERT_FALSE(store.has_value());
    EXPECT_EQ(store.error().kind, DefaultsError::Kind::unreadable);
    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), junk);
}

TEST_F(UserDefaultsTest, CreatesAPrivateFile) {
    ASSERT_TRUE(openStore()->set("k", "v"));
    // Qt reports the rights of the owner and of the current user separately, and here they are the
    // same person. The exact comparison means mode 0600: a right for the group or others fails it.
    EXPECT_EQ(QFile::permissions(storePath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                                   QFileDevice::WriteUser);
}

TEST_F(UserDefaultsTest, TwoProcessesSeeEachOthersValues) {
    auto store = openStore();
    ASSERT_TRUE(store->set("appLanguage", "de"));
    // Another process reads a value once it is stored.
    store->waitUntilWritten();
    EXPECT_EQ(runHelper({QStringLiteral("get"), storePath(), QStringLiteral("appLanguage")}), QStringLiteral("de"));

    int exitCode = -1;
    // runHelper returns after the helper has ended, so the next read comes after its write. The
    // code is -1 if the helper crashed.
    runHelper({QStringLiteral("set"), storePath(), QStringLiteral("appLanguage"), QStringLiteral("ja")}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    // This store wrote "de" itself, so it must not answer from a remembered value after another
    // process changed the file.
    EXPECT_EQ(store->stringValue("appLanguage"), "ja");
}

TEST_F(UserDefaultsTest, TwoProcessesWritingAtOnceLoseNothing) {
    auto store = openStore();
    constexpr int count = 150;
    QProcess helper;
    // start does not wait for the helper to finish, so its writes can overlap with the loop below.
    // The prefixes "helper." and "app." keep the keys apart, so a lost write shows as a missing
    // key.
    helper.start(QStringLiteral(HUSHTALLY_TEST_HELPER),
                 {QStringLiteral("write-many"), storePath(), QStringLiteral("helper."), QString::number(count)});
    for (int index = 0; index < count; ++index) ASSERT_TRUE(store->set("app." + std::to_string(index), index));
    ASSERT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitCode(), 0);
    for (int index = 0; index < count; ++index) {
        EXPECT_EQ(store->integerValue("helper." + std::to_string(index)), index);
        EXPECT_EQ(store->integerValue("app." + std::to_string(index)), index);
    }
}

TEST_F(UserDefaultsTest, AWriterKilledInsideItsTransactionLeavesTheOldValue) {
    auto store = openStore();
    ASSERT_TRUE(store->set("mac.headphoneSyncJournal", "old"));
    // The old value has to be in the file before the helper opens its transaction; a write still
    // queued would meet the helper's lock.
    store->waitUntilWritten();
    QProcess helper;
    ASSERT_TRUE(testing::startHelperUntil(
        helper, {QStringLiteral("hang-in-write"), storePath(), QStringLiteral("mac.headphoneSyncJournal"), QStringLiteral("new")},
        QStringLiteral("in-transaction")));
    // Readers are not held up by the open write, nor is a process that opens the store meanwhile.
    EXPECT_EQ(store->stringValue("mac.headphoneSyncJournal"), "old");
    EXPECT_EQ(openStore()->stringValue("mac.headphoneSyncJournal"), "old");
    testing::killHelper(helper);

    // The helper died before its commit, so its "new" must never appear, neither in the store that
    // was open all along nor in a fresh one.
    EXPECT_EQ(store->stringValue("mac.headphoneSyncJournal"), "old");
    auto reopened = openStore();
    EXPECT_EQ(reopened->stringValue("mac.headphoneSyncJournal"), "old");
    EXPECT_TRUE(reopened->set("mac.headphoneSyncJournal", "after"));
    // Another store of the file reads it once it is stored.
    reopened->waitUntilWritten();
    EXPECT_EQ(store->stringValue("mac.headphoneSyncJournal"), "after");
}

// The same within the process: while a write of this store on another thread is held inside its
// transaction (as the headphone journal's is while its megabytes go in), reads on the main thread
// return at once with the last committed values, and see the new value after the commit.
TEST_F(UserDefaultsTest, AWriteInsideItsTransactionHoldsUpNoReaderOfTheSameStore) {
    auto store = openStore();
    ASSERT_TRUE(store->set("appLanguage", "de"));
    ASSERT_TRUE(store->set("mac.headphoneSyncJournal", "old"));
    std::mutex mutex;
    std::condition_variable changed;
    bool inTransaction = false;
    bool released = false;
    // Runs inside the transaction: it announces that the write has got there, then blocks until
    // released. Waiting gives up the mutex, so the other threads can reach the flags meanwhile.
    store->setBeforeCommitHook([&] {
        std::unique_lock lock(mutex);
        inTransaction = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    });
    const Bytes large(3 << 20, 7);
    std::thread writer([&] { EXPECT_TRUE(store->set("mac.headphoneSyncJournal", large)); });
    {
        // The reads must not start before the write is inside its transaction, or they would prove
        // nothing.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return inTransaction; });
    }
    // Lets the write go should the reads be held, so that the test fails instead of hanging.
    bool readsDone = false;
    bool heldReads = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // wait_for returns false only if 10 seconds pass without readsDone. Then heldReads records
        // the failure and released frees the writer.
        if (!changed.wait_for(lock, std::chrono::seconds(10), [&] { return readsDone; })) heldReads = released = true;
        changed.notify_all();
    });
    EXPECT_EQ(store->stringValue("appLanguage"), "de");
    EXPECT_EQ(store->stringValue("mac.headphoneSyncJournal"), "old");
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"appLanguage", "mac.headphoneSyncJournal"}));
    {
        const std::lock_guard lock(mutex);
        // readsDone ends the watchdog and released lets the hook return. Both change under the
        // mutex, so neither waiter can miss the notification that follows.
        readsDone = released = true;
    }
    changed.notify_all();
    // Both threads use locals of this test by reference and must end before it does. The join also
    // makes it correct to read heldReads without the mutex.
    watchdog.join();
    writer.join();
    EXPECT_FALSE(heldReads);
    // The hook refers to the mutex and flags, which are destroyed before the store because they
    // were declared after it.
    store->setBeforeCommitHook({});
    EXPECT_EQ(store->dataValue("mac.headphoneSyncJournal"), large);
}

// Readers on many threads at once, more than the store keeps connections for, while one thread
// writes: every read is one whole committed value, never a mix of two writes.
TEST_F(UserDefaultsTest, ReadersOnManyThreadsSeeWholeValuesWhileAThreadWrites) {
    auto store = openStore();
    constexpr int writes = 40;
    // Each round fills 64 KiB with one byte value, so a value mixed from two writes holds two
    // different bytes.
    const auto filled = [](int round) { return Bytes(64 * 1024, static_cast<std::uint8_t>(round)); };
    ASSERT_TRUE(store->set("value", filled(0)));
    std::atomic<bool> writing = true;
    std::atomic<int> reads = 0;
    std::atomic<int> mixed = 0;
    std::vector<std::thread> readers;
    for (int thread = 0; thread < 8; ++thread) {
        readers.emplace_back([&] {
            // The body runs before the condition is tested, so each of the 8 readers reads at
            // least once, even if the writer is already done. The bound on reads below rests on
            // this.
            do {
                const auto value = store->dataValue("value");
                // The size is checked before front is called, so an empty value counts as mixed
                // instead of being accessed.
                if (!value || value->size() != filled(0).size() ||
                    std::ranges::count(*value, value->front()) != static_cast<std::ptrdiff_t>(value->size())) {
                    ++mixed;
                }
                ++reads;
            } while (writing);
        });
    }
    for (int round = 1; round <= writes; ++round) EXPECT_TRUE(store->set("value", filled(round)));
    writing = false;
    // The counters are final only once the readers have ended.
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(mixed, 0);
    EXPECT_GE(reads, 8);
    EXPECT_EQ(store->dataValue("value"), filled(writes));
}

TEST(UserDefaultsInMemory, WorksLikeTheFileStore) {
    auto store = UserDefaults::inMemory();
    QSignalSpy spy(store.get(), &UserDefaults::valueChanged);
    ASSERT_TRUE(store->set("when", Date{5.0}));
    EXPECT_EQ(store->dateValue("when"), Date{5.0});
    EXPECT_EQ(spy.count(), 1);
}

}  // namespace
}  // namespace hushtally

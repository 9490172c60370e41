#include "link/FrameReader.h"
#include "link/OpenFileLimit.h"
#include "link/MacPhoneHistoryStore.h"
#include "platform/Files.h"
#include "platform/L10n.h"
#include "platform/defaults/UserDefaults.h"
#include "support/KeylessFlood.h"
#include "support/ListenerDescriptors.h"
#include "support/LinkFakes.h"
#include "support/OpensslPhone.h"
#include "support/SparseFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <semaphore>

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace hushtally {
namespace store_tests {

using Store = hushtally::MacPhoneHistoryStore;
using namespace std::chrono_literals;
using testing::processEventsFor;
using testing::OpensslPhone;
using testing::processEventsUntil;

constexpr const char* phoneA = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
constexpr const char* phoneB = "0E984725-C51C-4BF4-9960-E1C80E27ABA0";
constexpr const char* waiting = "等待 iPhone 发送";
constexpr const char* received = "已接收 iPhone 历史";
constexpr const char* receiptFailed = "历史接收失败，请在 iPhone 重试";
constexpr const char* cannotListen = "无法启动局域网接收";
constexpr const char* cannotReadKeyring = "无法从密钥环读取配对码";
constexpr const char* cannotStoreInKeyring = "无法将配对码存入密钥环";

std::string snapshotJson(const char* phone, const std::string& extra = "", double capturedAt = 790000000) {
    std::string json = std::string(R"({"version":1,"phoneID":")") + phone + R"(","capturedAt":)" +
                       Json::encode(capturedAt).value() +
                       R"(,"records":[{"id":"r1","start":1000,"end":1600,"decibels":71.5}],"wearEdits":[],"devices":{})";
    if (!extra.empty()) json += "," + extra;
    return json + "}";
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MacPhoneHistoryStore : public ::testing::Test {
protected:
    // As a desktop starts programs: allowed 1,024 open files, which the listener's places follow.
    void SetUp() override {
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        limit.rlim_cur = std::min<rlim_t>(1024, limit.rlim_max);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    }

    std::unique_ptr<Store> makeStore(std::chrono::milliseconds deadline = 60s, std::chrono::milliseconds handshakeDeadline = 5s,
                                     std::optional<QFuture<Store::StoredRead>> storedRead = std::nullopt,
                                     std::size_t largestFile = Store::largestStoredFile) {
        return std::make_unique<Store>(Store::Services{
            .defaults = *defaults_,
            .file = file(),
            .keyring = keyring_,
            .makeAnnouncer = [this] { return std::make_unique<testing::FakeAnnouncer>(announcements_); },
            .computerName = []() -> QCoro::Task<std::optional<std::string>> { co_return "  Studio Mac\n"; },
            .now = [this] { return now_; },
            .listenAddress = QHostAddress::LocalHost,
            .connectionDeadline = deadline,
            .handshakeDeadline = handshakeDeadline,
            .pool = &pool_,
            .storedRead = std::move(storedRead),
            .largestFile = largestFile,
        });
    }

    // A store that answered its keyring and listens with a fresh code.
    std::unique_ptr<Store> listeningStore(std::chrono::milliseconds deadline = 60s,
                                          std::chrono::milliseconds handshakeDeadline = 5s) {
        auto store = makeStore(deadline, handshakeDeadline);
        store->start();
        store->ensurePairingCode();
        EXPECT_TRUE(waitForStatus(*store, waiting));
        return store;
    }

    static bool waitForStatus(const Store& store, const char* key) {
        return processEventsUntil([&] { return store.status() == L10n::string(key); });
    }

    static std::expected<std::optional<LocalHistoryPeer>, LocalHistoryLink::LinkFailure> send(
        const Store& store, const std::string& json, std::optional<std::string> code = std::nullopt) {
        testing::PhoneClient phone(*store.listeningPort(), code.value_or(*store.pairingCode()));
        EXPECT_TRUE(phone.waitUntilSettled());
        return phone.exchange(json);
    }

    // Holds the pool's only thread with `held`, then has a phone send phone A's snapshot and waits until
    // the store is receiving it: the snapshot's decode then waits behind `held`.
    std::unique_ptr<testing::PhoneClient> sendWhileThePoolIsHeld(const Store& store, std::binary_semaphore& held) {
        pool_.setMaxThreadCount(1);
        pool_.start([&held] { held.acquire(); });
        auto phone = std::make_unique<testing::PhoneClient>(*store.listeningPort(), *store.pairingCode());
        EXPECT_TRUE(phone->waitUntilSettled());
        const std::string json = snapshotJson(phoneA);
        phone->sendRaw(QByteArray::fromStdString(LocalHistoryLink::frameHeader(json.size()) + json));
        EXPECT_TRUE(waitForStatus(store, "正在接收 iPhone 历史…"));
        processEventsFor(100);
        return phone;
    }

    QString file() const { return folder_.filePath(QStringLiteral("Hushtally/phone-history.json")); }

    QTemporaryDir folder_;
    std::unique_ptr<UserDefaults> defaults_ = UserDefaults::inMemory();
    testing::FakeKeyring keyring_;
    testing::Announcements announcements_;
    Date now_{800000000.5};
    QThreadPool pool_;
};

TEST_F(MacPhoneHistoryStore, StartingTwiceLoadsOnceAndListensOnce) {
    keyring_.item = LocalHistoryLink::makePairingCode();
    ASSERT_TRUE(Files::writeAtomically(file(), QByteArray::fromStdString(snapshotJson(phoneA))));
    auto store = makeStore();
    store->start();
    store->start();
    ASSERT_TRUE(waitForStatus(*store, waiting));
    ASSERT_TRUE(processEventsUntil([&] { return store->snapshot() != nullptr; }));
    processEventsFor(50);
    EXPECT_EQ(store->revision(), 1);
    EXPECT_EQ(announcements_.names.size(), 1u);
    const auto identity = LocalHistoryLink::identity(*LocalHistoryLink::pairingKey(*keyring_.item));
    EXPECT_EQ(announcements_.names.front().first, QString::fromStdString(identity) + "._hushtally._tcp");
    EXPECT_EQ(announcements_.names.front().second, *store->listeningPort());
}

// A read begun before the store exists (at the program's start) is the one the store takes over: the
// file is not read again, and the store reports that it loaded only once that read is in, however
// long it takes. Without a file it has loaded nothing.
TEST_F(MacPhoneHistoryStore, AnEarlyReadIsTakenOverAndLoadedOnlyOnceItIsIn) {
    ASSERT_TRUE(Files::writeAtomically(file(), QByteArray::fromStdString(snapshotJson(phoneA))));
    std::binary_semaphore readMayRun(0);
    pool_.setMaxThreadCount(1);
    pool_.start([&] { readMayRun.acquire(); });  // the read waits behind this
    auto reading = Store::readStored(file(), &pool_);
    auto store = makeStore(60s, 5s, reading);
    int loadedSignals = 0;
    QObject::connect(store.get(), &Store::loadedChanged, [&] { ++loadedSignals; });
    store->start();
    processEventsFor(50);
    EXPECT_FALSE(store->hasLoaded());
    EXPECT_FALSE(store->snapshot());
    EXPECT_EQ(store->revision(), 0);

    readMayRun.release();
    reading.waitForFinished();
    ASSERT_TRUE(QFile::remove(file()));
    ASSERT_TRUE(processEventsUntil([&] { return store->hasLoaded(); }));
    ASSERT_TRUE(store->snapshot());
    EXPECT_EQ(store->snapshot()->records.size(), 1u);
    EXPECT_EQ(store->revision(), 1);
    EXPECT_EQ(loadedSignals, 1);

    auto withoutFile = makeStore();
    withoutFile->start();
    ASSERT_TRUE(processEventsUntil([&] { return withoutFile->hasLoaded(); }));
    EXPECT_FALSE(withoutFile->snapshot());
    EXPECT_EQ(withoutFile->revision(), 0);
}

TEST_F(MacPhoneHistoryStore, WithoutACodeItLoadsButListensOnlyOnceACodeIsMade) {
    auto store = makeStore();
    store->start();
    processEventsFor(50);
    EXPECT_FALSE(store->listeningPort());
    EXPECT_FALSE(store->pairingCode());
    EXPECT_FALSE(store->status());

    store->ensurePairingCode();
    ASSERT_TRUE(waitForStatus(*store, waiting));
    ASSERT_TRUE(store->pairingCode());
    EXPECT_EQ(store->pairingCode()->size(), 44u);
    EXPECT_EQ(keyring_.item, store->pairingCode());
    EXPECT_FALSE(defaults_->value(Store::pairingCodeKey));  // the keyring only

    const auto code = *store->pairingCode();
    const auto port = store->listeningPort();
    store->ensurePairingCode();
    processEventsFor(50);
    EXPECT_EQ(store->pairingCode(), code);
    EXPECT_EQ(store->listeningPort(), port);  // a running listener is left alone
    EXPECT_EQ(keyring_.writeCount, 2);        // written again, unchanged
}

TEST_F(MacPhoneHistoryStore, AStoredSnapshotIsKeptAsReceivedAndAnswered) {
    auto store = listeningStore();
    const std::int64_t revision = store->revision();

    const std::string withName = snapshotJson(phoneA, R"("phoneName":" Ada's iPhone ")");
    const auto reply = send(*store, withName);
    ASSERT_TRUE(reply) << LocalHistoryLink::description(reply.error());
    EXPECT_EQ(reply->value(), (LocalHistoryPeer{"Studio Mac", now_}));
    ASSERT_TRUE(waitForStatus(*store, received));
    EXPECT_EQ(contents(file()).toStdString(), withName);  // the bytes as they arrived
    EXPECT_EQ(QFile::permissions(file()) & 0x0077, 0);
    EXPECT_EQ(store->revision(), revision + 1);
    ASSERT_TRUE(store->snapshot());
    EXPECT_EQ(store->snapshot()->phoneName, " Ada's iPhone ");
    EXPECT_EQ(store->pairedPhone(), (LocalHistoryPeer{"Ada's iPhone", now_}));
    EXPECT_EQ(defaults_->stringValue(Store::phoneIDKey), phoneA);
    EXPECT_TRUE(defaults_->dataValue(Store::pairedPhoneKey));

    now_ = now_ + 60;
    const auto plain = send(*store, snapshotJson(phoneA));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->has_value());  // the one-byte reply
    EXPECT_EQ(store->pairedPhone(), (LocalHistoryPeer{"iPhone", now_}));
    EXPECT_EQ(store->revision(), revision + 2);
}

TEST_F(MacPhoneHistoryStore, RefusedSnapshotsGetNoReplyAndChangeNothing) {
    auto store = listeningStore();
    ASSERT_TRUE(send(*store, snapshotJson(phoneA)));
    const std::int64_t revision = store->revision();
    const QByteArray stored = contents(file());

    const struct {
        const char* name;
        std::string json;
    } cases[] = {
        {"another phone", snapshotJson(phoneB)},
        {"not JSON", "{\"version\":1,"},
        {"failing the check", snapshotJson(phoneA, R"("soundReduction":[{"start":5,"end":5,"depth":1}])")},
        {"version 2", snapshotJson(phoneA).replace(11, 1, "2")},
    };
    for (const auto& c : cases) {
        const auto reply = send(*store, c.json);
        EXPECT_FALSE(reply) << c.name;
        EXPECT_TRUE(waitForStatus(*store, receiptFailed)) << c.name;
        EXPECT_EQ(store->revision(), revision) << c.name;
        EXPECT_EQ(contents(file()), stored) << c.name;
        EXPECT_EQ(store->snapshot()->phoneID.uuidString(), phoneA) << c.name;
    }

    // A frame of length 0: refused before any body is read.
    testing::PhoneClient phone(*store->listeningPort(), *store->pairingCode());
    ASSERT_TRUE(phone.waitUntilSettled());
    phone.sendRaw(QByteArray(4, '\0'));
    EXPECT_TRUE(processEventsUntil([&] { return !phone.isConnected(); }));

    // After unpairing and a new code, the other phone is welcome.
    store->unpair();
    EXPECT_FALSE(store->status());
    EXPECT_FALSE(defaults_->value(Store::phoneIDKey));
    store->ensurePairingCode();
    ASSERT_TRUE(waitForStatus(*store, waiting));
    ASSERT_TRUE(send(*store, snapshotJson(phoneB)));
    EXPECT_EQ(store->snapshot()->phoneID.uuidString(), phoneB);
}

TEST_F(MacPhoneHistoryStore, SoundReductionIsCarriedOverOnlyWhenAbsent) {
    auto store = listeningStore();
    const std::string samples = R"("soundReduction":[{"start":1,"end":2,"depth":20.5,"environment":63}])";
    ASSERT_TRUE(send(*store, snapshotJson(phoneA, samples)));

    ASSERT_TRUE(send(*store, snapshotJson(phoneA, "", 790000100)));
    ASSERT_TRUE(store->snapshot()->soundReduction);
    EXPECT_EQ(store->snapshot()->soundReduction->size(), 1u);
    EXPECT_EQ(store->snapshot()->capturedAt, Date{790000100});
    const auto onDisk = decodeChecked(contents(file()).toStdString());
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(*onDisk, *store->snapshot());  // the file holds the samples too

    ASSERT_TRUE(send(*store, snapshotJson(phoneA, R"("soundReduction":[])")));
    EXPECT_EQ(store->snapshot()->soundReduction, std::vector<PhoneSoundReductionSample>{});
}

TEST_F(MacPhoneHistoryStore, OneConnectionAtATimeAndSilentOnesEndAtTheDeadline) {
    auto store = listeningStore(600ms);
    testing::PhoneClient first(*store->listeningPort(), *store->pairingCode());
    ASSERT_TRUE(first.waitUntilSettled());
    testing::PhoneClient second(*store->listeningPort(), *store->pairingCode());
    EXPECT_TRUE(processEventsUntil([&] { return second.hasFailed() || !second.isConnected(); }, 2000));
    EXPECT_FALSE(second.isReady());
    EXPECT_TRUE(first.exchange(snapshotJson(phoneA)));  // the first completes
    ASSERT_TRUE(waitForStatus(*store, received));

    testing::PhoneClient silent(*store->listeningPort(), *store->pairingCode());
    ASSERT_TRUE(silent.waitUntilSettled());
    EXPECT_TRUE(processEventsUntil([&] { return !silent.isConnected(); }, 3000));
    EXPECT_EQ(store->status(), L10n::string("正在接收 iPhone 历史…"));  // the deadline sets no status
    ASSERT_TRUE(send(*store, snapshotJson(phoneA)));     // and frees the place
}

TEST_F(MacPhoneHistoryStore, AWrongKeyOrIdentityGetsNoConnection) {
    auto store = listeningStore();
    testing::PhoneClient wrongKey(*store->listeningPort(), LocalHistoryLink::makePairingCode(),
                                  QByteArray::fromStdString(LocalHistoryLink::identity(*LocalHistoryLink::pairingKey(*store->pairingCode()))));
    ASSERT_TRUE(wrongKey.waitUntilSettled());
    EXPECT_TRUE(wrongKey.hasFailed());
    testing::PhoneClient wrongIdentity(*store->listeningPort(), *store->pairingCode(), QByteArray("Hushtally-0000000000000000"));
    ASSERT_TRUE(wrongIdentity.waitUntilSettled());
    EXPECT_TRUE(wrongIdentity.hasFailed());
    processEventsFor(50);
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(store->status(), L10n::string(waiting));
    ASSERT_TRUE(send(*store, snapshotJson(phoneA)));  // the right phone still gets through
}

TEST_F(MacPhoneHistoryStore, UnpairingDuringATransferCutsItOffSilently) {
    auto store = listeningStore();
    testing::PhoneClient phone(*store->listeningPort(), *store->pairingCode());
    ASSERT_TRUE(phone.waitUntilSettled());
    phone.sendRaw(QByteArray::fromStdString(LocalHistoryLink::frameHeader(100)) + "partial");
    ASSERT_TRUE(processEventsUntil([&] { return store->status() == L10n::string("正在接收 iPhone 历史…"); }));
    store->unpair();
    EXPECT_TRUE(processEventsUntil([&] { return !phone.isConnected(); }));
    processEventsFor(50);
    EXPECT_FALSE(store->status());
    EXPECT_FALSE(store->listeningPort());
    EXPECT_FALSE(store->pairingCode());
    EXPECT_FALSE(keyring_.item);
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(MacPhoneHistoryStore, OnlyASnapshotThatDiffersFromTheKeptOneIsAChange) {
    const struct {
        const char* name;
        std::string next;
        bool changed;
    } cases[] = {
        {"the same bytes again", snapshotJson(phoneA), false},
        {"equal values written otherwise", snapshotJson(phoneA, "", 790000000) + " ", false},
        {"another capture time", snapshotJson(phoneA, "", 790000001), true},
        {"sound reduction added", snapshotJson(phoneA, R"("soundReduction":[])"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = listeningStore();
        ASSERT_TRUE(send(*store, snapshotJson(phoneA)));
        ASSERT_TRUE(waitForStatus(*store, received));
        const std::int64_t revision = store->revision();
        int changes = 0;
        QObject::connect(store.get(), &Store::snapshotChanged, [&] { ++changes; });
        ASSERT_TRUE(send(*store, c.next));
        ASSERT_TRUE(waitForStatus(*store, received));
        EXPECT_EQ(changes, c.changed ? 1 : 0);
        EXPECT_EQ(store->revision(), revision + 1);
        EXPECT_EQ(contents(file()).toStdString(), c.next);
        store.reset();
        QFile::remove(file());
    }
}

TEST_F(MacPhoneHistoryStore, QuittingWhileASnapshotIsCheckedLeavesNoFileBehind) {
    auto store = listeningStore();
    // The received snapshot waits on the held pool while the store goes away.
    std::binary_semaphore release(0);
    const auto phone = sendWhileThePoolIsHeld(*store, release);
    store.reset();
    release.release();
    pool_.waitForDone();
    processEventsFor(50);
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_FALSE(QFile::exists(file() + QStringLiteral(".tmp")));
}

// Clearing the local copy while a snapshot is on its way (still to be decoded, or being written) is
// not undone by that snapshot: no file, nothing shown.
TEST_F(MacPhoneHistoryStore, ClearingWhileASnapshotArrivesKeepsTheCopyCleared) {
    for (const int heldFor : {0, 1}) {
        SCOPED_TRACE(heldFor == 0 ? "cleared before the decode" : "cleared before the write");
        auto store = listeningStore();
        std::binary_semaphore release(0);
        std::binary_semaphore writeMayRun(0);
        const auto phone = sendWhileThePoolIsHeld(*store, release);
        if (heldFor == 1) {
            // Let the decode through, and hold the write behind a second blocker.
            pool_.start([&] { writeMayRun.acquire(); });
            release.release();
            processEventsFor(200);
            store->clearLocalCopy();
            writeMayRun.release();
        } else {
            store->clearLocalCopy();
            release.release();
        }
        pool_.waitForDone();
        processEventsFor(200);
        EXPECT_FALSE(QFile::exists(file()));
        EXPECT_FALSE(store->snapshot());
        store.reset();
        pool_.setMaxThreadCount(QThread::idealThreadCount());
    }
}

// A stored snapshot longer than any the store writes is refused before a byte of it is read: a sparse
// file of that length costs no disk, and reading it would take its whole length in memory.
TEST_F(MacPhoneHistoryStore, AStoredFileLongerThanAnyItWritesIsRefusedUnread) {
    const auto before = testing::makeSparseFile(file(), Store::largestStoredFile + 1);
    ASSERT_NE(before, testing::FileFingerprint{});
    const Store::StoredRead read = Store::readStored(file(), &pool_).result();
    EXPECT_FALSE(read.snapshot);
    EXPECT_EQ(read.unreadable, FileReadError::Kind::tooLarge);
    EXPECT_EQ(testing::fingerprintOf(file()), before);
}

// What it writes, a later start reads: a snapshot that, with the samples carried over, would be longer
// than a stored one may be is not stored, and the file keeps the snapshot before it.
TEST_F(MacPhoneHistoryStore, ASnapshotLongerThanAStoredOneMayBeIsNotStored) {
    const std::string samples = R"("soundReduction":[{"start":1,"end":2,"depth":20.5,"environment":63}])";
    const std::string first = snapshotJson(phoneA, samples);
    const std::string second = snapshotJson(phoneA, "", 790000100);
    auto carried = decodeChecked(second).value();
    carried.soundReduction = decodeChecked(first).value().soundReduction;
    const std::size_t carriedLength = encoded(carried).value().size();
    ASSERT_GT(carriedLength - 1, std::max(first.size(), second.size()));

    keyring_.item = LocalHistoryLink::makePairingCode();
    auto store = makeStore(60s, 5s, std::nullopt, carriedLength - 1);
    store->start();
    ASSERT_TRUE(waitForStatus(*store, waiting));
    ASSERT_TRUE(send(*store, first));
    const std::int64_t revision = store->revision();

    EXPECT_FALSE(send(*store, second));
    EXPECT_TRUE(waitForStatus(*store, receiptFailed));
    EXPECT_EQ(contents(file()).toStdString(), first);
    EXPECT_EQ(store->revision(), revision);
    EXPECT_EQ(store->snapshot()->capturedAt, Date{790000000});
}

TEST_F(MacPhoneHistoryStore, AFileFailingTheCheckAtStartIsKeptUntilReplaced) {
    ASSERT_TRUE(Files::writeAtomically(file(), QByteArray::fromStdString(snapshotJson(phoneA).replace(11, 1, "2"))));
    auto store = listeningStore();
    processEventsFor(50);
    EXPECT_FALSE(store->snapshot());
    EXPECT_EQ(store->revision(), 0);
    EXPECT_TRUE(QFile::exists(file()));
    ASSERT_TRUE(send(*store, snapshotJson(phoneA)));
    EXPECT_EQ(contents(file()).toStdString(), snapshotJson(phoneA));
    EXPECT_EQ(store->revision(), 1);
}

TEST_F(MacPhoneHistoryStore, ClearingTheLocalCopyAdvancesTheRevisionEvenWithoutAFile) {
    auto store = makeStore();
    store->clearLocalCopy();
    EXPECT_EQ(store->revision(), 1);
    EXPECT_FALSE(store->snapshot());

    // A loaded snapshot that arrives after the copy was cleared is dropped.
    ASSERT_TRUE(Files::writeAtomically(file(), QByteArray::fromStdString(snapshotJson(phoneA))));
    std::binary_semaphore loadMayRun(0);
    pool_.setMaxThreadCount(1);
    pool_.start([&] { loadMayRun.acquire(); });  // the load waits behind this
    store->start();
    store->clearLocalCopy();
    ASSERT_TRUE(Files::writeAtomically(file(), QByteArray::fromStdString(snapshotJson(phoneA))));  // readable for the load
    loadMayRun.release();
    processEventsFor(100);
    EXPECT_FALSE(store->snapshot());
    EXPECT_EQ(store->revision(), 2);
    store->clearLocalCopy();
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(store->revision(), 3);

    // A copy that cannot be deleted (a folder in its place) keeps the snapshot and says so.
    ASSERT_TRUE(QDir().mkpath(file() + "/inside"));
    store->clearLocalCopy();
    EXPECT_EQ(store->status(), L10n::string("无法清除本机副本"));
    EXPECT_EQ(store->revision(), 3);
}

TEST_F(MacPhoneHistoryStore, APairedPhoneLostFromTheSettingsIsRestoredFromTheSnapshot) {
    keyring_.item = LocalHistoryLink::makePairingCode();
    ASSERT_TRUE(defaults_->set(Store::phoneIDKey, std::string(phoneA)));
    ASSERT_TRUE(Files::writeAtomically(file(), QByteArray::fromStdString(snapshotJson(phoneA, R"("phoneName":"Ada")", 790000123))));
    auto store = makeStore();
    store->start();
    ASSERT_TRUE(processEventsUntil([&] { return store->pairedPhone().has_value(); }));
    EXPECT_EQ(store->pairedPhone(), (LocalHistoryPeer{"Ada", Date{790000123}}));
    EXPECT_TRUE(defaults_->dataValue(Store::pairedPhoneKey));

    // Another phone's snapshot is loaded but restores nothing.
    ASSERT_TRUE(defaults_->remove(Store::pairedPhoneKey));
    ASSERT_TRUE(defaults_->set(Store::phoneIDKey, std::string(phoneB)));
    auto other = makeStore();
    other->start();
    ASSERT_TRUE(processEventsUntil([&] { return other->snapshot() != nullptr; }));
    processEventsFor(20);
    EXPECT_FALSE(other->pairedPhone());
}

TEST_F(MacPhoneHistoryStore, ACodeFromTheSettingsMovesIntoTheKeyringOnlyWhenItTakesIt) {
    const std::string code = LocalHistoryLink::makePairingCode();
    ASSERT_TRUE(defaults_->set(Store::pairingCodeKey, code));

    keyring_.writeError = KeyringError{KeyringError::Kind::denied, "locked"};
    auto refused = makeStore();
    refused->start();
    ASSERT_TRUE(waitForStatus(*refused, cannotStoreInKeyring));
    EXPECT_FALSE(refused->pairingCode());
    EXPECT_FALSE(refused->listeningPort());
    EXPECT_EQ(defaults_->stringValue(Store::pairingCodeKey), code);  // kept for a later move

    keyring_.writeError.reset();
    auto moved = makeStore();
    moved->start();
    ASSERT_TRUE(waitForStatus(*moved, waiting));
    EXPECT_EQ(moved->pairingCode(), code);
    EXPECT_EQ(keyring_.item, code);
    EXPECT_FALSE(defaults_->value(Store::pairingCodeKey));
}

TEST_F(MacPhoneHistoryStore, KeyringFailuresNeverLeaveAPhoneWithACodeThatIsLost) {
    // No keyring: no code this run, no listener, a status, and the code never in the log.
    std::vector<QString> log;
    static std::vector<QString>* sink = nullptr;
    sink = &log;
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { sink->push_back(text); });
    const std::string code = LocalHistoryLink::makePairingCode();
    keyring_.item = code;
    keyring_.readError = KeyringError{KeyringError::Kind::unavailable, "no Secret Service"};
    {
        auto store = makeStore();
        store->start();
        ASSERT_TRUE(waitForStatus(*store, cannotReadKeyring));
        EXPECT_FALSE(store->pairingCode());
        EXPECT_FALSE(store->listeningPort());

        // Asking for a code reads again first; it never makes one over a code the keyring may hold.
        store->ensurePairingCode();
        processEventsFor(20);
        EXPECT_EQ(keyring_.writeCount, 0);
        EXPECT_EQ(keyring_.item, code);
        EXPECT_EQ(keyring_.readCount, 2);
    }
    qInstallMessageHandler(previous);
    EXPECT_FALSE(log.empty());
    for (const auto& line : log) EXPECT_FALSE(line.contains(QString::fromStdString(code))) << line.toStdString();

    // A request before the keyring's first answer waits for it and keeps the code it finds.
    keyring_.readError.reset();
    keyring_.reads.closed = true;
    {
        auto store = makeStore();
        store->start();
        store->ensurePairingCode();
        processEventsFor(20);
        EXPECT_EQ(keyring_.writeCount, 0);
        EXPECT_FALSE(store->pairingCode());
        keyring_.reads.open();
        ASSERT_TRUE(waitForStatus(*store, waiting));
        EXPECT_EQ(store->pairingCode(), code);
        EXPECT_EQ(keyring_.item, code);
    }

    // A new code that the keyring refused is neither published nor listened with.
    keyring_.item.reset();
    keyring_.writeError = KeyringError{KeyringError::Kind::denied, "refused"};
    {
        auto store = makeStore();
        store->start();
        store->ensurePairingCode();
        ASSERT_TRUE(waitForStatus(*store, cannotStoreInKeyring));
        EXPECT_FALSE(store->pairingCode());
        EXPECT_FALSE(store->listeningPort());
    }
    keyring_.writeError.reset();
}

// The pairing card shown again after a failed read: a code still locked is not read (reading it would
// raise the keyring's unlock prompt), one unlocked meanwhile is, and heard with; once the keyring
// answered, showing the card reads nothing. An item gone meanwhile takes the failure away, and only a
// pairing asked for makes a new code.
TEST_F(MacPhoneHistoryStore, AFailedReadIsReadAgainWhenTheCardIsShownUnlessTheCodeIsStillLocked) {
    const std::string code = LocalHistoryLink::makePairingCode();
    keyring_.item = code;
    keyring_.readError = KeyringError{KeyringError::Kind::denied, "locked"};
    keyring_.locked = true;
    auto store = makeStore();
    store->start();
    ASSERT_TRUE(waitForStatus(*store, cannotReadKeyring));
    EXPECT_TRUE(store->statusIsFailure());

    store->readCodeAgainAfterFailure();
    processEventsFor(20);
    EXPECT_EQ(keyring_.lockQueries, 1);
    EXPECT_EQ(keyring_.readCount, 1);
    EXPECT_EQ(store->status(), L10n::string(cannotReadKeyring));

    keyring_.locked = false;
    keyring_.readError.reset();
    store->readCodeAgainAfterFailure();
    ASSERT_TRUE(waitForStatus(*store, waiting));
    EXPECT_EQ(store->pairingCode(), code);
    EXPECT_TRUE(store->listeningPort());
    EXPECT_EQ(keyring_.readCount, 2);

    store->readCodeAgainAfterFailure();
    processEventsFor(20);
    EXPECT_EQ(keyring_.lockQueries, 2);
    EXPECT_EQ(keyring_.readCount, 2);
    store.reset();

    keyring_.readError = KeyringError{KeyringError::Kind::unavailable, "no Secret Service yet"};
    auto next = makeStore();
    next->start();
    ASSERT_TRUE(waitForStatus(*next, cannotReadKeyring));
    keyring_.readError.reset();
    keyring_.item.reset();
    next->readCodeAgainAfterFailure();
    ASSERT_TRUE(processEventsUntil([&] { return !next->status(); }));
    EXPECT_FALSE(next->pairingCode());
    EXPECT_EQ(keyring_.writeCount, 0);
}

TEST_F(MacPhoneHistoryStore, AnUnpairingWhoseRemovalFailedDoesNotComeBackPaired) {
    auto store = listeningStore();
    const std::string code = *store->pairingCode();
    keyring_.removeError = KeyringError{KeyringError::Kind::denied, "locked"};
    store->unpair();
    processEventsFor(20);
    EXPECT_EQ(keyring_.item, code);  // still there
    store.reset();

    auto next = makeStore();
    next->start();
    processEventsFor(50);
    EXPECT_FALSE(next->pairingCode());
    EXPECT_FALSE(next->listeningPort());
    EXPECT_EQ(keyring_.removeCount, 2);  // tried again

    keyring_.removeError.reset();
    auto later = makeStore();
    later->start();
    processEventsFor(50);
    EXPECT_FALSE(later->pairingCode());
    EXPECT_FALSE(keyring_.item);
    EXPECT_FALSE(defaults_->value(Store::revokedIdentityKey));
    later->ensurePairingCode();
    ASSERT_TRUE(waitForStatus(*later, waiting));
    EXPECT_NE(later->pairingCode(), code);
}

TEST_F(MacPhoneHistoryStore, AListenerThatFailsLaterLeavesTheServedExchangeAlone) {
    auto store = listeningStore();
    testing::PhoneClient phone(*store->listeningPort(), *store->pairingCode());
    ASSERT_TRUE(phone.waitUntilSettled());
    announcements_.failAll();
    ASSERT_TRUE(waitForStatus(*store, cannotListen));
    EXPECT_FALSE(store->listeningPort());
    processEventsFor(50);
    EXPECT_TRUE(phone.exchange(snapshotJson(phoneA)));
    EXPECT_EQ(store->revision(), 1);
}

TEST_F(MacPhoneHistoryStore, AFailedAnnouncementIsAListenerFailure) {
    announcements_.fails = true;
    auto store = makeStore();
    store->start();
    store->ensurePairingCode();
    ASSERT_TRUE(waitForStatus(*store, cannotListen));
    EXPECT_TRUE(store->statusIsFailure());
    EXPECT_FALSE(store->listeningPort());
    EXPECT_TRUE(store->pairingCode());  // the code stays; a later request starts a new listener
    announcements_.fails = false;
    store->ensurePairingCode();
    ASSERT_TRUE(waitForStatus(*store, waiting));
    EXPECT_FALSE(store->statusIsFailure());
    EXPECT_TRUE(store->listeningPort());
}


std::string framed(const std::string& body) { return LocalHistoryLink::frameHeader(static_cast<std::uint32_t>(body.size())) + body; }

TEST_F(MacPhoneHistoryStore, OpensslAsThePhoneGetsTheOneByteReplyAndTheFileAppears) {
    auto store = listeningStore();
    OpensslPhone phone(*store->listeningPort(), *store->pairingCode());
    phone.send(framed(snapshotJson(phoneA)));
    const auto output = phone.finish();
    ASSERT_TRUE(output);
    EXPECT_EQ(*output, QByteArray("\x01"));
    EXPECT_EQ(contents(file()).toStdString(), snapshotJson(phoneA));
    EXPECT_EQ(QFile::permissions(file()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST_F(MacPhoneHistoryStore, OpensslWithAPhoneNameGetsThePeerFrame) {
    auto store = listeningStore();
    OpensslPhone phone(*store->listeningPort(), *store->pairingCode());
    phone.send(framed(snapshotJson(phoneA, R"("phoneName":"")")));
    const auto output = phone.finish();
    ASSERT_TRUE(output);
    const std::string peer = R"({"name":"Studio Mac","syncedAt":800000000.5})";
    EXPECT_EQ(output->toStdString(), "\x02" + framed(peer));
    EXPECT_EQ(store->pairedPhone(), (LocalHistoryPeer{"iPhone", now_}));  // an empty name falls back
}

TEST_F(MacPhoneHistoryStore, OpensslWithAWrongIdentityOrKeyStoresNothing) {
    auto store = listeningStore();
    OpensslPhone wrongIdentity(*store->listeningPort(), *store->pairingCode(), "Hushtally-0123456789abcdef");
    wrongIdentity.send(framed(snapshotJson(phoneA)));
    const auto refused = wrongIdentity.finish();
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->isEmpty());

    const auto rightIdentity = LocalHistoryLink::identity(*LocalHistoryLink::pairingKey(*store->pairingCode()));
    OpensslPhone wrongKey(*store->listeningPort(), LocalHistoryLink::makePairingCode(), rightIdentity);
    wrongKey.send(framed(snapshotJson(phoneA)));
    const auto alsoRefused = wrongKey.finish();
    ASSERT_TRUE(alsoRefused);
    EXPECT_TRUE(alsoRefused->isEmpty());
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_FALSE(store->snapshot());
}

// The listener keeps places for the address from which the key was proved last, from its next start
// on too (see PhoneUnderFlood): a peer without the key does not move them, the phone at a new address
// does, and unpairing forgets them.
TEST_F(MacPhoneHistoryStore, TheAddressThatLastProvedTheKeyIsKeptUntilUnpaired) {
    auto store = listeningStore();
    const auto port = *store->listeningPort();
    const auto deliverFrom = [&](const char* source, const std::string& code, std::optional<std::string> identity = {}) {
        OpensslPhone phone(port, code, std::move(identity), QStringLiteral("127.0.0.1"), QString::fromLatin1(source));
        phone.send(framed(snapshotJson(phoneA, "", 790000000 + store->revision())));
        return phone.finish();
    };
    EXPECT_EQ(deliverFrom("127.0.0.7", *store->pairingCode()), QByteArray("\x01"));
    EXPECT_EQ(defaults_->stringValue(Store::phoneAddressKey), "127.0.0.7");

    const auto rightIdentity = LocalHistoryLink::identity(*LocalHistoryLink::pairingKey(*store->pairingCode()));
    EXPECT_EQ(deliverFrom("127.0.0.8", LocalHistoryLink::makePairingCode(), rightIdentity), QByteArray());
    EXPECT_EQ(defaults_->stringValue(Store::phoneAddressKey), "127.0.0.7");

    EXPECT_EQ(deliverFrom("127.0.0.9", *store->pairingCode()), QByteArray("\x01"));
    EXPECT_EQ(defaults_->stringValue(Store::phoneAddressKey), "127.0.0.9");

    store->unpair();
    EXPECT_FALSE(defaults_->value(Store::phoneAddressKey));
}

TEST_F(MacPhoneHistoryStore, OpensslSecondPhoneIsCutOffWhileTheFirstIsServedAndASilentOneEndsAtTheDeadline) {
    auto store = listeningStore(1500ms);
    OpensslPhone first(*store->listeningPort(), *store->pairingCode());
    ASSERT_TRUE(processEventsUntil([&] { return store->status() == L10n::string("正在接收 iPhone 历史…"); }));
    OpensslPhone second(*store->listeningPort(), *store->pairingCode());
    const auto cutOff = second.finish(1000);
    ASSERT_TRUE(cutOff);  // ended well before the deadline
    EXPECT_TRUE(cutOff->isEmpty());
    EXPECT_TRUE(first.isRunning());
    first.send(framed(snapshotJson(phoneA)));
    EXPECT_EQ(first.finish(), QByteArray("\x01"));

    OpensslPhone silent(*store->listeningPort(), *store->pairingCode());
    ASSERT_TRUE(processEventsUntil([&] { return store->status() == L10n::string("正在接收 iPhone 历史…"); }));
    processEventsFor(500);
    EXPECT_TRUE(silent.isRunning());
    const auto released = silent.finish(3000);
    ASSERT_TRUE(released);
    EXPECT_TRUE(released->isEmpty());
    EXPECT_EQ(store->revision(), 1);
}

// Peers without the key: one that connects and says nothing, and one that begins a client hello and
// then sends a byte of it now and then. Each comes from `source`: any address of 127/8 reaches the
// listener, and stands in for another machine.
class Attacker {
public:
    enum class Kind { idle, slowHandshake };

    Attacker(quint16 port, Kind kind, const QHostAddress& source) {
        socket_.bind(source);
        socket_.connectToHost(QHostAddress::LocalHost, port);
        if (kind == Kind::slowHandshake) {
            // A TLS record header announcing a client hello that never arrives whole.
            QObject::connect(&socket_, &QTcpSocket::connected, [this] { socket_.write("\x16\x03\x01\x02\x00\x01"); });
            QObject::connect(&trickle_, &QTimer::timeout, [this] {
                if (socket_.state() == QAbstractSocket::ConnectedState) socket_.write("\x00", 1);
            });
            trickle_.start(100);
        }
    }

    void send(const QByteArray& bytes) { socket_.write(bytes); }
    bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    // Connected, or closed by the other side after it connected.
    bool hasBeenAccepted() const { return socket_.state() == QAbstractSocket::ConnectedState || wasClosed(); }
    bool wasClosed() const { return socket_.state() == QAbstractSocket::UnconnectedState && socket_.error() == QAbstractSocket::RemoteHostClosedError; }

private:
    QTcpSocket socket_;
    QTimer trickle_;
};

std::vector<std::unique_ptr<Attacker>> attackers(quint16 port, int idle, int slow,
                                                 const QHostAddress& source) {
    std::vector<std::unique_ptr<Attacker>> made;
    for (int i = 0; i < idle + slow; ++i) {
        made.push_back(std::make_unique<Attacker>(port, i < idle ? Attacker::Kind::idle : Attacker::Kind::slowHandshake, source));
        // One after the other, so the listener sees them in this order.
        processEventsUntil([&] { return made.back()->hasBeenAccepted(); }, 1000);
    }
    processEventsFor(100);  // the listener has taken them all
    return made;
}

std::size_t connectedCount(const std::vector<std::unique_ptr<Attacker>>& attackers) {
    return static_cast<std::size_t>(std::ranges::count_if(attackers, [](const auto& attacker) { return attacker->isConnected(); }));
}

const QHostAddress otherMachine(QStringLiteral("127.0.0.2"));
// The start of a client hello in a whole first record: no client sends that, and no handshake begins.
const QByteArray stalledHello = QByteArray::fromStdString(std::string(testing::KeylessFlood::stalledHello));
const QByteArray wholeHello = QByteArray::fromStdString(testing::KeylessHandshake::clientHello());

TEST_F(MacPhoneHistoryStore, PeersWithoutTheKeyNeitherTakeThePlaceNorDelayThePhone) {
    // Both deadlines far beyond the phone's own wait: the phone never waits for them to pass.
    auto store = listeningStore(60s, 60s);
    for (int round = 0; round < 3; ++round) {
        {
            const auto before = attackers(*store->listeningPort(), 1, 1, otherMachine);
            OpensslPhone phone(*store->listeningPort(), *store->pairingCode());
            const auto during = attackers(*store->listeningPort(), 1, 1, QHostAddress(QStringLiteral("127.0.0.3")));
            phone.send(framed(snapshotJson(phoneA, "", 790000000 + round)));
            EXPECT_EQ(phone.finish(), QByteArray("\x01")) << "round " << round;
            EXPECT_EQ(store->revision(), round + 1) << "round " << round;
            // Still held by the listener, until their own deadline, away from the phone.
            EXPECT_TRUE(std::ranges::all_of(before, [](const auto& attacker) { return attacker->isConnected(); }))
                << "round " << round;
        }
        processEventsFor(100);  // the listener sees this round's attackers leave
    }
    ASSERT_TRUE(store->snapshot());
    EXPECT_EQ(store->snapshot()->capturedAt, Date{790000002});
}

TEST_F(MacPhoneHistoryStore, ConnectionsWithoutTheKeyEndAtTheDeadlineCountedFromTheirAcceptance) {
    auto store = listeningStore(60s, 3000ms);
    const auto port = *store->listeningPort();
    const auto helloless = attackers(port, 1, 1, otherMachine);
    const auto stalled = attackers(port, 1, 0, QHostAddress(QStringLiteral("127.0.0.3")));
    processEventsFor(1500);
    for (const auto* peers : {&helloless, &stalled}) EXPECT_EQ(connectedCount(*peers), peers->size());
    // Its hello in whole late: its handshake begins with the time that is left, not with a deadline of its own.
    stalled.front()->send(wholeHello);
    // All end near 3 s after they were accepted; a handshake counting its own deadline would end 1.5 s later.
    EXPECT_TRUE(processEventsUntil([&] { return connectedCount(helloless) + connectedCount(stalled) == 0; }, 2300));
    EXPECT_EQ(store->status(), L10n::string(waiting));  // they never reached the receiver
}

TEST_F(MacPhoneHistoryStore, OneThatCannotBeThePhoneMakesRoomFirstThenTheAddressHoldingTheMost) {
    auto store = listeningStore(60s, 60s);
    const auto port = *store->listeningPort();
    const auto places = LinkListener::places();
    const auto begun = attackers(port, 1, 0, otherMachine);
    begun.front()->send(wholeHello);
    const auto notAHello = attackers(port, 1, 0, QHostAddress(QStringLiteral("127.0.0.3")));
    notAHello.front()->send(stalledHello);
    const auto trickling = attackers(port, 0, 8, QHostAddress(QStringLiteral("127.0.0.4")));
    // Every other waiting place taken by one more address (the whole hello has a handshake's), and 20
    // more from it: the one that cannot be the phone makes room for the first; the others find no
    // address holding more than theirs.
    const QHostAddress busiest(QStringLiteral("127.0.0.5"));
    const std::size_t filling = places.waiting - notAHello.size() - trickling.size();
    const auto held = attackers(port, static_cast<int>(filling), 0, busiest);
    const auto more = attackers(port, 20, 0, busiest);
    EXPECT_TRUE(processEventsUntil([&] { return notAHello.front()->wasClosed() && connectedCount(more) == 1; }, 2000));
    EXPECT_TRUE(more.front()->isConnected());
    EXPECT_EQ(connectedCount(held), held.size());
    // A newcomer from an address holding fewer takes the place of the busiest address's oldest.
    const auto newcomer = attackers(port, 1, 0, QHostAddress(QStringLiteral("127.0.0.6")));
    EXPECT_TRUE(processEventsUntil([&] { return held.front()->wasClosed(); }, 2000));
    EXPECT_EQ(connectedCount(held), held.size() - 1);
    EXPECT_TRUE(newcomer.front()->isConnected());
    EXPECT_EQ(connectedCount(trickling), trickling.size());
    EXPECT_TRUE(begun.front()->isConnected());

    // The phone still comes in: its hello is in whole at once, and its handshake takes a place of its own.
    OpensslPhone phone(port, *store->pairingCode());
    phone.send(framed(snapshotJson(phoneA)));
    EXPECT_EQ(phone.finish(), QByteArray("\x01"));
    EXPECT_TRUE(begun.front()->isConnected());
}

// Whole hellos from addresses that failed lately wait long for a handshake, the newest first; one
// whose peer leaves meanwhile frees its place at once, not at its deadline, or a flood of hellos
// dropped soon after they are sent would fill every waiting place and turn the phone away.
TEST_F(MacPhoneHistoryStore, AWaitingHelloWhosePeerLeftFreesItsPlaceAtOnce) {
    auto store = listeningStore(60s, 60s);
    const auto port = *store->listeningPort();
    const QHostAddress stalling(QStringLiteral("127.0.0.2"));
    const QHostAddress leaving(QStringLiteral("127.0.0.3"));
    std::vector<std::unique_ptr<Attacker>> refused;
    for (const auto& address : {stalling, leaving}) {
        refused.push_back(std::move(attackers(port, 1, 0, address).front()));
        refused.back()->send(stalledHello);
    }
    processEventsFor(100);  // both addresses are suspect now
    // Every handshake taken by a suspect address: suspect hellos wait.
    std::vector<std::unique_ptr<Attacker>> handshakes;
    for (std::size_t i = 0; i < LinkListener::places().handshakes; ++i) {
        handshakes.push_back(std::move(attackers(port, 1, 0, stalling).front()));
        handshakes.back()->send(wholeHello);
        processEventsFor(30);
    }
    auto waiting = attackers(port, 100, 0, leaving);
    for (auto& attacker : waiting) attacker->send(wholeHello);
    const auto newest = attackers(port, 1, 0, stalling);
    newest.front()->send(wholeHello);
    processEventsFor(300);
    const long held = testing::listenerDescriptors(port);

    waiting.clear();
    EXPECT_TRUE(processEventsUntil([&] { return testing::listenerDescriptors(port) <= held - 100; }, 2000))
        << testing::listenerDescriptors(port) << " of " << held;
}

TEST_F(MacPhoneHistoryStore, AFloodFromThePhonesOwnAddressLeavesItsAuthenticatedExchangeAlone) {
    auto store = listeningStore();
    const auto port = *store->listeningPort();
    OpensslPhone phone(port, *store->pairingCode());
    ASSERT_TRUE(waitForStatus(*store, "正在接收 iPhone 历史…"));
    // More connections than the listener keeps: it closes some all the time.
    const int connections = static_cast<int>(LinkListener::places().waiting) + 20;
    testing::KeylessFlood flood(port, {.connections = connections, .firstSource = "127.0.0.1", .lasting = 10s});
    ASSERT_TRUE(processEventsUntil([&] { return flood.closedByTheListener() > connections; }));
    phone.send(framed(snapshotJson(phoneA)));
    EXPECT_EQ(phone.finish(), QByteArray("\x01"));
    EXPECT_EQ(store->revision(), 1);
}

// Every descriptor of the process in use when connections come: the system refuses to accept them
// (and Qt's server stops accepting). Once descriptors are free again, the phone comes in.
TEST_F(MacPhoneHistoryStore, TheListenerAcceptsAgainOnceDescriptorsAreFree) {
    auto store = listeningStore();
    const auto port = *store->listeningPort();
    std::vector<std::unique_ptr<Attacker>> refused;
    for (int i = 0; i < 3; ++i) refused.push_back(std::make_unique<Attacker>(port, Attacker::Kind::idle, otherMachine));
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // The lowest free descriptor: any new one would be at least that.
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    const rlimit full{static_cast<rlim_t>(lowestFree), limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &full), 0);
    processEventsFor(300);  // the listener tries to accept them, and cannot
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    refused.clear();

    OpensslPhone phone(port, *store->pairingCode());
    phone.send(framed(snapshotJson(phoneA)));
    EXPECT_EQ(phone.finish(), QByteArray("\x01"));
    EXPECT_EQ(store->revision(), 1);
}

// Other machines without the key flood the listener from their own thread, each from an address of
// its own, while the paired phone (OpenSSL's client) sends from 127.0.0.1. The process starts as a
// desktop starts programs, allowed 1,024 open files, and raises that as the program does under the
// row's hard limit, or keeps it.
struct FloodRow {
    // How the phone comes.
    enum class Phone {
        firstUnderTheFlood,   // its first delivery of the pairing is under the flood
        knownBefore,          // it delivered before the flood began, as after any pairing
        knownBeforeARestart,  // the same, and the program restarted since
        atNewAddresses,       // each try from an address the listener has not seen (a new lease)
    };
    testing::KeylessFlood::Shape flood;
    Phone phone = Phone::firstUnderTheFlood;
    bool raised = true;
    // The process may lower its hard limit but not raise it again: rows of a lower one come after
    // those of a higher (ctest runs each row in a process of its own).
    rlim_t hardLimit = 0;  // none: the process's own
    // More for a flood that keeps the phone out only now and then.
    int tries = 3;

    friend void PrintTo(const FloodRow& row, std::ostream* out) { PrintTo(row.flood, out); }
};

class PhoneUnderFlood : public MacPhoneHistoryStore, public ::testing::WithParamInterface<FloodRow> {
protected:
    void SetUp() override {
        const FloodRow& row = GetParam();
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        ASSERT_LE(row.hardLimit, limit.rlim_max) << "the process may not raise its hard limit: run the row alone";
        const rlimit desktop{1024, row.hardLimit > 0 ? row.hardLimit : limit.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &desktop), 0);
        if (row.raised) LocalHistoryLink::raiseOpenFileLimit();
    }

    bool deliver(const Store& store, int attempt, const QString& source = {}) {
        OpensslPhone phone(*store.listeningPort(), *store.pairingCode(), std::nullopt, QStringLiteral("127.0.0.1"), source);
        phone.send(framed(snapshotJson(phoneA, "", 790000000 + attempt)));
        return phone.finish(8000) == QByteArray("\x01");  // as long as the phone gives each try
    }
};

TEST_P(PhoneUnderFlood, ThePairedPhoneIsStoredEveryTime) {
    using Phone = FloodRow::Phone;
    const FloodRow& row = GetParam();
    auto store = listeningStore();  // the usual handshake deadline
    int delivered = 0;
    if (row.phone == Phone::knownBefore || row.phone == Phone::knownBeforeARestart) {
        ASSERT_TRUE(deliver(*store, delivered++));
    }
    if (row.phone == Phone::knownBeforeARestart) {
        store.reset();
        store = listeningStore();
        ASSERT_TRUE(processEventsUntil([&] { return store->snapshot() != nullptr; }));
    }
    const auto port = *store->listeningPort();
    auto shape = row.flood;
    shape.identity = LocalHistoryLink::identity(*LocalHistoryLink::pairingKey(*store->pairingCode()));
    const int tries = row.tries;
    // A listener held captive is let go well within the test's time.
    shape.lasting = std::chrono::seconds(10 + tries * 8);
    testing::KeylessFlood flood(port, shape);
    // The flood holds its places before the phone comes.
    ASSERT_TRUE(processEventsUntil([&] { return flood.opened() >= shape.total(); }, 20000));
    processEventsFor(300);

    for (int attempt = 0; attempt < tries; ++attempt) {
        const QString source =
            row.phone == Phone::atNewAddresses ? QString::fromStdString(testing::KeylessFlood::address("127.1.0.1", attempt)) : QString();
        EXPECT_TRUE(deliver(*store, delivered + attempt, source)) << "try " << attempt;
    }
    EXPECT_EQ(store->revision(), delivered + tries);  // after a restart, the stored one loaded counts for the one delivered
    // Served while the flood went on: it never held the listener captive until it gave up.
    EXPECT_TRUE(flood.isFlooding());
}

using Flood = testing::KeylessFlood::Shape;
using Sends = testing::KeylessFlood::Sends;
using Hello = testing::KeylessFlood::Hello;
using Phone = FloodRow::Phone;
std::string rowName(const ::testing::TestParamInfo<FloodRow>& info) {
    const Flood& flood = info.param.flood;
    const bool paced = testing::KeylessFlood::trickles(flood.sends) && flood.every != 1s;
    constexpr const char* phones[] = {"", "KnownPhone", "KnownPhoneRestarted", "PhoneAtNewAddresses"};
    const FloodRow& row = info.param;
    return std::to_string(flood.addresses) + "x" + std::to_string(flood.connections) + testing::KeylessFlood::name(flood.sends) +
           (paced ? std::to_string(flood.every.count()) + "ms" : "") +
           (flood.hello != Hello::usual ? std::string(testing::KeylessFlood::name(flood.hello)) + "Hellos" : "") +
           (flood.dropsAfter ? (flood.resets ? "Reset" : "Dropped") + std::to_string(flood.dropsAfter->count()) + "ms" : "") +
           (flood.rotatingOver > 0 ? "RotatingOver" + std::to_string(flood.rotatingOver) : "") + phones[static_cast<int>(row.phone)] +
           (!row.raised ? "At1024" : row.hardLimit > 0 ? "Under" + std::to_string(row.hardLimit) : "");
}

INSTANTIATE_TEST_SUITE_P(, PhoneUnderFlood,
                         ::testing::Values(FloodRow{Flood{.addresses = 1, .connections = 8}},
                                           FloodRow{Flood{.addresses = 1, .connections = 39}},
                                           FloodRow{Flood{.addresses = 5, .connections = 2}},
                                           FloodRow{Flood{.addresses = 8, .connections = 1}},
                                           FloodRow{Flood{.addresses = 9, .connections = 1}},
                                           FloodRow{Flood{.addresses = 39, .connections = 1}},
                                           FloodRow{Flood{.addresses = 39, .connections = 2, .dropsAfter = 50ms}},
                                           FloodRow{Flood{.addresses = 40, .connections = 25}},
                                           FloodRow{Flood{.addresses = 100, .connections = 2}},
                                           FloodRow{Flood{.addresses = 1, .connections = 8, .sends = Sends::trickledHello}},
                                           FloodRow{Flood{.addresses = 100, .connections = 2, .sends = Sends::trickledHello}},
                                           FloodRow{Flood{.addresses = 39, .connections = 2, .sends = Sends::stalledHello}},
                                           FloodRow{Flood{.addresses = 100, .connections = 2, .sends = Sends::stalledHello}},
                                           // A whole first record, then a byte every 20 or 45 ms.
                                           FloodRow{Flood{.addresses = 100, .connections = 3, .sends = Sends::trickledRecord, .every = 20ms}},
                                           FloodRow{Flood{.addresses = 130, .connections = 2, .sends = Sends::trickledRecord, .every = 20ms}},
                                           FloodRow{Flood{.addresses = 300, .connections = 1, .sends = Sends::trickledRecord, .every = 20ms}},
                                           FloodRow{Flood{.addresses = 100, .connections = 3, .sends = Sends::trickledRecord, .every = 45ms}},
                                           // Whole hellos whose handshakes stall, trickle or fail.
                                           FloodRow{Flood{.addresses = 100, .connections = 3, .sends = Sends::helloThenStall}},
                                           FloodRow{Flood{.addresses = 100, .connections = 3, .sends = Sends::helloThenTrickle, .every = 5ms}},
                                           FloodRow{Flood{.addresses = 100, .connections = 3, .sends = Sends::helloThenTrickle, .every = 45ms}},
                                           FloodRow{Flood{.addresses = 100, .connections = 3, .sends = Sends::helloThenStall, .dropsAfter = 50ms}},
                                           // 2,000 connections from 1,000 addresses.
                                           FloodRow{Flood{.addresses = 1000, .connections = 2, .sends = Sends::trickledRecord, .every = 20ms}},
                                           FloodRow{Flood{.addresses = 1000, .connections = 2, .sends = Sends::helloThenStall}},
                                           FloodRow{Flood{.addresses = 1000, .connections = 2, .sends = Sends::helloThenTrickle, .every = 20ms}},
                                           FloodRow{Flood{.addresses = 1000, .connections = 2, .sends = Sends::wrongKey}},
                                           FloodRow{Flood{.addresses = 1000, .connections = 2, .sends = Sends::wrongIdentity}},
                                           FloodRow{Flood{.addresses = 1000, .connections = 2, .sends = Sends::helloThenReset}},
                                           // Whole hellos filling every waiting place, the phone at its known address,
                                           // at places from the program's raise under hard limits of 20,000, 8,192
                                           // and 4,096, and from the desktop's limit not raised.
                                           FloodRow{Flood{.addresses = 1000, .connections = 5, .sends = Sends::helloThenStall}, Phone::knownBefore, true, 20000},
                                           // Each new connection from a new address: before, 1 try in 6 waited in vain.
                                           FloodRow{Flood{.addresses = 1000, .connections = 2, .sends = Sends::helloThenStall, .rotatingOver = 60000}, Phone::knownBefore, true, 20000, 20},
                                           FloodRow{Flood{.addresses = 100, .connections = 3, .sends = Sends::helloThenStall}, Phone::knownBefore, false},
                                           FloodRow{Flood{.addresses = 1, .connections = 300, .sends = Sends::helloThenStall}, Phone::knownBeforeARestart, false},
                                           FloodRow{Flood{.addresses = 1000, .connections = 2, .sends = Sends::helloThenTrickle, .every = 20ms}, Phone::knownBefore, false},
                                           FloodRow{Flood{.addresses = 1000, .connections = 2, .sends = Sends::helloThenWrongFlight}, Phone::knownBefore, false},
                                           FloodRow{Flood{.addresses = 1000, .connections = 2, .sends = Sends::helloThenStall, .dropsAfter = 450ms, .resets = true}, Phone::knownBefore, false},
                                           FloodRow{Flood{.addresses = 1000, .connections = 2, .sends = Sends::helloThenStall, .hello = Hello::empty}, Phone::knownBefore, false},
                                           FloodRow{Flood{.addresses = 1000, .connections = 2, .sends = Sends::helloThenStall, .hello = Hello::largest}, Phone::knownBefore, false},
                                           FloodRow{Flood{.addresses = 1000, .connections = 5, .sends = Sends::helloThenStall}, Phone::knownBefore, false},
                                           FloodRow{Flood{.addresses = 1000, .connections = 2, .sends = Sends::helloThenStall, .rotatingOver = 60000}, Phone::knownBefore, false},
                                           // The phone at an address not seen before, under fewer addresses than places.
                                           FloodRow{Flood{.addresses = 1, .connections = 300, .sends = Sends::helloThenStall}, Phone::atNewAddresses, false},
                                           FloodRow{Flood{.addresses = 100, .connections = 3, .sends = Sends::helloThenStall}, Phone::atNewAddresses, false},
                                           // Last, as the process cannot raise its hard limit again.
                                           FloodRow{Flood{.addresses = 1000, .connections = 2, .sends = Sends::helloThenStall}, Phone::knownBefore, true, 8192},
                                           FloodRow{Flood{.addresses = 1000, .connections = 2, .sends = Sends::helloThenStall}, Phone::knownBefore, true, 4096}),
                         rowName);

}  // namespace store_tests
}  // namespace hushtally

// The database's own thread: requests never overlap on the connection, and a request that throws ends
// as a failed request instead of an exception in the caller.
#include "sync/ThreadedCloudDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>

namespace hushtally {
namespace {

// A storage whose account status runs `work`, counting how many requests are inside it at once.
struct ProbeStorage final : CloudStorage {
    // The test thread and the database's thread both touch these fields, so the counters and the
    // flag are atomic. The storage holds only a reference to its probe, which lets the test read
    // the counts from outside the database.
    struct Probe {
        std::function<void()> work = [] {};
        std::atomic<int> inside = 0;
        std::atomic<int> mostInside = 0;
        std::atomic<bool> entered = false;
    };
    explicit ProbeStorage(Probe& probe) : probe(probe) {}
    Probe& probe;

    CloudResult<CloudAccountStatus> accountStatus() override {
        // The request counts itself in before working. Two overlapping requests would raise inside
        // to 2, and mostInside keeps that peak after both have left; run one after the other, they
        // leave it at 1.
        probe.mostInside = std::max(probe.mostInside.load(), ++probe.inside);
        probe.entered = true;
        // Counting out in a destructor also covers work that throws, so a failed request does not
        // stay counted as inside.
        struct Leave {
            Probe& probe;
            ~Leave() { --probe.inside; }
        } leave{probe};
        probe.work();
        return CloudAccountStatus::available;
    }
    CloudResult<std::string> userRecordName(const std::string& candidate) override { return candidate; }
    CloudResult<void> beginWrite() override { return {}; }
    CloudResult<void> beginRead() override { return {}; }
    CloudResult<void> commit() override { return {}; }
    void rollback() override {}
    CloudResult<std::optional<std::int64_t>> zoneKey(std::string_view) override { return std::nullopt; }
    CloudResult<void> createZone(std::string_view) override { return {}; }
    CloudResult<bool> deleteZone(std::string_view) override { return false; }
    CloudResult<std::optional<ZoneChange>> takeChangeNumber(std::string_view) override { return std::nullopt; }
    CloudResult<std::optional<StoredRecord>> record(std::int64_t, std::string_view) override { return std::nullopt; }
    CloudResult<void> writeRecord(std::int64_t, const StoredRecord&) override { return {}; }
    CloudResult<void> changesAfter(std::int64_t, std::int64_t, int, const StoredRowVisitor&) override { return {}; }
};

// The factory captures the probe by reference, so a test must declare its probe before the
// database and let the database go first.
std::unique_ptr<ThreadedCloudDatabase> databaseOver(ProbeStorage::Probe& probe) {
    return std::make_unique<ThreadedCloudDatabase>(
        [&probe]() -> CloudResult<std::unique_ptr<CloudStorage>> { return std::make_unique<ProbeStorage>(probe); }, 2);
}

TEST(ThreadedCloudDatabase, WaitingForAQueuedRequestNeverRunsItBesideTheRunningOne) {
    ProbeStorage::Probe probe;
    // The sleep keeps the first request inside the storage long enough for the second to be queued
    // and waited for.
    probe.work = [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
    auto database = databaseOver(probe);
    auto first = database->accountStatus();
    while (!probe.entered) std::this_thread::yield();
    // Qt runs a queued task in the waiting thread: without a lock it would share the connection.
    auto second = database->accountStatus();
    // The second request is waited for while the first still sleeps. Waiting for the first one
    // before it would let the overlap go untested, because the storage would be free again.
    second.waitForFinished();
    first.waitForFinished();
    EXPECT_TRUE(first.result().has_value());
    EXPECT_TRUE(second.result().has_value());
    EXPECT_EQ(probe.mostInside, 1);
}

TEST(ThreadedCloudDatabase, AnExceptionInARequestIsAFailedRequest) {
    struct Case {
        const char* name;
        std::function<void()> work;
        std::string description;
    };
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "Out of memory while running the request"},
        {"any other", [] { throw std::runtime_error("broken"); }, "The request failed: broken"},
    };
    for (const auto& [name, work, description] : cases) {
        SCOPED_TRACE(name);
        ProbeStorage::Probe probe;
        probe.work = work;
        auto database = databaseOver(probe);
        auto status = database->accountStatus();
        // Qt rethrows an exception stored in a future when it is waited for, so one that had not
        // been turned into an error value would surface here and fail the test.
        status.waitForFinished();
        const auto result = status.result();
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, CloudErrorCode::internalError);
        EXPECT_EQ(result.error().description, description);
        // The next request is served as usual.
        probe.work = [] {};
        // The same database object must answer again, which shows that the throw ended neither its
        // thread nor its ability to serve requests. Calling result() waits for the answer by
        // itself.
        EXPECT_EQ(database->accountStatus().result(), CloudAccountStatus::available);
    }
}

}  // namespace
}  // namespace hushtally

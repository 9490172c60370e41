// The download's file is written on a thread of its own. A pipe stands in for a slow disk: the test
// decides when the writer may go on.
#include "platform/update/DownloadFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hushtally {
namespace {

template <class Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 5000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

TEST(DownloadFile, HoldsBackAtItsRoomAndSaysWhenItMadeRoomAgain) {
    QTemporaryDir folder;
    const QString path = folder.filePath("slow-disk");
    ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    const int reader = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    constexpr std::int64_t room = 256 << 10;
    auto file = DownloadFile::create(path, room);
    ASSERT_TRUE(file);
    std::atomic<int> roomMade = 0;
    file->setRoomMade([&] { ++roomMade; });

    // Far more than the pipe takes: the writer blocks on the first chunks, the rest wait.
    QByteArray sent;
    for (int i = 0; i < 8; ++i) {
        const QByteArray chunk(128 << 10, char('a' + i));
        sent += chunk;
        file->append(chunk);
    }
    EXPECT_FALSE(file->hasRoom());
    EXPECT_EQ(roomMade, 0);

    QByteArray received;
    std::thread drain([&] {
        char buffer[65536];
        while (received.size() < sent.size()) {
            const auto n = ::read(reader, buffer, sizeof buffer);
            if (n > 0) received.append(buffer, n);
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_TRUE(eventually([&] { return roomMade.load() == 1; }));
    EXPECT_FALSE(file->finish());
    drain.join();
    ::close(reader);
    EXPECT_TRUE(file->hasRoom());
    EXPECT_EQ(received, sent);  // whole, and in the order handed in
}

TEST(DownloadFile, AfterTheFirstFailureWritesNothingMoreAndKeepsTheReason) {
    QTemporaryDir folder;
    const QString path = folder.filePath("closed-pipe");
    ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    const int reader = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto file = DownloadFile::create(path, 1 << 20);
    ASSERT_TRUE(file);
    // No reader any more: every write fails (EPIPE, the signal ignored for the test).
    ::close(reader);
    const auto previous = ::signal(SIGPIPE, SIG_IGN);
    file->append(QByteArray(16, 'x'));
    EXPECT_TRUE(eventually([&] { return file->failure().has_value(); }));
    file->append(QByteArray(16, 'y'));
    const auto failure = file->finish();
    ::signal(SIGPIPE, previous);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure, file->failure());
    EXPECT_TRUE(file->hasRoom());
}

TEST(DownloadFile, AFileThatCannotBeCreatedIsNone) {
    EXPECT_FALSE(DownloadFile::create("/nonexistent-folder/Hushtally-2.0.tar", 1 << 20));
}

}  // namespace
}  // namespace hushtally

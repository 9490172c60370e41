/*
 * Checks that one process at a time is primary for a given folder and name, and that later claims
 * become secondary and ask the primary to come forward. The request travels over a local socket in
 * that folder and surfaces as a signal, with an activation token if a valid one was sent. A helper
 * program stands in for other processes, including one that crashes while primary. The primary
 * answers from its event loop, so the tests must process events while they wait.
 */
#include "platform/SingleInstance.h"
#include "support/PlatformTestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace hushtally {
namespace {

using testing::processEventsUntil;
using testing::runHelper;

// Also the base of the socket's file name: the tests look for it in the folder with ".socket"
// appended.
const QString name = QStringLiteral("hushtally.Hushtally");

class SingleInstanceTest : public ::testing::Test {
protected:
    // Not created by the fixture, so in most tests `claim` has to make it. Each test has its own
    // temporary root and so never meets another's socket.
    QString folder() const { return root_.filePath(QStringLiteral("runtime")); }
    QTemporaryDir root_;
};

TEST_F(SingleInstanceTest, ALaterStartTellsTheRunningInstanceAndStepsBack) {
    auto primary = SingleInstance::claim(folder(), name);
    ASSERT_TRUE(primary.has_value());
    ASSERT_EQ((*primary)->role(), SingleInstance::Role::primary);
    QSignalSpy activations(primary->get(), &SingleInstance::activationRequested);

    // With the token its launcher got from the compositor, which the running window comes forward with.
    const QString token = QStringLiteral("weston/1234_TIME5678-ab.c");
    QProcess second;
    second.start(QStringLiteral(HUSHTALLY_TEST_HELPER), {QStringLiteral("claim"), folder(), name, token});
    // Processes events instead of blocking on the child, because the primary in this process must
    // be able to serve it meanwhile.
    ASSERT_TRUE(processEventsUntil([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(QString::fromUtf8(second.readAllStandardOutput()).trimmed(), QStringLiteral("secondary"));
    ASSERT_TRUE(processEventsUntil([&] { return activations.count() == 1; }));
    EXPECT_EQ(activations.at(0).at(0).toString(), token);

    // In the same process a second claim is refused too.
    auto again = SingleInstance::claim(folder(), name);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ((*again)->role(), SingleInstance::Role::secondary);
    EXPECT_TRUE(processEventsUntil([&] { return activations.count() == 2; }));
    // This claim passed no token, which arrives as an empty string rather than as no activation.
    EXPECT_EQ(activations.at(1).at(0).toString(), QString());
}

// What reaches the running instance from a later start's request, as it arrives on the socket: older
// starts wrote the activation line alone; a token that is not one line of printable characters is
// dropped, the activation kept.
TEST_F(SingleInstanceTest, TheRunningInstanceReadsTheRequestsTokenWhenItIsOne) {
    struct Case {
        const char* what;
        QByteArray request;
        std::optional<QString> activatedWith;  // none: no activation
    };
    // A bad token costs only the token: a missing final newline, a space, a control character or
    // 1025 characters still activate, with an empty string. An unknown command, or a request too
    // long as a whole, as with 8192 characters, activates nothing. The escape literal is split in
    // two because "2c" would otherwise be read as more hex digits.
    const Case cases[] = {
        {"an older start", "activate\n", QString()},
        {"a start with a token", "activate\nactivation-token 0a1b2c\n", QStringLiteral("0a1b2c")},
        {"a token cut short", "activate\nactivation-token 0a1b2c", QString()},
        {"a token with a space", "activate\nactivation-token 0a1b 2c\n", QString()},
        {"a token with a control character", "activate\nactivation-token 0a\x1b""2c\n", QString()},
        {"a token past its longest", "activate\nactivation-token " + QByteArray(1025, 'a') + "\n", QString()},
        {"a request of something else", "hello\n", std::nullopt},
        {"a request past its longest", "activate\nactivation-token " + QByteArray(8192, 'a') + "\n", std::nullopt},
    };
    auto primary = SingleInstance::claim(folder(), name);
    ASSERT_TRUE(primary.has_value());
    QSignalSpy activations(primary->get(), &SingleInstance::activationRequested);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One primary serves all the cases, so the count has to start from zero each time.
        activations.clear();
        QLocalSocket socket;
        // Writes to the socket directly, as going through `claim` would not allow malformed
        // requests.
        socket.connectToServer(folder() + QLatin1Char('/') + name + QStringLiteral(".socket"));
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(c.request);
        ASSERT_TRUE(socket.waitForBytesWritten(5000));
        socket.disconnectFromServer();
        // The instance answers nothing: a request after it shows that it has read this one.
        QLocalSocket marker;
        marker.connectToServer(folder() + QLatin1Char('/') + name + QStringLiteral(".socket"));
        ASSERT_TRUE(marker.waitForConnected(5000));
        marker.write("activate\nactivation-token end\n");
        ASSERT_TRUE(marker.waitForBytesWritten(5000));
        marker.disconnectFromServer();
        // The marker always activates once; the case's own request adds a second activation only
        // when it is acceptable.
        const qsizetype expected = c.activatedWith ? 2 : 1;
        // Waits for the marker and for the full count, so the two connections may be served in
        // either order. For the same reason the case's activation is found below by its token and
        // not by its position.
        ASSERT_TRUE(processEventsUntil([&] {
            const bool ended = std::ranges::any_of(activations, [](const QList<QVariant>& each) {
                return each.at(0).toString() == QStringLiteral("end");
            });
            return ended && activations.count() >= expected;
        }));
        // Exact, so a rejected request that activated after all would fail here.
        ASSERT_EQ(activations.count(), expected);
        if (c.activatedWith) {
            const auto first = std::ranges::find_if(activations, [](const QList<QVariant>& each) {
                return each.at(0).toString() != QStringLiteral("end");
            });
            ASSERT_NE(first, activations.end());
            EXPECT_EQ(first->at(0).toString(), *c.activatedWith);
        }
    }
}

TEST_F(SingleInstanceTest, ACrashedInstanceDoesNotBlockTheNextStart) {
    EXPECT_EQ(runHelper({QStringLiteral("claim-and-crash"), folder(), name}).trimmed(), QStringLiteral("primary"));
    // Makes sure that the crash really left its socket file behind; otherwise the next claim would
    // have nothing to overcome.
    ASSERT_TRUE(QFile::exists(folder() + QLatin1Char('/') + name + QStringLiteral(".socket")));

    auto next = SingleInstance::claim(folder(), name);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ((*next)->role(), SingleInstance::Role::primary);
    QSignalSpy activations(next->get(), &SingleInstance::activationRequested);
    // Being primary is not enough: a further start must also reach the new instance through the
    // socket that replaced the stale one.
    QProcess later;
    later.start(QStringLiteral(HUSHTALLY_TEST_HELPER), {QStringLiteral("claim"), folder(), name});
    EXPECT_TRUE(processEventsUntil([&] { return activations.count() == 1; }));
    // Lets the helper end by itself, since destroying a running QProcess kills it.
    later.waitForFinished(10000);
}

TEST_F(SingleInstanceTest, TheFirstStartAfterAnOrderlyExitIsPrimary) {
    { auto first = SingleInstance::claim(folder(), name); }
    // The first instance is destroyed at the end of its block, which must free the claim within
    // the same process.
    auto second = SingleInstance::claim(folder(), name);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ((*second)->role(), SingleInstance::Role::primary);
}

TEST_F(SingleInstanceTest, RefusesAFolderThatOthersMayWrite) {
    // Created beforehand so that `claim` meets a folder with these permissions instead of making
    // its own.
    QDir().mkpath(folder());
    QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::WriteOther | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const auto claimed = SingleInstance::claim(folder(), name);
    // The refusal is an error and not the secondary role, so a caller can tell it from another
    // instance already running.
    ASSERT_FALSE(claimed.has_value());
    EXPECT_EQ(claimed.error().kind, FileError::Kind::cannotLock);
}

}  // namespace
}  // namespace hushtally

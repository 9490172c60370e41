#include "platform/SingleInstance.h"
#include "support/PlatformTestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::processEventsUntil;
using testing::runHelper;

const QString name = QStringLiteral("hushtally.Hushtally");

class SingleInstanceTest : public ::testing::Test {
protected:
    QString folder() const { return root_.filePath(QStringLiteral("runtime")); }
    QTemporaryDir root_;
};

TEST_F(SingleInstanceTest, ALaterStartTellsTheRunningInstanceAndStepsBack) {
    auto primary = SingleInstance::claim(folder(), name);
    ASSERT_TRUE(primary.has_value());
    ASSERT_EQ((*primary)->role(), SingleInstance::Role::primary);
    QSignalSpy activations(primary->get(), &SingleInstance::activationRequested);

    QProcess second;
    second.start(QStringLiteral(HUSHTALLY_TEST_HELPER), {QStringLiteral("claim"), folder(), name});
    ASSERT_TRUE(processEventsUntil([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(QString::fromUtf8(second.readAllStandardOutput()).trimmed(), QStringLiteral("secondary"));
    ASSERT_TRUE(processEventsUntil([&] { return activations.count() == 1; }));

    // In the same process a second claim is refused too.
    auto again = SingleInstance::claim(folder(), name);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ((*again)->role(), SingleInstance::Role::secondary);
    EXPECT_TRUE(processEventsUntil([&] { return activations.count() == 2; }));
}

TEST_F(SingleInstanceTest, ACrashedInstanceDoesNotBlockTheNextStart) {
    EXPECT_EQ(runHelper({QStringLiteral("claim-and-crash"), folder(), name}).trimmed(), QStringLiteral("primary"));
    ASSERT_TRUE(QFile::exists(folder() + QLatin1Char('/') + name + QStringLiteral(".socket")));

    auto next = SingleInstance::claim(folder(), name);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ((*next)->role(), SingleInstance::Role::primary);
    QSignalSpy activations(next->get(), &SingleInstance::activationRequested);
    QProcess later;
    later.start(QStringLiteral(HUSHTALLY_TEST_HELPER), {QStringLiteral("claim"), folder(), name});
    EXPECT_TRUE(processEventsUntil([&] { return activations.count() == 1; }));
    later.waitForFinished(10000);
}

TEST_F(SingleInstanceTest, TheFirstStartAfterAnOrderlyExitIsPrimary) {
    { auto first = SingleInstance::claim(folder(), name); }
    auto second = SingleInstance::claim(folder(), name);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ((*second)->role(), SingleInstance::Role::primary);
}

TEST_F(SingleInstanceTest, RefusesAFolderThatOthersMayWrite) {
    QDir().mkpath(folder());
    QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::WriteOther | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const auto claimed = SingleInstance::claim(folder(), name);
    ASSERT_FALSE(claimed.has_value());
    EXPECT_EQ(claimed.error().kind, FileError::Kind::cannotLock);
}

}  // namespace
}  // namespace hushtally

// The store with the real keyring client and the real announcer, on private buses that this test
// starts: a session bus without a Secret Service and a system bus without an Avahi daemon.
#include "link/AvahiServiceAnnouncer.h"
#include "link/MacPhoneHistoryStore.h"
#include "link/QtKeychainPairingKeyring.h"
#include "platform/L10n.h"
#include "platform/defaults/UserDefaults.h"
#include "support/LinkFakes.h"
#include "support/PrivateBus.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::processEventsFor;
using testing::PrivateBus;
using testing::processEventsUntil;
using testing::ScopedEnvironment;

QStringList filesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

TEST(LinkSystemServices, WithoutASecretServiceThereIsNoCodeAndNothingIsWritten) {
    QTemporaryDir busFolder;
    QTemporaryDir home;
    PrivateBus bus(busFolder.path());
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    ScopedEnvironment environment;
    environment.set("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    environment.set("HOME", home.path().toUtf8());
    environment.set("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    environment.set("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    environment.set("XDG_CURRENT_DESKTOP", "GNOME");

    QtKeychainPairingKeyring keyring(QStringLiteral("hushtally.test"));
    auto defaults = UserDefaults::inMemory();
    testing::Announcements announcements;
    MacPhoneHistoryStore store(MacPhoneHistoryStore::Services{
        .defaults = *defaults,
        .file = home.filePath(QStringLiteral("phone-history.json")),
        .keyring = keyring,
        .makeAnnouncer = [&] { return std::make_unique<testing::FakeAnnouncer>(announcements); },
        .now = [] { return Date{800000000}; },
        .listenAddress = QHostAddress::LocalHost,
    });
    store.start();
    ASSERT_TRUE(processEventsUntil([&] { return store.status() == L10n::string("无法从密钥环读取配对码"); }, 30000));
    EXPECT_FALSE(store.pairingCode());
    EXPECT_FALSE(store.listeningPort());

    store.ensurePairingCode();  // asks the keyring again, which still does not answer
    processEventsFor(1000);
    EXPECT_FALSE(store.pairingCode());
    EXPECT_FALSE(store.listeningPort());
    EXPECT_TRUE(announcements.names.empty());
    EXPECT_EQ(filesBelow(home.path()), QStringList());
}

TEST(LinkSystemServices, WithoutAnAvahiDaemonTheListenerFails) {
    QTemporaryDir busFolder;
    PrivateBus bus(busFolder.path());
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    ScopedEnvironment environment;
    environment.set("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());

    testing::FakeKeyring keyring;
    keyring.item = LocalHistoryLink::makePairingCode();
    auto defaults = UserDefaults::inMemory();
    QTemporaryDir folder;
    MacPhoneHistoryStore store(MacPhoneHistoryStore::Services{
        .defaults = *defaults,
        .file = folder.filePath(QStringLiteral("phone-history.json")),
        .keyring = keyring,
        .makeAnnouncer = [] { return std::make_unique<AvahiServiceAnnouncer>(); },
        .now = [] { return Date{800000000}; },
        .listenAddress = QHostAddress::LocalHost,
    });
    store.start();
    ASSERT_TRUE(processEventsUntil([&] { return store.status() == L10n::string("无法启动局域网接收"); }, 30000));
    EXPECT_FALSE(store.listeningPort());
    EXPECT_TRUE(store.pairingCode());
}

}  // namespace
}  // namespace hushtally

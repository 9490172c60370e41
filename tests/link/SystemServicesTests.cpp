// The store with the real keyring client and the real announcer, on private buses that this test
// starts: a session bus without a Secret Service, or with GNOME's keyring daemon on it as a desktop
// has it, and a system bus without an Avahi daemon.
#include "link/AvahiServiceAnnouncer.h"
#include "link/MacPhoneHistoryStore.h"
#include "link/QtKeychainPairingKeyring.h"
#include "platform/L10n.h"
#include "platform/defaults/UserDefaults.h"
#include "support/LinkFakes.h"
#include "support/LoggedLines.h"
#include "support/PrivateBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

// GNOME's keyring daemon serving the Secret Service on a private session bus, in a home of its own:
// with its login keyring unlocked (as after a desktop login), or with none, where storing would need a
// password from a prompt that nobody answers.
class KeyringOnAPrivateBus {
public:
    explicit KeyringOnAPrivateBus(bool unlocked) : bus_(busFolder_.path()) {
        environment_.set("DBUS_SESSION_BUS_ADDRESS", bus_.address().toUtf8());
        environment_.set("HOME", home_.path().toUtf8());
        environment_.set("XDG_RUNTIME_DIR", home_.path().toUtf8());
        environment_.set("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
        environment_.set("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
        environment_.set("XDG_CURRENT_DESKTOP", "GNOME");
        QStringList arguments{QStringLiteral("--foreground"), QStringLiteral("--components=secrets")};
        if (unlocked) arguments << QStringLiteral("--unlock");
        daemon_.start(QStringLiteral("gnome-keyring-daemon"), arguments);
        if (unlocked) {
            daemon_.write(loginPassword);
            daemon_.closeWriteChannel();
        }
        serving_ = daemon_.waitForStarted(10000) &&
                   processEventsUntil([] { return secretServiceAnswers(); }, 10000);
    }
    ~KeyringOnAPrivateBus() {
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) daemon_.kill();
    }
    KeyringOnAPrivateBus(const KeyringOnAPrivateBus&) = delete;
    KeyringOnAPrivateBus& operator=(const KeyringOnAPrivateBus&) = delete;

    // False when the daemon did not start or never took its name on the bus.
    bool serving() const { return serving_; }
    QString home() const { return home_.path(); }

    // The login keyring locked, as a desktop locks it, or unlocked with its password as its unlock
    // prompt would, over the bus (without a prompt); false when the daemon refused.
    bool lock() {
        QDBusMessage call = serviceCall(QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
        call << QVariant::fromValue(QList<QDBusObjectPath>{loginCollection()});
        return answered(QDBusConnection::sessionBus().call(call));
    }
    bool unlock() {
        QDBusMessage open = serviceCall(QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("OpenSession"));
        open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
        const QDBusMessage opened = QDBusConnection::sessionBus().call(open);
        if (!answered(opened) || opened.arguments().size() != 2) return false;
        QDBusArgument password;
        password.beginStructure();
        password << opened.arguments().at(1).value<QDBusObjectPath>() << QByteArray() << QByteArray(loginPassword)
                 << QStringLiteral("text/plain");
        password.endStructure();
        QDBusMessage call = serviceCall(QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
                                        QStringLiteral("UnlockWithMasterPassword"));
        call << QVariant::fromValue(loginCollection()) << QVariant::fromValue(password);
        return answered(QDBusConnection::sessionBus().call(call));
    }

private:
    static constexpr const char* loginPassword = "login password";

    static QDBusMessage serviceCall(const QString& interface, const QString& method) {
        return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                                              interface, method);
    }
    static bool answered(const QDBusMessage& reply) {
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.type() == QDBusMessage::ReplyMessage;
    }
    static QDBusObjectPath loginCollection() { return QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login")); }

    static bool secretServiceAnswers() {
        QProcess ask;
        ask.start(QStringLiteral("dbus-send"),
                  {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
                   QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                   QStringLiteral("string:org.freedesktop.secrets")});
        return ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("boolean true");
    }

    QTemporaryDir busFolder_;
    QTemporaryDir home_;
    PrivateBus bus_;
    ScopedEnvironment environment_;
    QProcess daemon_;
    bool serving_ = false;
};

MacPhoneHistoryStore::Services keyringServices(UserDefaults& defaults, const QString& home, PairingKeyring& keyring,
                                               testing::Announcements& announcements) {
    return MacPhoneHistoryStore::Services{
        .defaults = defaults,
        .file = home + QStringLiteral("/phone-history.json"),
        .keyring = keyring,
        .makeAnnouncer = [&announcements] { return std::make_unique<testing::FakeAnnouncer>(announcements); },
        .now = [] { return Date{800000000}; },
        .listenAddress = QHostAddress::LocalHost,
    };
}

// One process a case: the keyring client keeps its connection to the first session bus it met.
TEST(LinkSystemServices, AnUnlockedKeyringKeepsThePairingCodeForTheNextStart) {
    KeyringOnAPrivateBus keyring(true);
    ASSERT_TRUE(keyring.serving()) << "gnome-keyring-daemon did not serve the Secret Service";
    auto defaults = UserDefaults::inMemory();
    testing::Announcements announcements;
    std::optional<std::string> code;
    {
        QtKeychainPairingKeyring client(QStringLiteral("hushtally.test"));
        MacPhoneHistoryStore store(keyringServices(*defaults, keyring.home(), client, announcements));
        store.start();
        // The user pairs: a code is made and stored.
        store.ensurePairingCode();
        ASSERT_TRUE(processEventsUntil([&] { return store.listeningPort().has_value(); }, 30000)) << store.status().value_or(QString()).toStdString();
        code = store.pairingCode();
        ASSERT_TRUE(code);
    }
    QtKeychainPairingKeyring client(QStringLiteral("hushtally.test"));
    MacPhoneHistoryStore next(keyringServices(*defaults, keyring.home(), client, announcements));
    next.start();
    ASSERT_TRUE(processEventsUntil([&] { return next.listeningPort().has_value(); }, 30000)) << next.status().value_or(QString()).toStdString();
    EXPECT_EQ(next.pairingCode(), code);
}

// Paired while the keyring was unlocked, then started with it locked and no unlock prompt to show (a
// private bus has no prompter; on a desktop, one dismissed): the keyring's "no such item" is not taken
// for an unpaired program. The code is named unreadable and the log says why; asking to pair reads
// again and makes no code that the phone does not know; showing the settings again while it is locked
// reads nothing; once it is unlocked, showing them reads the code and the store listens with it again.
TEST(LinkSystemServices, ACodeInALockedKeyringIsNamedUnreadableAndReadOnceUnlocked) {
    KeyringOnAPrivateBus keyring(true);
    ASSERT_TRUE(keyring.serving()) << "gnome-keyring-daemon did not serve the Secret Service";
    auto defaults = UserDefaults::inMemory();
    testing::Announcements announcements;
    QtKeychainPairingKeyring client(QStringLiteral("hushtally.test"));
    std::optional<std::string> code;
    {
        MacPhoneHistoryStore store(keyringServices(*defaults, keyring.home(), client, announcements));
        store.start();
        store.ensurePairingCode();
        ASSERT_TRUE(processEventsUntil([&] { return store.listeningPort().has_value(); }, 30000)) << store.status().value_or(QString()).toStdString();
        code = store.pairingCode();
        ASSERT_TRUE(code);
    }
    ASSERT_TRUE(keyring.lock());
    announcements.names.clear();

    const testing::LoggedLines log;
    const auto lockedLines = [&] { return log.containing(QStringLiteral("The pairing code cannot be read from the keyring")).filter(QStringLiteral("locked")).size(); };
    const QString unreadable = L10n::string("无法从密钥环读取配对码");
    MacPhoneHistoryStore next(keyringServices(*defaults, keyring.home(), client, announcements));
    next.start();
    ASSERT_TRUE(processEventsUntil([&] { return next.status() == unreadable; }, 30000)) << next.status().value_or(QString()).toStdString();
    EXPECT_TRUE(next.statusIsFailure());
    EXPECT_EQ(lockedLines(), 1);
    EXPECT_FALSE(next.pairingCode());
    EXPECT_FALSE(next.listeningPort());

    next.ensurePairingCode();
    ASSERT_TRUE(processEventsUntil([&] { return lockedLines() == 2; }, 30000));
    processEventsFor(200);
    EXPECT_EQ(next.status(), unreadable);
    EXPECT_FALSE(next.pairingCode());
    EXPECT_TRUE(log.containing(QStringLiteral("cannot be stored")).isEmpty());

    next.readCodeAgainAfterFailure();
    processEventsFor(500);
    EXPECT_EQ(lockedLines(), 2) << "a code still locked is not read, so no unlock prompt is raised";
    EXPECT_EQ(next.status(), unreadable);

    ASSERT_TRUE(keyring.unlock());
    next.readCodeAgainAfterFailure();
    ASSERT_TRUE(processEventsUntil([&] { return next.listeningPort().has_value(); }, 30000)) << next.status().value_or(QString()).toStdString();
    EXPECT_EQ(next.pairingCode(), code);
    ASSERT_TRUE(processEventsUntil([&] { return next.status() == L10n::string("等待 iPhone 发送"); }));
    EXPECT_FALSE(next.statusIsFailure());
    EXPECT_EQ(announcements.names.size(), 1u);
}

TEST(LinkSystemServices, AKeyringThatCannotStoreTheCodeIsNamed) {
    KeyringOnAPrivateBus keyring(false);
    ASSERT_TRUE(keyring.serving()) << "gnome-keyring-daemon did not serve the Secret Service";
    auto defaults = UserDefaults::inMemory();
    testing::Announcements announcements;
    QtKeychainPairingKeyring client(QStringLiteral("hushtally.test"));
    MacPhoneHistoryStore store(keyringServices(*defaults, keyring.home(), client, announcements));
    store.start();
    store.ensurePairingCode();
    ASSERT_TRUE(processEventsUntil([&] { return store.status() == L10n::string("无法将配对码存入密钥环"); }, 60000))
        << store.status().value_or(QString()).toStdString();
    EXPECT_FALSE(store.pairingCode());
    EXPECT_FALSE(store.listeningPort());
    EXPECT_TRUE(announcements.names.empty());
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

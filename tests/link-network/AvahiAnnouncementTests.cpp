// The store's listener announced through a real Avahi daemon, on a network that exists only inside
// this program's namespace: a veth pair whose one end is this computer's interface. The other end
// stays unused, or becomes the interface of a second computer (a namespace of its own with its own
// daemon). A phone is played by avahi-browse, which finds the service, and openssl s_client, which
// connects to what the browse found.
#include "link/AvahiServiceAnnouncer.h"
#include "link/FrameReader.h"
#include "link/MacPhoneHistoryStore.h"
#include "platform/L10n.h"
#include "platform/defaults/UserDefaults.h"
#include "link/support/LinkFakes.h"
#include "link/support/OpensslPhone.h"
#include "link/support/PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace hushtally {
namespace {

using testing::PrivateBus;
using testing::processEventsFor;
using testing::processEventsUntil;

constexpr const char* localAddress = "10.213.0.1";
constexpr const char* peerAddress = "10.213.0.2";
constexpr const char* waiting = "等待 iPhone 发送";
constexpr const char* cannotListen = "无法启动局域网接收";
constexpr const char* busFolder = "/run/hushtally-link-tests";

QProcessEnvironment onBus(const QString& busAddress) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), busAddress);
    return environment;
}

// Runs a command (words split as a shell would) to its end; its output when it failed, so that a
// test says why.
std::optional<QString> commandFailure(const QString& command) {
    QStringList words = QProcess::splitCommand(command);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(words.takeFirst(), words);
    if (!process.waitForFinished(20000)) return command + QStringLiteral(" did not finish: ") + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return command + QStringLiteral(": ") + QString::fromUtf8(process.readAll());
    }
    return std::nullopt;
}

// Waits, serving the event loop, until the process printed `text`.
bool waitForOutput(QProcess& process, const QByteArray& text, QByteArray& seen, int milliseconds = 15000) {
    return processEventsUntil(
        [&] {
            seen += process.readAll();
            return seen.contains(text) || process.state() == QProcess::NotRunning;
        },
        milliseconds) &&
           seen.contains(text);
}

// An Avahi daemon that announces on one interface only, under its own host name, talking to the bus
// it is given. `prefix` runs it elsewhere (in the second computer's namespace).
class AvahiDaemon {
public:
    AvahiDaemon(const QString& folder, const QString& interface, const QString& hostName, QString busAddress,
                QString prefix = {})
        : config_(folder + QStringLiteral("/avahi-daemon.conf")), busAddress_(std::move(busAddress)), prefix_(std::move(prefix)) {
        QFile file(config_);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("[server]\nhost-name=%1\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=%2\n"
                                  "enable-dbus=yes\n[wide-area]\nenable-wide-area=no\n"
                                  "[publish]\npublish-hinfo=no\npublish-workstation=no\n")
                       .arg(hostName, interface)
                       .toUtf8());
    }
    ~AvahiDaemon() { stop(); }

    // The daemon's own words when it did not come up.
    std::optional<QString> start() {
        QStringList command = QProcess::splitCommand(
            prefix_ + QStringLiteral("avahi-daemon --file=%1 --no-drop-root --no-chroot --no-rlimits --no-proc-title").arg(config_));
        process_.setProcessEnvironment(onBus(busAddress_));
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(command.takeFirst(), command);
        QByteArray seen;
        if (!waitForOutput(process_, "Server startup complete", seen)) {
            return QStringLiteral("avahi-daemon did not start (%1): %2").arg(process_.errorString(), QString::fromUtf8(seen));
        }
        return std::nullopt;
    }
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }

private:
    QString config_;
    QString busAddress_;
    QString prefix_;
    QProcess process_;
};

// A service as a phone finds it: resolved to an address and a port.
struct FoundService {
    QString name;
    QString address;
    quint16 port = 0;
    friend bool operator==(const FoundService&, const FoundService&) = default;
};

std::ostream& operator<<(std::ostream& out, const FoundService& service) {
    return out << service.name.toStdString() << " at " << service.address.toStdString() << ':' << service.port;
}

std::vector<FoundService> browse(const QString& busAddress) {
    QProcess process;
    process.setProcessEnvironment(onBus(busAddress));
    process.start(QStringLiteral("avahi-browse"), {QStringLiteral("--resolve"), QStringLiteral("--parsable"),
                                                   QStringLiteral("--terminate"), QStringLiteral("_hushtally._tcp")});
    process.waitForFinished(20000);
    std::vector<FoundService> found;
    // "=;interface;protocol;name;type;domain;host;address;port;txt" for each resolved service.
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(';');
        if (fields.size() >= 9 && fields[0] == "=") {
            found.push_back(FoundService{QString::fromUtf8(fields[3]), QString::fromUtf8(fields[7]),
                                         static_cast<quint16>(fields[8].toUInt())});
        }
    }
    return found;
}

// Browses until the services found are `expected`; what was found last.
std::vector<FoundService> browseUntil(const QString& busAddress, const std::vector<FoundService>& expected) {
    std::vector<FoundService> found;
    processEventsUntil(
        [&] {
            found = browse(busAddress);
            return found == expected;
        },
        20000);
    return found;
}

// A second computer on the network: a namespace of its own holding the veth pair's other end, with
// its own /run, bus and Avahi daemon.
class PeerComputer {
public:
    explicit PeerComputer(const QString& folder) : busFolder_(folder + QStringLiteral("/peer-bus")) {
        QDir().mkpath(busFolder_);
        holder_.setProcessChannelMode(QProcess::MergedChannels);
        holder_.start(QStringLiteral("unshare"), {QStringLiteral("--net"), QStringLiteral("--mount"), QStringLiteral("sh"),
                                                  QStringLiteral("-c"),
                                                  QStringLiteral("mount -t tmpfs tmpfs /run && echo inside && exec sleep infinity")});
        QByteArray seen;
        if (waitForOutput(holder_, "inside", seen)) pid_ = QString::number(holder_.processId());
    }
    ~PeerComputer() {
        daemon_.reset();
        bus_.reset();
        holder_.kill();
        holder_.waitForFinished();
    }

    // Moves the interface over and starts the daemon; what went wrong otherwise.
    std::optional<QString> start(const QString& interface) {
        if (pid_.isEmpty()) return QStringLiteral("the second computer's namespace was not made");
        const QString inside = QStringLiteral("nsenter --target %1 --net -- ").arg(pid_);
        for (const QString& command :
             {QStringLiteral("ip link set %1 netns %2").arg(interface, pid_), inside + QStringLiteral("ip link set lo up"),
              inside + QStringLiteral("ip address add %1/24 dev %2").arg(QString::fromLatin1(peerAddress), interface),
              inside + QStringLiteral("ip link set %1 multicast on up").arg(interface)}) {
            if (auto failure = commandFailure(command)) return failure;
        }
        bus_ = std::make_unique<PrivateBus>(busFolder_);
        if (bus_->address().isEmpty()) return QStringLiteral("the second computer's dbus-daemon did not start");
        daemon_ = std::make_unique<AvahiDaemon>(busFolder_, interface, QStringLiteral("hushtally-peer"), bus_->address(),
                                                QStringLiteral("nsenter --target %1 --net --mount -- ").arg(pid_));
        return daemon_->start();
    }
    QString busAddress() const { return bus_ ? bus_->address() : QString(); }

private:
    QString busFolder_;
    QProcess holder_;
    QString pid_;
    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<AvahiDaemon> daemon_;
};

// Another program announcing a service through the daemon on `busAddress`.
class Publisher {
public:
    Publisher(const QString& busAddress, const QString& name, quint16 port) {
        process_.setProcessEnvironment(onBus(busAddress));
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral("avahi-publish"), {QStringLiteral("--service"), name, QStringLiteral("_hushtally._tcp"),
                                                         QString::number(port)});
    }
    ~Publisher() {
        process_.terminate();
        process_.waitForFinished();
    }
    bool waitUntilEstablished() {
        QByteArray seen;
        return waitForOutput(process_, "Established", seen);
    }

private:
    QProcess process_;
};

std::string snapshotJson() {
    return R"({"version":1,"phoneID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","capturedAt":790000000,)"
           R"("records":[{"id":"r1","start":1000,"end":1600,"decibels":71.5}],"wearEdits":[],"devices":{}})";
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LinkAnnouncement : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& command :
             {QStringLiteral("ip link set lo up"), QStringLiteral("ip link add hush0 type veth peer name hush1"),
              QStringLiteral("ip address add %1/24 dev hush0").arg(QString::fromLatin1(localAddress)),
              QStringLiteral("ip link set hush0 multicast on up"), QStringLiteral("ip link set hush1 multicast on up")}) {
            const auto failure = commandFailure(command);
            ASSERT_FALSE(failure) << failure->toStdString();
        }
        // The D-Bus library reads the system bus's address once per process: every test's bus has the
        // same one, in this program's own /run.
        ASSERT_TRUE(QDir().mkpath(QString::fromLatin1(busFolder)));
        bus_ = std::make_unique<PrivateBus>(QString::fromLatin1(busFolder));
        ASSERT_FALSE(bus_->address().isEmpty()) << "dbus-daemon did not start";
        environment_.set("DBUS_SYSTEM_BUS_ADDRESS", busAddress().toUtf8());
        daemon_ = std::make_unique<AvahiDaemon>(folder_.path(), QStringLiteral("hush0"), QStringLiteral("hushtally-test"),
                                                busAddress());
        const auto failure = daemon_->start();
        ASSERT_FALSE(failure) << failure->toStdString();
        keyring_.item = LocalHistoryLink::makePairingCode();
    }
    void TearDown() override {
        store_.reset();
        daemon_.reset();
        bus_.reset();
        // Gone already when the second computer took one end and ended.
        commandFailure(QStringLiteral("ip link delete hush0"));
    }

    MacPhoneHistoryStore& startStore() {
        store_ = std::make_unique<MacPhoneHistoryStore>(MacPhoneHistoryStore::Services{
            .defaults = *defaults_,
            .file = file(),
            .keyring = keyring_,
            .makeAnnouncer = [] { return std::make_unique<AvahiServiceAnnouncer>(); },
            .computerName = []() -> QCoro::Task<std::optional<std::string>> { co_return "Studio"; },
            .now = [] { return Date{800000000}; },
        });
        store_->start();
        return *store_;
    }
    bool waitForStatus(const char* key) const {
        return processEventsUntil([&] { return store_->status() == L10n::string(key); }, 20000);
    }
    QString identity() const {
        return QString::fromStdString(LocalHistoryLink::identity(*LocalHistoryLink::pairingKey(*keyring_.item)));
    }
    QString file() const { return folder_.filePath(QStringLiteral("phone-history.json")); }
    static QString busAddress() { return QStringLiteral("unix:path=%1/bus").arg(busFolder); }

    QTemporaryDir folder_;
    std::unique_ptr<PrivateBus> bus_;
    testing::ScopedEnvironment environment_;
    std::unique_ptr<AvahiDaemon> daemon_;
    testing::FakeKeyring keyring_;
    std::unique_ptr<UserDefaults> defaults_ = UserDefaults::inMemory();
    std::unique_ptr<MacPhoneHistoryStore> store_;
};

TEST_F(LinkAnnouncement, APhoneFindsTheServiceUnderTheIdentityAndItsSnapshotIsStored) {
    MacPhoneHistoryStore& store = startStore();
    ASSERT_TRUE(waitForStatus(waiting));
    ASSERT_TRUE(store.listeningPort());
    const std::vector<FoundService> expected{{identity(), QString::fromLatin1(localAddress), *store.listeningPort()}};
    const auto found = browseUntil(busAddress(), expected);
    ASSERT_EQ(found, expected);

    testing::OpensslPhone phone(found[0].port, *keyring_.item, std::nullopt, found[0].address);
    phone.send(LocalHistoryLink::frameHeader(static_cast<std::uint32_t>(snapshotJson().size())) + snapshotJson());
    const auto reply = phone.finish(10000);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, QByteArray("\x01"));
    ASSERT_TRUE(store.snapshot());
    EXPECT_EQ(store.snapshot()->records.size(), 1U);
    EXPECT_EQ(contents(file()).toStdString(), snapshotJson());
}

TEST_F(LinkAnnouncement, TheServiceIsAnnouncedAgainWhenTheDaemonRestarts) {
    MacPhoneHistoryStore& store = startStore();
    ASSERT_TRUE(waitForStatus(waiting));
    const std::vector<FoundService> expected{{identity(), QString::fromLatin1(localAddress), *store.listeningPort()}};
    ASSERT_EQ(browseUntil(busAddress(), expected), expected);

    daemon_->stop();
    processEventsFor(500);  // the client sees the daemon go
    const auto failure = daemon_->start();
    ASSERT_FALSE(failure) << failure->toStdString();
    // A daemon that just started knows only what was registered with it since.
    EXPECT_EQ(browseUntil(busAddress(), expected), expected);
    EXPECT_EQ(store.status(), L10n::string(waiting));
    EXPECT_EQ(store.listeningPort(), expected[0].port);
}

// Where the name is taken before the store announces it.
enum class Holder { programOnThisComputer, otherComputer };

void PrintTo(Holder holder, std::ostream* out) {
    *out << (holder == Holder::programOnThisComputer ? "a program on this computer" : "another computer");
}

class LinkAnnouncementTakenName : public LinkAnnouncement, public ::testing::WithParamInterface<Holder> {};

TEST_P(LinkAnnouncementTakenName, FailsTheListenerVisiblyAndRenamesNothing) {
    constexpr quint16 holderPort = 4321;
    std::unique_ptr<PeerComputer> peer;
    QString holderBus = busAddress();
    QString holderAddress = QString::fromLatin1(localAddress);
    if (GetParam() == Holder::otherComputer) {
        peer = std::make_unique<PeerComputer>(folder_.path());
        const auto failure = peer->start(QStringLiteral("hush1"));
        ASSERT_FALSE(failure) << failure->toStdString();
        holderBus = peer->busAddress();
        holderAddress = QString::fromLatin1(peerAddress);
    }
    auto holder = std::make_unique<Publisher>(holderBus, identity(), holderPort);
    ASSERT_TRUE(holder->waitUntilEstablished());
    const std::vector<FoundService> taken{{identity(), holderAddress, holderPort}};
    ASSERT_EQ(browseUntil(busAddress(), taken), taken);

    MacPhoneHistoryStore& store = startStore();
    ASSERT_TRUE(waitForStatus(cannotListen));
    EXPECT_FALSE(store.listeningPort());
    processEventsFor(3000);  // time for a renamed announcement to show, were there one
    EXPECT_EQ(browse(busAddress()), taken);

    // The daemon was there all along: once the name is free, a new request announces it.
    holder.reset();
    store.ensurePairingCode();
    ASSERT_TRUE(waitForStatus(waiting));
    const std::vector<FoundService> ours{{identity(), QString::fromLatin1(localAddress), *store.listeningPort()}};
    EXPECT_EQ(browseUntil(busAddress(), ours), ours);
}

INSTANTIATE_TEST_SUITE_P(, LinkAnnouncementTakenName,
                         ::testing::Values(Holder::programOnThisComputer, Holder::otherComputer),
                         [](const auto& info) {
                             return info.param == Holder::programOnThisComputer ? "ByAProgramOnThisComputer"
                                                                                 : "ByAnotherComputer";
                         });

}  // namespace
}  // namespace hushtally

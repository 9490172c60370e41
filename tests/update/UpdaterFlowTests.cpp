/*
 * Runs whole update checks against a local server and looks at the dialogs shown, the installed
 * files and the "current" link. A test serves a feed and an archive, builds an updater, calls
 * start(), begins a check and then turns an event loop until the updater can check again. The
 * updater reaches updates.test through the server's proxy and trusts the certificate authority
 * made for the tests. Further tests break single steps: a bad signature, a full disk, a pipe in
 * the download's place, or quitting halfway.
 */
#include "artwork/support/TestImageServer.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/update/FeedUpdater.h"
#include "platform/update/UpdateUserDriver.h"
#include "update/support/UpdateTestSupport.h"
#include "support/HangWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace hushtally {
namespace {

using testing::TestImageServer;
using testing::TestRoute;

// Made on the first call and shared by all tests in the process. The server and the updater have
// to use the same set, or the updater would not trust the server's certificate.
const testing::TestCertificates& certificates() {
    static const testing::TestCertificates made = testing::TestCertificates::make();
    return made;
}

// Records every dialog; answers an offer as told.
class RecordingDriver final : public UpdateUserDriver {
public:
    void offerUpdate(const QString& version, std::function<void(bool)> reply) override {
        events.push_back("offer " + version.toStdString());
        // The answer is given before offerUpdate returns, so the updater has to cope with a reply
        // from inside its own call.
        reply(acceptsOffer);
    }
    void showUpToDate(const QString& version) override { events.push_back("up to date " + version.toStdString()); }
    void showInstalled(const QString& version) override { events.push_back("installed " + version.toStdString()); }
    void showFailure() override { events.push_back("failure"); }
    void showActivity(const QString& version, UpdateActivity activity) override {
        // Any activity other than verifying is recorded as installing.
        activities.push_back((activity == UpdateActivity::verifying ? "verifying " : "installing ") + version.toStdString());
        // Called after the entry is stored, so a callback can find the running step in
        // activities.back().
        if (onActivity) onActivity();
    }
    void hideActivity() override { activities.push_back("hidden"); }

    bool acceptsOffer = true;
    std::vector<std::string> events;
    // The long steps shown while the user waits, kept apart from the dialogs.
    std::vector<std::string> activities;
    std::function<void()> onActivity;
};

// Writes the feed by hand: the length is that of the given archive and stands unquoted as a
// number, and the signature goes in as Base64.
QByteArray feedFor(const std::string& version, const QByteArray& archive, const Bytes& signature,
                   const std::string& url = "https://updates.test/Hushtally.tar") {
    return QByteArray::fromStdString(R"({"version":")" + version + R"(","url":")" + url + R"(","length":)" +
                                     std::to_string(archive.size()) + R"(,"signature":")" + Base64::encoded(signature) +
                                     R"("})");
}

TestRoute ok(QByteArray body) { return TestRoute{200, {}, std::move(body)}; }
TestRoute redirectTo(const QByteArray& location) { return TestRoute{302, {{"Location", location}}, {}}; }

// Holds one server, one set of defaults, one driver and one installation folder for a whole test,
// while updaters may come and go. Cases run in a loop therefore share state and have to clear what
// they compare.
class UpdaterFlowTest : public ::testing::Test {
protected:
    void SetUp() override { key_ = testing::TestSigningKey::make(); }

    // Replaces the updater of an earlier call, so a reference from that call must not be used any
    // more. An empty key means the test's own signing key, and the running version is 1.0.
    // Defaults and driver are the fixture's, so settings outlive a single updater.
    FeedUpdater& updater(Bytes publicKey = {}, const char* feed = "https://updates.test/feed.json") {
        updater_ = std::make_unique<FeedUpdater>(FeedUpdater::Services{
            .configuration = {QUrl(feed), publicKey.empty() ? key_.publicKey : publicKey},
            .defaults = *defaults_,
            .driver = driver_,
            .layout = layout_,
            .currentVersion = *UpdateVersion::parsed("1.0"),
            .downloadFolder = downloads_.path() + "/Updates",
            .proxy = server_.proxy(),
            .extraCACertificates = {certificates().authority},
        });
        return *updater_;
    }

    // Serves version `version` with a good signature, then changes what `alter` says; the feed
    // announces the length of the archive as sent, or as signed.
    void serve(const std::string& version, const std::function<void(QByteArray&, Bytes&)>& alter = {},
               bool announcesSignedLength = false) {
        const QByteArray signedArchive = testing::versionArchive(version);
        QByteArray archive = signedArchive;
        Bytes signature = key_.signature(archive);
        // Runs after signing, so a change to the archive no longer fits the signature unless
        // `alter` signs again.
        if (alter) alter(archive, signature);
        server_.route("updates.test/Hushtally.tar", ok(archive));
        // With the signed length announced and one byte appended by `alter`, the feed says N while
        // the server sends N + 1 bytes. Otherwise the announced length matches the body and cannot
        // be what fails the check.
        server_.route("updates.test/feed.json",
                      ok(feedFor(version, announcesSignedLength ? signedArchive : archive, signature)));
    }

    // Runs until the updater can check again.
    void waitForTheCheck() {
        // The loop ends on the signal, or after 20 seconds if the check hangs. It has to be
        // entered while the check still runs: a signal sent before the connection is made would be
        // missed and the full time waited out.
        QEventLoop loop;
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        QObject::connect(updater_.get(), &SoftwareUpdater::canCheckForUpdatesChanged, &loop, [&] {
            if (updater_->canCheckForUpdates()) loop.quit();
        });
        loop.exec();
        // In a helper an ASSERT leaves only the helper. The test goes on to its own expectations,
        // which then add what the stuck check had done so far.
        ASSERT_TRUE(updater_->canCheckForUpdates()) << "the check did not end";
    }

    // The order is whatever the iterator gives. That is enough here, because the tests compare the
    // result only with an empty list.
    QStringList installed() const {
        QStringList found;
        QDirIterator it(root_.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) found << QDir(root_.path()).relativeFilePath(it.next());
        return found;
    }

    std::string currentTarget() const {
        std::error_code error;
        // With an error code nothing is thrown: a missing link gives an empty string, which the
        // tests read as no version installed.
        return std::filesystem::read_symlink(layout_.currentLink().toStdString(), error).string();
    }

    testing::TestSigningKey key_;
    TestImageServer server_{certificates()};
    std::unique_ptr<UserDefaults> defaults_ = UserDefaults::inMemory();
    RecordingDriver driver_;
    QTemporaryDir root_;
    QTemporaryDir downloads_;
    UpdateInstallLayout layout_{root_.path()};
    // Declared last and so destroyed first, while the driver, the defaults and the server it was
    // given are still there.
    std::unique_ptr<FeedUpdater> updater_;
};

TEST_F(UpdaterFlowTest, ASignedNewerVersionIsOfferedAndInstalled) {
    serve("1.2");
    auto& subject = updater();
    subject.start();
    subject.checkForUpdates();
    // The check must count as running as soon as checkForUpdates() returns, as waitForTheCheck
    // relies on the later change back.
    EXPECT_FALSE(subject.canCheckForUpdates());
    waitForTheCheck();
    EXPECT_EQ(driver_.events, (std::vector<std::string>{"offer 1.2", "installed 1.2"}));
    EXPECT_EQ(currentTarget(), "versions/1.2");
    // The download folder is private, and the archive is gone once installed.
    namespace fs = std::filesystem;
    // Masked with perms::all, the mode must be exactly 0700, with nothing for group or others.
    EXPECT_EQ(fs::status((downloads_.path() + "/Updates").toStdString()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(QDir(downloads_.path() + "/Updates").isEmpty());
}

TEST_F(UpdaterFlowTest, NothingIsOfferedOrUnpackedWithoutAValidSignatureOrANewerVersion) {
    // A valid key, but not the one that serve() signs with.
    const Bytes otherKey = testing::TestSigningKey::make().publicKey;
    struct Case {
        const char* name;
        std::string version;
        std::function<void(QByteArray&, Bytes&)> alter;
        Bytes publicKey;
        std::string event;
        bool announcesSignedLength = false;
    };
    // In the first three cases the length is right, so only the signature can stop them. The lower
    // and the same version are properly signed and still not offered; the dialog then names the
    // running version 1.0, not the one in the feed.
    const Case cases[] = {
        {"a flipped byte", "1.2", [](QByteArray& archive, Bytes&) { archive[700] = char(archive[700] ^ 1); }, {}, "failure"},
        {"a flipped signature", "1.2", [](QByteArray&, Bytes& signature) { signature[3] ^= 1; }, {}, "failure"},
        {"another key", "1.2", {}, otherKey, "failure"},
        {"a lower version", "0.9", {}, {}, "up to date 1.0"},
        {"the same version", "1.0", {}, {}, "up to date 1.0"},
        {"a longer body than announced", "1.2", [](QByteArray& archive, Bytes&) { archive.append("x"); }, {}, "failure", true},
    };
    for (const auto& testCase : cases) {
        driver_.events.clear();
        serve(testCase.version, testCase.alter, testCase.announcesSignedLength);
        auto& subject = updater(testCase.publicKey);
        subject.start();
        subject.checkForUpdates();
        waitForTheCheck();
        EXPECT_EQ(driver_.events, std::vector<std::string>{testCase.event}) << testCase.name;
        // The installation folder is shared by all cases and must stay empty throughout, hence the
        // check after each one.
        EXPECT_EQ(installed(), QStringList()) << testCase.name;
    }
}

TEST_F(UpdaterFlowTest, RedirectsMustStayOnHttps) {
    serve("1.2");
    struct Case {
        const char* name;
        QByteArray location;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"to http", "http://updates.test/feed-plain.json", {"failure"}},
        {"to https", "https://updates.test/feed.json", {"offer 1.2", "installed 1.2"}},
    };
    for (const auto& testCase : cases) {
        driver_.events.clear();
        server_.route("updates.test/moved.json", redirectTo(testCase.location));
        // The plain address does answer, but "{}" is no usable feed. Following the redirect would
        // thus also end in "failure", and the events alone could not show the difference.
        server_.route("updates.test/feed-plain.json", ok("{}"));
        auto& subject = updater({}, "https://updates.test/moved.json");
        subject.start();
        subject.checkForUpdates();
        waitForTheCheck();
        EXPECT_EQ(driver_.events, testCase.events) << testCase.name;
    }
    // This settles it: the plain address must not have been asked for at all, neither for its
    // content nor on the way to it.
    for (const auto& request : server_.requests()) EXPECT_NE(request.path, "/feed-plain.json");
}

// While it lives, no file of this process grows beyond `bytes`: a write past that fails as on a full
// disk (with EFBIG instead of ENOSPC), without the signal that would end the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        // Ignored before the limit goes down, since SIGXFSZ ends the process by default.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous_;
        // Only the soft limit is lowered. The hard one stays, because an ordinary process may
        // raise its soft limit again only up to the hard one.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        // The reverse order of the constructor: the limit goes up before the signal gets its old
        // handler back, so no write can meet the low limit with the signal active.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(UpdaterFlowTest, ADownloadThatCannotBeWrittenSaysSo) {
    // Large enough to arrive in many chunks, each beyond what a file buffers before it writes.
    serve("1.2", [this](QByteArray& archive, Bytes& signature) {
        // The archive is replaced and signed again, so length and signature both fit and writing
        // is the only step left to fail.
        archive = testing::tarArchive({{"version", '0', "1.2"}, {"share/large", '0', QByteArray(1 << 20, 'x')}});
        signature = key_.signature(archive);
    });
    // A Qt message handler is a plain function pointer, so the lambda cannot capture anything. The
    // static pointer is its way to this test's log.
    static std::vector<std::string>* sink = nullptr;
    std::vector<std::string> log;
    sink = &log;
    const auto previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { sink->push_back(text.toStdString()); });
    {
        auto& subject = updater();
        subject.start();
        // Set after start() and dropped at the end of the block. 1024 bytes are far less than the
        // archive of over 1 MiB, but the limit holds for every file this process writes meanwhile.
        const FileSizeLimit fullDisk(1024);
        subject.checkForUpdates();
        waitForTheCheck();
    }
    // Put back before `log` goes away, as the handler writes through a pointer to it.
    qInstallMessageHandler(previous);
    EXPECT_EQ(driver_.events, std::vector<std::string>{"failure"});
    EXPECT_EQ(installed(), QStringList());
    // Exactly one message is expected, and it has to carry the system's reason for the failed
    // write rather than a general one.
    EXPECT_EQ(log, std::vector<std::string>{std::string("Update check failed: cannot write the download: ") + std::strerror(EFBIG)});
}

// Empties a named pipe until it goes, as a program reading it would.
class PipeReader {
public:
    // O_NONBLOCK lets the open return although no writer has come yet. The thread starts as the
    // last member, when the descriptor and the stop flag it uses are already set.
    explicit PipeReader(const QString& path)
        : descriptor_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
          thread_([this] {
              char buffer[65536];
              while (!stop_) {
                  // Zero means that no writer has the pipe open, a negative result that a writer
                  // has sent nothing yet. Both are normal here and lead to a short sleep and
                  // another try.
                  if (::read(descriptor_, buffer, sizeof buffer) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~PipeReader() {
        // The thread has to be joined before the descriptor is closed, or it could read from a
        // closed number or one given to another file.
        stop_ = true;
        thread_.join();
        ::close(descriptor_);
    }
    // The thread holds `this`, so a copy could not take it over.
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

private:
    int descriptor_;
    std::atomic<bool> stop_ = false;
    // Must stay the last member, because members are initialized in the order of their declaration
    // and the thread reads the two above at once.
    std::thread thread_;
};

// A named pipe in the download's place: opening it waits for the other end, for ever if none comes.
// Without a reader the download cannot be written; with one, the archive went into the pipe and cannot
// be read back. Either way the check fails at once.
TEST_F(UpdaterFlowTest, APipeInPlaceOfTheDownloadFailsTheCheck) {
    using namespace std::chrono_literals;
    serve("1.2");
    const QString download = downloads_.path() + "/Updates/Hushtally-1.2.tar";
    for (const bool read : {false, true}) {
        SCOPED_TRACE(read ? "a program reads the pipe" : "nobody reads the pipe");
        driver_.events.clear();
        auto& subject = updater();
        subject.start();
        // The pipe gets the exact name the download of 1.2 will use. mkfifo makes no parent
        // folders, so "Updates" has to exist once start() has returned.
        ASSERT_EQ(::mkfifo(QFile::encodeName(download).constData(), 0600), 0);
        std::optional<PipeReader> reader;
        if (read) reader.emplace(download);
        // The 20-second timer of waitForTheCheck cannot fire while this thread itself is stuck in
        // a blocking open, so that case needs a watch of its own. Its 30 seconds leave the timer
        // time to report an ordinary hang first.
        const testing::HangWatch watch("an update check with a named pipe in place of its download", 30s);
        subject.checkForUpdates();
        waitForTheCheck();
        EXPECT_EQ(driver_.events, std::vector<std::string>{"failure"});
        EXPECT_EQ(installed(), QStringList());
        // The updater goes first, then its workers are waited for, and only then is the pipe
        // removed. The next round can so make a new pipe under the same name with nobody left from
        // this one.
        updater_.reset();
        QThreadPool::globalInstance()->waitForDone();
        QFile::remove(download);
    }
}

TEST_F(UpdaterFlowTest, ADeclinedOfferInstallsNothing) {
    serve("1.2");
    driver_.acceptsOffer = false;
    auto& subject = updater();
    subject.start();
    subject.checkForUpdates();
    waitForTheCheck();
    // Declining is not a failure: no further dialog follows the offer.
    EXPECT_EQ(driver_.events, std::vector<std::string>{"offer 1.2"});
    EXPECT_EQ(installed(), QStringList());
}

TEST_F(UpdaterFlowTest, ABackgroundCheckInstallsWithoutAskingOnlyWithAutomaticDownloads) {
    struct Case {
        bool automaticDownloads;
        std::vector<std::string> events;
        std::string current;
    };
    // With automatic downloads the events stay empty although 1.2 gets installed; without them a
    // background check asks just as a check by the user does.
    for (const Case& testCase : {Case{true, {}, "versions/1.2"}, Case{false, {"offer 1.2", "installed 1.2"}, "versions/1.2"}}) {
        // The first case already leaves "versions/1.2" behind, which would satisfy the second
        // without any work. The folder is made again under the same path, so layout_ stays valid.
        QDir(root_.path()).removeRecursively();
        QDir().mkpath(root_.path());
        driver_.events.clear();
        serve("1.2");
        auto& subject = updater();
        // Set in both cases, because the value is kept in the shared defaults and would carry over
        // to the next updater.
        ASSERT_TRUE(subject.setAutomaticallyDownloadsUpdates(testCase.automaticDownloads));
        subject.start();
        subject.checkInBackground();
        waitForTheCheck();
        EXPECT_EQ(driver_.events, testCase.events) << testCase.automaticDownloads;
        EXPECT_EQ(currentTarget(), testCase.current);
    }
}

// Verifying and unpacking run on workers: the user who waits sees each step until its result; a check
// nobody asked for shows none.
TEST_F(UpdaterFlowTest, LongStepsShowWhileTheUserWaits) {
    struct Case {
        bool userInitiated;
        bool automaticDownloads;
        std::vector<std::string> activities;
    };
    // What a check by the user shows, with or without automatic downloads: each step appears and
    // is hidden again before the next begins.
    const std::vector<std::string> both{"verifying 1.2", "hidden", "installing 1.2", "hidden"};
    // "hidden" is also recorded for steps that were not shown. In a background check that asks,
    // verifying stays silent, but after the accepted offer the user is waiting and installing is
    // shown. With automatic downloads neither step appears, which leaves the two "hidden".
    for (const Case& c : {Case{true, true, both}, Case{true, false, both},
                          Case{false, false, {"hidden", "installing 1.2", "hidden"}}, Case{false, true, {"hidden", "hidden"}}}) {
        QDir(root_.path()).removeRecursively();
        QDir().mkpath(root_.path());
        driver_.activities.clear();
        serve("1.2");
        auto& subject = updater();
        ASSERT_TRUE(subject.setAutomaticallyDownloadsUpdates(c.automaticDownloads));
        subject.start();
        c.userInitiated ? subject.checkForUpdates() : subject.checkInBackground();
        waitForTheCheck();
        EXPECT_EQ(driver_.activities, c.activities) << c.userInitiated << c.automaticDownloads;
        EXPECT_EQ(currentTarget(), "versions/1.2");
    }
}

// The program quits while the signature is checked or the archive unpacked: nothing more is shown,
// and "current" is either as it was or the whole new version.
TEST_F(UpdaterFlowTest, QuittingWhileAStepRunsLeavesAWholeInstallation) {
    // One round for each step to be interrupted, both starting from an empty installation folder.
    for (const char* step : {"verifying 1.2", "installing 1.2"}) {
        QDir(root_.path()).removeRecursively();
        QDir().mkpath(root_.path());
        driver_.events.clear();
        driver_.activities.clear();
        serve("1.2");
        auto& subject = updater();
        subject.start();
        QEventLoop loop;
        // Captures the loop and the step by reference, so it has to be cleared before this round
        // ends.
        driver_.onActivity = [&] {
            // Quit from inside the call: the step's result cannot have been delivered yet.
            if (driver_.activities.back() == step) loop.quit();
        };
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        subject.checkForUpdates();
        loop.exec();
        // Tells a loop ended by the wanted step from one ended by the timer. Without it a check
        // that hung earlier would pass as an interrupted one.
        ASSERT_EQ(driver_.activities.back(), step);
        const std::size_t eventsBefore = driver_.events.size();
        // Destroying the updater stands for quitting. Workers may still be busy, so the pool is
        // waited for, and processEvents() then delivers whatever they had queued; none of it may
        // reach the driver.
        updater_.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(driver_.events.size(), eventsBefore) << step;
        const std::string current = currentTarget();
        // The folder was empty at the start, so "as it was" means no link at all. Either outcome
        // is allowed, as it depends on how far the worker had come.
        EXPECT_TRUE(current.empty() || current == "versions/1.2") << current;
        if (current == "versions/1.2") {
            // Once the link points to 1.2, the files must be there too: the switch may come only
            // after unpacking.
            EXPECT_TRUE(QFileInfo::exists(layout_.versionFolder(*UpdateVersion::parsed("1.2")) + "/version"));
        }
        driver_.onActivity = {};
    }
}

TEST_F(UpdaterFlowTest, NoCheckStartsBeforeTheStart) {
    serve("1.2");
    auto& subject = updater();
    EXPECT_FALSE(subject.canCheckForUpdates());
    // Before start() this call must do nothing rather than be remembered for later: the updater is
    // free to check straight after start().
    subject.checkForUpdates();
    EXPECT_TRUE(server_.requests().empty());
    subject.start();
    EXPECT_TRUE(subject.canCheckForUpdates());
}

TEST_F(UpdaterFlowTest, KeepsItsAutomaticSettingsAndSignalsEachChange) {
    auto& subject = updater();
    EXPECT_FALSE(subject.automaticallyChecksForUpdates());
    EXPECT_FALSE(subject.automaticallyDownloadsUpdates());
    int checks = 0;
    int downloads = 0;
    QObject::connect(&subject, &SoftwareUpdater::automaticallyChecksForUpdatesChanged, [&] { ++checks; });
    QObject::connect(&subject, &SoftwareUpdater::automaticallyDownloadsUpdatesChanged, [&] { ++downloads; });
    EXPECT_TRUE(subject.setAutomaticallyChecksForUpdates(true));
    EXPECT_TRUE(subject.setAutomaticallyDownloadsUpdates(true));
    // The first updater is gone before the second is built, so the settings can only come from the
    // shared defaults.
    updater_.reset();
    auto& again = updater();
    EXPECT_TRUE(again.automaticallyChecksForUpdates());
    EXPECT_TRUE(again.automaticallyDownloadsUpdates());
    // The counters hang on the first updater alone. One signal for each setting means that a
    // change is announced once and does not set off the other signal.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(downloads, 1);
}

}  // namespace
}  // namespace hushtally

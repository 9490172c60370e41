#pragma once

#include "platform/update/SoftwareUpdater.h"
#include "platform/update/UpdateFeed.h"
#include "platform/update/UpdateInstaller.h"
#include "platform/update/UpdaterConfiguration.h"

#include <QList>
#include <QNetworkProxy>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QTimer>

#include <chrono>
#include <expected>
#include <memory>
#include <optional>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

namespace hushtally {

class UpdateUserDriver;
class UserDefaults;

// The updater: reads the feed over HTTPS (redirects too), downloads a newer version's archive into a
// private folder, verifies its Ed25519 signature before offering or unpacking anything, and installs
// it for the next start (see UpdateInstallLayout). It never runs anything it downloaded.
class FeedUpdater final : public SoftwareUpdater {
    Q_OBJECT

public:
    // The settings it keeps, in the application's defaults.
    static constexpr const char* automaticChecksKey = "update.automaticallyChecks";
    static constexpr const char* automaticDownloadsKey = "update.automaticallyDownloads";

    struct Services {
        UpdaterConfiguration configuration;
        UserDefaults& defaults;
        UpdateUserDriver& driver;
        UpdateInstallLayout layout;
        UpdateVersion currentVersion;
        QString downloadFolder;  // created with mode 0700
        // Tests reach their server through a proxy and trust their own authority besides the system's.
        std::optional<QNetworkProxy> proxy = std::nullopt;
        QList<QSslCertificate> extraCACertificates = {};
        std::chrono::milliseconds checkInterval = std::chrono::hours(24);
        std::chrono::milliseconds firstCheckDelay = std::chrono::minutes(1);
    };

    explicit FeedUpdater(Services services, QObject* parent = nullptr);
    ~FeedUpdater() override;

    // Until this is called no check can start and no automatic check is scheduled.
    void start();

    bool canCheckForUpdates() const override { return started_ && !session_; }
    bool automaticallyChecksForUpdates() const override;
    [[nodiscard]] bool setAutomaticallyChecksForUpdates(bool on) override;
    bool automaticallyDownloadsUpdates() const override;
    [[nodiscard]] bool setAutomaticallyDownloadsUpdates(bool on) override;
    void checkForUpdates() override;
    // A check without a user: silent unless an update is found, which it installs without asking
    // when automatic downloads are on.
    void checkInBackground();

private:
    struct Session;
    void begin(bool userInitiated);
    QNetworkReply* get(const QUrl& url);
    void feedArrived();
    void downloadArchive();
    void readDownload();
    void archiveArrived();
    void writeFailed(const QString& reason);
    void archiveVerified(const std::expected<bool, QString>& verdict);
    void install();
    void installed(const std::expected<void, std::string>& result);
    bool userWaits() const;
    void fail(const std::string& reason);
    void finish();
    void scheduleChecks();
    void followStoredSetting(const QString& key);

    Services services_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::unique_ptr<Session> session_;
    QTimer timer_;
    bool started_ = false;
};

}  // namespace hushtally

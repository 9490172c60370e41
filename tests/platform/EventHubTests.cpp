/*
 * Checks two separate helpers: the hub that passes named notifications to observers, and the log
 * formatting that hides private arguments. Hub deliveries are checked right after each post
 * without turning an event loop, so they must happen inside post(). The log tests compare finished
 * messages and category names and write nothing to a log.
 */
#include "platform/EventHub.h"
#include "platform/Logging.h"

#include <gtest/gtest.h>

#include <memory>

namespace hushtally {
namespace {

TEST(EventHub, DeliversPostsByNameAndPosterWhileTheObserverLives) {
    EventHub hub;
    const QObject store;
    const QObject monitor;
    // Held by pointer so that it can be destroyed while the hub and the captured variables still
    // live.
    auto observer = std::make_unique<QObject>();
    std::vector<QString> seen;
    hub.observe(QString::fromLatin1(NotificationName::deviceStateChanged), observer.get(),
                [&](const Notification& notification) { seen.push_back(notification.name); });
    int fromMonitor = 0;
    // The last argument limits this observer to posts from monitor; the observer above names no
    // poster and hears everyone.
    hub.observe(QString::fromLatin1(NotificationName::headphoneBatteryChanged), observer.get(),
                [&](const Notification&) { ++fromMonitor; }, &monitor);

    // Of these four posts one reaches each observer: cloudSyncChanged has no observer, and the
    // battery post from store has the wrong poster.
    hub.post(QString::fromLatin1(NotificationName::deviceStateChanged), &store);
    hub.post(QString::fromLatin1(NotificationName::cloudSyncChanged));
    hub.post(QString::fromLatin1(NotificationName::headphoneBatteryChanged), &store);
    hub.post(QString::fromLatin1(NotificationName::headphoneBatteryChanged), &monitor);
    EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("Hushtally.deviceStateChanged")});
    EXPECT_EQ(fromMonitor, 1);

    observer.reset();
    hub.post(QString::fromLatin1(NotificationName::deviceStateChanged), &store);
    EXPECT_EQ(seen.size(), 1u);
}

TEST(Log, RedactsPrivateArgumentsUnlessRevealed) {
    struct Case {
        const char* format;
        std::vector<FormatArgument> arguments;
        bool reveal;
        QString expected;
    };
    // A text is private unless marked public, while numbers are shown. "%%" becomes "%", a
    // placeholder without an argument becomes empty, and the unknown "%q" stays as written.
    const std::vector<Case> cases{
        {"Skipped upload for %{private}s: server record is unsupported", {"macOutput:abc"}, false,
         QStringLiteral("Skipped upload for <private>: server record is unsupported")},
        {"Skipped upload for %{private}s: server record is unsupported", {"macOutput:abc"}, true,
         QStringLiteral("Skipped upload for macOutput:abc: server record is unsupported")},
        {"Skipped unreadable cloud record %{public}s: %{public}s", {"name:x", "bad JSON"}, false,
         QStringLiteral("Skipped unreadable cloud record name:x: bad JSON")},
        {"Skipped %ld unsupported cloud record(s); continuing with %ld", {3, 12}, false,
         QStringLiteral("Skipped 3 unsupported cloud record(s); continuing with 12")},
        {"Plain %s is private, %d is public", {"text", 7}, false, QStringLiteral("Plain <private> is private, 7 is public")},
        {"100%% done, missing %{public}s, odd %q", {}, false, QStringLiteral("100% done, missing , odd %q")},
    };
    for (const auto& c : cases) {
        QString message;
        // The arguments are passed as a braced list, whose length is fixed when compiling, so each
        // count needs its own call. A case with three arguments would need another branch here.
        switch (c.arguments.size()) {
        case 0: message = Log::message(c.format, {}, c.reveal); break;
        case 1: message = Log::message(c.format, {c.arguments[0]}, c.reveal); break;
        default: message = Log::message(c.format, {c.arguments[0], c.arguments[1]}, c.reveal); break;
        }
        EXPECT_EQ(message, c.expected) << c.format;
    }
}

TEST(Log, CategoriesCarryTheSubsystemAndCategoryNames) {
    EXPECT_STREQ(logCloudSync().categoryName(), "hushtally.Hushtally.cloud-sync");
    EXPECT_STREQ(logWidgetSnapshot().categoryName(), "hushtally.Hushtally.WidgetSnapshot");
    EXPECT_STREQ(logAura().categoryName(), "hushtally.Hushtally.macOS.Aura");
}

}  // namespace
}  // namespace hushtally

// Choosing a photo where a desktop portal runs: the program's platform theme hands the dialog to the
// portal's file chooser (mocked by with_portal.py, which answers it with a picture it wrote).
#include "kit/KitModule.h"
#include "kit/MacAppearanceSettings.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/support/LanguageFixture.h"
#include "shell/PlatformTheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace hushtally {
namespace {

const QByteArray hostQml = R"(
import QtQuick
import Hushtally.Kit
Window {
    id: host
    required property var settings
    width: 640; height: 480; visible: true
    MacPageAppearanceControls { objectName: "controls"; width: host.width; settings: host.settings; page: "today" }
}
)";

// The platform theme asks the portal for its chooser's version without waiting, when the application
// starts. A question of our own on the same connection is answered after it, so once ours is back the
// theme's answer is on its way to this thread; it passes a queued call or two (the bus's thread, the
// pending call's watcher), which one pass of the event loop may leave for the next: a few passes.
void awaitThemesPortalQuestion() {
    QDBusMessage question = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    question << QStringLiteral("org.freedesktop.portal.FileChooser") << QStringLiteral("version");
    const QDBusMessage answer = QDBusConnection::sessionBus().call(question);
    EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool containsQtsOwnFileDialog(QQuickItem* item) {
    if (item->inherits("QQuickFileDialogImpl")) return true;
    for (QQuickItem* child : item->childItems()) {
        if (containsQtsOwnFileDialog(child)) return true;
    }
    return false;
}

TEST(PortalFileDialog, ThePhotoComesFromThePortalsChooser) {
    testing::LanguageFixture language("en", "US", "en");
    QTemporaryDir support;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    MacAppearanceSettings appearance(*defaults, support.path());
    QQmlEngine engine;
    Kit::registerModule(engine);
    QQmlComponent component(&engine);
    component.setData(hostQml, QUrl(QStringLiteral("qrc:/portal-test/Host.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(
        component.createWithInitialProperties({{"settings", QVariant::fromValue<QObject*>(&appearance)}})));
    ASSERT_TRUE(window) << component.errorString().toStdString();
    auto* controls = window->findChild<QQuickItem*>(QStringLiteral("controls"));
    ASSERT_TRUE(controls);
    QObject* rules = controls->property("rules").value<QObject*>();
    ASSERT_TRUE(rules);

    awaitThemesPortalQuestion();
    QSignalSpy changed(&appearance, &MacAppearanceSettings::todayChanged);
    QMetaObject::invokeMethod(rules, "selectBackdrop", Q_ARG(int, 2));
    // The mocked chooser answers with its picture; the import then stores it as the page's photo.
    ASSERT_TRUE(changed.wait(30000)) << "no answer from the portal's chooser reached the page"
                                     << (containsQtsOwnFileDialog(window->contentItem()) ? " (Qt's own dialog opened)" : "");
    EXPECT_EQ(appearance.today().backdrop, MacBackdrop::photo);
    EXPECT_FALSE(containsQtsOwnFileDialog(window->contentItem()))
        << "Qt's own dialog opened although a portal offers a chooser";
}

TEST(PortalFileDialog, TheProgramAsksForThePortalThemeUnlessTheUserChoseOne) {
    struct Case {
        const char* theme;
        std::optional<QByteArray> requested;
    };
    for (const Case& c : {Case{nullptr, "xdgdesktopportal"}, Case{"", "xdgdesktopportal"}, Case{"gtk3", std::nullopt},
                          Case{"xdgdesktopportal", std::nullopt}}) {
        QProcessEnvironment environment;
        if (c.theme) environment.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QString::fromLatin1(c.theme));
        EXPECT_EQ(platformThemeToRequest(environment), c.requested) << (c.theme ? c.theme : "(unset)");
    }
}

}  // namespace
}  // namespace hushtally

int main(int argc, char** argv) {
    // As the program does, before the application object exists.
    if (const auto theme = hushtally::platformThemeToRequest(QProcessEnvironment::systemEnvironment())) {
        qputenv("QT_QPA_PLATFORMTHEME", *theme);
    }
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

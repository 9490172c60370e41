#include "host/WidgetHost.h"

#include "host/DesktopHost.h"
#include "platform/SingleInstance.h"
#include "platform/WindowActivation.h"
#include "widgets/WidgetsModule.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QSessionManager>

namespace hushtally::WidgetHost {

int runDesktop(int argc, char** argv) {
    // The views need no shader: the software scene graph draws them whole, and nine small windows
    // then hold no graphics context each (about a quarter of the memory with nine widgets).
    WidgetPictureRenderer::selectSoftwareRendering();
    QGuiApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    // The host starts at login through its autostart entry while widgets exist; a session manager that
    // restored the last session would start it a second time, which opens the picker.
    QObject::connect(&application, &QGuiApplication::saveStateRequest, &application,
                     [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); });
    const AppPaths paths = AppPaths::fromEnvironment();
    // What this start's launcher got from a Wayland compositor to bring a window forward with.
    const QString activationToken = takeActivationToken();
    // A second start opens the picker of the running host and ends.
    auto instance = SingleInstance::claim(paths.runtime, QStringLiteral("HushtallyMacWidget"), activationToken);
    if (!instance) return 1;
    if ((*instance)->role() == SingleInstance::Role::secondary) return 0;
    DesktopHost host(paths, QDBusConnection::sessionBus(), QDBusConnection::systemBus());
    QObject::connect(instance->get(), &SingleInstance::activationRequested, &host,
                     [&host](const QString& token) { host.openPicker(token); });
    host.start(activationToken);
    return application.exec();
}

}  // namespace hushtally::WidgetHost

#include "host/WidgetHost.h"

#include "host/DesktopHost.h"
#include "platform/SingleInstance.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace hushtally::WidgetHost {

int runDesktop(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    const AppPaths paths = AppPaths::fromEnvironment();
    // A second start opens the picker of the running host and ends.
    auto instance = SingleInstance::claim(paths.runtime, QStringLiteral("HushtallyMacWidget"));
    if (!instance) return 1;
    if ((*instance)->role() == SingleInstance::Role::secondary) return 0;
    DesktopHost host(paths, QDBusConnection::sessionBus(), QDBusConnection::systemBus());
    QObject::connect(instance->get(), &SingleInstance::activationRequested, &host, &DesktopHost::openPicker);
    host.start();
    return application.exec();
}

}  // namespace hushtally::WidgetHost

#include "platform/AppPaths.h"
#include "platform/SingleInstance.h"
#include "shell/DemoMode.h"
#include "shell/MainWindow.h"
#include "shell/ShellApplication.h"
#include "shell/SignalPipe.h"

#include <QApplication>

#include <cstdio>

using namespace hushtally;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hushtally"));
    QApplication::setOrganizationDomain(QStringLiteral("hushtally"));
    // The desktop file's name: the Wayland app id, and the icon the desktop shows.
    QGuiApplication::setDesktopFileName(QStringLiteral("hushtally.Hushtally"));
    // Closing the window leaves the program recording in the tray.
    QApplication::setQuitOnLastWindowClosed(false);

    const bool isDemo = MacDemoMode::isActive();
    const AppPaths paths = AppPaths::fromEnvironment();

    // Two recorders must never write one history: a second start shows the first one's window. A demo
    // run records nothing and may run beside it.
    std::unique_ptr<SingleInstance> instance;
    if (!isDemo) {
        auto claimed = SingleInstance::claim(paths.runtime, QStringLiteral("hushtally.Hushtally"));
        if (!claimed) {
            std::fprintf(stderr, "Hushtally cannot start: %s\n", claimed.error().message.c_str());
            return 1;
        }
        instance = std::move(*claimed);
        if (instance->role() == SingleInstance::Role::secondary) return 0;
    }

    auto shell = ShellApplication::create({paths, isDemo});
    if (!shell) {
        std::fprintf(stderr, "%s\n", qPrintable(shell.error().message));
        return 1;
    }
    if (instance) {
        QObject::connect(instance.get(), &SingleInstance::activationRequested, shell->get(),
                         [&shell] { (*shell)->window().open(true); });
    }
    SignalPipe signals_;
    QObject::connect(&signals_, &SignalPipe::received, &application, [] { QCoreApplication::quit(); });

    (*shell)->launch();
    const int status = QApplication::exec();
    shell->reset();
    return status;
}

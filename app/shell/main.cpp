#include "link/OpenFileLimit.h"
#include "platform/AppPaths.h"
#include "platform/update/UpdateFeed.h"
#include "platform/SingleInstance.h"
#include "platform/WindowActivation.h"
#include "shell/CommandLine.h"
#include "shell/DemoMode.h"
#include "shell/MainWindow.h"
#include "shell/PlatformTheme.h"
#include "shell/SceneGraphDefaults.h"
#include "shell/ShellApplication.h"
#include "shell/SignalPipe.h"
#include "shell/StoredHistoryReads.h"

#include <QApplication>
#include <QSessionManager>
#include <QProcessEnvironment>

#include <cstdio>

using namespace hushtally;

int main(int argc, char* argv[]) {
    // First of all: from here on a quit signal waits for the event loop instead of ending the process
    // half-way through making its files.
    SignalPipe signals_;
    // Before any thread: the phone link's listener sizes its places from the limit.
    LocalHistoryLink::raiseOpenFileLimit();

    QStringList arguments;
    for (int index = 0; index < argc; ++index) arguments.append(QString::fromLocal8Bit(argv[index]));
    const CommandLineRequest request = readCommandLine(arguments, QString::fromStdString(programVersion().text()));
    switch (request.action) {
    case CommandLineRequest::Action::showHelp:
    case CommandLineRequest::Action::showVersion:
        std::fputs(request.text.toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLineRequest::Action::refuse:
        std::fputs(request.text.toLocal8Bit().constData(), stderr);
        return 2;
    case CommandLineRequest::Action::run:
        break;
    }
    if (const auto missing = missingGraphicalSession(QProcessEnvironment::systemEnvironment())) {
        std::fprintf(stderr, "Hushtally: %s\n", qPrintable(*missing));
        return 1;
    }

    if (const auto theme = platformThemeToRequest(QProcessEnvironment::systemEnvironment())) {
        qputenv("QT_QPA_PLATFORMTHEME", *theme);
    }
    applySceneGraphDefaults();
    QApplication application(argc, argv);
    signals_.listen();
    QObject::connect(&signals_, &SignalPipe::received, &application, [] { QCoreApplication::quit(); });
    QApplication::setApplicationName(QStringLiteral("Hushtally"));
    QApplication::setOrganizationDomain(QStringLiteral("hushtally"));
    // The desktop file's name: the Wayland app id, and the icon the desktop shows.
    QGuiApplication::setDesktopFileName(QStringLiteral("hushtally.Hushtally"));
    // Closing the window leaves the program recording in the tray; where there is no tray, the
    // application quits itself when the window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // Starting at login is the login item's to say (its autostart entry): a session manager that
    // restores the last session would otherwise start the program again however that is set.
    QObject::connect(&application, &QGuiApplication::saveStateRequest, &application,
                     [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); });

    const bool isDemo = MacDemoMode::isActive();
    const AppPaths paths = AppPaths::fromEnvironment();
    // What this start's launcher got from a Wayland compositor to bring a window forward with: the
    // running instance's window, or this one's.
    const QString activationToken = takeActivationToken();

    // Two recorders must never write one history: a second start shows the first one's window. A demo
    // run records nothing and may run beside it.
    std::unique_ptr<SingleInstance> instance;
    if (!isDemo) {
        auto claimed = SingleInstance::claim(paths.runtime, QStringLiteral("hushtally.Hushtally"), activationToken);
        if (!claimed) {
            std::fprintf(stderr, "Hushtally cannot start: %s\n", claimed.error().message.c_str());
            return 1;
        }
        instance = std::move(*claimed);
        if (instance->role() == SingleInstance::Role::secondary) return 0;
    }

    // The stored histories are read and decoded while the window is built: the first preview that
    // holds them is what the pages wait for.
    std::optional<StoredHistoryReads> storedReads;
    if (!isDemo) storedReads = StoredHistoryReads::begin(paths);
    auto shell = ShellApplication::create({paths, isDemo, std::move(storedReads)});
    if (!shell) {
        std::fprintf(stderr, "%s\n", qPrintable(shell.error().message));
        return 1;
    }
    if (instance) {
        QObject::connect(instance.get(), &SingleInstance::activationRequested, shell->get(),
                         [&shell](const QString& token) { (*shell)->window().open(true, token); });
    }
    (*shell)->launch(activationToken);
    const int status = QApplication::exec();
    shell->reset();
    return status;
}

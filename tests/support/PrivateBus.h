#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QString>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace hushtally::testing {

// A private D-Bus daemon for one test, on a socket in its own temporary folder, with python3-dbusmock
// templates served on it. Tests hand its connection to the code under test in place of the system or
// session bus; both the daemon and the mocks end with the object, failures included.
class PrivateBus {
public:
    PrivateBus() {
        char folderTemplate[] = "/tmp/ht-bus-XXXXXX";
        if (mkdtemp(folderTemplate) == nullptr) throw std::runtime_error("no temporary folder");
        folder_ = folderTemplate;
        address_ = "unix:path=" + folder_ + "/bus";
        const std::string addressOption = "--address=" + address_;
        // The socket's file is there a moment before the daemon listens on it (a connection then is
        // refused): the address it prints once it listens is what is waited for.
        const std::string printed = folder_ + "/daemon.log";
        spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address", addressOption}, printed);
        waitFor([&] { return printsAnAddress(printed); }, "dbus-daemon did not start");
        name_ = QStringLiteral("ht-bus-%1").arg(QString::fromStdString(folder_));
        connection_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(address_), name_));
        if (!connection_->isConnected()) throw std::runtime_error("cannot connect to the private bus");
    }

    ~PrivateBus() {
        connection_.reset();
        QDBusConnection::disconnectFromBus(name_);
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
            kill(*it, SIGTERM);
            int status = 0;
            waitpid(*it, &status, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return address_; }
    QDBusConnection connection() const { return *connection_; }

    // Serves a python3-dbusmock template (e.g. "logind", "upower") under its well-known name, with
    // Debian's own interpreter, which has the dbus module.
    void serveTemplate(const std::string& templateName, const QString& wellKnownName) {
        const std::string log = folder_ + "/" + templateName + ".log";
        spawn({"/usr/bin/python3", "-m", "dbusmock", "--template", templateName}, log);
        waitFor([&] { return connection_->interface()->isServiceRegistered(wellKnownName).value(); },
                "the dbusmock template did not appear on the bus (is python3-dbusmock installed?)");
    }

private:
    void spawn(const std::vector<std::string>& arguments, const std::string& log = "/dev/null") {
        const pid_t child = fork();
        if (child == 0) {
            // Both bus kinds point at this bus: templates of system services look for the system bus.
            setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
            setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
            freopen(log.c_str(), "w", stdout);
            freopen(log.c_str(), "a", stderr);
            std::vector<char*> argv;
            for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        children_.push_back(child);
    }

    // The daemon's warnings go to the same file: the address is the whole line that begins "unix:".
    static bool printsAnAddress(const std::string& path) {
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line)) {
            if (!file.eof() && line.starts_with("unix:")) return true;
        }
        return false;
    }

    template <class Condition>
    void waitFor(Condition condition, const char* failure) {
        for (int i = 0; i < 200; ++i) {
            if (condition()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        throw std::runtime_error(failure);
    }

    std::string folder_;
    std::string address_;
    QString name_;
    std::unique_ptr<QDBusConnection> connection_;
    std::vector<pid_t> children_;
};

}  // namespace hushtally::testing

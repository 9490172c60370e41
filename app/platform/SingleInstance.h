#pragma once

#include "platform/Files.h"

#include <QObject>
#include <QString>

#include <expected>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace hushtally {

// Makes sure only one application runs per user: two recorders would write the same history file.
// The first start holds an exclusive lock in the runtime folder and listens on a local socket beside
// it; a later start finds the lock taken, tells the running instance through the socket (so that it
// can bring its window forward) and should then exit. The lock dies with its process, so a crashed
// instance blocks nobody: the next start takes the lock and replaces the stale socket.
// On Wayland a window comes forward only with a token the compositor gave for it: the later start
// passes on the one its launcher got for it (see WindowActivation.h).
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        primary,    // this process is the one instance; keep the object alive while running
        secondary,  // another instance runs and has been told; exit
    };

    // `folder` must be private to the user (the XDG runtime folder); it is created with mode 0700 when
    // missing and refused when another user owns it or others may write to it. `activationToken`: this
    // start's, handed to the running instance when there is one (empty: none).
    [[nodiscard]] static std::expected<std::unique_ptr<SingleInstance>, FileError> claim(
        const QString& folder, const QString& name, const QString& activationToken = {});

    ~SingleInstance() override;

    Role role() const { return role_; }

signals:
    // In the primary instance: a later start asked to be shown instead, with the token its launcher got
    // (empty when it had none, or when it was an older start that passes none).
    void activationRequested(const QString& activationToken);

private:
    SingleInstance(Role role, std::optional<FileLock> lock);
    [[nodiscard]] std::expected<void, FileError> listen(const QString& socketPath);
    void readRequest(QLocalSocket& socket);
    static void notifyRunningInstance(const QString& socketPath, const QString& activationToken);

    Role role_;
    std::optional<FileLock> lock_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace hushtally

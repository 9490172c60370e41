#pragma once

#include "platform/Files.h"

#include <QObject>
#include <QString>

#include <expected>
#include <memory>

class QLocalServer;

namespace hushtally {

// Makes sure only one application runs per user: two recorders would write the same history file.
// The first start holds an exclusive lock in the runtime folder and listens on a local socket beside
// it; a later start finds the lock taken, tells the running instance through the socket (so that it
// can bring its window forward) and should then exit. The lock dies with its process, so a crashed
// instance blocks nobody: the next start takes the lock and replaces the stale socket.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        primary,    // this process is the one instance; keep the object alive while running
        secondary,  // another instance runs and has been told; exit
    };

    // `folder` must be private to the user (the XDG runtime folder); it is created with mode 0700 when
    // missing and refused when another user owns it or others may write to it.
    [[nodiscard]] static std::expected<std::unique_ptr<SingleInstance>, FileError> claim(const QString& folder, const QString& name);

    ~SingleInstance() override;

    Role role() const { return role_; }

signals:
    // In the primary instance: a later start asked to be shown instead.
    void activationRequested();

private:
    SingleInstance(Role role, std::optional<FileLock> lock);
    [[nodiscard]] std::expected<void, FileError> listen(const QString& socketPath);
    static void notifyRunningInstance(const QString& socketPath);

    Role role_;
    std::optional<FileLock> lock_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace hushtally

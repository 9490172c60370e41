#include "platform/SingleInstance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace hushtally {

namespace {

constexpr QByteArrayView activationMessage("activate\n");
constexpr int connectAttempts = 20;
constexpr int connectTimeoutMilliseconds = 250;

std::expected<void, FileError> checkPrivateFolder(const QString& folder) {
    if (auto made = Files::ensureFolder(folder); !made) return made;
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || status.st_uid != ::getuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return std::unexpected(FileError{FileError::Kind::cannotLock,
                                         "the runtime folder " + folder.toStdString() + " is not private to this user"});
    }
    return {};
}

}  // namespace

std::expected<std::unique_ptr<SingleInstance>, FileError> SingleInstance::claim(const QString& folder,
                                                                               const QString& name) {
    if (auto checked = checkPrivateFolder(folder); !checked) return std::unexpected(checked.error());
    const QString base = folder + QLatin1Char('/') + name;
    const QString socketPath = base + QStringLiteral(".socket");
    auto lock = FileLock::tryAcquire(base, FileLock::Mode::exclusive);
    if (!lock) return std::unexpected(lock.error());
    if (!*lock) {
        notifyRunningInstance(socketPath);
        return std::unique_ptr<SingleInstance>(new SingleInstance(Role::secondary, std::nullopt));
    }
    std::unique_ptr<SingleInstance> instance(new SingleInstance(Role::primary, std::move(*lock)));
    if (auto listening = instance->listen(socketPath); !listening) return std::unexpected(listening.error());
    return instance;
}

SingleInstance::SingleInstance(Role role, std::optional<FileLock> lock) : role_(role), lock_(std::move(lock)) {}

SingleInstance::~SingleInstance() = default;

std::expected<void, FileError> SingleInstance::listen(const QString& socketPath) {
    // Holding the lock proves that no instance serves the socket: whatever is there is stale.
    QLocalServer::removeServer(socketPath);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath)) {
        return std::unexpected(FileError{FileError::Kind::cannotLock,
                                         "cannot listen on " + socketPath.toStdString() + ": " +
                                             server_->errorString().toStdString()});
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->bytesAvailable() < activationMessage.size()) return;
                if (socket->read(activationMessage.size()) == activationMessage) emit activationRequested();
                socket->disconnectFromServer();
            });
        }
    });
    return {};
}

void SingleInstance::notifyRunningInstance(const QString& socketPath) {
    // The running instance may still be starting up and not listen yet: try for a few seconds.
    for (int attempt = 0; attempt < connectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(connectTimeoutMilliseconds)) {
            socket.write(activationMessage.data(), activationMessage.size());
            socket.waitForBytesWritten(connectTimeoutMilliseconds);
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(connectTimeoutMilliseconds / 2);
    }
}

}  // namespace hushtally

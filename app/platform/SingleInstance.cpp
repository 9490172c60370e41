#include "platform/SingleInstance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace hushtally {

namespace {

// A later start's request: the activation line, then the line with its token when it has one. Starts
// before tokens were passed wrote the activation line alone, and running instances of that time read
// just that line, so it stays first.
constexpr QByteArrayView activationLine("activate\n");
constexpr QByteArrayView tokenPrefix("activation-token ");
constexpr qint64 longestRequest = 4096;
constexpr qsizetype longestToken = 1024;
constexpr int connectAttempts = 20;
constexpr int connectTimeoutMilliseconds = 250;

// Compositors make their tokens of printable characters; anything else (a line break would end the
// request's line) is not passed on.
bool isUsableToken(QByteArrayView token) {
    return !token.isEmpty() && token.size() <= longestToken &&
           std::ranges::all_of(token, [](char c) { return c > ' ' && c < '\x7f'; });
}

// The token a whole request carries (empty: none, or one not usable), or nothing when it does not
// ask for activation.
std::optional<QString> activationIn(QByteArrayView request) {
    if (!request.startsWith(activationLine)) return std::nullopt;
    const QByteArrayView rest = request.sliced(activationLine.size());
    if (!rest.startsWith(tokenPrefix) || !rest.endsWith('\n')) return QString();
    const QByteArrayView token = rest.sliced(tokenPrefix.size()).chopped(1);
    return isUsableToken(token) ? QString::fromLatin1(token) : QString();
}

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
                                                                               const QString& name,
                                                                               const QString& activationToken) {
    if (auto checked = checkPrivateFolder(folder); !checked) return std::unexpected(checked.error());
    const QString base = folder + QLatin1Char('/') + name;
    const QString socketPath = base + QStringLiteral(".socket");
    auto lock = FileLock::tryAcquire(base, FileLock::Mode::exclusive);
    if (!lock) return std::unexpected(lock.error());
    if (!*lock) {
        notifyRunningInstance(socketPath, activationToken);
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
        while (QLocalSocket* socket = server_->nextPendingConnection()) readRequest(*socket);
    });
    return {};
}

void SingleInstance::readRequest(QLocalSocket& socket) {
    // A later start writes its whole request and closes the connection: the request is read then.
    connect(&socket, &QLocalSocket::disconnected, this, [this, &socket] {
        const auto token = activationIn(socket.readAll());
        socket.deleteLater();
        if (token) emit activationRequested(*token);
    });
    connect(&socket, &QLocalSocket::readyRead, this, [this, &socket] {
        if (socket.bytesAvailable() <= longestRequest) return;
        socket.disconnect(this);
        socket.abort();
        socket.deleteLater();
    });
}

void SingleInstance::notifyRunningInstance(const QString& socketPath, const QString& activationToken) {
    QByteArray request = activationLine.toByteArray();
    if (const QByteArray token = activationToken.toUtf8(); isUsableToken(token)) {
        request += tokenPrefix.toByteArray() + token + '\n';
    }
    // The running instance may still be starting up and not listen yet: try for a few seconds.
    for (int attempt = 0; attempt < connectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(connectTimeoutMilliseconds)) {
            socket.write(request);
            socket.waitForBytesWritten(connectTimeoutMilliseconds);
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(connectTimeoutMilliseconds / 2);
    }
}

}  // namespace hushtally

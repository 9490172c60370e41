/*
 * Installs an update archive beside the older versions and switches a symbolic link to it.
 * installUpdate first checks that the archive names the requested version, then unpacks into a
 * staging folder, renames that to the version folder, and last renames a prepared link over
 * "current". Because the link moves last, an error on the way returns with the old link still in
 * place. stableLaunchPath picks the path launchers should store, depending on whether the running
 * program lies inside the versions folder.
 */
#include "platform/update/UpdateInstaller.h"

#include "platform/FolderSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>

namespace hushtally {

namespace {

std::unexpected<UpdateArchiveError> writeFailure(std::string message) {
    return std::unexpected(UpdateArchiveError{UpdateArchiveError::Kind::writeFailed, std::move(message)});
}

}  // namespace

QString UpdateInstallLayout::versionFolder(const UpdateVersion& version) const {
    return versionsFolder() + QLatin1Char('/') + QString::fromStdString(version.text());
}

QString stableLaunchPath(const UpdateInstallLayout& layout, const QString& runningExecutable) {
    // Both paths are made canonical because a program started through the "current" link must
    // compare by its real path under versions. A path that does not exist gives an empty string,
    // handled below.
    const QString versions = QFileInfo(layout.versionsFolder()).canonicalFilePath();
    const QString running = QFileInfo(runningExecutable).canonicalFilePath();
    // The added slash keeps a sibling such as "versions-old/1.2" from matching the prefix
    // "versions".
    if (versions.isEmpty() || running.isEmpty() || !running.startsWith(versions + QLatin1Char('/'))) return runningExecutable;
    return QFileInfo::exists(layout.currentExecutable()) ? layout.currentExecutable() : runningExecutable;
}

std::expected<void, UpdateArchiveError> installUpdate(std::span<const std::byte> archive, const UpdateVersion& version,
                                                      const UpdateInstallLayout& layout) {
    auto entries = readUpdateArchive(archive);
    if (!entries) return std::unexpected(entries.error());
    auto named = archiveVersion(archive, *entries);
    if (!named) return std::unexpected(named.error());
    const auto inside = UpdateVersion::parsed(*named);
    if (!inside || *inside != version) {
        return std::unexpected(UpdateArchiveError{UpdateArchiveError::Kind::versionMismatch,
                                                  "archive holds version \"" + *named + "\""});
    }

    if (!QDir().mkpath(layout.versionsFolder())) return writeFailure("cannot create the versions folder");
    const QString target = layout.versionFolder(version);
    // Relative text is resolved from the folder that holds the link, so the link survives a move
    // of the whole root.
    const QString linkText = QStringLiteral("versions/") + QString::fromStdString(version.text());
    // A version that is already current ends here: going on would delete the folder "current"
    // points to.
    if (QFileInfo(layout.currentLink()).symLinkTarget() == QFileInfo(target).absoluteFilePath()) return {};

    // Unpacked beside its final place, then renamed: a version folder is whole or absent.
    QTemporaryDir staging(layout.versionsFolder() + QStringLiteral("/.incoming-XXXXXX"));
    if (!staging.isValid()) return writeFailure("cannot create a staging folder");
    if (auto extracted = extractUpdateArchive(archive, *entries, staging.path()); !extracted) {
        return std::unexpected(extracted.error());
    }
    // A folder left by an install that never switched to it is replaced; "current" does not point there.
    if (QFileInfo::exists(target) && !QDir(target).removeRecursively()) return writeFailure("cannot replace " + version.text());
    if (std::rename(QFile::encodeName(staging.path()).constData(), QFile::encodeName(target).constData()) != 0) {
        return writeFailure("cannot move the unpacked version into place");
    }
    staging.setAutoRemove(false);
    Files::syncFolder(layout.versionsFolder());

    const QString pending = layout.root + QStringLiteral("/.current-") + QString::fromStdString(version.text());
    // A link left by an interrupted run would make symlink fail, since it does not replace an
    // existing name.
    QFile::remove(pending);
    if (::symlink(QFile::encodeName(linkText).constData(), QFile::encodeName(pending).constData()) != 0) {
        return writeFailure("cannot create the new link");
    }
    // Rename replaces the old link in one step, so a launcher finds either the old version or the
    // new one.
    if (std::rename(QFile::encodeName(pending).constData(), QFile::encodeName(layout.currentLink()).constData()) != 0) {
        QFile::remove(pending);
        return writeFailure("cannot switch to the new version");
    }
    Files::syncFolder(layout.root);
    return {};
}

}  // namespace hushtally

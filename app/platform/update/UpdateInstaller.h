#pragma once

#include "platform/update/UpdateArchive.h"
#include "platform/update/UpdateFeed.h"

#include <QString>

#include <expected>
#include <span>

namespace hushtally {

// Where an updatable installation lives:
//   <root>/versions/<version>/   one unpacked archive per installed version, never changed afterwards
//   <root>/current               a symbolic link to "versions/<version>"
// The desktop and autostart entries start <root>/current/bin/Hushtally, so switching versions is one
// atomic rename of "current"; the running program keeps its own folder and nothing downloaded runs
// before the next start.
struct UpdateInstallLayout {
    QString root;

    QString versionsFolder() const { return root + QStringLiteral("/versions"); }
    QString versionFolder(const UpdateVersion& version) const;
    QString currentLink() const { return root + QStringLiteral("/current"); }
    QString currentExecutable() const { return currentLink() + QStringLiteral("/bin/Hushtally"); }
};

// The program path that login and desktop entries should start: "current/bin/Hushtally" when the
// running program is one of the layout's versions (so an update takes effect at the next login),
// else the running program's own path.
QString stableLaunchPath(const UpdateInstallLayout& layout, const QString& runningExecutable);

// Unpacks a verified archive of `version` and switches "current" to it. The archive's own "version"
// file must name the same version; a failed check unpacks nothing and a failed write leaves "current"
// as it was.
[[nodiscard]] std::expected<void, UpdateArchiveError> installUpdate(std::span<const std::byte> archive,
                                                                    const UpdateVersion& version,
                                                                    const UpdateInstallLayout& layout);

}  // namespace hushtally

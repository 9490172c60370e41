/*
 * Works out where the application keeps its files, either from the XDG environment or below one
 * given root. Both factories only build path strings; folders come into being later, for the
 * caches through prepareCaches. The two defaults files are derived from the paths already held, so
 * they follow whichever factory made the object.
 */
#include "platform/AppPaths.h"

#include "platform/Logging.h"

#include <QDir>
#include <QFileInfo>

namespace hushtally {

namespace {

// With XDG_DATA_HOME unset or relative and a home of /home/a, ".local/share" gives
// /home/a/.local/share. The result has no trailing slash from cleanPath, so callers append "/"
// themselves.
QString xdgFolder(const char* variable, const QString& fallbackBelowHome) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
}

// Without a runtime folder from the session, a folder in the shared temporary folder would do only
// until another local user creates that name first and so keeps the program from starting; a folder
// under the user's own home cannot be taken that way. SingleInstance creates it with mode 0700.
QString runtimeFolder() {
    const QString value = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    // An XDG_STATE_HOME of /s gives /s/Hushtally/runtime. A runtime folder from the session is
    // used as it is, with no Hushtally part added.
    const QString fallback = xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state")) + QStringLiteral("/Hushtally/runtime");
    qCWarning(logPlatform).noquote() << Log::message("XDG_RUNTIME_DIR is not set; using %{private}s instead",
                                                     {fallback});
    return fallback;
}

QString defaultsFile(const QString& container, const char* domain) {
    return container + QStringLiteral("/Preferences/") + QString::fromLatin1(domain) + QStringLiteral(".sqlite");
}

}  // namespace

AppPaths AppPaths::fromEnvironment() {
    const QString data = xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
    const QString cache = xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
    const QString config = xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
    return AppPaths{
        .applicationSupport = data + QStringLiteral("/Hushtally"),
        .sharedContainer = data + QLatin1Char('/') + QString::fromLatin1(appGroupIdentifier),
        .caches = cache + QStringLiteral("/Hushtally"),
        .runtime = runtimeFolder(),
        .configuration = config + QStringLiteral("/Hushtally"),
    };
}

AppPaths AppPaths::under(const QString& root) {
    // Making the root absolute here keeps the paths valid if the working directory changes later.
    const QString base = QDir(root).absolutePath();
    return AppPaths{
        .applicationSupport = base + QStringLiteral("/data/Hushtally"),
        .sharedContainer = base + QStringLiteral("/data/") + QString::fromLatin1(appGroupIdentifier),
        .caches = base + QStringLiteral("/cache/Hushtally"),
        .runtime = base + QStringLiteral("/runtime"),
        .configuration = base + QStringLiteral("/config/Hushtally"),
    };
}

QString AppPaths::standardDefaultsFile() const { return defaultsFile(applicationSupport, standardDefaultsDomain); }

QString AppPaths::appGroupDefaultsFile() const { return defaultsFile(sharedContainer, appGroupIdentifier); }

std::expected<void, FileError> AppPaths::prepareCaches() const {
    if (auto made = Files::ensureFolder(caches); !made) return made;
    const QString tag = caches + QStringLiteral("/CACHEDIR.TAG");
    // An existing tag is left untouched, whatever it contains, so repeated calls write nothing.
    if (QFileInfo::exists(tag)) return {};
    // The signature has to be the very start of the file for backup tools to recognise it.
    // Ordinary protection gives group and others read permission on the tag.
    return Files::writeAtomically(tag,
                                  QByteArrayLiteral("Signature: 8a477f597d28d172789f06886806bc55\n"
                                                    "# This folder holds caches of Hushtally; backups may skip it.\n"),
                                  FileProtection::ordinary);
}

}  // namespace hushtally

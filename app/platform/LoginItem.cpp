/*
 * Keeps a desktop entry in the autostart folder and judges from its content whether the program
 * starts at login. Registering writes the whole entry and unregistering removes the file. The
 * status is read from disk on each call, so edits made by the user or the desktop count. The Exec
 * value is quoted the same way for writing and for comparing, which lets the status match raw text
 * without parsing it back.
 */
#include "platform/LoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace hushtally {

namespace {

QString configHome() {
    const QString configured = QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_CONFIG_HOME"));
    // An unset, empty or relative value is passed over: "conf" gives the ".config" folder in the
    // home directory.
    if (QDir::isAbsolutePath(configured)) return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

// The value of `key` in the [Desktop Entry] group, without unescaping (only compared to our own).
std::optional<QString> entryValue(const QByteArray& text, const QString& key) {
    bool inMainGroup = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup) continue;
        const auto equals = line.indexOf(QLatin1Char('='));
        // Split at the first "=" only, so a value may hold more of them; the first matching line
        // wins.
        if (equals < 0 || line.left(equals).trimmed() != key) continue;
        return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

}  // namespace

QString desktopExecArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString escaped;
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument) {
        if (reserved.contains(c)) needsQuotes = true;
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
            escaped += QLatin1Char('\\');
        }
        escaped += c;
        // Doubling "%" does not call for quotes: /opt/50% becomes /opt/50%%, while /opt/a b
        // becomes "/opt/a b" because of its space.
        if (c == QLatin1Char('%')) escaped += QLatin1Char('%');
    }
    return needsQuotes ? QLatin1Char('"') + escaped + QLatin1Char('"') : escaped;
}

LoginItem::LoginItem(QString autostartFolder, QString executable, QString entryName)
    : folder_(std::move(autostartFolder)), executable_(std::move(executable)), entryName_(std::move(entryName)) {}

LoginItem LoginItem::forCurrentProcess(QString entryName) {
    // The program's path comes from the application object, which must exist by now.
    return LoginItem(configHome() + QStringLiteral("/autostart"), QCoreApplication::applicationFilePath(), std::move(entryName));
}

QString LoginItem::entryPath() const { return folder_ + QLatin1Char('/') + entryName_; }

QByteArray LoginItem::entryText() const {
    QString text = QStringLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Hushtally\n"
        "Icon=hushtally.Hushtally\n");
    text += QStringLiteral("Exec=") + desktopExecArgument(executable_) + QLatin1Char('\n');
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

LoginItem::Status LoginItem::status() const {
    // Never waits on a named pipe at the entry's path: the host asks this on its window's thread.
    const auto read = Files::readWholeFile(entryPath(), largestEntry);
    if (!read) return Status::notRegistered;
    const QByteArray text = QByteArray::fromStdString(*read);
    const auto hidden = entryValue(text, QStringLiteral("Hidden"));
    if (hidden && hidden->compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return Status::notRegistered;
    // A missing Exec differs from the expected text too. An entry for another path, as after the
    // program was moved, counts as not registered, and registering again rewrites it.
    if (entryValue(text, QStringLiteral("Exec")) != desktopExecArgument(executable_)) return Status::notRegistered;
    const QFileInfo program(executable_);
    if (!program.exists() || !program.isExecutable()) return Status::notFound;
    return Status::enabled;
}

std::expected<void, FileError> LoginItem::registerItem() const {
    // The new text holds no Hidden line, so registering also undoes a switch-off.
    return Files::writeAtomically(entryPath(), entryText(), FileProtection::ordinary);
}

std::expected<void, FileError> LoginItem::unregisterItem() const {
    // An entry that is already gone counts as success, so a repeated call does no harm.
    if (!QFile::exists(entryPath()) || QFile::remove(entryPath())) return {};
    return std::unexpected(FileError{FileError::Kind::writeFailed, "cannot remove " + entryPath().toStdString()});
}

}  // namespace hushtally

#pragma once

#include "platform/Files.h"

#include <QString>

#include <cstddef>
#include <expected>

namespace hushtally {

// Starting the application when the user logs in, through an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/hushtally.Hushtally.desktop). The desktop session reads the entry at
// the next login; nothing needs an approval here.
class LoginItem {
public:
    enum class Status {
        enabled,           // our entry exists and starts the program
        requiresApproval,  // never reported here: autostart entries need no approval
        notRegistered,     // no entry, or one the user switched off (Hidden=true)
        notFound,          // the program to start cannot be found
    };

    static constexpr const char* entryFileName = "hushtally.Hushtally.desktop";
    // The longest entry read: ours is a few lines, and a longer one is read as no entry.
    static constexpr std::size_t largestEntry = 64 * 1024;

    // `autostartFolder` is $XDG_CONFIG_HOME/autostart; `executable` the absolute path of the program.
    LoginItem(QString autostartFolder, QString executable, QString entryName = QString::fromLatin1(entryFileName));
    // For the running program, after the XDG base directories; the widget host names its own entry.
    static LoginItem forCurrentProcess(QString entryName = QString::fromLatin1(entryFileName));

    Status status() const;
    // Writes the entry atomically; a failed write leaves the old entry (or none).
    [[nodiscard]] std::expected<void, FileError> registerItem() const;
    [[nodiscard]] std::expected<void, FileError> unregisterItem() const;

    QString entryPath() const;
    // The entry's text. Exec is quoted so that a program path with spaces, quotes or "$" starts as one argument.
    QByteArray entryText() const;

private:
    QString folder_;
    QString executable_;
    QString entryName_;
};

// One argument of an Exec line: quoted when it holds a reserved character, with '"', '`', '$' and '\'
// escaped inside the quotes, and '%' doubled (it starts a field code).
QString desktopExecArgument(const QString& argument);

}  // namespace hushtally

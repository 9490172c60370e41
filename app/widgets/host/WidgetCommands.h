#pragma once

#include "widgets/WidgetL10n.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace hushtally::WidgetCommands {

// The commands without a desktop: "render", "timeline" and "gallery". Returns the exit status.
// `arguments` start with the command's name.
int run(const QStringList& arguments);

// True when the arguments name one of the commands; without one the program is the desktop host.
bool isCommand(const QStringList& arguments);

// The scale a command draws at (its "--scale", 1 without), read before the application exists.
double requestedScale(int argc, char** argv);

// The shared suite's file in a container, and the language a render reads from it (once).
QString suiteFile(const QString& container);
WidgetLanguage languageFor(const std::optional<QString>& container);

}  // namespace hushtally::WidgetCommands

#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

#include <optional>

namespace hushtally {

// The platform theme to ask Qt for before the application object exists: the desktop portal's, so
// that choosing a photo opens the desktop's own file chooser wherever a portal offers one. Where none
// runs, that theme hands everything, file dialogs included, to the theme Qt would have picked anyway.
// A theme the user names in QT_QPA_PLATFORMTHEME is kept: none then.
[[nodiscard]] std::optional<QByteArray> platformThemeToRequest(const QProcessEnvironment& environment);

}  // namespace hushtally

/*
 * Picks the theme name from the environment; an empty QT_QPA_PLATFORMTHEME counts as unset.
 */
#include "shell/PlatformTheme.h"

namespace hushtally {

std::optional<QByteArray> platformThemeToRequest(const QProcessEnvironment& environment) {
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORMTHEME")).isEmpty()) return std::nullopt;
    return QByteArrayLiteral("xdgdesktopportal");
}

}  // namespace hushtally

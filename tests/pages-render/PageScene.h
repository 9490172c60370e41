#pragma once

#include "pages/PagesModule.h"

#include <QByteArray>
#include <QQmlEngine>
#include <QString>

namespace hushtally::testing {

// A window of the given size filled by one page, whose view model property is bound to the scene's
// context object of the same name plus "View" ("today" reads `todayView`).
inline QByteArray pageScene(const char* page, const char* property, int width, int height) {
    return QStringLiteral(R"(
import QtQuick
import Hushtally.Kit
import Hushtally.Pages
Window {
    width: %1; height: %2; color: backgroundColor
    %3 { anchors.fill: parent; %4: %4View }
}
)").arg(width).arg(height).arg(QString::fromLatin1(page), QString::fromLatin1(property)).toUtf8();
}

inline void registerPages(QQmlEngine& engine) { Pages::registerModule(engine); }

}  // namespace hushtally::testing

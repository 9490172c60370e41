#pragma once

#include <QString>
#include <QStringList>

#include <string_view>

namespace hushtally::SymbolNames {

// The other platform's symbol names mapped to freedesktop icon-theme names, in one table for the
// window, the kit and the widget host. An unknown symbol gives "image-missing".
QString iconName(std::string_view symbol);
// Every name `iconName` can give.
QStringList allIconNames();

// The resource folder holding our own SVG for every icon name of the table ("<name>.svg"), for Qt's
// icon fallback search path: a theme's icon wins where the theme has one.
QString fallbackIconFolder();

}  // namespace hushtally::SymbolNames

#pragma once

#include <QString>

#include <string_view>

namespace hushtally::SymbolNames {

// The other platform's symbol names mapped to freedesktop icon-theme names, in one table for the
// window, the kit and the widget host. An unknown symbol gives "image-missing".
QString iconName(std::string_view symbol);

}  // namespace hushtally::SymbolNames

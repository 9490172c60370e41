#pragma once

class QQmlEngine;

namespace hushtally::Pages {

// Makes "import Hushtally.Pages" work in the engine (and the kit's module it builds on).
void registerModule(QQmlEngine& engine);

}  // namespace hushtally::Pages

#pragma once

class QQmlEngine;

namespace hushtally::Kit {

// Makes "import Hushtally.Kit" work in the engine: registers the C++ types and lets the engine find
// the module's QML files among the program's resources.
void registerModule(QQmlEngine& engine);

}  // namespace hushtally::Kit

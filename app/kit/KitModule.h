#pragma once

class QQmlEngine;

namespace hushtally {
class KitSettings;
}

namespace hushtally::Kit {

// Sets, once at start, the settings every engine's `KitSettings` singleton reads; without it the
// singleton holds the defaults (clear glass, no accessibility option). Must outlive the engines.
void useSettings(KitSettings& settings);

// Makes "import Hushtally.Kit" work in the engine: registers the C++ types and lets the engine find
// the module's QML files among the program's resources. The first call also makes icon names end in
// our own drawings of the symbols where the desktop's icon theme lacks them.
void registerModule(QQmlEngine& engine);

// A new language is installed: the engine's translated bindings and every view that reads its texts
// through the `L10n` singleton's `languageChanged` look them up again.
void retranslate(QQmlEngine& engine);

}  // namespace hushtally::Kit

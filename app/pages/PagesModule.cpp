/*
 * Registers the QML types of the pages.
 */
#include "pages/PagesModule.h"

#include "kit/KitModule.h"

#include <QQmlEngine>

void qml_register_types_Hushtally_Pages();

namespace hushtally::Pages {

void registerModule(QQmlEngine& engine) {
    Kit::registerModule(engine);
    // The static's initialiser runs once per process, while the kit's call above runs for each
    // engine.
    static const bool registered = [] {
        qml_register_types_Hushtally_Pages();
        return true;
    }();
    (void)registered;
}

}  // namespace hushtally::Pages

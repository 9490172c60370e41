#include "kit/KitModule.h"

#include <QQmlEngine>

void qml_register_types_Hushtally_Kit();

namespace hushtally::Kit {

void registerModule(QQmlEngine& engine) {
    static const bool registered = (qml_register_types_Hushtally_Kit(), true);
    (void)registered;
    engine.addImportPath(QStringLiteral("qrc:/"));
}

}  // namespace hushtally::Kit

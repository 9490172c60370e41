#include "kit/KitModule.h"

#include "kit/KitSettings.h"
#include "platform/Accessibility.h"
#include "platform/UserDefaults.h"

#include <QQmlEngine>

void qml_register_types_Hushtally_Kit();

namespace hushtally::Kit {
namespace {

KitSettings*& chosenSettings() {
    static KitSettings* settings = nullptr;
    return settings;
}

KitSettings& defaultSettings() {
    static const auto defaults = UserDefaults::inMemory();
    static FixedAccessibilitySettings accessibility;
    static KitSettings settings(*defaults, accessibility);
    return settings;
}

QObject* settingsSingleton(QQmlEngine*, QJSEngine*) {
    KitSettings* settings = chosenSettings() ? chosenSettings() : &defaultSettings();
    QJSEngine::setObjectOwnership(settings, QJSEngine::CppOwnership);
    return settings;
}

}  // namespace

void useSettings(KitSettings& settings) { chosenSettings() = &settings; }

void registerModule(QQmlEngine& engine) {
    static const bool registered = [] {
        qml_register_types_Hushtally_Kit();
        qmlRegisterSingletonType<KitSettings>("Hushtally.Kit", 1, 0, "KitSettings", settingsSingleton);
        return true;
    }();
    (void)registered;
    engine.addImportPath(QStringLiteral("qrc:/"));
}

}  // namespace hushtally::Kit
